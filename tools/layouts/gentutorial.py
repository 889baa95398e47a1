#!/usr/bin/env python3
# Writes the guide's overlay on the play screen (assets/layouts/pool/Tutorial.json): the blocker, the
# prologue, the guide in her message window with the page button, the name panel and the pointing hand.
# Edit here and run `python3 tools/layouts/gentutorial.py`, then commit the JSON file.
# The build does not run it; the JSON file is what the game reads.
import json
import os

from layoutkit import ROOT, R, STRETCH, N, IMG, TXT, OUT

YEL = [1, 0.92156863, 0.015686275, 1]
INK = (0.15, 0.1, 0.2, 1)
STORY = ("空に浮かぶ島々、ソラノハラ。\n\n"
         "島の住人たちは風と光に守られ、\n静かに暮らしていた。\n\n"
         "ある夜、空の裂け目から\nモンスターの群れがあふれ出し、\n"
         "島々はつぎつぎと炎に包まれた。\n\n"
         "住人たちの叫びが響くなか、\nひとりの旅人が\nソラノハラに降り立つ――")

# the blocker and the prologue start at the 9:16 size; the script stretches them to the screen's shape
lock = N("Lock", R(size=(1080, 1920)), [IMG("Image/UI/white", color=[0.02, 0.02, 0.08, 0.35], raycast=True)])
story = N("Story", R(size=(1080, 1920)), [IMG("Image/Tutorial/story", raycast=True)], [
    N("Shade", STRETCH(), [IMG("Image/UI/white", color=[0.03, 0.02, 0.1, 0.45])]),
    N("TextGroup", STRETCH(), [{"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False}], [
        N("Text", R((0, -900), (1000, 1300)), [TXT(STORY, 50, align="UpperCenter", raycastTarget=False), OUT(INK, (3, -3))]),
    ]),
], active=False)

# the message window rests at the foot of the field, so the enemy the guide talks about stays in view
# (while a footer panel is open she moves it up over the panel); the guide stands on its upper edge on
# the right (the enemy is on the left), the line is typed into it, the page arrow in its lower right
# corner is dim until the line is read
window = N("Window", R((0, -430), (1000, 380)), [{"type": "CanvasGroup", "alpha": 1}], [
    N("Guide", R((290, 330), (384, 512)), [IMG("Image/Tutorial/guide_normal")]),
    N("Frame", STRETCH(), [IMG("Image/Tutorial/window", sliced=True, raycast=True)]),
    N("Text", R((0, 10), (900, 300)), [TXT("", 44, align="MiddleLeft", rich=False, raycastTarget=False), OUT(INK, (2, -2))]),
    N("Page", R((430, -140), (110, 90)), [IMG("Image/UI/white", color=[1, 1, 1, 0.001], raycast=True),
        {"type": "Button", "targetGraphic": "Mark", "disabledColor": [1, 1, 1, 0.25]}], [
        N("Mark", R((0, 0), (56, 56)), [IMG("Image/UI/arrow_down", color=YEL)]),
    ]),
])

name = N("Name", R((0, 420), (900, 420)), [IMG("Image/UI/panel", sliced=True, raycast=True)], [
    N("Title", R((0, 130), (800, 70)), [TXT("あなたの名前は？", 46, (0.3, 0.2, 0.1, 1))]),
    N("Field", R((0, 20), (780, 100)), [IMG("Image/UI/white", color=(1, 1, 1, 0.9), raycast=True),
        {"type": "InputField", "characterLimit": 12, "textComponent": "Text", "placeholder": "Placeholder"}], [
        N("Text", STRETCH((24, 0, 24, 0)), [TXT("", 44, INK, "MiddleLeft", rich=False)]),
        N("Placeholder", STRETCH((24, 0, 24, 0)), [TXT("タップして名前を入力（12文字まで）", 32, (0.55, 0.5, 0.45, 0.8), "MiddleLeft")]),
    ]),
    N("Ok", R((0, -120), (360, 110)), [IMG("Image/UI/button_green", sliced=True, raycast=True), {"type": "Button"}], [
        N("Text", STRETCH(), [TXT("決定", 48), OUT(INK)]),
    ]),
], active=False)

hand = N("Hand", R((0, 0), (160, 160)), [IMG("Image/Tutorial/hand")], active=False)

links = {"type": "ScriptTutorial",
         "image_chara": "Window/Guide", "image_window": "Window", "canvas_group": "Window", "uiText": "Window/Text",
         "button_page": "Window/Page", "image_lock": "Lock", "image_hand": "Hand",
         "image_story": "Story", "text_story": "Story/TextGroup/Text", "canvas_group_text": "Story/TextGroup",
         "image_name": "Name", "text_name": "Name/Field", "button_name": "Name/Ok",
         "intervalForCharacterDisplay": 0.15}
tutorial = N("Tutorial", STRETCH(), [links], [lock, window, name, story, hand])

json.dump(tutorial, open(os.path.join(ROOT, "assets/layouts/pool/Tutorial.json"), "w"), ensure_ascii=False, indent=1)
print("ok")
