#!/usr/bin/env python3
# Writes the advertising client's layouts (assets/layouts/ads/): the rewarded video over the whole
# screen, the banner strip at the bottom, the consent dialog and the inspector. Run from the repository root.
import json, os

def R(pos=(0,0), size=(100,100), anchor=None):
    r = {"sizeDelta": list(size), "anchoredPosition": list(pos)}
    if anchor: r["anchorMin"] = list(anchor); r["anchorMax"] = list(anchor); r["pivot"] = list(anchor)
    return r
def IMG(sprite, color=None, sliced=False):
    c = {"type": "Image", "sprite": sprite}
    if color: c["color"] = color
    if sliced: c["imageType"] = "Sliced"
    return c
def TXT(text, size, align="MiddleCenter", color=(1,1,1,1)):
    return [{"type": "Text", "text": text, "fontSize": size, "color": list(color), "alignment": align, "richText": True},
            {"type": "Outline", "effectColor": [0.1, 0.08, 0.15, 1], "effectDistance": [2, -2]}]
def N(name, rect, comps=(), children=()):
    n = {"name": name, "rect": rect}
    if comps: n["components"] = list(comps)
    if children: n["children"] = list(children)
    return n
def BUTTON(name, label, pos, sprite, size=(360, 120)):
    return N(name, R(pos, size), [IMG(sprite, sliced=True), {"type": "Button"}], [N("Text", R(size=size), TXT(label, 44))])
def STRETCH():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
# each a screen canvas of its own, scaled by the screen's shape like the game's
def ROOT(name, order, script, children):
    return N(name, R(size=(1080, 1920)), [{"type": "Canvas", "sortingOrder": order}, {"type": "CanvasScreenAutoFix"}, script], children)

video = ROOT("AdVideo", 900, {"type": "AdVideoView", "image_frame": "Frame", "text_time": "Time", "button_close": "Close"}, [
    N("Shade", STRETCH(), [IMG("Image/UI/white", [0, 0, 0, 1]), {"type": "Button"}]),
    N("Frame", R((0, 0), (1080, 1920)), [IMG("Image/Ad/video_0#video_0_00")]),
    N("Label", R((-380, 880), (280, 70)), [IMG("Image/UI/white", [0, 0, 0, 0.55])], [N("Text", R(size=(280, 70)), TXT("広告", 36))]),
    N("Time", R((0, -860), (900, 80)), TXT("", 40)),
    BUTTON("Close", "×", (440, 860), "Image/UI/button_red", (140, 140)),
])
banner = ROOT("AdBanner", 850, {"type": "AdBannerView", "image_banner": "Strip/Picture", "text_caption": "Strip/Caption"}, [
    N("Strip", R((0, 0), (1080, 168), (0.5, 0)), [IMG("Image/UI/white", [0, 0, 0, 1]), {"type": "Button"}], [
        N("Picture", R(size=(1080, 168)), [IMG("Image/Ad/banner_0")]),
        # on the picture's dark plate (x 456-928, y 28-140 of the strip)
        N("Caption", R((152, 0), (460, 104)), TXT("", 34)),
        N("Tag", R((-500, 62), (70, 36)), [IMG("Image/UI/white", [1, 0.85, 0.2, 1])],
          [N("Text", R(size=(70, 36)), TXT("AD", 24, color=(0.1, 0.08, 0.15, 1))[:1])]),
    ]),
])
BODY = ("このゲームは広告を表示します。\n\n"
        "「同意する」を選ぶと、広告の配信に\nこの端末の広告IDを使い、あなたに合った\n広告をお届けします。\n\n"
        "「同意しない」を選んでも広告は表示されますが、\n広告IDは送られません。\n\n"
        "回答はこの端末に保存され、\nオプションからいつでも変更できます。")
consent = ROOT("AdConsent", 920, {"type": "AdConsentView", "text_body": "Window/Body", "button_yes": "Window/Yes", "button_no": "Window/No"}, [
    N("Shade", STRETCH(), [IMG("Image/UI/white", [0, 0, 0, 0.6]), {"type": "Button"}]),
    N("Window", R((0, 0), (960, 1180)), [IMG("Image/UI/panel", sliced=True)], [
        N("Title", R((0, 500), (880, 110)), [IMG("Image/UI/panel_title", sliced=True)], [N("Text", R(size=(880, 110)), TXT("広告についてのお願い", 48))]),
        N("Body", R((0, 60), (860, 700)), TXT(BODY, 36)),
        BUTTON("Yes", "同意する", (-220, -460), "Image/UI/button_green"),
        BUTTON("No", "同意しない", (220, -460), "Image/UI/button_red"),
    ]),
])
inspector = ROOT("AdInspector", 930, {"type": "AdInspectorView", "text_state": "Window/State", "button_close": "Window/Close"}, [
    N("Shade", STRETCH(), [IMG("Image/UI/white", [0, 0, 0, 0.6]), {"type": "Button"}]),
    N("Window", R((0, 0), (1000, 900)), [IMG("Image/UI/panel", sliced=True)], [
        N("Title", R((0, 380), (900, 100)), [IMG("Image/UI/panel_title", sliced=True)], [N("Text", R(size=(900, 100)), TXT("Ad Inspector", 44))]),
        N("State", R((0, 0), (920, 620)), TXT("", 30, "UpperLeft")),
        BUTTON("Close", "閉じる", (0, -370), "Image/UI/button_green", (300, 110)),
    ]),
])
os.makedirs("assets/layouts/ads", exist_ok=True)
for name, data in (("Video", video), ("Banner", banner), ("Consent", consent), ("Inspector", inspector)):
    with open(f"assets/layouts/ads/{name}.json", "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
