// Trigger contacts: shape overlap, enter/stay/exit over frames, bodies, going away mid-contact, point queries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
using Events = std::vector<std::string>;

// Writes "owner Enter other" lines; optional reaction on enter.
struct ContactLog : Component {
  Events* log;
  std::function<void(Collider2D*)> on_enter;
  explicit ContactLog(Events* l) : log(l) {}
  // Both names are read at the moment of the call, so the line stays valid if either object is
  // destroyed afterwards.
  void Write(const char* what, Collider2D* other) {
    log->push_back(gameObject()->name + " " + what + " " + other->gameObject()->name);
  }
  void OnTriggerEnter2D(Collider2D* o) override {
    Write("Enter", o);
    // Runs after the line is written, because the reaction may destroy the other object and its
    // name could then no longer be read.
    if (on_enter) on_enter(o);
  }
  void OnTriggerStay2D(Collider2D* o) override { Write("Stay", o); }
  void OnTriggerExit2D(Collider2D* o) override { Write("Exit", o); }
};

// Gives each test an empty world, no remembered contacts and a fresh clock, with helpers to build
// logged shapes and run frames.
struct PhysicsTest : ::testing::Test {
  Events log;
  void SetUp() override {
    World::Clear();
    Physics2D::Reset();
    Time::Reset();
  }
  void TearDown() override {
    // The log is a fixture member and still exists here, should a contact log write to it while
    // the world is cleared.
    World::Clear();
    Physics2D::Reset();
  }
  // One frame in the loop's order: contacts, then updates, then the end-of-frame destruction.
  void Frame() {
    Time::Advance(1.0f / 60);
    Physics2D::Step();
    World::RunUpdate();
    World::RunLateUpdate();
    World::EndOfFrame();
  }
  // Hands over the lines gathered so far and leaves the log empty, so each check sees only what
  // came after the last one. Some tests call it just to drop the lines of their setup.
  Events Take() {
    Events e;
    e.swap(log);
    return e;
  }
  // A collider with a log, and a body only on request. Contact needs a body on one side, so
  // callers choose which objects can start one.
  GameObject* Circle(const std::string& name, Vector3 at, float r, bool body, bool trigger = true) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    auto* c = g->AddComponent<CircleCollider2D>();
    c->radius = r;
    c->isTrigger = trigger;
    if (body) g->AddComponent<Rigidbody2D>();
    g->AddComponent<ContactLog>(&log);
    return g;
  }
  // As Circle, but turned by the given degrees about z and always a trigger.
  GameObject* Box(const std::string& name, Vector3 at, Vector2 size, float degrees, bool body) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->transform()->SetLocalEulerAngles({0, 0, degrees});
    auto* b = g->AddComponent<BoxCollider2D>();
    b->size = size;
    b->isTrigger = true;
    if (body) g->AddComponent<Rigidbody2D>();
    g->AddComponent<ContactLog>(&log);
    return g;
  }
};
}  // namespace

TEST_F(PhysicsTest, ShapesOverlapExactly) {
  struct Case {
    const char* name;
    bool a_box;
    Vector2 a_size;  // box size, or (radius, _)
    float a_deg;
    Vector3 b_at;
    bool b_box;
    Vector2 b_size;
    float b_deg;
    bool overlap;
  };
  // Contact needs real overlap: circles of radius 0.5 placed 1.0 apart only touch, and do not
  // count. A circle of 0.3 misses the box corner at (0.3, 0.3), which is about 0.42 away. The
  // diamond's tip reaches about 0.707, past the square's side at 0.6. The bar's centre line passes
  // (1.5, 0.866), well within the small circle.
  const Case cases[] = {
      {"circles apart", false, {0.5f, 0}, 0, {1.1f, 0}, false, {0.5f, 0}, 0, false},
      {"circles overlapping", false, {0.5f, 0}, 0, {0.9f, 0}, false, {0.5f, 0}, 0, true},
      {"circles only touching", false, {0.5f, 0}, 0, {1.0f, 0}, false, {0.5f, 0}, 0, false},
      {"circle against box side", false, {0.5f, 0}, 0, {0.9f, 0}, true, {1, 1}, 0, true},
      // The circle is inside the box's bounding square but beyond its corner.
      {"circle beyond a box corner", false, {0.3f, 0}, 0, {0.8f, 0.8f}, true, {1, 1}, 0, false},
      {"circle inside a box", false, {0.1f, 0}, 0, {0, 0}, true, {3, 3}, 0, true},
      {"boxes side by side", true, {1, 1}, 0, {1.05f, 0}, true, {1, 1}, 0, false},
      {"boxes overlapping", true, {1, 1}, 0, {0.95f, 0.5f}, true, {1, 1}, 0, true},
      // Bounding boxes overlap; the diamond's edge passes the square's corner by.
      {"diamond near a square's corner", true, {1, 1}, 45, {1.3f, 1.3f}, true, {1, 1}, 0, false},
      {"diamond tip into a square", true, {1, 1}, 45, {1.1f, 0}, true, {1, 1}, 0, true},
      {"thin rotated bar across a circle", true, {4, 0.1f}, 30, {1.5f, 0.87f}, false, {0.1f, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so shapes and contacts from the case before must go first, or
    // they would be counted too.
    World::Clear();
    Physics2D::Reset();
    log.clear();
    // Only the first shape gets a body, which is enough for a contact.
    if (c.a_box) Box("a", {0, 0}, c.a_size, c.a_deg, true);
    else Circle("a", {0, 0}, c.a_size.x, true);
    if (c.b_box) Box("b", c.b_at, c.b_size, c.b_deg, false);
    else Circle("b", c.b_at, c.b_size.x, false);
    Physics2D::Step();
    EXPECT_EQ(Physics2D::ContactCount(), c.overlap ? 1u : 0u);
  }
}

TEST_F(PhysicsTest, EnterStayExitFollowTheMovement) {
  // The finger sweeps across a coin and back; each row is one frame.
  struct Row {
    Vector3 finger;
    Events expected;
  };
  GameObject* coin = Circle("coin", {0, 0}, 0.25f, false);
  // Far away stands for a finger that is not pressed: the object stays active but reaches nothing.
  GameObject* tap = Circle("tap", {10000, 10000}, 0.25f, true);
  // The radii add up to 0.5, so 0.4 and 0.2 are in contact and 0.6 is not. The second frame at 0.6
  // must be silent, since an exit is told once, and coming back gives Enter again, not Stay.
  const std::vector<Row> rows = {
      {{10000, 10000}, {}},
      {{0.4f, 0}, {"coin Enter tap", "tap Enter coin"}},
      {{0.2f, 0}, {"coin Stay tap", "tap Stay coin"}},
      {{0.6f, 0}, {"coin Exit tap", "tap Exit coin"}},
      {{0.6f, 0}, {}},
      {{0, 0.3f}, {"coin Enter tap", "tap Enter coin"}},
      {{10000, 10000}, {"coin Exit tap", "tap Exit coin"}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // Moved before the frame, so the step inside it already sees the new place.
    tap->transform()->SetPosition(rows[i].finger);
    Frame();
    EXPECT_EQ(Take(), rows[i].expected);
  }
  EXPECT_EQ(Physics2D::ContactCount(), 0u);
  (void)coin;
}

TEST_F(PhysicsTest, ScaleAndOffsetFollowTheTransform) {
  // A UI-like parent scales canvas pixels into world units; the collider is in pixels.
  GameObject* canvas = GameObject::Create("canvas");
  // A length of 192 becomes one world unit. The collider's radius and offset have to pass through
  // the same scale as its position.
  canvas->transform()->SetLocalScale({1.0f / 192, 1.0f / 192, 1});
  GameObject* coin = GameObject::Create("coin", canvas->transform());
  coin->transform()->SetLocalPosition({192, 0, 0});  // one world unit right
  auto* c = coin->AddComponent<CircleCollider2D>();
  c->radius = 48;                 // a quarter unit
  c->offset = {0, 96};            // half a unit up
  c->isTrigger = true;
  coin->AddComponent<ContactLog>(&log);
  // The coin's circle is centred at (1, 0.5) with radius 0.25. The finger is 0.3 above that
  // centre, inside the combined reach of 0.35.
  GameObject* tap = Circle("tap", {1.0f, 0.5f + 0.3f}, 0.1f, true);
  Frame();
  EXPECT_EQ(Take(), (Events{"coin Enter tap", "tap Enter coin"}));
  tap->transform()->SetPosition({1.0f, 0.5f + 0.36f});  // beyond 0.25 + 0.1
  Frame();
  EXPECT_EQ(Take(), (Events{"coin Exit tap", "tap Exit coin"}));
}

TEST_F(PhysicsTest, ContactsNeedABodyAndATrigger) {
  struct Case {
    const char* name;
    // The body and the trigger need not be on the same object: in the second case a has the body
    // and b is the trigger.
    bool a_body, b_body, a_trigger, b_trigger;
    bool contact;
  };
  const Case cases[] = {
      {"no body on either side", false, false, true, true, false},
      {"a body on one side", true, false, false, true, true},
      {"bodies on both sides", true, true, true, true, true},
      {"two solid shapes", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Clear();
    Physics2D::Reset();
    Circle("a", {0, 0}, 0.5f, c.a_body, c.a_trigger);
    // The centres are 0.5 apart and the radii add up to 1, so the shapes overlap in every case and
    // only the flags decide.
    Circle("b", {0.5f, 0}, 0.5f, c.b_body, c.b_trigger);
    Physics2D::Step();
    EXPECT_EQ(Physics2D::ContactCount(), c.contact ? 1u : 0u);
  }
}

TEST_F(PhysicsTest, BodyOnAParentCountsAndPartsOfOneBodyNeverMeet) {
  GameObject* unit = GameObject::Create("unit");
  // The one body in this test. The parts have none of their own and must find it on their parent.
  unit->AddComponent<Rigidbody2D>();
  for (const char* name : {"left", "right"}) {
    GameObject* part = GameObject::Create(name, unit->transform());
    part->AddComponent<CircleCollider2D>()->isTrigger = true;
    part->AddComponent<ContactLog>(&log);
  }
  // Without a body of its own, the bullet can meet the parts only through the body of the unit.
  GameObject* bullet = Circle("bullet", {0.2f, 0}, 0.2f, false);
  Frame();
  // Both parts touch the bullet; the two parts overlap each other but share one body.
  EXPECT_EQ(Physics2D::ContactCount(), 2u);
  // Contacts are told pair by pair, both sides of one before the next, in the order the objects
  // were created.
  EXPECT_EQ(Take(), (Events{"left Enter bullet", "bullet Enter left", "right Enter bullet", "bullet Enter right"}));
  (void)bullet;
}

TEST_F(PhysicsTest, GoingAwayEndsTheContact) {
  // Each way of leaving: who hears the exit, and when.
  enum class How { Destroy, Deactivate, DisableCollider };
  struct Case {
    const char* name;
    How how;
    Events same_frame;  // heard before the next step
    Events next_step;
  };
  const Case cases[] = {
      {"destroyed coin: the finger hears it at the end of the frame", How::Destroy, {"tap Exit coin"}, {}},
      {"deactivated coin: the finger hears it at the next step", How::Deactivate, {}, {"tap Exit coin"}},
      {"coin's collider disabled: both objects hear it", How::DisableCollider, {}, {"coin Exit tap", "tap Exit coin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Clear();
    Physics2D::Reset();
    log.clear();
    GameObject* coin = Circle("coin", {0, 0}, 0.25f, false);
    Circle("tap", {0, 0}, 0.25f, true);
    // Sets up the contact. The enter lines are then dropped, so only the leaving is compared.
    Frame();
    Take();
    switch (c.how) {
      case How::Destroy: Destroy(coin); break;
      case How::Deactivate: coin->SetActive(false); break;
      case How::DisableCollider: coin->GetComponent<CircleCollider2D>()->SetEnabled(false); break;
    }
    // Destruction runs on its own, without a step, to tell what it reports itself from what waits
    // for the next step.
    World::EndOfFrame();
    EXPECT_EQ(Take(), c.same_frame);
    Physics2D::Step();
    // An inactive object hears nothing, so only the finger is told. With just the collider off the
    // coin is still active and hears its own exit. After a destruction nothing is left to tell.
    EXPECT_EQ(Take(), c.next_step);
    EXPECT_EQ(Physics2D::ContactCount(), 0u);
  }
}

TEST_F(PhysicsTest, ReactivatedCoinEntersAgain) {
  GameObject* coin = Circle("coin", {0, 0}, 0.25f, false);
  Circle("tap", {0, 0}, 0.25f, true);
  Frame();
  coin->SetActive(false);
  Frame();
  coin->SetActive(true);
  Frame();
  // The second contact begins with Enter on both sides, so the old one was not merely paused. The
  // exit has one line because the coin was inactive when it came.
  EXPECT_EQ(Take(), (Events{"coin Enter tap", "tap Enter coin", "tap Exit coin", "coin Enter tap", "tap Enter coin"}));
}

TEST_F(PhysicsTest, HandlersMayDestroyAndDeactivateWhatTheyTouch) {
  // The finger sweeps up coins: a pooled coin deactivates, a spent one is destroyed at once, some later.
  GameObject* tap = Circle("tap", {0, 0}, 1.0f, true);
  std::vector<Ref<GameObject>> coins;
  // The coins lie between 0 and 0.29, all within the finger's radius of 1, so the first step
  // enters all 30. They have no bodies and do not meet each other, though they overlap.
  for (int i = 0; i < 30; ++i) coins.emplace_back(Circle("coin" + std::to_string(i), {0.01f * i, 0}, 0.1f, false));
  int i = 0;
  tap->GetComponent<ContactLog>()->on_enter = [&](Collider2D* other) {
    GameObject* g = other->gameObject();
    // The turns give ten coins to each way of leaving, mixed within one delivery, so later
    // contacts must still arrive after earlier coins are switched off or gone.
    switch (i++ % 3) {
      case 0: g->SetActive(false); break;
      case 1: World::DestroyNow(g); break;  // gone while the step is still delivering
      default: Destroy(g); break;
    }
  };
  // The first frame delivers the enters and ends with the marked coins destroyed. Exits of the
  // deactivated ones come with the next step, and the third frame would show any exit told twice.
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(i, 30);
  EXPECT_EQ(Physics2D::ContactCount(), 0u);
  int live = 0;
  // A reference to a destroyed coin reads empty, so the test on the left keeps activeSelf from
  // being called on it.
  for (auto& c : coins) live += c && c->activeSelf();
  EXPECT_EQ(live, 0);
  // Every coin the finger entered, it also left exactly once.
  int enters = 0, exits = 0;
  for (auto& line : log) {
    // rfind with position 0 matches only at the start of the line. That keeps the finger's lines
    // and leaves out those the coins wrote.
    enters += line.rfind("tap Enter", 0) == 0;
    exits += line.rfind("tap Exit", 0) == 0;
  }
  EXPECT_EQ(enters, 30);
  EXPECT_EQ(exits, 30);
}

TEST_F(PhysicsTest, DestroyingBothSidesAtOnceIsQuiet) {
  GameObject* coin = Circle("coin", {0, 0}, 0.25f, false);
  GameObject* tap = Circle("tap", {0, 0}, 0.25f, true);
  Frame();
  Take();
  Destroy(coin);
  Destroy(tap);
  Frame();
  // The step in that frame comes before the destruction, so objects already marked must not hear
  // Stay either, and with both sides going there is nobody to hear an exit.
  EXPECT_EQ(Take(), Events{});
  EXPECT_EQ(Physics2D::ContactCount(), 0u);
}

TEST_F(PhysicsTest, InstantiatedTemplateKeepsItsColliderAndBody) {
  GameObject* tmpl = Circle("coin", {0, 0}, 0.25f, true);
  tmpl->GetComponent<CircleCollider2D>()->offset = {0.5f, 0};
  // The copy lies exactly over its template, so the template has to be off for the query below to
  // tell them apart.
  tmpl->SetActive(false);
  GameObject* copy = Instantiate(tmpl);
  copy->SetActive(true);
  auto* c = copy->GetComponent<CircleCollider2D>();
  // Stops the test here on a null, because the lines below read through the pointer.
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isTrigger);
  EXPECT_EQ(c->radius, 0.25f);
  EXPECT_EQ(c->offset, (Vector2{0.5f, 0}));
  EXPECT_NE(copy->GetComponent<Rigidbody2D>(), nullptr);
  // The point is 0.5 from the object's origin and the radius is 0.25, so it is hit only if the
  // offset was copied too. The query needs no step beforehand.
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0}), c);
}

TEST_F(PhysicsTest, OverlapPointFindsTheTopMost) {
  GameObject* back = Circle("back", {0, 0}, 1, false);
  GameObject* badge = GameObject::Create("badge", back->transform());  // a child draws after its parent
  badge->AddComponent<CircleCollider2D>()->radius = 0.2f;
  GameObject* front = Circle("front", {0, 0}, 1, false);        // a later root draws on top
  GameObject* near = Circle("near", {0.5f, 0, -1}, 0.4f, false);  // nearer the camera wins first
  // The nearest of all by z, so it would win every query at the centre if inactive objects
  // counted.
  GameObject* hidden = Circle("hidden", {0, 0, -5}, 1, false);
  hidden->SetActive(false);

  auto names = [](const std::vector<Collider2D*>& v) {
    std::vector<std::string> n;
    for (auto* c : v) n.push_back(c->gameObject()->name);
    return n;
  };
  // All three are at the same depth, so draw order decides: the later root first, then the child
  // above its parent. The circle called near starts at x = 0.1 and misses this point.
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"front", "badge", "back"}));
  // Depth comes before draw order, which puts near first. The badge reaches only 0.2 and drops
  // out.
  EXPECT_EQ(names(Physics2D::OverlapPointAll({0.5f, 0})), (std::vector<std::string>{"near", "front", "back"}));
  EXPECT_EQ(Physics2D::OverlapPoint({-0.9f, 0})->gameObject(), front);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
  front->SetActive(false);
  // With the front off, the badge wins over its parent.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->gameObject(), badge);
  (void)near;
}

TEST_F(PhysicsTest, SweepFindsTheSamePairsAsCheckingEveryPair) {
  // Mixed sizes, bodies on some objects or their parents, rotated boxes, piles and spread.
  const unsigned seed = 20240601;
  SCOPED_TRACE("seed " + std::to_string(seed));
  // A fixed seed gives the same scene on each run with the same standard library, so a failure can
  // be repeated.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<Collider2D*> all;
  GameObject* group = GameObject::Create("group");
  group->AddComponent<Rigidbody2D>();
  for (int i = 0; i < 200; ++i) {
    // The first hundred are piled within 0.6 of the centre in x and the rest spread over 3, so
    // crowded and sparse regions are both tried.
    const float spread = i < 100 ? 0.6f : 3.0f;
    // About one in ten goes under the group and can share its body, which brings in pairs that
    // must be left out.
    GameObject* g = GameObject::Create("o" + std::to_string(i), u(rng) < 0.1f ? group->transform() : nullptr);
    g->transform()->SetPosition({(u(rng) * 2 - 1) * spread, (u(rng) * 2 - 1) * spread * 1.7f, 0});
    g->transform()->SetLocalEulerAngles({0, 0, u(rng) * 90});
    Collider2D* c;
    if (u(rng) < 0.5f) {
      auto* circle = g->AddComponent<CircleCollider2D>();
      // The usual radius is 0.05 to 0.25, but about one circle in twenty may reach 2.05 and span
      // many smaller shapes, including ones not next to it in any order.
      circle->radius = 0.05f + u(rng) * (u(rng) < 0.05f ? 2.0f : 0.2f);
      c = circle;
    } else {
      auto* box = g->AddComponent<BoxCollider2D>();
      box->size = {0.05f + u(rng) * 0.5f, 0.05f + u(rng) * 0.5f};
      c = box;
    }
    c->isTrigger = u(rng) < 0.8f;
    if (u(rng) < 0.15f) g->AddComponent<Rigidbody2D>();
    all.push_back(c);
  }
  Physics2D::Step();
  std::size_t expected = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      Rigidbody2D* a = all[i]->attachedRigidbody();
      Rigidbody2D* b = all[j]->attachedRigidbody();
      // The same rules as for contacts: a body on at least one side, not the same body on both,
      // and at least one trigger.
      if ((!a && !b) || a == b || (!all[i]->isTrigger && !all[j]->isTrigger)) continue;
      expected += all[i]->WorldShape().Overlaps(all[j]->WorldShape());
    }
  // Guards against a scene with next to no overlaps, in which the two counts would agree without
  // proving much.
  EXPECT_GT(expected, 20u);
  EXPECT_EQ(Physics2D::ContactCount(), expected);
}

// Steps after the first start from the last step's order: as things cross each other, go away, come
// back and arrive, every step still finds exactly the overlapping pairs.
TEST_F(PhysicsTest, SweepKeepsFindingTheSamePairsAsThingsMoveComeAndGo) {
  const unsigned seed = 20270104;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<GameObject*> all;
  // Every object is a root and a trigger with at most its own body, so the check below needs no
  // test for shared bodies or for solid pairs.
  auto add = [&](int i) {
    GameObject* g = GameObject::Create("o" + std::to_string(i));
    g->transform()->SetPosition({(u(rng) * 2 - 1) * 2, (u(rng) * 2 - 1) * 2, 0});
    auto* c = g->AddComponent<CircleCollider2D>();
    c->radius = 0.1f + u(rng) * 0.3f;
    c->isTrigger = true;
    if (u(rng) < 0.3f) g->AddComponent<Rigidbody2D>();
    all.push_back(g);
  };
  for (int i = 0; i < 80; ++i) add(i);
  std::size_t total = 0;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (GameObject* g : all) {
      const Vector3 p = g->transform()->position();
      // Steps reach 0.8 in x and only 0.2 in y, so neighbours often change places along x.
      // Inactive objects move as well and come back somewhere else.
      g->transform()->SetPosition({p.x + (u(rng) * 2 - 1) * 0.8f, p.y + (u(rng) * 2 - 1) * 0.2f, 0});
      if (u(rng) < 0.05f) g->SetActive(!g->activeSelf());
    }
    // Eight of the 40 steps add six objects each, so 80 grow to 128, and the newcomers must find
    // their place among those already known.
    if (step % 5 == 0)
      for (int k = 0; k < 6; ++k) add(static_cast<int>(all.size()));
    Physics2D::Step();
    std::size_t expected = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        // Switched-off objects stay in the list because they may return, but must take part in no
        // pair meanwhile.
        if (!all[i]->activeInHierarchy() || !all[j]->activeInHierarchy()) continue;
        auto* a = all[i]->GetComponent<CircleCollider2D>();
        auto* b = all[j]->GetComponent<CircleCollider2D>();
        if (!a->attachedRigidbody() && !b->attachedRigidbody()) continue;
        expected += a->WorldShape().Overlaps(b->WorldShape());
      }
    EXPECT_EQ(Physics2D::ContactCount(), expected);
    total += expected;
  }
  // The sum over all steps shows that the equal counts were not just zeros.
  EXPECT_GT(total, 100u);
}
