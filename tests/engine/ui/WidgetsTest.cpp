// Slider, input field, toggle and scroll view driven by injected pointers and text.
#include <SDL.h>

#include "engine/render/Text.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace {
// A 1000-pixel-wide volume slider 0..10 at the screen centre: background, fill area with fill, handle area
// with handle.
struct VolumeSlider {
  Slider* slider;
  GameObject* fill;
  GameObject* handle;
};
VolumeSlider MakeSlider(GameObject* canvas) {
  GameObject* root = UiFixture::MakeImage(canvas, "Slider", {0, 0}, {1000, 60});
  GameObject* fill_area = UiFixture::MakeRect(root, "Fill Area", {0, 0}, {0, 0});
  fill_area->rectTransform()->SetAnchors({0, 0}, {1, 1});
  GameObject* fill = UiFixture::MakeImage(fill_area, "Fill", {0, 0}, {0, 0});
  GameObject* handle_area = UiFixture::MakeRect(root, "Handle Slide Area", {0, 0}, {0, 0});
  handle_area->rectTransform()->SetAnchors({0, 0}, {1, 1});
  GameObject* handle = UiFixture::MakeImage(handle_area, "Handle", {0, 0}, {40, 0});
  auto* s = root->AddComponent<Slider>();
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  s->SetFillRect(fill->rectTransform());
  s->SetHandleRect(handle->rectTransform());
  return {s, fill, handle};
}

GameObject* MakeField(GameObject* canvas, int limit) {
  GameObject* g = UiFixture::MakeImage(canvas, "Name", {0, -400}, {600, 100});
  GameObject* text = UiFixture::MakeRect(g, "Text", {0, 0}, {600, 100});
  text->AddComponent<Text>();
  GameObject* hint = UiFixture::MakeRect(g, "Placeholder", {0, 0}, {600, 100});
  hint->AddComponent<Text>()->text = "名前を入力";
  auto* f = g->AddComponent<InputField>();
  f->characterLimit = limit;
  f->SetTextComponent(text->GetComponent<Text>());
  f->SetPlaceholder(hint->GetComponent<Text>());
  return g;
}
}  // namespace

using WidgetsTest = UiFixture;

TEST_F(WidgetsTest, SliderFollowsPressAndDragInWholeNumbers) {
  GameObject* canvas = MakeCanvas("Canvas");
  VolumeSlider v = MakeSlider(canvas);
  std::vector<float> heard;
  v.slider->onValueChanged.AddListener([&](float x) { heard.push_back(x); });
  Frame();
  EXPECT_EQ(v.fill->rectTransform()->anchorMax().x, 0);

  // Press at 30 % of the bar, drag to 72 %: the value follows, snapped.
  Frame([] { Input::InjectPointerDown(UiFixture::Screen(-200, 0)); });
  EXPECT_EQ(v.slider->value(), 3);
  Frame([] { Input::InjectPointerMove(UiFixture::Screen(-100, 0)); });
  Frame([] { Input::InjectPointerMove(UiFixture::Screen(220, 5)); });
  EXPECT_EQ(v.slider->value(), 7);
  Frame([] { Input::InjectPointerUp(UiFixture::Screen(220, 5)); });
  EXPECT_EQ(heard, (std::vector<float>{3, 4, 7}));
  EXPECT_FLOAT_EQ(v.fill->rectTransform()->anchorMax().x, 0.7f);
  EXPECT_FLOAT_EQ(v.handle->rectTransform()->anchorMin().x, 0.7f);

  // Past the end clamps; a non-interactable slider ignores the pointer.
  Drag(UiFixture::Screen(220, 0), UiFixture::Screen(900, 0));
  EXPECT_EQ(v.slider->value(), 10);
  v.slider->interactable = false;
  Drag(UiFixture::Screen(400, 0), UiFixture::Screen(-400, 0));
  EXPECT_EQ(v.slider->value(), 10);
}

TEST_F(WidgetsTest, InputFieldTakesTypedTextUpToItsLimitAndEndsOnReturn) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* g = MakeField(canvas, 4);
  auto* field = g->GetComponent<InputField>();
  Text* shown = g->transform()->Find("Text")->gameObject()->GetComponent<Text>();
  Graphic* hint = g->transform()->Find("Placeholder")->gameObject()->GetComponent<Text>();
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Frame();
  EXPECT_TRUE(hint->enabled());

  Tap(UiDump::ScreenPointOf(g));
  ASSERT_TRUE(field->isFocused());
  Input::InjectText("はこa");
  Input::InjectText("にわタップ");  // only two more characters fit
  EXPECT_EQ(field->text(), "はこaに");
  EXPECT_EQ(shown->text, "はこaに");
  EXPECT_FALSE(hint->enabled());
  Input::InjectKey(SDLK_BACKSPACE);  // one character, not one byte
  EXPECT_EQ(field->text(), "はこa");
  Input::InjectKey(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "はこ");
  Input::InjectText("\n");  // no line breaks in a one-line field
  EXPECT_EQ(field->text(), "はこ");
  Input::InjectKey(SDLK_RETURN);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"はこ"}));
  Input::InjectText("x");  // nobody is listening now
  EXPECT_EQ(field->text(), "はこ");

  // Editing also ends when the player presses somewhere else.
  field->InjectText("に");
  EXPECT_EQ(field->text(), "はこに");
  Tap(UiFixture::Screen(0, 700));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "はこに");
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeImage(canvas, "Check", {0, 0}, {100, 100});
  GameObject* mark = MakeImage(box, "Mark", {0, 0}, {80, 80});
  mark->GetComponent<Image>()->raycastTarget = false;
  auto* t = box->AddComponent<Toggle>();
  t->SetGraphic(mark->GetComponent<Image>());
  std::vector<bool> heard;
  t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  Tap(Screen(0, 0));
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(mark->GetComponent<Image>()->enabled());
  Tap(Screen(0, 0));
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WidgetsTest, ScrollViewDragsItsContentAndKeepsItInBounds) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeImage(canvas, "Scroll", {0, 0}, {600, 500});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = MakeRect(view, "Content", {0, 0}, {600, 1500});
  RectTransform* crt = content->rectTransform();
  crt->SetAnchors({0, 1}, {1, 1});
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 1500});
  crt->SetAnchoredPosition({0, 0});
  scroll->SetContent(crt);
  Frame();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top

  // Dragging up by 300 shows the rows below; the finger's movement is the content's.
  Frame([] { Input::InjectPointerDown(UiFixture::Screen(0, -100)); });
  for (int y = -80; y <= 200; y += 20) Frame([y] { Input::InjectPointerMove(UiFixture::Screen(0, static_cast<float>(y))); });
  EXPECT_NEAR(crt->anchoredPosition().y, 300, 0.01);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.7, 1e-4);
  Frame([] { Input::InjectPointerUp(UiFixture::Screen(0, 200)); });
  // Let go, it glides on a little further and settles.
  for (int i = 0; i < 240; ++i) Frame();
  EXPECT_GT(crt->anchoredPosition().y, 300);
  EXPECT_LE(crt->anchoredPosition().y, 1000.01);

  // Pulled far past the top it stretches less than the finger went, and springs back when let go.
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(crt->anchoredPosition().y, 0, 0.01);
  Frame([] { Input::InjectPointerDown(UiFixture::Screen(0, 0)); });
  for (int y = -50; y >= -400; y -= 50) Frame([y] { Input::InjectPointerMove(UiFixture::Screen(0, static_cast<float>(y))); });
  EXPECT_LT(crt->anchoredPosition().y, 0);
  EXPECT_GT(crt->anchoredPosition().y, -400);
  Frame([] { Input::InjectPointerUp(UiFixture::Screen(0, -400)); });
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(crt->anchoredPosition().y, 0, 0.5);

  // Clamped never goes past the end at all.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(UiFixture::Screen(0, -200), UiFixture::Screen(0, 800));
  EXPECT_NEAR(crt->anchoredPosition().y, 1000, 0.01);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
}
