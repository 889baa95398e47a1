#!/usr/bin/env python3
# Writes the status screen and its ability slot (assets/layouts/pool/Status.json, pool/Ability1.json)
# from a compact description: edit here and run `python3 tools/layouts/genstatus.py`, then commit the
# JSON files. The build does not run it; the JSON files are what the game reads.
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
YEL = [1, 0.92156863, 0.015686275, 1]
PALE = [0.78, 0.86, 1, 1]
INK = (0.15, 0.1, 0.2, 1)

def R(pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}
def STRETCH():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "offsetMin": [0, 0], "offsetMax": [0, 0]}
def N(name, rect=None, comps=(), children=(), active=None, **extra):
    n = {"name": name}
    if rect is not None: n["rect"] = rect
    if active is not None: n["active"] = active
    n.update(extra)
    if comps: n["components"] = list(comps)
    if children: n["children"] = list(children)
    return n
def IMG(sprite=None, color=None, sliced=False, raycast=False):
    c = {"type": "Image", "raycastTarget": raycast}
    if sprite: c["sprite"] = sprite
    if color: c["color"] = color
    if sliced: c["imageType"] = "Sliced"
    return c
def TXT(text, size, color=(1, 1, 1, 1), align="MiddleCenter"):
    return {"type": "Text", "text": text, "fontSize": size, "color": list(color), "alignment": align, "richText": True, "wrap": False,
            "raycastTarget": False}
def OUT(d=(2, -2)):
    return {"type": "Outline", "effectColor": list(INK), "effectDistance": list(d)}
def LABEL(name, text, size, pos, width, color=(1, 1, 1, 1), align="MiddleCenter", pivot=(0.5, 0.5), height=None):
    return N(name, R(pos, (width, height or size + 16), pivot), [TXT(text, size, color, align), OUT()])
def BUTTON(name, sprite, pos, size, children=()):
    return N(name, R(pos, size), [IMG(sprite, sliced=True, raycast=True), {"type": "Button"}], children)
def PRICE(pos_icon, pos_text, size=44, icon=52, name="Dia"):
    return [N("Gem", R(pos_icon, (icon, icon)), [IMG("Image/icon_Gem")]),
            LABEL(name, "0", size, pos_text, 140, align="MiddleLeft", pivot=(0, 0.5))]

# ---- one equipment slot: 940 × 140 ----
STAR = 26
slot = N("Ability1", R((0, 0), (940, 140)), [IMG("Image/UI/row", sliced=True)], [
    LABEL("No", "装備1", 28, (-405, 46), 130, PALE),
    N("Frame", R((-405, -14), (84, 84)), [IMG("Image/UI/frame", sliced=True)], [
        N("Icon", R((0, 0), (68, 68)), [IMG("Image/sword")], active=False)]),
    LABEL("Name", "", 34, (-340, 20), 480, align="MiddleLeft", pivot=(0, 0.5)),
    LABEL("Empty", "未装備", 32, (-340, -14), 300, [0.55, 0.55, 0.65, 1], "MiddleLeft", (0, 0.5)),
    N("Stars", R((-340, -8), (8 * STAR + 7 * 3, 2 * STAR + 3), (0, 1)),
      [{"type": "GridLayoutGroup", "cellSize": [STAR, STAR], "spacing": [3, 3], "startCorner": "UpperLeft",
        "childAlignment": "UpperLeft", "constraint": "FixedColumnCount", "constraintCount": 8}],
      [N("Star%d" % i, R((0, 0), (STAR, STAR)), [IMG("Image/UI/star")], active=False) for i in range(1, 11)]),
    LABEL("Effect", "", 34, (120, -26), 230, YEL),
    N("Lock", R((272, 12), (76, 76)), [IMG("Image/UI/lock", raycast=True), {"type": "Button", "transition": "None"}], active=False),
    BUTTON("ButtonGet", "Image/UI/button_green", (380, 0), (156, 116), [
        LABEL("Text", "抽選", 34, (0, 24), 150),
    ] + PRICE((-26, -24), (4, -24), 34, 40)),
])
def slot_script(i):
    return {"type": "ScriptAbility", "id": i, "text_no": "No", "image_icon": "Frame/Icon", "text_name": "Name",
            "image_rare": ["Stars/Star%d" % k for k in range(1, 11)], "text_ability": "Effect",
            "button_ability": "ButtonGet", "text_dia": "ButtonGet/Dia", "image_lock": "Lock",
            "grid_layout_group_rare": "Stars", "text_empty": "Empty"}

# ---- the status screen ----
def STAT(key, label, y):
    return [LABEL(key + "Label", label, 32, (-120, y), 120, PALE, "MiddleLeft", (0, 0.5)),
            LABEL(key, "", 40, (0, y), 420, align="MiddleLeft", pivot=(0, 0.5))]
def SWITCH(name, label, x):
    return BUTTON(name, "Image/UI/row", (x, 270), (300, 100), [
        N("Box", R((-108, 0), (64, 64)), [IMG("Image/UI/frame", sliced=True)], [
            N("Check", R((4, 6), (64, 64)), [IMG("Image/UI/check")])]),
        LABEL("Label", label, 30, (34, 0), 210),
    ])
SLOT_Y = [10, -140, -290, -440, -590]
window = N("Window", R((0, -10), (1000, 1660)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
    N("Title", R((0, 790), (560, 96)), [IMG("Image/UI/panel_title", sliced=True)], [
        N("Text", STRETCH(), [TXT("ステータス", 52), OUT()])]),
    N("Info", R((0, 545), (940, 400)), [IMG("Image/UI/panel_dark", sliced=True)]),
    N("Frame", R((-285, 545), (300, 300)), [IMG("Image/UI/frame", sliced=True)], [
        N("Chara", R((0, 0), (264, 264)), [IMG("Image/kiridot#kiridot_0")])]),
    N("ButtonLeft", R((-455, 545), (76, 120)), [IMG("Image/UI/arrow_left", raycast=True), {"type": "Button"}]),
    N("ButtonRight", R((455, 545), (76, 120)), [IMG("Image/UI/arrow_right", raycast=True), {"type": "Button"}]),
    LABEL("No", "No.1", 32, (-120, 700), 200, YEL, "MiddleLeft", (0, 0.5)),
    LABEL("Count", "", 34, (400, 700), 200, [0.55, 1, 0.55, 1], "MiddleRight", (1, 0.5)),
    LABEL("Name", "", 46, (-120, 645), 520, align="MiddleLeft", pivot=(0, 0.5)),
] + STAT("Level", "Lv", 580) + STAT("Atk", "攻撃", 530) + STAT("Dps", "DPS", 480) + STAT("Cri", "会心", 430)
  + STAT("Spd", "速度", 380) + [
    SWITCH("Visible", "フィールド表示", -315),
    SWITCH("Favorite", "お気に入り", 0),
    SWITCH("Target", "一括強化", 315),
    N("CountPlate", R((0, 150), (940, 110)), [IMG("Image/UI/panel_dark", sliced=True)], [
        LABEL("Text", "仲間を増やす", 38, (-440, 16), 500, align="MiddleLeft", pivot=(0, 0.5)),
        LABEL("Sub", "1人ごとに攻撃+1%", 28, (-440, -24), 500, PALE, "MiddleLeft", (0, 0.5))]),
    BUTTON("ButtonCount", "Image/UI/button_yellow", (320, 150), (260, 92), PRICE((-50, 0), (-16, 0))),
] + [N("Ability%d" % i, R((0, SLOT_Y[i - 1]), (940, 140)), [slot_script(i)], template="pool/Ability1") for i in range(1, 6)] + [
    BUTTON("ButtonShare", "Image/UI/button_blue", (-170, -740), (300, 100), [
        N("Icon", R((-100, 0), (64, 64)), [IMG("Image/twitter")]),
        LABEL("Text", "シェア", 42, (30, 0), 200)]),
    BUTTON("ButtonClose", "Image/UI/button_gray", (170, -740), (300, 100), [LABEL("Text", "閉じる", 42, (0, 0), 280)]),
])

def CHOICE(name, sprite, x, rare):
    return BUTTON(name, sprite, (x, 30), (380, 300), [
        N("Star", R((-46, 84), (72, 72)), [IMG("Image/UI/star")]),
        LABEL("Rare", str(rare), 72, (34, 84), 120, YEL, "MiddleLeft", (0, 0.5)),
        LABEL("Get", "", 32, (0, 0), 370),
    ] + PRICE((-40, -84), (-4, -84)))
rare_over = N("RareOver", STRETCH(), [IMG("Image/UI/white", [0, 0, 0, 0.6], raycast=True)], [
    N("Window", R((0, 0), (900, 900)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
        N("Title", R((0, 420), (560, 96)), [IMG("Image/UI/panel_title", sliced=True)], [
            N("Text", STRETCH(), [TXT("限界突破", 52), OUT()])]),
        LABEL("Sub", "レア度7以上の装備の抽選です\nどちらにするか選んでね", 36, (0, 280), 820, height=110),
        CHOICE("ButtonRare7", "Image/UI/button_green", -200, 7),
        CHOICE("ButtonRare8", "Image/UI/button_pink", 200, 8),
        LABEL("Help", "※レア度が下がる場合があります", 34, (0, -190), 820),
        BUTTON("ButtonCancel", "Image/UI/button_gray", (0, -330), (300, 100), [LABEL("Text", "やめる", 42, (0, 0), 280)]),
    ]),
], active=False)

W = "Window/"
status = N("Status", R((0, 0), (1080, 1920)), [{
    "type": "ScriptStatus",
    "text_no": W + "No", "text_name": W + "Name", "text_count": W + "Count", "text_level": W + "Level",
    "text_atk": W + "Atk", "text_spd": W + "Spd", "text_cri": W + "Cri", "text_dps": W + "Dps",
    "image_chara": W + "Frame/Chara", "button_left": W + "ButtonLeft", "button_right": W + "ButtonRight",
    "image_visible": W + "Visible/Box/Check", "image_favorite": W + "Favorite/Box/Check",
    "image_tagert": W + "Target/Box/Check", "button_count": W + "ButtonCount",
    "text_use_count_dia": W + "ButtonCount/Dia", "image_rare_over": "RareOver", "image_rare_over_window": "RareOver/Window",
    "text_use_dia_rare7": "RareOver/Window/ButtonRare7/Dia", "text_use_dia_rare8": "RareOver/Window/ButtonRare8/Dia",
    "text_rare_7": "RareOver/Window/ButtonRare7/Rare", "text_rare_8": "RareOver/Window/ButtonRare8/Rare",
    "text_rare_7_get": "RareOver/Window/ButtonRare7/Get", "text_rare_8_get": "RareOver/Window/ButtonRare8/Get",
    "text_rare_help": "RareOver/Window/Help",
    "ability_list": [W + "Ability%d" % i for i in range(1, 6)],
    "button_visible": W + "Visible", "button_favorite": W + "Favorite", "button_target": W + "Target",
    "button_twitter": W + "ButtonShare", "button_close": W + "ButtonClose",
    "button_rare7": "RareOver/Window/ButtonRare7", "button_rare8": "RareOver/Window/ButtonRare8",
    "button_rare_cancel": "RareOver/Window/ButtonCancel"}], [
    N("Shade", STRETCH(), [IMG("Image/UI/white", [0, 0, 0, 0.55], raycast=True)]),
    window,
    rare_over,
])

for name, data in (("Status", status), ("Ability1", slot)):
    with open(os.path.join(ROOT, "assets/layouts/pool", name + ".json"), "w") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
print("ok")
