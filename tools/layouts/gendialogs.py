#!/usr/bin/env python3
# Writes the options, help and review layouts (assets/layouts/pool/Option.json, DisplayOption.json,
# Help.json, Review.json)
# from a compact description: edit here and run `python3 tools/layouts/gendialogs.py`, then commit the
# JSON files. The build does not run it; the JSON files are what the game reads.
import json
import os

from layoutkit import ROOT, R, STRETCH, N, IMG, TXT, OUT

INK = (0.3, 0.2, 0.1, 1)       # text on the light panels
SOFT = (0.5, 0.38, 0.26, 1)    # headings' rules, captions
HEAD = (0.72, 0.33, 0.1, 1)    # section headings
def TOP(y, x=0, size=(100,100)):
    """A rectangle hung from the top edge of its parent, centred at (x, -y)."""
    return R((x,-y), size, (0.5,1), (0.5,0.5))
def BUTTON(name, rect, sprite, label, size=40):
    return N(name, rect, [IMG(sprite, sliced=True, raycast=True), {"type":"Button"}],
             [N("Text", STRETCH((8,0,8,0)), [TXT(label, size), OUT()])])
def SHADE():
    return N("Shade", STRETCH(), [IMG("Image/UI/white", color=(0,0,0,0.5), raycast=True)])
def TITLE(text, width=560):
    return N("Title", TOP(-10, 0, (width,100)), [IMG("Image/UI/panel_title", sliced=True)],
             [N("TextTitle", STRETCH(), [TXT(text, 52), OUT((0.1,0.08,0.15,1),(2,-2))])])
def HEADING(name, text, y):
    return N(name, TOP(y, 0, (900,56)), [], [
        N("Text", R((0,0),(900,56),(0,0.5),(0,0.5)), [TXT(text, 38, HEAD, "MiddleLeft")]),
        N("Rule", R((0,-30),(900,4),(0.5,0.5),(0.5,0.5)), [IMG("Image/UI/white", color=(0.72,0.33,0.1,0.35))])])

# ---- options ----
def VOLUME_ROW(key, label, y):
    return N("Volume"+key, TOP(y, 0, (900,80)), [], [
        N("Label", R((0,0),(200,70),(0,0.5),(0,0.5)), [TXT(label, 36, INK, "MiddleLeft")]),
        N("Slider", R((40,0),(480,48)), [IMG("Image/UI/bar_back", sliced=True, raycast=True),
            {"type":"Slider","minValue":0,"maxValue":10,"wholeNumbers":True,"value":7,"fillRect":"Fill","handleRect":"HandleArea/Handle","transition":"None"}], [
            N("Fill", STRETCH((6,6,6,6)), [IMG("Image/UI/bar_fill_green", sliced=True)]),
            N("HandleArea", STRETCH((20,0,20,0)), [], [
                N("Handle", R((0,0),(48,24)), [IMG("Image/UI/button_yellow", sliced=True)])])]),
        N("Value", R((0,0),(150,70),(1,0.5),(1,0.5)), [TXT("70%", 36, INK, "MiddleRight")]),
    ])
def CHECK_ROW(key, label, pos):
    x, y = pos
    return N("Effect"+key, TOP(y, x, (430,76)), [], [
        N("Box", R((38,0),(68,68),(0,0.5),(0.5,0.5)), [IMG("Image/UI/frame", sliced=True, raycast=True), {"type":"Button","transition":"None"}], [
            N("Check", R((4,6),(64,64)), [IMG("Image/UI/check")])]),
        N("Label", R((90,0),(330,70),(0,0.5),(0,0.5)), [TXT(label, 34, INK, "MiddleLeft")]),
    ])
def STAT(key, label, pos):
    x, y = pos
    return N("Stat"+key, TOP(y, x, (440,56)), [IMG("Image/UI/white", color=(1,1,1,0.35))], [
        N("Label", R((16,0),(250,56),(0,0.5),(0,0.5)), [TXT(label, 30, SOFT, "MiddleLeft")]),
        N("Value", R((-16,0),(250,56),(1,0.5),(1,0.5)), [TXT("0", 32, INK, "MiddleRight")]),
    ])
L, Rx = -225, 225
option_window=N("Window", R((0,0),(1000,1800)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
    TITLE("オプション"),
    HEADING("SoundHeading", "サウンド", 150),
    VOLUME_ROW("SE", "効果音", 225),
    VOLUME_ROW("BGM", "BGM", 310),
    VOLUME_ROW("Voice", "ボイス", 395),
    HEADING("EffectHeading", "演出", 480),
    CHECK_ROW("Attack", "攻撃エフェクト", (L, 550)),
    CHECK_ROW("Coin", "コインの演出", (Rx, 550)),
    CHECK_ROW("Heal", "回復エフェクト", (L, 630)),
    CHECK_ROW("Damage", "ダメージの数字", (Rx, 630)),
    CHECK_ROW("Boss", "ボス登場の演出", (L, 710)),
    HEADING("NameHeading", "なまえ（ランキングに表示）", 795),
    N("Name", TOP(875, 0, (900,88)), [IMG("Image/UI/white", color=(1,1,1,0.85), raycast=True),
        {"type":"InputField","characterLimit":12,"textComponent":"Text","placeholder":"Placeholder"}], [
        N("Text", STRETCH((24,0,24,0)), [TXT("", 40, INK, "MiddleLeft", richText=False)]),
        N("Placeholder", STRETCH((24,0,24,0)), [TXT("タップしてなまえを入力（12文字まで）", 32, (0.55,0.5,0.45,0.8), "MiddleLeft")])]),
    HEADING("RecordHeading", "きろく", 960),
    STAT("BestFloor", "最高到達", (L, 1030)),
    STAT("Tensei", "転生回数", (Rx, 1030)),
    STAT("Chara", "仲間", (L, 1094)),
    STAT("Other", "カード", (Rx, 1094)),
    STAT("PlayDate", "ログイン日数", (L, 1158)),
    STAT("TotalEnemy", "倒した敵", (Rx, 1158)),
    STAT("TotalDia", "獲得ダイヤ", (L, 1222)),
    STAT("PlayTime", "プレイ時間", (Rx, 1222)),
    BUTTON("ButtonReview", TOP(1320, -305, (280,84)), "Image/UI/button_pink", "レビュー", 34),
    BUTTON("ButtonMailer", TOP(1320, 0, (280,84)), "Image/UI/button_yellow", "お問い合わせ", 34),
    BUTTON("ButtonDeveloper", TOP(1320, 305, (280,84)), "Image/UI/button_yellow", "開発元", 34),
    BUTTON("ButtonFollow", TOP(1420, -305, (280,84)), "Image/UI/button_blue", "フォロー", 34),
    BUTTON("ButtonBGM", TOP(1420, 0, (280,84)), "Image/UI/button_blue", "音楽の作者", 34),
    BUTTON("ButtonPrivacy", TOP(1420, 305, (280,84)), "Image/UI/button_gray", "プライバシー", 34),
    # the advert consent as kept on this device, and the way to answer it again
    N("AdConsent", TOP(1520, 0, (900,84)), [IMG("Image/UI/white", color=(1,1,1,0.35))], [
        N("Text", R((20,0),(560,70),(0,0.5),(0,0.5)), [TXT("", 30, INK, "MiddleLeft")]),
        BUTTON("Button", R((-8,0),(300,72),(1,0.5),(1,0.5)), "Image/UI/button_gray", "広告の同意を選び直す", 26)]),
    BUTTON("ButtonTakeOver", TOP(1650, -310, (300,110)), "Image/UI/button_green", "データ引き継ぎ", 36),
    BUTTON("ButtonDisplay", TOP(1650, 0, (300,110)), "Image/UI/button_blue", "表示と操作", 38),
    BUTTON("ButtonClose", TOP(1650, 310, (300,110)), "Image/UI/button_gray", "閉じる", 44),
    N("Version", R((-40,40),(400,50),(1,0),(1,0)), [TXT("v.", 30, SOFT, "MiddleRight")]),
])
W="Window/"
option=N("Option", R((0,0),(1080,1920)), [{"type":"ScriptOption",
    "text_version":W+"Version",
    "slider_se":W+"VolumeSE/Slider","slider_bgm":W+"VolumeBGM/Slider","slider_voice":W+"VolumeVoice/Slider",
    "text_se":W+"VolumeSE/Value","text_bgm":W+"VolumeBGM/Value","text_voice":W+"VolumeVoice/Value",
    "image_check_attack":W+"EffectAttack/Box/Check","image_check_coin":W+"EffectCoin/Box/Check",
    "image_check_heal":W+"EffectHeal/Box/Check","image_check_damage":W+"EffectDamage/Box/Check",
    "image_check_boss":W+"EffectBoss/Box/Check",
    "button_check_attack":W+"EffectAttack/Box","button_check_coin":W+"EffectCoin/Box",
    "button_check_heal":W+"EffectHeal/Box","button_check_damage":W+"EffectDamage/Box",
    "button_check_boss":W+"EffectBoss/Box",
    "input_field_name":W+"Name","text_name":W+"Name/Text",
    "text_best_floor":W+"StatBestFloor/Value","text_tensei":W+"StatTensei/Value","text_chara":W+"StatChara/Value",
    "text_other":W+"StatOther/Value","text_play_time":W+"StatPlayTime/Value","text_play_date":W+"StatPlayDate/Value",
    "text_total_enemy":W+"StatTotalEnemy/Value","text_total_dia":W+"StatTotalDia/Value",
    "button_review":W+"ButtonReview","button_mailer":W+"ButtonMailer","button_bgm":W+"ButtonBGM",
    "button_developer":W+"ButtonDeveloper","button_follow":W+"ButtonFollow","button_privacy":W+"ButtonPrivacy",
    "button_take_over":W+"ButtonTakeOver","button_display":W+"ButtonDisplay","button_close":W+"ButtonClose",
    "text_ad_consent":W+"AdConsent/Text","button_ad_consent":W+"AdConsent/Button"}],
    [SHADE(), option_window])

# ---- display and controls: number notation, the access switches, the progress chart ----
NOTATIONS=[("Japanese","漢字の単位"),("Scientific","指数表記"),("Engineering","工学表記"),("Letters","アルファベット")]
def CHOICE_ROW(key, label, y):
    # the whole row is the button; the round mark shows the chosen one, the sample how numbers will read
    return N("Notation"+key, TOP(y, 0, (900,72)), [IMG("Image/UI/white", color=(1,1,1,0.55), raycast=True), {"type":"Button","transition":"None"}], [
        N("Box", R((40,0),(60,60),(0,0.5),(0.5,0.5)), [IMG("Image/UI/frame", sliced=True)], [
            N("Check", R((4,6),(56,56)), [IMG("Image/UI/check")])]),
        N("Label", R((90,0),(420,64),(0,0.5),(0,0.5)), [TXT(label, 34, INK, "MiddleLeft")]),
        N("Sample", R((-24,0),(340,64),(1,0.5),(1,0.5)), [TXT("", 36, HEAD, "MiddleRight")]),
    ])
SWITCHES=[("ReduceMotion","動きをへらす（ゆれ・点滅・回転なし）"),("LargerText","文字を大きく"),
          ("RarityMarks","レアリティを記号でも表示"),("BandPatterns","警告を模様でも表示")]
def SWITCH_ROW(key, label, y):
    return N("Switch"+key, TOP(y, 0, (900,76)), [], [
        N("Box", R((38,0),(68,68),(0,0.5),(0.5,0.5)), [IMG("Image/UI/frame", sliced=True, raycast=True), {"type":"Button","transition":"None"}], [
            N("Check", R((4,6),(64,64)), [IMG("Image/UI/check")])]),
        N("Label", R((90,0),(800,70),(0,0.5),(0,0.5)), [TXT(label, 34, INK, "MiddleLeft")]),
    ])
FLOOR_INK=(0.18,0.55,0.25,1)   # the best floor's line and labels
GOLD_INK=(0.78,0.55,0.05,1)    # the gold's line and labels
def CORNER(name, pos, anchor, align, color):
    return N(name, R(pos,(300,40),anchor,anchor), [TXT("", 26, color, align)])
chart=N("Chart", TOP(1300, 0, (900,470)), [IMG("Image/UI/white", color=(1,1,1,0.35))], [
    N("Lines", STRETCH((20,50,20,50)), [{"type":"LineChart","lineWidth":6,"gridLines":3,"gridColor":[0.5,0.38,0.26,0.25]}]),
    CORNER("FloorTop", (12,-6), (0,1), "UpperLeft", FLOOR_INK),
    CORNER("FloorBottom", (12,6), (0,0), "LowerLeft", FLOOR_INK),
    CORNER("GoldTop", (-12,-6), (1,1), "UpperRight", GOLD_INK),
    CORNER("GoldBottom", (-12,6), (1,0), "LowerRight", GOLD_INK),
    N("Time", R((0,6),(420,40),(0.5,0),(0.5,0)), [TXT("", 26, SOFT, "LowerCenter")]),
    N("Empty", STRETCH((40,60,40,60)), [TXT("まだきろくがありません\nプレイを続けると、ここに進みぐあいが表示されます", 30, SOFT, wrap=True, lineSpacing=1.2)]),
])
display_window=N("Window", R((0,0),(1000,1800)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
    TITLE("表示と操作"),
    HEADING("NotationHeading", "数字の表記", 150),
    ]+[CHOICE_ROW(k, l, 225+80*i) for i,(k,l) in enumerate(NOTATIONS)]+[
    HEADING("AccessHeading", "見やすさ", 555),
    ]+[SWITCH_ROW(k, l, 630+80*i) for i,(k,l) in enumerate(SWITCHES)]+[
    HEADING("ChartHeading", "きろくの推移", 960),
    N("LegendFloor", TOP(1030, -225, (440,50)), [TXT("", 30, FLOOR_INK, "MiddleLeft")]),
    N("LegendGold", TOP(1030, 225, (440,50)), [TXT("", 30, GOLD_INK, "MiddleRight")]),
    chart,
    BUTTON("ButtonClose", TOP(1640, 0, (400,110)), "Image/UI/button_gray", "もどる", 44),
])
C=W+"Chart/"
display=N("DisplayOption", R((0,0),(1080,1920)), [{"type":"ScriptDisplayOption",
    "button_notation":[W+"Notation"+k for k,_ in NOTATIONS],
    "image_notation":[W+"Notation"+k+"/Box/Check" for k,_ in NOTATIONS],
    "text_sample":[W+"Notation"+k+"/Sample" for k,_ in NOTATIONS],
    "button_reduce_motion":W+"SwitchReduceMotion/Box","image_check_reduce_motion":W+"SwitchReduceMotion/Box/Check",
    "button_larger_text":W+"SwitchLargerText/Box","image_check_larger_text":W+"SwitchLargerText/Box/Check",
    "button_rarity_marks":W+"SwitchRarityMarks/Box","image_check_rarity_marks":W+"SwitchRarityMarks/Box/Check",
    "button_band_patterns":W+"SwitchBandPatterns/Box","image_check_band_patterns":W+"SwitchBandPatterns/Box/Check",
    "chart":C+"Lines","text_floor_top":C+"FloorTop","text_floor_bottom":C+"FloorBottom",
    "text_gold_top":C+"GoldTop","text_gold_bottom":C+"GoldBottom","text_time":C+"Time","text_chart_empty":C+"Empty",
    "text_legend_floor":W+"LegendFloor","text_legend_gold":W+"LegendGold",
    "button_close":W+"ButtonClose"}],
    [SHADE(), display_window])

# ---- help: one page, a heading, a picture and a few lines per subject ----
HELP=[
 ("タップで攻撃", "Image/Help/tap",
  "画面をタップすると、敵に攻撃できます。\n敵を倒すと次の階へ進み、コインが落ちます。\n10階ごとにボス、100階ごとに大ボスが待ちかまえています。"),
 ("コンボ", "Image/Help/combo",
  "タップを続けるとコンボがたまります。\n100までたまると、次のタップで強力なコンボ攻撃がはなたれます。\nヘッダーの「コンボ攻撃」が、そのときの倍率です。"),
 ("コインを集める", "Image/Help/coin",
  "敵が落としたコインは、指でなぞると拾えます。\nしばらくすると自動でも集まります。\nコインでキャラやスキルを強化しましょう。"),
 ("ボス", "Image/Help/boss",
  "ボスは仲間に向けて弾を撃ってきます。\n弾を指でタッチすると受け止めて、コインに変わります。\n倒れた仲間は、タッチすると起き上がります。\nボスを倒すとダイヤがもらえ、カードを落とすこともあります。"),
 ("仲間のキャラ", "Image/Help/chara",
  "仲間のキャラは、自動で敵を攻撃してくれます。\n「キャラ」のタブでコインを使ってレベルを上げると強くなります（最大Lv.9999）。\n「一括強化」で、強化できるキャラをまとめて強化できます。"),
 ("アビリティとスキル", "Image/Help/ability",
  "キャラにはダイヤでアビリティ（装備）をつけられます。攻撃力・攻撃の速さ・クリティカルが上がります（1体に5つまで）。\nスキルは「スキル」のタブでコインを使って強化し、画面下のボタンで使います。使ったあとは、少し待つとまた使えます。"),
 ("ガチャ", "Image/Help/gacha",
  "ダイヤ10個でガチャを回すと、新しい仲間が加わります。\n仲間は全部で110体。だれが来るかはお楽しみです。"),
 ("カード", "Image/Help/card",
  "ボスを倒すと、そのボスのカードが手に入ることがあります。\nカードを集めるほど、敵が落とすコインが増えます。\nレアなカードほど効果が大きくなります。"),
 ("転生", "Image/Help/tensei",
  "501階まで進むと転生できます。\n転生するとコインと、キャラ・スキルのレベルが最初に戻り、1階からやり直しになります。\n仲間・ダイヤ・カードはそのまま残り、転生するたびにダイヤとカード、天輪破陣（タップのスキル）の威力アップがもらえます。"),
]
def HELP_SECTION(i, title, pic, body):
    return [
        N("Heading%d"%i, R(size=(880,70)), [TXT("◆ "+title, 42, HEAD, "MiddleLeft"), {"type":"LayoutElement","preferredHeight":70}]),
        N("Picture%d"%i, R(size=(880,288)), [{"type":"LayoutElement","preferredHeight":288}], [
            N("Image", R((0,0),(384,288)), [IMG(pic)])]),
        N("Body%d"%i, R(size=(880,100)), [TXT(body, 32, INK, "UpperLeft", wrap=True, lineSpacing=1.15)]),
        N("Space%d"%i, R(size=(880,30)), [{"type":"LayoutElement","preferredHeight":30}]),
    ]
help_content=[]
for i,(t,p,b) in enumerate(HELP): help_content+=HELP_SECTION(i,t,p,b)
# the keyboard, last and without a picture
KEYS="スペース・Enter：タップ（押したままで1秒に10回）\n矢印：指カーソルを動かす（Shiftで速く）\nEnter（カーソルがあるとき）：カーソルの場所をタッチ（押したままで長押し・なぞる）\nTab・Shift+Tab：次・前のボタンへカーソルを移す\n1〜7：スキルを使う\nQ・W・E・R・T：スキル・キャラ・ガチャ・転生・カードのタブ\nEsc：いちばん上の画面やタブを閉じる\nF11：全画面にする・もどす"
heading, _, lines, _ = HELP_SECTION(len(HELP),"キーボード",None,KEYS)
help_content+=[heading, lines]
help_window=N("Window", R((0,0),(1000,1760)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
    TITLE("あそびかた"),
    N("Scroll", TOP(840, 0, (940,1400)), [IMG("Image/UI/white", color=(1,1,1,0.3), raycast=True), {"type":"RectMask2D"},
        {"type":"ScrollRect","content":"Content","horizontal":False,"vertical":True,"movementType":"Clamped"}], [
        N("Content", R((0,0),(0,0),(0,1),(0.5,1),amin=(0,1),amax=(1,1)), [
            {"type":"VerticalLayoutGroup","padding":[30,30,24,24],"spacing":6,"childControlHeight":True,"childControlWidth":True,
             "childForceExpandHeight":False,"childForceExpandWidth":True},
            {"type":"ContentSizeFitter","verticalFit":"PreferredSize"}], help_content)]),
    BUTTON("ButtonClose", TOP(1650, 0, (400,110)), "Image/UI/button_gray", "閉じる", 44),
])
help_dialog=N("Help", R((0,0),(1080,1920)), [{"type":"ScriptHelp","scroll_rest":"Window/Scroll","button_close":"Window/ButtonClose"}],
    [SHADE(), help_window])

# ---- review prompt ----
def BUBBLE(name, pos, sprite, text, mirrored):
    # the mirrored bubble's line is mirrored back so that it reads the right way round
    inner = N("Text", R((0,8),(200,110)), [TXT(text, 30, INK, wrap=True)], transform={"scale":[-1,1,1]} if mirrored else None)
    return N(name, R(pos,(320,200)), [IMG(sprite)], [inner])
review_window=N("Window", R((0,0),(960,1160)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
    TITLE("おねがい", 480),
    N("Chara", R((-220,120),(300,300)), [IMG("Image/kirisd_16#kirisd_16_1", preserveAspect=True)]),
    N("Chara2", R((220,120),(300,300)), [IMG("Image/kirisd_16#kirisd_16_2", preserveAspect=True)]),
    BUBBLE("Hukidashi", (-150,370), "Image/UI/hukidashi", "いつも遊んでくれてありがとう！", True),
    BUBBLE("Hukidashi2", (150,370), "Image/UI/hukidashi2", "よかったら応援してね♪", False),
    N("Message", R((0,-120),(860,160)), [TXT("ハコニワタップを楽しんでいただけていますか？\nストアで評価やレビューをいただけると\n開発のはげみになります！", 34, INK, wrap=True, lineSpacing=1.15)]),
    BUTTON("ButtonRate", R((0,-270),(560,110)), "Image/UI/button_pink", "評価する", 46),
    BUTTON("ButtonLater", R((-150,-420),(280,96)), "Image/UI/button_blue", "あとで", 38),
    BUTTON("ButtonNever", R((150,-420),(280,96)), "Image/UI/button_gray", "表示しない", 36),
])
review=N("Review", R((0,0),(1080,1920)), [{"type":"ScriptReview","image_chara":"Window/Chara","image_chara2":"Window/Chara2",
    "image_hukidashi":"Window/Hukidashi","image_hukidashi2":"Window/Hukidashi2",
    "button_rate":"Window/ButtonRate","button_later":"Window/ButtonLater","button_never":"Window/ButtonNever"}],
    [SHADE(), review_window])

for name, node in (("Option", option), ("DisplayOption", display), ("Help", help_dialog), ("Review", review)):
    with open(os.path.join(ROOT, "assets/layouts/pool/%s.json" % name), "w") as f:
        json.dump(node, f, ensure_ascii=False, indent=1)
        f.write("\n")
print("ok")
