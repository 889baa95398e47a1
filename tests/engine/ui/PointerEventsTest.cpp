// Pointers: frame phases of injected and SDL events, front-to-back hits, clicks, drags taken by a
// scroll view, and the fall-through to the field.
#include <SDL.h>

#include <functional>

#include "engine/render/Mask.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {
struct Clicks {
  int a = 0, b = 0;
};

// The button needs an Image on the same object, because the image is what the pointer hits and
// what the button tints. The listener keeps the raw `counter` pointer, so the int has to outlive
// every frame in which the button can still be clicked.
Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int* counter) {
  GameObject* g = UiFixture::MakeImage(parent, name, pos, size);
  auto* b = g->AddComponent<Button>();
  b->onClick.AddListener([counter] { ++*counter; });
  return b;
}

// `x` and `y` are fractions of the window, 0 to 1 with y down, as SDL reports touches. The default
// `id` is the same for each call, so a down, a motion and an up built here belong to one finger.
SDL_Event FingerEvent(Uint32 type, float x, float y, SDL_FingerID id = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// `x` and `y` are window pixels with y down. `which` says where the event came from: 0 stands for
// a real mouse here, while SDL_TOUCH_MOUSEID marks the mouse event SDL makes out of a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
}  // namespace

using PointerEventsTest = UiFixture;

TEST_F(PointerEventsTest, TapIsDownOneFrameAndUpTheNext) {
  // One injected tap spans two frames: the press shows in this one and the release in the next,
  // with nothing more injected. That is why the fixture's Tap() runs a second, empty frame.
  Frame([] { Input::InjectTap({100, 200}); });
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The ended touch is reported for a single frame; by the third frame both the button-up flag and
  // the touch are gone.
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerEventsTest, SdlFingersMapToScreenPointsAndSyntheticCopiesAreIgnored) {
  // Normalised finger coordinates have y down; screen points have y up.
  Frame([] {
    Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 0.5f, 0.25f));
    // SDL's mouse copy of the same finger must not make a second pointer.
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_TOUCH_MOUSEID));
  });
  ASSERT_EQ(Input::touchCount(), 1);
  // x is 0.5 * 1080 = 540. y is 0.25 * 1920 = 480 from the top, which is 1920 - 480 = 1440 from
  // the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 1440));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first finger is also mouse button 0
  Frame([] { Input::HandleEvent(FingerEvent(SDL_FINGERMOTION, 0.5f, 0.5f)); });
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The finger went from 1440 to 1920 - 960 = 960, so moving down the screen gives a negative
  // delta.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, -480));
  Frame([] { Input::HandleEvent(FingerEvent(SDL_FINGERUP, 0.5f, 0.5f)); });
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // A real mouse click (logical window coordinates, y down).
  Frame([] { Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 1820)); });
  // 1820 from the top of a 1920 high window is 100 from the bottom.
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 100));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// Both buttons lie under the tapped point in the starting arrangement, and each case changes one
// thing about who may receive the tap. Zero clicks on both means the front one swallowed the tap
// without acting on it.
TEST_F(PointerEventsTest, FrontMostTargetTakesTheClick) {
  struct Case {
    const char* what;
    std::function<void(GameObject* back, GameObject* front)> arrange;
    int want_back, want_front;
  };
  const std::vector<Case> cases = {
      {"later sibling in one canvas", [](GameObject*, GameObject*) {}, 0, 1},
      {"higher canvas order wins over creation order",
       [](GameObject* back, GameObject* front) {
         GameObject* low = UiFixture::MakeCanvas("Low", -5);
         GameObject* high = UiFixture::MakeCanvas("High", 5);
         // With `false` the local placement is kept rather than the world one. The new canvases
         // are as large as the first, so both buttons stay under the tapped point and the sorting
         // order alone decides.
         front->transform()->SetParent(low->transform(), false);  // made later, drawn first
         back->transform()->SetParent(high->transform(), false);
       },
       1, 0},
      {"group that lets the pointer through",
       [](GameObject*, GameObject* front) { front->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
      {"not a raycast target", [](GameObject*, GameObject* front) { front->GetComponent<Image>()->raycastTarget = false; },
       1, 0},
      {"front button disabled by its group still blocks",
       [](GameObject*, GameObject* front) { front->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
      {"inactive front object", [](GameObject*, GameObject* front) { front->SetActive(false); }, 1, 0},
      {"front object clipped away by a mask",
       [](GameObject*, GameObject* front) {
         // The clip spans y 450 to 550 around the screen centre, while the tap lands at y 10, well
         // outside it.
         GameObject* clip = UiFixture::MakeRect(front->transform()->parent()->gameObject(), "Clip", {0, 500}, {100, 100});
         clip->AddComponent<Mask>();
         front->transform()->SetParent(clip->transform(), true);  // still over the point, but outside its mask
       },
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's SetUp runs once per test, not per case, so the loop clears the world and the
    // pointer state itself. Otherwise buttons from the previous case would still be there to take
    // the tap.
    World::Clear();
    EventSystem::Reset();
    GameObject* canvas = MakeCanvas("Canvas");
    int back = 0, front = 0;
    Button* b = MakeButton(canvas, "Back", {0, 0}, {400, 400}, &back);
    Button* f = MakeButton(canvas, "Front", {50, 0}, {400, 400}, &front);
    c.arrange(b->gameObject(), f->gameObject());
    Frame();
    // Back spans x -200 to 200 and Front -150 to 250, so x 60 is inside both.
    Tap(Screen(60, 10));
    EXPECT_EQ(back, c.want_back);
    EXPECT_EQ(front, c.want_front);
  }
}

TEST_F(PointerEventsTest, NothingHitFallsThroughToTheField) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  // The button covers screen x 440 to 640 and y 1510 to 1610, so the press at (540, 200) misses
  // it.
  MakeButton(canvas, "Button", {0, 600}, {200, 100}, &clicks);
  Frame([] { Input::InjectPointerDown({540, 200}); });
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the game reads the press itself
  // The first press is let go before the next one, so the second is a new press with its own hit.
  Frame([] { Input::InjectPointerUp({540, 200}); });
  Frame([&] { Input::InjectPointerDown(Screen(0, 600)); });
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  // The pointer is still down on the button here; a press without a release is not a click.
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventsTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  GameObject* canvas = MakeCanvas("Canvas");
  int a = 0, b = 0;
  MakeButton(canvas, "A", {-300, 0}, {200, 200}, &a);
  MakeButton(canvas, "B", {300, 0}, {200, 200}, &b);
  // A spans x -400 to -200 and B 200 to 400. The press lands on A and the release on B, so neither
  // counts a click.
  Drag(Screen(-300, 0), Screen(300, 0));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  // Wandering off and back onto the button still clicks it.
  Frame([&] { Input::InjectPointerDown(Screen(-300, 0)); });
  // x 0 lies in the gap between the buttons, and -310 below is back inside A. Only the targets at
  // press and release matter, not the path between them.
  Frame([&] { Input::InjectPointerMove(Screen(0, 0)); });
  Frame([&] { Input::InjectPointerMove(Screen(-310, 0)); });
  Frame([&] { Input::InjectPointerUp(Screen(-310, 0)); });
  EXPECT_EQ(a, 1);
  Tap(Screen(300, 0));
  EXPECT_EQ(b, 1);
}

TEST_F(PointerEventsTest, PressedButtonIsTintedAndGetsItsColourBack) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* b = MakeButton(canvas, "B", {0, 0}, {200, 200}, &clicks);
  Image* img = b->gameObject()->GetComponent<Image>();
  img->color = Color{1, 0.5f, 0, 1};  // the game's own colour
  Frame([] { Input::InjectPointerDown(Screen(0, 0)); });
  // The tint is written into the image's own colour, so red drops below the 1 set above. The
  // button has to remember the untinted colour to put it back exactly on release.
  EXPECT_LT(img->color.r, 0.9f);
  Frame([] { Input::InjectPointerUp(Screen(0, 0)); });
  EXPECT_EQ(img->color, (Color{1, 0.5f, 0, 1}));
  b->interactable = false;
  Frame();
  EXPECT_LT(img->color.a, 0.6f);
  b->interactable = true;
  Frame();
  EXPECT_EQ(img->color, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(clicks, 1);
}

// A button's tint follows the groups above it as they come, go and as the button moves between them.
TEST_F(PointerEventsTest, TintFollowsGroupsAddedRemovedAndTheButtonMovedBetweenThem) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* open = MakeRect(canvas, "Open", {0, 0}, {600, 600});
  GameObject* locked = MakeRect(canvas, "Locked", {0, 0}, {600, 600});
  locked->AddComponent<CanvasGroup>()->interactable = false;
  int clicks = 0;
  Button* b = MakeButton(open, "B", {0, 0}, {200, 200}, &clicks);
  Image* img = b->gameObject()->GetComponent<Image>();
  const Color normal = img->color;
  Frame();
  EXPECT_EQ(img->color, normal);
  b->transform()->SetParent(locked->transform(), false);
  Frame();
  EXPECT_LT(img->color.a, 0.6f);
  b->transform()->SetParent(open->transform(), false);
  Frame();
  EXPECT_EQ(img->color, normal);
  // This group sits on the canvas, two levels above the button, so the tint has to take in groups
  // further up than the direct parent.
  CanvasGroup* added = canvas->AddComponent<CanvasGroup>();
  added->interactable = false;
  Frame();
  EXPECT_LT(img->color.a, 0.6f);
  // Destruction happens at the end of a frame, after Update. The first frame below removes the
  // group and the second is the one that runs without it, hence two frames before the check.
  Destroy(added);
  Frame();
  Frame();
  EXPECT_EQ(img->color, normal);
}

// A settled button re-tints the frame after anything its tint reads changes, however it was changed.
TEST_F(PointerEventsTest, SettledButtonTintFollowsChangesMadeThroughPlainFields) {
  // `change` runs on a button whose tint has already settled. `greyed` says whether the disabled
  // tint is expected on top of `base`. In the normal colour case `base` is the finished product
  // instead: a white image times a red normal colour gives red.
  struct Case {
    const char* what;
    std::function<void(Button*, CanvasGroup* outer, CanvasGroup* inner, Image*)> change;
    bool greyed;
    Color base;  // the colour under the tint
  };
  const Color white = Color::white();
  const Case cases[] = {
      {"outer group made non-interactable", [](Button*, CanvasGroup* o, CanvasGroup*, Image*) { o->interactable = false; }, true, white},
      {"inner group made non-interactable", [](Button*, CanvasGroup*, CanvasGroup* i, Image*) { i->interactable = false; }, true, white},
      {"a locked outer group ignored below",
       [](Button*, CanvasGroup* o, CanvasGroup* i, Image*) {
         o->interactable = false;
         i->ignoreParentGroups = true;
       },
       false, white},
      {"a locked group switched off",
       [](Button*, CanvasGroup* o, CanvasGroup*, Image*) {
         o->interactable = false;
         o->SetEnabled(false);
       },
       false, white},
      {"the button's own flag", [](Button* b, CanvasGroup*, CanvasGroup*, Image*) { b->interactable = false; }, true, white},
      {"the game recolours a locked button",
       [](Button* b, CanvasGroup*, CanvasGroup*, Image* img) {
         b->SetInteractable(false);
         // A colour assigned while the button is locked becomes the new base, so the expected
         // result is green times the disabled colour, not plain green.
         img->color = Color{0, 1, 0, 1};
       },
       true, Color{0, 1, 0, 1}},
      {"the normal colour changed", [](Button* b, CanvasGroup*, CanvasGroup*, Image*) { b->colors.normalColor = Color{1, 0, 0, 1}; },
       false, Color{1, 0, 0, 1}},
      {"the tint switched off while locked",
       [](Button* b, CanvasGroup*, CanvasGroup*, Image*) {
         b->interactable = false;
         // With no transition the button stays non-interactable but its image must show the
         // untinted colour.
         b->transition = Selectable::Transition::None;
       },
       false, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Clear();
    GameObject* canvas = MakeCanvas("Canvas");
    auto* outer = canvas->AddComponent<CanvasGroup>();
    GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {600, 600});
    auto* inner = panel->AddComponent<CanvasGroup>();
    int clicks = 0;
    Button* b = MakeButton(panel, "B", {0, 0}, {200, 200}, &clicks);
    Image* img = b->gameObject()->GetComponent<Image>();
    Frame();
    Frame();
    // If the button did not start out plain white, the comparison after the change would prove
    // nothing, so the case stops here.
    ASSERT_EQ(img->color, white);
    c.change(b, outer, inner, img);
    // A single frame must be enough for the change to show.
    Frame();
    const Color disabled = b->colors.disabledColor;
    EXPECT_EQ(img->color, c.greyed ? c.base * disabled : c.base);
  }
}

TEST_F(PointerEventsTest, DraggingAScrollViewCancelsTheClickOfARowButton) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeImage(canvas, "Scroll", {0, 0}, {600, 600});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // The content is 1200 high in a 600 high view, which leaves 600 to scroll; without that spare
  // height the drag would have nothing to move.
  GameObject* content = MakeRect(view, "Content", {0, 0}, {600, 1200});
  scroll->SetContent(content->rectTransform());
  int clicks = 0;
  MakeButton(content, "Row", {0, 0}, {600, 100}, &clicks);
  Frame();
  Drag(Screen(0, 0), Screen(0, 100));
  EXPECT_EQ(clicks, 0);
  // Dragging up by 100 moves the content up, so y grows. The bound is well below 100 so the check
  // does not depend on the exact distance followed.
  EXPECT_GT(content->rectTransform()->anchoredPosition().y, 50);
  // A small wobble under the drag threshold is still a tap.
  for (int i = 0; i < 120; ++i) Frame();
  // The row has moved with the content, so its screen point is looked up again instead of reusing
  // the centre.
  const Vector2 row = UiDump::ScreenPointOf(UiDump::FindByPath("Canvas/Scroll/Content/Row"));
  // Two steps of 2 pixels each, 4 in all. The counter was still 0 after the long drag, so the 1
  // expected below comes from this press alone.
  Drag(row, row + Vector2{0, 4}, 2);
  EXPECT_EQ(clicks, 1);
}

// Keys: a press is seen for one frame and the key stays held until its release; a held key's repeats do not
// count as new presses; losing the window's focus lets every key go.
TEST(InputKeys, PressHoldRepeatAndRelease) {
  // This is a plain TEST without the fixture, so it resets the shared input state itself, here and
  // again at the end, to keep keys from leaking between tests.
  Input::Reset();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  Input::HandleEvent(e);
  EXPECT_TRUE(Input::GetKeyDown(SDLK_SPACE));
  EXPECT_TRUE(Input::GetKey(SDLK_SPACE));
  // Starting a new frame drops the pressed-this-frame flag but leaves the key held.
  Input::BeginFrame();
  e.key.repeat = 1;
  Input::HandleEvent(e);
  EXPECT_FALSE(Input::GetKeyDown(SDLK_SPACE)) << "a repeat is not a new press";
  EXPECT_TRUE(Input::GetKey(SDLK_SPACE));
  Input::BeginFrame();
  // The press came in as an SDL event and the release is injected; both must act on the same key
  // state.
  Input::InjectKeyUp(SDLK_SPACE);
  EXPECT_FALSE(Input::GetKey(SDLK_SPACE));

  // This key never gets a release: only the focus event below can end the hold.
  Input::InjectKeyDown(SDLK_1);
  Input::BeginFrame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Input::HandleEvent(focus);
  EXPECT_FALSE(Input::GetKey(SDLK_1)) << "its release goes to another window";
  Input::Reset();
}
