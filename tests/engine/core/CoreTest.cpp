// Objects, components, checked references, routines and the end-of-frame destruction.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
// These tests drive the engine by hand: a test builds objects, calls Frame as often as it needs,
// and compares what the callbacks wrote with an exact list. World and Time are reached through
// static calls, so their state outlives a single test, and SetUp clears both before anything is
// built. Frame fixes the order of a whole frame: clock, Update, routines, LateUpdate, then the
// destruction of what was marked. Events that should fall between frames are checked without
// calling it.
struct Fixture : ::testing::Test {
  void SetUp() override {
    World::Clear();
    Time::Reset();
  }
  // Objects left by the test go here, while the fixture's log still exists, because their last
  // callbacks may write to it.
  void TearDown() override { World::Clear(); }
  std::vector<std::string> log;  // outlives the objects that write to it
  // The clock moves first, so updates, waits and delayed destruction in this frame all see the new
  // time. At the default step, 60 calls make one second.
  void Frame(float dt = 1.0f / 60) {
    Time::Advance(dt);
    World::RunUpdate();
    // Routines resume after Update and before anything is destroyed, so a routine can still run in
    // the frame that ends its owner.
    RoutineRunner::Step();
    World::RunLateUpdate();
    World::EndOfFrame();
  }
};

// Turns each lifecycle callback into one line of text, so a single comparison checks both which
// callbacks ran and in what order.
struct Recorder : Component {
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void Awake() override { log->push_back("Awake"); }
  void OnEnable() override { log->push_back("OnEnable"); }
  void Start() override { log->push_back("Start"); }
  void Update() override { log->push_back("Update"); }
  void OnDisable() override { log->push_back("OnDisable"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};
}  // namespace

using CoreTest = Fixture;

TEST_F(CoreTest, LifecycleRunsInOrderAndRefsReadEmptyAfterDestroy) {
  GameObject* obj = GameObject::Create("a");
  auto* rec = obj->AddComponent<Recorder>(&log);
  Ref<GameObject> ref(obj);
  Ref<Recorder> cref(rec);
  Frame();
  obj->SetActive(false);
  obj->SetActive(true);
  // Destroy only marks the object. The next Frame still gives it an Update before EndOfFrame
  // removes it.
  Destroy(obj);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  // The first Frame gives Start and Update, the off and on switch adds OnDisable and OnEnable, and
  // the second Frame gives a last Update and the two closing callbacks. Start appears once:
  // enabling again does not repeat it.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnEnable",
                                           "Update", "OnDisable", "OnDestroy"}));
}

TEST_F(CoreTest, InactiveObjectAwakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  // The child's own switch is never turned off. It is inactive only through its parent, which is
  // enough to hold back Awake.
  GameObject* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>(&log);
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  // Both callbacks arrive inside SetActive, with no frame in between. Start is absent because it
  // waits for the next Update pass.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(CoreTest, DestroyTakesChildrenAndDelayedDestroyWaitsForGameTime) {
  GameObject* parent = GameObject::Create("p");
  Ref<GameObject> child(GameObject::Create("c", parent->transform()));
  // Only the parent is marked. The test watches the child, which must live as long as the parent
  // does and go with it.
  Destroy(parent, 0.5f);
  // 29 frames are about 0.483 s, just short of the 0.5 s delay.
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_TRUE(child);
  Time::timeScale = 0;  // frozen game time holds the timer
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_TRUE(child);
  Time::timeScale = 1;
  // Game time resumes at 29 frames, and two more make 31, about 0.517 s. Stopping at 30 would put
  // the check right on the limit, where rounding decides.
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_FALSE(child);
}

TEST_F(CoreTest, WorldTransformsComposeAndReparentKeepsWorldPosition) {
  GameObject* a = GameObject::Create("a");
  a->transform()->SetLocalPosition({1, 2, 0});
  a->transform()->SetLocalScale({2, 2, 1});
  a->transform()->SetLocalEulerAngles({0, 0, 90});
  GameObject* b = GameObject::Create("b", a->transform());
  b->transform()->SetLocalPosition({1, 0, 0});
  // Scale applies first, then rotation, then translation: (1, 0) doubles to (2, 0), turns 90
  // degrees to (0, 2), and moves by (1, 2) to (1, 4).
  Vector3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  // With true the world placement is kept, so without a parent the local values must take over
  // what the old parent supplied: position (1, 4), scale 2 and a turn of 90 degrees.
  b->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(b->transform()->localPosition().x, 1, 1e-5);
  EXPECT_NEAR(b->transform()->localPosition().y, 4, 1e-5);
  EXPECT_NEAR(b->transform()->localScale().x, 2, 1e-5);
  EXPECT_NEAR(b->transform()->eulerZ(), 90, 1e-4);
}

TEST_F(CoreTest, RectTransformAnchorsInParentRect) {
  GameObject* canvas = GameObject::Create("canvas", nullptr, true);
  canvas->rectTransform()->SetSizeDelta({1080, 1920});
  GameObject* header = GameObject::Create("header", canvas->transform(), true);
  RectTransform* rt = header->rectTransform();
  rt->SetAnchors({0, 1}, {1, 1});  // stretched along the top edge
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({0, 200});
  // The anchors span the full width, so the width is 1080 * (1 - 0) plus a size delta of 0. On an
  // axis where the anchors coincide, as in y here, the size delta is the whole size.
  EXPECT_FLOAT_EQ(rt->rect().w, 1080);
  // The canvas origin is at its centre, so its top edge is at 1920 / 2 = 960. The header's pivot
  // is on its own top edge and sits exactly there.
  EXPECT_FLOAT_EQ(rt->localPosition().y, 960);
  rt->SetLocalPosition({0, 900, 0});
  // Setting the local position works backwards to the anchored one: 900 is 60 below the anchor
  // line at 960.
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -60);
}

TEST_F(CoreTest, RoutinesWaitInGameOrRealTime) {
  GameObject* obj = GameObject::Create("a");
  auto* owner = obj->AddComponent<Component>();
  std::vector<std::string> hits;
  // A coroutine lambda reads its captures through the closure object, so the closure must live as
  // long as the routine. That is why both lambdas are named locals and not temporaries.
  auto scaled = [&]() -> Routine {
    co_await Wait(0.5f);
    hits.push_back("scaled");
  };
  auto real = [&]() -> Routine {
    co_await WaitRealtime(0.5f);
    hits.push_back("real");
  };
  owner->StartCoroutine(scaled());
  owner->StartCoroutine(real());
  Time::timeScale = 0;
  // 40 frames are about 0.67 s of real time and no game time, so only the real-time wait can run
  // out.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(hits, std::vector<std::string>{"real"});
  Time::timeScale = 1;
  for (int i = 0; i < 40; ++i) Frame();
  // The scaled wait kept its full 0.5 s while time stood still, and finishes only in this second
  // run of 40 frames.
  EXPECT_EQ(hits, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(CoreTest, RoutineEndsWithItsOwnerAndNestedRoutinesFinishFirst) {
  GameObject* obj = GameObject::Create("a");
  auto* owner = obj->AddComponent<Component>();
  int ticks = 0;
  std::vector<int> order;
  auto child = [&]() -> Routine {
    order.push_back(1);
    co_await NextFrame();
    order.push_back(2);
  };
  auto parent = [&]() -> Routine {
    co_await child();
    order.push_back(3);
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  };
  owner->StartCoroutine(parent());
  // StartCoroutine runs the routine at once up to its first wait, through the nested child, so 1
  // is there before any frame has passed.
  EXPECT_EQ(order, std::vector<int>{1});
  Frame();
  // When the child ends, the parent goes on in the same step. One frame therefore gives both 2 and
  // 3, not one each.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  Frame();
  Destroy(obj);
  Frame();
  // Read after the destroying frame, because routines step before EndOfFrame and may tick once
  // more in it. From here on the count must stand still.
  const int at_destroy = ticks;
  Frame();
  EXPECT_EQ(ticks, at_destroy);
  // The endless routine must be dropped from the runner, not merely left waiting.
  EXPECT_EQ(RoutineRunner::Count(), 0u);
}

TEST_F(CoreTest, SceneSwitchKeepsSurvivorsAndHeldActivationWaits) {
  int built = 0;
  // The fixture does not reset the scene manager, so scenes and loads from elsewhere are cleared
  // here.
  SceneManager::Reset();
  SceneManager::RegisterScene("title", [&] { GameObject::Create("title-bg"); });
  SceneManager::RegisterScene("play", [&] { ++built; GameObject::Create("play-bg"); });
  SceneManager::LoadScene("title");
  SceneManager::Step();
  Ref<GameObject> manager(GameObject::Create("manager"));
  DontDestroyOnLoad(manager.get());
  // Only the manager is marked to survive. The child must be kept because its root is.
  Ref<GameObject> child(GameObject::Create("child", manager->transform()));
  // The title scene was built before the manager, so its object is the first root.
  Ref<GameObject> title_bg(World::Roots().front());
  auto op = SceneManager::LoadSceneAsync("play");
  op->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) {
    SceneManager::Step();
    Frame();
  }
  // A held load stops at 0.9 however many steps pass, and the new scene's builder has not run.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_EQ(built, 0);
  op->allowSceneActivation = true;
  // One step after the release does the whole switch: the old scene's objects go, the builder runs
  // once, and the operation reports done.
  SceneManager::Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(title_bg);
  EXPECT_TRUE(manager);
  EXPECT_TRUE(child);
  EXPECT_EQ(SceneManager::activeSceneName(), "play");
}

TEST_F(CoreTest, ARectangleScaledToNothingContainsNoPoint) {
  GameObject* canvas = GameObject::Create("canvas", nullptr, true);
  canvas->rectTransform()->SetSizeDelta({1080, 1920});
  GameObject* button = GameObject::Create("button", canvas->transform(), true);
  button->rectTransform()->SetSizeDelta({200, 200});
  // The button is centred on the origin and reaches 100 each way, so (50, 50) is inside while the
  // scale is 1.
  EXPECT_TRUE(button->rectTransform()->ContainsWorldPoint({50, 50, 0}));
  button->transform()->SetLocalScale({0, 0, 1});
  EXPECT_FALSE(button->rectTransform()->ContainsWorldPoint({50, 50, 0}));
  // Even the point the button has shrunk to counts as outside. A zero scale has no inverse, so no
  // world point can be carried back into the rectangle.
  EXPECT_FALSE(button->rectTransform()->ContainsWorldPoint({0, 0, 0}));
}

// The frame's passes meet components in the order they were added, whatever changes under them during
// a pass: one switched on ahead of the pass is met this frame, one behind it waits for the next, one
// added or destroyed during the pass is not met. A component with only Start is never called again,
// yet still hears OnEnable and OnDisable.
TEST_F(CoreTest, PassesFollowComponentsSwitchedAddedAndDestroyedMidPass) {
  struct Probe : Component {
    std::string id;
    std::vector<std::string>* log;
    // Runs in the middle of the Update pass, after the probe's own line is logged, so whatever it
    // causes shows up behind that line.
    std::function<void()> on_update;
    bool has_update = true;
    Probe(std::string i, std::vector<std::string>* l) : id(std::move(i)), log(l) {}
    void OnEnable() override { log->push_back(id + ".OnEnable"); }
    void OnDisable() override { log->push_back(id + ".OnDisable"); }
    void Start() override { log->push_back(id + ".Start"); }
    void Update() override {
      if (!has_update) return Component::Update();
      log->push_back(id + ".Update");
      if (on_update) on_update();
    }
    void LateUpdate() override {
      if (!has_update) return Component::LateUpdate();
      log->push_back(id + ".Late");
    }
  };
  GameObject* obj = GameObject::Create("o");
  auto add = [&](const char* id) { return obj->AddComponent<Probe>(id, &log); };
  Probe* z = add("Z");
  Probe* a = add("A");
  Probe* idle = add("I");
  idle->has_update = false;  // as a class that keeps the base Update and LateUpdate
  Probe* c = add("C");
  Probe* d = add("D");
  // Switched off before the first frame, D has not had its Start when the log is cleared.
  d->SetEnabled(false);
  Probe* e = add("E");
  Frame();
  log.clear();

  Probe* f = nullptr;
  // Components run in the order Z, A, I, C, D, E, and this happens at A. Z is therefore already
  // behind the pass, while C, D and E are still ahead of it.
  a->on_update = [&] {
    c->SetEnabled(false);
    d->SetEnabled(true);
    z->SetEnabled(false);
    Destroy(e);
    f = obj->AddComponent<Probe>("F", &log);
  };
  Frame();
  // C and E lose their Update, and D gets Start and Update at once. Z has had its Update but
  // misses LateUpdate. F hears OnEnable when added but takes part in neither pass, and E hears
  // OnDisable only at the end of the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"Z.Update", "A.Update", "C.OnDisable", "D.OnEnable", "Z.OnDisable",
                                           "F.OnEnable", "D.Start", "D.Update", "A.Late", "D.Late",
                                           "E.OnDisable"}));
  log.clear();
  a->on_update = [&] {
    z->SetEnabled(true);
    idle->SetEnabled(false);
    idle->SetEnabled(true);
  };
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"A.Update", "Z.OnEnable", "I.OnDisable", "I.OnEnable", "D.Update",
                                           "F.Start", "F.Update", "Z.Late", "A.Late", "D.Late", "F.Late"}));
  log.clear();
  a->on_update = nullptr;
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Z.Update", "A.Update", "D.Update", "F.Update", "Z.Late", "A.Late",
                                           "D.Late", "F.Late"}));
}

// Remembered answers stay true: a rectangle follows its parent's size and a new parent, and a component
// lookup follows components added and destroyed.
TEST_F(CoreTest, RectanglesAndLookupsFollowChanges) {
  GameObject* a = GameObject::Create("a", nullptr, true);
  GameObject* b = GameObject::Create("b", nullptr, true);
  a->rectTransform()->SetSizeDelta({400, 200});
  b->rectTransform()->SetSizeDelta({100, 100});
  GameObject* child = GameObject::Create("child", a->transform(), true);
  child->rectTransform()->SetAnchors({0, 0}, {1, 1});
  child->rectTransform()->SetSizeDelta({-20, -20});
  GameObject* grandchild = GameObject::Create("grandchild", child->transform(), true);
  grandchild->rectTransform()->SetAnchors({0, 0}, {0.5f, 1});
  grandchild->rectTransform()->SetSizeDelta({0, 0});
  // The child is 400 - 20 by 200 - 20, or 380 by 180. The grandchild takes half its width and all
  // its height.
  EXPECT_EQ(grandchild->rectTransform()->size(), (Vector2{190, 180}));
  a->rectTransform()->SetSizeDelta({200, 100});
  // The size changed two levels up: the child becomes 180 by 80 and the grandchild 90 by 80.
  EXPECT_EQ(grandchild->rectTransform()->size(), (Vector2{90, 80}));
  a->rectTransform()->SetAnchors({0, 0}, {0, 0});  // no parent rectangle: anchors change nothing
  EXPECT_EQ(child->rectTransform()->size(), (Vector2{180, 80}));
  child->transform()->SetParent(b->transform(), false);
  // Under b the child is 100 - 20 = 80 each way, so the grandchild is 40 by 80. Passing false
  // keeps the child's local settings and lets the new parent decide the size.
  EXPECT_EQ(grandchild->rectTransform()->size(), (Vector2{40, 80}));

  struct Marker : Component {};
  // Asking before the component exists matters: a remembered "none" must be forgotten when one is
  // added.
  EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
  Marker* m = a->AddComponent<Marker>();
  EXPECT_EQ(a->GetComponent<Marker>(), m);
  Destroy(m);
  Frame();
  EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
}

// The world-to-local map is kept between calls: every change above (or of the object itself) must reach
// it, or a world position set afterwards lands in the wrong place.
TEST_F(CoreTest, WorldPositionsLandExactlyAfterEveryChangeAbove) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  GameObject* other = GameObject::Create("other");
  other->transform()->SetLocalPosition({-3, 1, 0});
  other->transform()->SetLocalScale({0.5f, 0.5f, 1});
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes pile up, each applied on top of those before it. The last turns the parent the
  // leaf has only just joined, so the leaf must follow the new chain.
  const Change changes[] = {
      {"nothing", [] {}},
      {"root moved", [&] { root->transform()->SetLocalPosition({2, -1, 0}); }},
      {"root turned", [&] { root->transform()->SetLocalEulerAngles({0, 0, 30}); }},
      {"mid scaled", [&] { mid->transform()->SetLocalScale({2, 3, 1}); }},
      {"mid placed in the world", [&] { mid->transform()->SetPosition({5, 5, 0}); }},
      {"leaf moved to another parent", [&] { leaf->transform()->SetParent(other->transform(), true); }},
      {"the new parent turned", [&] { other->transform()->SetEulerZ(-45); }},
  };
  const Vector3 target{1.5f, -2.25f, 0};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    (void)leaf->transform()->position();  // the maps are worked out and kept before the change
    (void)leaf->transform()->InverseTransformPoint(target);
    c.apply();
    // After "root moved" the root is at (2, -1), so the leaf's local position must become (-0.5,
    // -1.25). With the old map it would be (1.5, -2.25), which lands at (3.5, -3.25).
    leaf->transform()->SetPosition(target);
    const Vector3 p = leaf->transform()->position();
    EXPECT_NEAR(p.x, target.x, 1e-4);
    EXPECT_NEAR(p.y, target.y, 1e-4);
    // Going out to the world and back checks the leaf's own two maps against each other, which the
    // position alone would not.
    const Vector3 back = leaf->transform()->InverseTransformPoint(leaf->transform()->TransformPoint({0.5f, 0.25f, 0}));
    EXPECT_NEAR(back.x, 0.5f, 1e-4);
    EXPECT_NEAR(back.y, 0.25f, 1e-4);
  }
}

// A class with only an Update, or only a LateUpdate, keeps getting that pass (and its Start) through
// being switched off and on, and one switched on from another's Update joins the passes still ahead.
TEST_F(CoreTest, UpdateOnlyAndLateOnlyComponentsKeepTheirPasses) {
  struct UpdateOnly : Component {
    std::vector<std::string>* log;
    std::function<void()> on_update;
    explicit UpdateOnly(std::vector<std::string>* l) : log(l) {}
    void Update() override {
      log->push_back("U.Update");
      if (on_update) on_update();
    }
  };
  struct LateOnly : Component {
    std::string id;
    std::vector<std::string>* log;
    LateOnly(std::string i, std::vector<std::string>* l) : id(std::move(i)), log(l) {}
    void Start() override { log->push_back(id + ".Start"); }
    void LateUpdate() override { log->push_back(id + ".Late"); }
  };
  GameObject* obj = GameObject::Create("o");
  auto* u = obj->AddComponent<UpdateOnly>(&log);
  auto* l = obj->AddComponent<LateOnly>("L", &log);
  auto* later = obj->AddComponent<LateOnly>("M", &log);
  later->SetEnabled(false);
  Frame();
  // M is off and leaves no trace, not even its Start.
  EXPECT_EQ(log, (std::vector<std::string>{"U.Update", "L.Start", "L.Late"}));
  log.clear();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"U.Update", "L.Late"}));
  log.clear();
  u->SetEnabled(false);
  l->SetEnabled(false);
  Frame();
  EXPECT_TRUE(log.empty());
  u->SetEnabled(true);
  l->SetEnabled(true);
  u->on_update = [&] { later->SetEnabled(true); };
  Frame();
  // M.Start stands before L.Late, so Start belongs to the Update pass even for a class without an
  // Update. L was started earlier and only resumes.
  EXPECT_EQ(log, (std::vector<std::string>{"U.Update", "M.Start", "L.Late", "M.Late"}));
  log.clear();
  u->on_update = nullptr;
  obj->SetActive(false);
  obj->SetActive(true);
  Frame();
  // Switching the whole object off and on repeats no Start and keeps the order in which the
  // components were added.
  EXPECT_EQ(log, (std::vector<std::string>{"U.Update", "L.Late", "M.Late"}));
}
