#!/usr/bin/env python3
# Writes the title and play screens' layouts and the skill row (assets/layouts/title.json, play.json,
# Skill.json) from a compact description: edit here and run `python3 tools/layouts/genlayouts.py`, then
# commit the JSON files.
# The build does not run it; the JSON files are what the game reads.
import json
import os

from layoutkit import ROOT, R, STRETCH, N, IMG, TXT, OUT

YEL=[1,0.92156863,0.015686275,1]
def LABEL(name, text, size, pos, width=600, height=None, align="MiddleCenter", color=(1,1,1,1), anchor=(0.5,0.5), pivot=None, outline=True):
    comps=[TXT(text,size,color,align)]
    if outline: comps.append(OUT())
    return N(name, R(pos,(width,height or size+20),anchor,pivot or anchor), comps)
def CANVAS(name, order, children, extra=(), safe=False):
    # every screen canvas picks its scaling by the screen's shape; the UI's canvases keep to the safe area
    fit=[{"type":"CanvasScreenAutoFix"}]+([{"type":"SafeArea"}] if safe else [])
    return N(name, R(size=(1080,1920)), [{"type":"Canvas","sortingOrder":order}]+fit+list(extra), children)

managers_title=[N(m, transform={}, comps=[{"type":m}]) for m in
    ["DataBaseManager","CommonManager","DataManager","EnemyManager","StageManager","AudioManager","RankingManager","SocialManager","TextManager"]]+[N("AdmobManager", transform={}, comps=[{"type":"AdmobManager","isTestMode":False,"testDeviceId":"TEST-DEVICE-HASHED-ID","REWARD_AD_UNIT_ID":"hakoniwa-reward-1","BANNER_AD_UNIT_ID":"hakoniwa-banner-1"}])]
title_canvas=CANVAS("TitleCanvas",0,[
    N("Stage", STRETCH(), [IMG(color=[1,1,1,1])]),
    N("Shade", STRETCH(), [IMG("Image/UI/white", color=[0.1,0.05,0.2,0.25])]),
    N("Logo", R((0,-230),(912,352),(0.5,1),(0.5,1)), [IMG("Image/title_logo")]),
    N("Boss", R((0,-360),(640,640),(0.5,0.5),(0.5,0)), [IMG()]),
    N("Loading", R((0,-560),(700,70)), [TXT("Now Loading.",48,align="MiddleCenter"), OUT()]),
    N("Bar", R((0,-660),(800,44)), [IMG("Image/UI/bar_back",sliced=True), {"type":"Slider","interactable":False,"fillRect":"FillArea/Fill","transition":"None"}],[
        N("FillArea", STRETCH((8,8,8,8)), [], [N("Fill", STRETCH(), [IMG("Image/UI/bar_fill_green",sliced=True)])])]),
    N("Percent", R((0,-740),(300,60)), [TXT("0%",40), OUT()]),
], extra=[{"type":"TitleGUI","text_loading":"Loading","text_loading2":"Percent","image_boss":"Boss","image_stage":"Stage","slider_loading":"Bar"}])
title=managers_title+[title_canvas]

# ---- play ----
def FOOTER_BTN(i, name, label, icon):
    x=-432+216*i
    return N(name, R((x,0),(200,180)), [IMG("Image/UI/white",color=[1,1,1,0.001],raycast=True), {"type":"Button","transition":"None"}],[
        N("Icon", R((0,22),(112,112)), [IMG(icon)]),
        N("Text", R((0,-58),(200,50)), [TXT(label,34), OUT()]),
    ])
def PANEL(name, height_child_comps, children):
    return N(name, R((0,200),(1065,0),(0.5,0),(0.5,0)), [{"type":"CanvasGroup","alpha":0}, IMG("Image/UI/panel",sliced=True,raycast=True), {"type":"RectMask2D"}]+height_child_comps, children)
def LIST_PANEL(prefix, title):
    return N(prefix+"Panel", R((0,200),(1065,0),(0.5,0),(0.5,0)), [{"type":"CanvasGroup","alpha":0}, IMG("Image/UI/panel",sliced=True,raycast=True), {"type":"RectMask2D"},
            {"type":"ScrollRect","content":"View/Content","viewport":"View","horizontal":False,"vertical":True,"movementType":"Clamped"}],[
        N("Title", R((30,-20),(600,60),(0,1),(0,1)), [TXT(title,40,(0.3,0.2,0.1,1),"MiddleLeft")]),
        N("UpDown", R((-30,-20),(120,70),(1,1),(1,1)), [IMG("Image/UI/button_yellow",sliced=True,raycast=True),{"type":"Button"}],[
            N("Text", STRETCH(), [TXT("↑",44,(0.3,0.2,0.1,1))])]),
        N("View", R((0,20),(1025,0),(0.5,0),(0.5,0)), [IMG("Image/UI/white",color=[1,1,1,0.001],raycast=True),{"type":"RectMask2D"}],[
            N("Content", R((0,0),(0,0),(0,1),(0.5,1),amin=(0,1),amax=(1,1)), [{"type":"VerticalLayoutGroup","spacing":8,"childControlHeight":False,"childForceExpandHeight":False},{"type":"ContentSizeFitter","verticalFit":"PreferredSize"}])]),
    ])

field=CANVAS("Canvas",0,[
    N("TapArea", STRETCH(), [IMG("Image/UI/white",color=[1,1,1,0.001],raycast=True), {"type":"ScriptTapArea"}]),
    N("MagicCircleGreat", R((-288,-190),(760,380)), [IMG("Image/UI/magic_circle_great",color=[1,1,1,0.8])], active=False),
    N("MagicCircle", R((-288,-190),(700,350)), [IMG("Image/UI/magic_circle",color=[1,1,1,0.8])], active=False),
    N("EnemyShadow", R((-288,-205),(420,70)), [IMG("Image/UI/shadow",color=[1,1,1,0.5])]),
    N("Enemy", R((-288,-200),(500,500),(0.5,0.5),(0.5,0)), [IMG(), {"type":"BrightnessEffect","brightness":1}]),
    N("EnemyHp", R((-288,-275),(470,90)), [{"type":"CanvasGroup","alpha":1}],[
        N("Back", R((0,-18),(470,40)), [IMG("Image/UI/bar_back",sliced=True)]),
        N("Trail", R((-227,-18),(454,28),(0.5,0.5),(0,0.5)), [IMG("Image/UI/bar_fill_yellow",sliced=True)]),
        N("Front", R((-227,-18),(454,28),(0.5,0.5),(0,0.5)), [IMG("Image/UI/bar_fill_hp",sliced=True)]),
        N("Text", R((0,26),(470,50)), [TXT("0",40), OUT()]),
    ]),
    N("EnemyName", R((-250,430),(440,76)), [IMG("Image/UI/plate_name",sliced=True)],[
        N("Text", STRETCH((16,0,16,0)), [TXT("",36), OUT()])], active=False),
    N("EnemyRare", R((-490,430),(96,96)), [IMG("Image/Card/rare_gray")],[
        N("Text", STRETCH(), [TXT("",48), OUT()]),
        N("Mark", R((0,-64),(200,32)), [TXT("",24), OUT(), {"type":"RarityMark"}])], active=False),
])
def HEADER_BTN(name, x, icon):
    return N(name, R((x,-182),(84,84),(0,1),(0.5,0.5)), [IMG("Image/UI/button_round",raycast=True), {"type":"Button"}],[
        N("Icon", R((0,0),(60,60)), [IMG(icon)])])
FIT={"type":"TextFitWidth"}
header=N("Header", R((0,0),(1080,270),(0.5,1),(0.5,1)), [IMG("Image/UI/plate_header",sliced=True,color=[1,1,1,0.92])],[
    N("GoldIcon", R((70,-62),(84,84),(0,1),(0.5,0.5)), [IMG("Image/icon_Coin")]),
    N("Gold", R((125,-62),(670,70),(0,1),(0,0.5)), [TXT("0",50,YEL,"MiddleLeft"), OUT(), FIT]),
    N("DiaIcon", R((-230,-62),(76,76),(1,1),(0.5,0.5)), [IMG("Image/icon_Gem")]),
    N("Dia", R((-180,-62),(170,70),(1,1),(0,0.5)), [TXT("0",50,(0.75,0.95,1,1),"MiddleLeft"), OUT(), FIT]),
    N("RealDps", R((40,-135),(380,50),(0,1),(0,0.5)), [TXT("実DPS：0",34,align="MiddleLeft"), OUT(), FIT]),
    N("Tap", R((40,-182),(380,46),(0,1),(0,0.5)), [TXT("タップ：0",32,align="MiddleLeft"), OUT(), FIT]),
    N("ComboAtk", R((40,-226),(380,44),(0,1),(0,0.5)), [TXT("コンボ攻撃：10.00倍",30,(1,0.85,0.6,1),"MiddleLeft"), OUT(), FIT]),
    N("Floor", R((-150,-175),(250,96),(1,1),(0.5,0.5)), [IMG("Image/UI/plate_floor",sliced=True)],[
        N("Text", R((-18,0),(180,80)), [TXT("1",56,align="MiddleRight"), OUT(), FIT]),
        N("Unit", R((80,-6),(60,60)), [TXT("F",40), OUT()]),
    ]),
    # options, help, ranking and share, between the counters and the floor
    N("Buttons", R((0,0),(1080,270),(0.5,1),(0.5,1)), [{"type":"HeaderButtons","button_option":"Option","button_help":"Help",
        "button_ranking":"Ranking","button_twitter":"Twitter"}], [
        HEADER_BTN("Option", 472, "Image/UI/icon_option"),
        HEADER_BTN("Help", 562, "Image/UI/icon_help"),
        HEADER_BTN("Ranking", 652, "Image/UI/icon_ranking"),
        HEADER_BTN("Twitter", 742, "Image/twitter"),
    ]),
])
def BAND(name, y):
    # the pattern rows along the edges are shown for players who want the bands readable without colour
    ink=(0.1,0.05,0.1,1)
    return N(name, R((0,y),(1500,96)), [{"type":"CanvasGroup","alpha":0}],[
        N("Band", STRETCH(), [IMG("Image/UI/warning_band",color=YEL)]),
        N("Text", STRETCH(), [TXT("WARNING",56,ink)]),
        N("PatternTop", R((0,0),(1500,22),(0.5,1),(0.5,1)), [TXT("",18,ink)], active=False),
        N("PatternBottom", R((0,0),(1500,22),(0.5,0),(0.5,0)), [TXT("",18,ink)], active=False)], active=False)
warnings=[
    BAND("Warning1", 520),
    BAND("Warning2", -430),
    N("Warning3", STRETCH(), [{"type":"CanvasGroup","alpha":0}],[
        N("Shade", STRETCH(), [IMG("Image/UI/white",color=[0,0,0,0.45])]),
        N("Boss", R((0,60),(700,700)), [IMG()]),
        N("Text", R((0,-380),(1000,160)), [TXT("<color=#ff3030>DANGER</color>",130), OUT((1,1,1,1),(4,-4))])], active=False),
]
combo=N("Combo", R((330,520),(340,150)), [], [
    N("Label", R((0,48),(340,50)), [TXT("COMBO",38,YEL), OUT()]),
    N("Count", R((0,-2),(340,70)), [TXT("0<size=20>%</size>",60), OUT()]),
    N("Gauge", R((0,-58),(320,30)), [IMG("Image/UI/bar_back",sliced=True)],[
        N("Fill", STRETCH((4,4,4,4)), [IMG("Image/UI/bar_fill_yellow",sliced=True), {"type":"BrightnessEffect","brightness":1}]),
        N("Mask", R((156,0),(312,22),(0.5,0.5),(1,0.5)), [IMG("Image/UI/white",color=[0.12,0.1,0.2,0.85])])]),
], active=False)
footer=N("Footer", R((0,0),(1080,200),(0.5,0),(0.5,0)), [IMG("Image/UI/plate_footer",sliced=True)],[
    FOOTER_BTN(0,"TabSkill","スキル","Image/UI/tab_skill"),
    FOOTER_BTN(1,"TabChara","キャラ","Image/UI/tab_chara"),
    FOOTER_BTN(2,"TabGacha","ガチャ","Image/UI/tab_gacha"),
    FOOTER_BTN(3,"TabTensei","転生","Image/UI/tab_tensei"),
    FOOTER_BTN(4,"TabOther","カード","Image/UI/tab_card"),
])
gacha=PANEL("GachaPanel",[],[
    N("Title", R((30,-20),(600,60),(0,1),(0,1)), [TXT("ガチャ",40,(0.3,0.2,0.1,1),"MiddleLeft")]),
    N("Count", R((-30,-20),(400,60),(1,1),(1,1)), [TXT("0/110",40,(0.3,0.2,0.1,1),"MiddleRight")]),
    N("Button", R((0,60),(520,150),(0.5,0),(0.5,0)), [IMG("Image/UI/button_pink",sliced=True,raycast=True),{"type":"Button"}],[
        N("Icon", R((-170,0),(90,90)), [IMG("Image/icon_Gem")]),
        N("Dia", R((-60,0),(160,80)), [TXT("10",52,align="MiddleLeft"), OUT()]),
        N("Text", R((120,0),(240,80)), [TXT("回す",52), OUT()])]),
])
tensei=PANEL("TenseiPanel",[],[
    N("Title", R((30,-20),(600,60),(0,1),(0,1)), [TXT("転生",40,(0.3,0.2,0.1,1),"MiddleLeft")]),
    N("Level", R((0,-140),(900,80),(0.5,1),(0.5,0.5)), [TXT("転生Lv.0",56,(0.3,0.2,0.1,1))]),
    N("Tap", R((0,-230),(900,60),(0.5,1),(0.5,0.5)), [TXT("天輪破陣の威力：+0%",40,(0.3,0.2,0.1,1))]),
    N("Button", R((0,80),(520,150),(0.5,0),(0.5,0)), [IMG("Image/UI/button_blue",sliced=True,raycast=True),{"type":"Button"}],[
        N("Text", STRETCH(), [TXT("転生する",52), OUT()])]),
])
other=PANEL("OtherPanel",[],[
    N("Title", R((30,-20),(600,60),(0,1),(0,1)), [TXT("カード",40,(0.3,0.2,0.1,1),"MiddleLeft")]),
    N("Count", R((-30,-20),(420,60),(1,1),(1,1)), [TXT("0/0",40,(0.3,0.2,0.1,1),"MiddleRight")]),
    N("AllCount", R((30,-80),(420,50),(0,1),(0,1)), [TXT("0枚",34,(0.3,0.2,0.1,1),"MiddleLeft")]),
    N("Total", R((-30,-80),(420,50),(1,1),(1,1)), [TXT("+0%",34,(0.3,0.2,0.1,1),"MiddleRight")]),
    N("Coin", R((0,-130),(1000,50),(0.5,1),(0.5,1)), [TXT("",30,(0.3,0.2,0.1,1))]),
    N("Scroll", R((0,20),(1025,1300),(0.5,0),(0.5,0)), [IMG("Image/UI/white",color=[1,1,1,0.001],raycast=True),{"type":"RectMask2D"},{"type":"ScrollRect","content":"Content","horizontal":False,"vertical":True,"movementType":"Clamped"}],[
        N("Content", R((0,0),(0,0),(0,1),(0.5,1),amin=(0,1),amax=(1,1)), [{"type":"GridLayoutGroup","cellSize":[190,260],"spacing":[12,12],"constraint":"FixedColumnCount","constraintCount":5},{"type":"ContentSizeFitter","verticalFit":"PreferredSize"}])]),
    N("Zoom", STRETCH(), [IMG("Image/UI/white",color=[0,0,0,0.6],raycast=True),{"type":"Button","transition":"None"}],[
        N("Back", R((0,80),(600,800)), [IMG()]),
        N("Chara", R((0,110),(480,480)), [IMG(preserveAspect=True)]),
        N("Rare", R((0,80),(600,800)), [IMG()]),
        N("RareText", R((-230,410),(110,110)), [TXT("",64), OUT()]),
        N("RareMark", R((-170,340),(230,40)), [TXT("",30,align="MiddleLeft"), OUT(), {"type":"RarityMark"}]),
        N("Name", R((0,-230),(800,70)), [TXT("",48), OUT()]),
        N("Share", R((0,-410),(420,120)), [IMG("Image/UI/button_blue",sliced=True,raycast=True),{"type":"Button"}],[
            N("Text", STRETCH(), [TXT("シェア",44), OUT()])]),
    ], active=False),
])
# where the skill buttons sit, just above the footer: coins land a little above it
skill_bar=N("SkillBar", R((0,270),(1080,150),(0.5,0),(0.5,0.5)))
ui=CANVAS("UICanvas",10,[header]+warnings+[combo,
    LIST_PANEL("Skill","スキル"), LIST_PANEL("Chara","キャラクター"), gacha, tensei, other, footer, skill_bar], safe=True)
# the character panel's total DPS line sits beside its title
chara_panel=next(c for c in ui["children"] if c["name"]=="CharaPanel")
chara_panel["children"].insert(1, N("Dps", R((-170,-20),(420,60),(1,1),(1,1)), [TXT("全DPS：0",36,(0.3,0.2,0.1,1),"MiddleRight")]))
chara_panel["children"].insert(2, N("LevelUpAll", R((300,-14),(220,72),(0,1),(0,1)), [IMG("Image/UI/button_green",sliced=True,raycast=True),{"type":"Button"}],[
    N("Text", STRETCH(), [TXT("一括強化",34), OUT()])]))
# ---- skills: seven round buttons on the bar above the footer, eight rows in the skill panel ----
# (effect, cool-down) seconds of skills 1..7
SKILL_TIMES=[(5,60),(10,120),(30,180),(45,240),(60,300),(75,360),(90,420)]
def SKILL_BUTTON(s):
    limit,cool=SKILL_TIMES[s-1]
    return N("Skill%d"%s, R((-450+150*(s-1),0),(120,120)), [{"type":"ScriptSkillButton","skill_type":s,"time_next_limit":limit,"time_next_use":cool,
            "button_skill":"Button","image_skill":"Button/Face","text_time":"Button/Time","image_chara":"Button/Chara"}],[
        N("Button", R(size=(120,120)), [IMG("Image/UI/skill_button",color=[0.22,0.2,0.3,0.95],raycast=True),{"type":"Button"}],[
            N("Face", R(size=(120,120)), [IMG("Image/UI/skill_button",color=[1,0.8,0.6,1],imageType="Filled",fillMethod="Radial360",fillOrigin="Top",fillAmount=1)]),
            N("Chara", R((0,6),(100,100)), [IMG("Image/kirisd_16#kirisd_16_%d"%s)]),
            N("Time", R((0,-34),(120,44)), [TXT("",32), OUT()]),
        ])])
skill_bar.setdefault("children",[]).extend(SKILL_BUTTON(s) for s in range(1,8))
# the bar sits under the panels, which rise over it
ui["children"].remove(skill_bar)
ui["children"].insert([c["name"] for c in ui["children"]].index("SkillPanel"), skill_bar)
def LEVEL_BTN(name, pos, sprite, label):
    return N(name, R(pos,(150,84)), [IMG(sprite,sliced=True,raycast=True),{"type":"Button"},{"type":"UGuiLongPress"}],[
        N("Label", R((0,16),(150,40)), [TXT(label,30), OUT()]),
        N("Atk", R((0,-20),(150,34)), [TXT("",20), OUT(d=(1.5,-1.5))])])
skill_row=N("Skill", R(size=(1025,200)), [IMG("Image/UI/row",sliced=True)],[
    N("Frame", R((-430,0),(160,160)), [IMG("Image/UI/frame",sliced=True)],[N("Icon", R(size=(136,136)), [IMG("Image/kirisd_16#kirisd_16_0")])]),
    N("Title", R((-335,42),(250,100),pivot=(0,0.5)), [TXT("",34,(0.28,0.18,0.1,1),"MiddleLeft")]),
    N("LvLabel", R((-80,62),(60,50),pivot=(0,0.5)), [TXT("Lv.",28,(0.55,0.4,0.25,1),"MiddleLeft")]),
    N("Level", R((-25,62),(200,50),pivot=(0,0.5)), [TXT("0",38,(0.28,0.18,0.1,1),"MiddleLeft")]),
    N("Atk", R((-80,14),(300,50),pivot=(0,0.5)), [TXT("----",32,(0.85,0.35,0.05,1),"MiddleLeft")]),
    N("Note", R((-335,-62),(500,44),pivot=(0,0.5)), [TXT("",26,(0.4,0.33,0.28,1),"MiddleLeft")]),
    N("Shadow", R((-165,0),(695,200)), [IMG("Image/UI/white",color=[0.05,0.03,0.1,0.55])]),
    LEVEL_BTN("Button100", (232,45), "Image/UI/button_pink", "+100"),
    LEVEL_BTN("Button10", (232,-45), "Image/UI/button_blue", "+10"),
    N("ButtonLevel", R((412,0),(190,176)), [IMG("Image/UI/button_yellow",sliced=True,raycast=True),{"type":"Button"},{"type":"UGuiLongPress"},{"type":"CanvasGroup"}],[
        N("Get", R((0,52),(190,50)), [TXT("GET",38), OUT()]),
        N("CoinIcon", R((-70,4),(40,40)), [IMG("Image/icon_Coin")]),
        N("Cost", R((20,4),(140,44)), [TXT("0",30), OUT()]),
        N("Atk", R((0,-50),(190,36)), [TXT("",22), OUT(d=(1.5,-1.5))])]),
    N("Unlock", STRETCH(), [IMG("Image/UI/row",sliced=True,color=[0.3,0.27,0.36,1],raycast=True)],[
        N("Lock", R((-250,0),(90,90)), [IMG("Image/UI/lock")]),
        N("Text", R((40,0),(560,64)), [TXT("",40), OUT()])]),
])
ROW_LINKS={"text_title":"Title","text_level":"Level","text_atk":"Atk","text_note":"Note","image_chara":"Frame/Icon",
    "button_100levelup":"Button100","button_10levelup":"Button10","button_levelup":"ButtonLevel",
    "text_levelup_atk":"ButtonLevel/Atk","text_10levelup_atk":"Button10/Atk","text_100levelup_atk":"Button100/Atk",
    "text_levelup":"ButtonLevel/Cost","text_skill_get":"ButtonLevel/Get","image_unlock":"Unlock","text_unlock":"Unlock/Text",
    "image_shadow":"Shadow","canvas_group_levelup":"ButtonLevel"}
skill_panel=next(c for c in ui["children"] if c["name"]=="SkillPanel")
skill_content=next(c for c in next(c for c in skill_panel["children"] if c["name"]=="View")["children"] if c["name"]=="Content")
skill_content["children"]=[{"name":"Skill%d"%s,"template":"Skill","components":[dict({"type":"ScriptSkill","skill":s},**ROW_LINKS)]} for s in range(8)]
# coins and dia lie on the field below the panels (whose rows they would hide) and fly over everything
drop=CANVAS("DropCanvas",5,[])
fw=CANVAS("FWCanvas",20,[])
fr=CANVAS("FRCanvas",30,[],safe=True)
bg=CANVAS("BgCanvas",-10,[N("Stage", STRETCH(), [IMG()])])
# The play screen's controller and the components beside it on the same object, each with its own links:
# the controller (layers, combo), the enemy field, the drops, the boss warnings, the footer tabs with
# their panels and the header's counters.
play_links={"type":"PlayManager",
 "canvas":"Canvas","fw_canvas":"FWCanvas","fr_canvas":"FRCanvas","drop_canvas":"DropCanvas","image_bg":"BgCanvas/Stage",
 "group_combo":"UICanvas/Combo","text_combo":"UICanvas/Combo/Count","text_combo2":"UICanvas/Combo/Label",
 "transform_gauge_combo_mask":"UICanvas/Combo/Gauge/Mask","combo_color_change":"UICanvas/Combo/Gauge/Fill",
 "trigger_tap":"TriggerTap"}
enemy_links={"type":"EnemyField",
 "image_enemy":"Canvas/Enemy","image_enemy_shadow":"Canvas/EnemyShadow","image_enemy_rare":"Canvas/EnemyRare","image_enemy_name":"Canvas/EnemyName",
 "color_change":"Canvas/Enemy","canvas_group_enemy_hp":"Canvas/EnemyHp","text_enemy_hp":"Canvas/EnemyHp/Text",
 "text_enemy_rare":"Canvas/EnemyRare/Text","text_enemy_rare_mark":"Canvas/EnemyRare/Mark","text_enemy_name":"Canvas/EnemyName/Text",
 "enemy_hp_transform":"Canvas/EnemyHp/Front","enemy_hp_back_transform":"Canvas/EnemyHp/Trail"}
drops_links={"type":"Drops"}
attack_links={"type":"BossAttack"}
warning_links={"type":"BossWarnings",
 "group_warning1":"UICanvas/Warning1","group_warning2":"UICanvas/Warning2","group_warning3":"UICanvas/Warning3",
 "image_warning1":"UICanvas/Warning1/Band","image_warning2":"UICanvas/Warning2/Band","warning_enemy":"UICanvas/Warning3/Boss",
 "text_warning1":"UICanvas/Warning1/Text","text_warning2":"UICanvas/Warning2/Text","text_warning3":"UICanvas/Warning3/Text",
 "magic_circle":["Canvas/MagicCircleGreat","Canvas/MagicCircle"],
 "band_patterns":["UICanvas/Warning%d/Pattern%s"%(w,e) for w in (1,2) for e in ("Top","Bottom")]}
footer_links={"type":"FooterTabs",
 "canvas_group_skill":"UICanvas/SkillPanel","canvas_group_chara":"UICanvas/CharaPanel","canvas_group_gacha":"UICanvas/GachaPanel",
 "canvas_group_tensei":"UICanvas/TenseiPanel","canvas_group_other":"UICanvas/OtherPanel",
 "content_chara":"UICanvas/CharaPanel/View/Content","content_other":"UICanvas/OtherPanel/Scroll/Content",
 "image_other_scale_chara":"UICanvas/OtherPanel/Zoom/Chara",
 "image_other_scale_back":"UICanvas/OtherPanel/Zoom/Back","image_other_scale_rare":"UICanvas/OtherPanel/Zoom/Rare",
 "text_other_scale_rare":"UICanvas/OtherPanel/Zoom/RareText","text_other_scale_rare_mark":"UICanvas/OtherPanel/Zoom/RareMark","text_other_scale_name":"UICanvas/OtherPanel/Zoom/Name",
 "button_other_scale_close":"UICanvas/OtherPanel/Zoom","button_other_scale_twitter":"UICanvas/OtherPanel/Zoom/Share",
 "footer_list":["UICanvas/Footer/TabSkill","UICanvas/Footer/TabChara","UICanvas/Footer/TabGacha","UICanvas/Footer/TabTensei","UICanvas/Footer/TabOther"],
 "scroll_skill":"UICanvas/SkillPanel","view_skill":"UICanvas/SkillPanel/View","scroll_chara":"UICanvas/CharaPanel",
 "view_chara":"UICanvas/CharaPanel/View","image_gacha":"UICanvas/GachaPanel","image_tensei":"UICanvas/TenseiPanel",
 "image_other":"UICanvas/OtherPanel","text_skill_updown":"UICanvas/SkillPanel/UpDown/Text",
 "text_chara_updown":"UICanvas/CharaPanel/UpDown/Text","text_gacha_dia":"UICanvas/GachaPanel/Button/Dia",
 "text_gacha_count":"UICanvas/GachaPanel/Count","text_tensei":"UICanvas/TenseiPanel/Level",
 "text_tensei_tap":"UICanvas/TenseiPanel/Tap","text_other_count":"UICanvas/OtherPanel/Count",
 "text_other_all_count":"UICanvas/OtherPanel/AllCount","text_other_total":"UICanvas/OtherPanel/Total",
 "text_other_coin":"UICanvas/OtherPanel/Coin","button_gacha":"UICanvas/GachaPanel/Button",
 "button_tensei":"UICanvas/TenseiPanel/Button","button_chara_all_level_up":"UICanvas/CharaPanel/LevelUpAll",
 "image_other_scale":"UICanvas/OtherPanel/Zoom"}
header_links={"type":"HeaderCounters",
 "text_gold":"UICanvas/Header/Gold","text_dia":"UICanvas/Header/Dia","text_floor":"UICanvas/Header/Floor/Text",
 "text_real_dps":"UICanvas/Header/RealDps","text_tap":"UICanvas/Header/Tap","text_combo_atk":"UICanvas/Header/ComboAtk",
 "text_dps":"UICanvas/CharaPanel/Dps",
 "image_gold":"UICanvas/Header/GoldIcon","image_dia":"UICanvas/Header/DiaIcon","image_floor":"UICanvas/Header/Floor"}
trigger=N("TriggerTap", transform={"position":[10000,10000,0]}, tag="Tap", comps=[{"type":"CircleCollider2D","radius":0.35},{"type":"Rigidbody2D"}])
play_managers=[N(m, transform={}, comps=[{"type":m}]) for m in ["CharactorManager","SkillManager","AbilityManager"]]
# the clocks start the guide's overlay (tools/layouts/gentutorial.py), which moves onto the dialog layer
play_managers.append(N("TimeManager", transform={}, comps=[{"type":"TimeManager","script_tutorial":"Tutorial"}],
    children=[{"name":"Tutorial","template":"pool/Tutorial","active":False}]))
ranges=N("Range", transform={}, comps=[{"type":"RangeManager","object_skill":"../UICanvas/SkillBar","object_header":"../UICanvas/Header",
    "object_gold":"../UICanvas/Header/GoldIcon","object_dia":"../UICanvas/Header/DiaIcon"}])
# while the advert banner shows, what sits at the bottom rises over it
room_links={"type":"BannerRoom","lift":["UICanvas/Footer","UICanvas/SkillBar"]+["UICanvas/%sPanel"%p for p in ("Skill","Chara","Gacha","Tensei","Other")]}
screen=N("PlayScreen", transform={}, comps=[play_links, enemy_links, drops_links, warning_links, attack_links, footer_links, header_links, room_links, {"type":"DesktopKeys"}], children=[bg, field, drop, ui, fw, fr, trigger, ranges])
play=play_managers+[screen]
json.dump(title, open(os.path.join(ROOT,"assets/layouts/title.json"),"w"), ensure_ascii=False, indent=1)
json.dump(play, open(os.path.join(ROOT,"assets/layouts/play.json"),"w"), ensure_ascii=False, indent=1)
json.dump(skill_row, open(os.path.join(ROOT,"assets/layouts/Skill.json"),"w"), ensure_ascii=False, indent=1)
print("ok")
