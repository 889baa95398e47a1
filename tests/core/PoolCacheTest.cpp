// The pool's bookkeeping: handing out, growth, delayed releases, shrinking, parking and the warm-up.
#include <cmath>

#include "PoolFixture.h"
#include "core/UndoMovement.h"

namespace {
// Run rounds seconds / dt to whole frames, so at this step 0.3 s is 6 frames and 0.9 s is 18.
constexpr float DT = 0.05f;

using PoolCacheTest = PoolFixture;

TEST_F(PoolCacheTest, FreeCopiesAreReusedAndBusyOnesMakeTheEntryGrow) {
  PoolExtensions::CreateInstance(PoolItem::Coin, 2);
  // The two sizes are separate numbers: allocatedCacheSize is how many copies the entry should
  // have, ActualCacheSize how many it holds, busy ones included. They can differ until frames have
  // run.
  EXPECT_EQ(Desc(PoolItem::Coin).allocatedCacheSize, 2);
  EXPECT_EQ(Desc(PoolItem::Coin).ActualCacheSize(), 2);

  GameObject* a = PoolExtensions::GetInstance(PoolItem::Coin);
  GameObject* b = PoolExtensions::GetInstance(PoolItem::Coin);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf());
  EXPECT_EQ(Desc(PoolItem::Coin).allocatedCacheSize, 2);

  // Both busy: a third copy is made and the allocation goes up by one.
  GameObject* c = PoolExtensions::GetInstance(PoolItem::Coin);
  ASSERT_TRUE(c);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  // No frame has run since the request, so the growth from 2 to 3 happens inside GetInstance
  // itself.
  EXPECT_EQ(Desc(PoolItem::Coin).allocatedCacheSize, 3);
  EXPECT_EQ(Desc(PoolItem::Coin).ActualCacheSize(), 3);
  EXPECT_EQ(c->transform()->parent(), Pool()->transform());

  // A released copy is the next one handed out; nothing new is made.
  PoolItem::FreeInstance(b);
  EXPECT_FALSE(b->activeSelf());
  // a and c are still out, so b is the one free copy and the only right answer.
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::Coin), b);
  EXPECT_EQ(Desc(PoolItem::Coin).ActualCacheSize(), 3);

  // Get with `create` makes a new copy even with a free one there, and loses none.
  PoolItem::FreeInstance(a);
  // Unlike GetInstance, this hands the copy over switched off, and the count goes from 3 to 4
  // although a was free.
  GameObject* d = Pool()->Get(PoolItem::Coin, true);
  ASSERT_TRUE(d);
  EXPECT_NE(d, a);
  EXPECT_FALSE(d->activeSelf());
  EXPECT_EQ(Desc(PoolItem::Coin).ActualCacheSize(), 4);
  // Both a and d are inactive here, so this also fixes which one is served: a, which was released,
  // and not d, which has just been given out.
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::Coin), a);
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(PoolCacheTest, NoneAndUnknownEntriesGiveNothing) {
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::None), nullptr);
  // None is a legal "no entry": asking for it or warming it up does nothing and logs nothing,
  // while the unknown entry below is reported by name.
  PoolExtensions::CreateInstance(PoolItem::None, 5);
  EXPECT_TRUE(problems.empty());

  EXPECT_EQ(Pool()->Get(PoolItem(200, "Nowhere"), false), nullptr);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Nowhere is not handled by the pool"), std::string::npos) << problems[0];
}

TEST_F(PoolCacheTest, AnEarlyReleaseDropsTheDelayedOneWithoutTouchingTheObjectAgain) {
  GameObject* fx = PoolExtensions::GetInstance(PoolItem::_3D_Hit_03, {1, 2, 0}, 0.8f);
  ASSERT_TRUE(fx);
  EXPECT_EQ(Pool()->delayedFreeObjects.size(), 1u);
  Run(0.3f, DT);
  ASSERT_TRUE(fx->activeSelf());
  // The copy goes off at once, but the pending delayed entry is only required to be gone after the
  // next frame, hence the Frame call before the list is checked.
  PoolItem::FreeInstance(fx);
  EXPECT_FALSE(fx->activeSelf());
  Frame(DT);
  EXPECT_TRUE(Pool()->delayedFreeObjects.empty());

  // Handed out again for good: the old 0.8 s must not switch it off.
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::_3D_Hit_03), fx);
  // By the end 6 + 1 + 20 frames have passed, 1.35 s since the first hand-out, so a leftover 0.8 s
  // release would have struck during this run.
  Run(1.0f, DT);
  EXPECT_TRUE(fx->activeSelf());
}

TEST_F(PoolCacheTest, OfTwoDelayedReleasesTheEarlierWins) {
  struct Case {
    float first, second;
  };
  // Both orders matter: with 3 then 1 the second call must bring the release forward, with 1 then
  // 3 it must change nothing.
  for (const Case c : {Case{3, 1}, Case{1, 3}}) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    GameObject* b = PoolExtensions::GetInstance(PoolItem::Bullet);
    ASSERT_TRUE(b);
    PoolItem::FreeInstance(b, c.first);
    PoolItem::FreeInstance(b, c.second);
    EXPECT_EQ(Pool()->delayedFreeObjects.size(), 1u);
    // 18 frames and then 4 more put the checks at 0.9 s and 1.1 s, on either side of the 1 s
    // release and far short of 3 s.
    Run(0.9f, DT);
    EXPECT_TRUE(b->activeSelf());
    Run(0.2f, DT);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(Pool()->delayedFreeObjects.empty());
  }
}

TEST_F(PoolCacheTest, DelayedReleasesStaySortedAndEachComesOnTime) {
  std::vector<GameObject*> sparks;
  // The delays run from 1.175 s down to 0.175 s, so each new entry belongs in front of those
  // already waiting. The 0.025 s taken off is half a step: a release falls between two frames,
  // where rounding cannot move it to another one.
  for (int i = 0; i < 6; ++i) sparks.push_back(PoolExtensions::GetInstance(PoolItem::Energy5, {0, 0, 0}, 0.2f * (6 - i) - 0.025f));
  const auto& list = Pool()->delayedFreeObjects;
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].hash, list[i].hash);
  for (int step = 1; step <= 6; ++step) {
    Run(0.2f, DT);
    // After step 1 (0.2 s) spark 5 is off, as 6 - 5 is not above 1, and spark 4 is still on; each
    // later step switches off the next lower index.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sparks[i]->activeSelf(), 6 - i > step) << "spark " << i << " after " << step;
  }
}

TEST_F(PoolCacheTest, AnEntryUnusedForAMinuteGivesUpOneCopyAMinuteDownToOne) {
  PoolExtensions::CreateInstance(PoolItem::Dia, 3);
  // A step of 0.25 s is exact in binary, so 240 frames add up to 60 s without drift. Exactly a
  // minute must not shrink the entry yet.
  Run(60.0f, 0.25f);
  EXPECT_EQ(Desc(PoolItem::Dia).allocatedCacheSize, 3);
  Run(1.0f, 0.25f);  // 61 s: one copy fewer allocated, and that frame destroys one free copy
  EXPECT_EQ(Desc(PoolItem::Dia).allocatedCacheSize, 2);
  EXPECT_EQ(Desc(PoolItem::Dia).ActualCacheSize(), 2);
  int alive = 0;
  // The descriptor's count is bookkeeping only; walking the pool's children shows that the third
  // object is really gone and not merely forgotten.
  for (Transform* t : Pool()->transform()->children())
    if (t->gameObject()->name == "Dia" && !t->gameObject()->destroyed()) ++alive;
  EXPECT_EQ(alive, 2);

  // Five more minutes with only one copy left to give up: the entry has to stop at 1 and not go on
  // to 0.
  Run(300.0f, 0.25f);
  EXPECT_EQ(Desc(PoolItem::Dia).allocatedCacheSize, 1);
  EXPECT_EQ(Desc(PoolItem::Dia).ActualCacheSize(), 1);

  // Use resets the clock: an entry handed out every half minute keeps what it has.
  PoolExtensions::CreateInstance(PoolItem::Coin, 2);
  // Six rounds make 180 s, three times the limit, but the entry is never idle for longer than 30
  // s.
  for (int i = 0; i < 6; ++i) {
    PoolItem::FreeInstance(PoolExtensions::GetInstance(PoolItem::Coin));
    Run(30.0f, 0.25f);
  }
  EXPECT_EQ(Desc(PoolItem::Coin).allocatedCacheSize, 2);
}

TEST_F(PoolCacheTest, TheQueueIsToppedUpOneCopyAFrame) {
  PoolExtensions::CreateInstance(PoolItem::Coin, 1);
  // Desc gives a const reference, so the allocation is raised through caches, which is indexed by
  // entry id.
  PoolCache::CacheDescriptor& d = Pool()->caches[PoolItem::Coin.Id];
  d.allocatedCacheSize = 4;
  Frame(DT);
  // From one copy, three frames give 2, 3 and 4; the fourth frame finds the target met and adds
  // nothing.
  EXPECT_EQ(d.ActualCacheSize(), 2);
  Frame(DT);
  Frame(DT);
  EXPECT_EQ(d.ActualCacheSize(), 4);
  Frame(DT);
  EXPECT_EQ(d.ActualCacheSize(), 4);
}

TEST_F(PoolCacheTest, AReleasedBulletIsParkedWithTheTurnAndScaleItWasHandedOutWith) {
  GameObject* b = PoolExtensions::GetInstance(PoolItem::Bullet, {0.5f, 1, 0});
  ASSERT_TRUE(b);
  EXPECT_NE(b->GetComponent<UndoMovement>(), nullptr);
  b->transform()->SetLocalEulerAngles({0, 0, 30});
  b->transform()->SetLocalScale({1.5f, 1.5f, 1});
  PoolItem::FreeInstance(b);
  const Vector3 p = b->transform()->position();
  // No frame has run since FreeInstance, so an immediate release parks the copy within the call.
  EXPECT_NEAR(p.x, 9999, 0.01);
  EXPECT_NEAR(p.y, 9999, 0.01);
  EXPECT_NEAR(b->transform()->eulerZ(), 0, 1e-3);
  EXPECT_EQ(b->transform()->localScale(), (Vector3{1, 1, 1}));

  // Taken again and turned by its user: released, it comes back to that first turn, not the new one.
  ASSERT_EQ(PoolExtensions::GetInstance(PoolItem::Bullet, {0, 0, 0}), b);
  EXPECT_NEAR(b->transform()->position().x, 0, 1e-3);
  b->transform()->SetLocalEulerAngles({0, 0, 15});
  b->transform()->SetLocalScale({0.5f, 0.5f, 1});
  // The same restoring is checked on the delayed path: due after 0.5 s, looked at after 12 frames,
  // 0.6 s.
  PoolItem::FreeInstance(b, 0.5f);
  Run(0.6f, DT);
  ASSERT_FALSE(b->activeSelf());
  EXPECT_NEAR(b->transform()->eulerZ(), 0, 1e-3);
  EXPECT_EQ(b->transform()->localScale(), (Vector3{1, 1, 1}));
  EXPECT_NEAR(b->transform()->position().y, 9999, 0.01);
}

TEST_F(PoolCacheTest, ACopyLostWithItsSceneIsReplaced) {
  PoolExtensions::CreateInstance(PoolItem::Coin, 2);
  GameObject* layer = GameObject::Create("fw_canvas", nullptr, true);
  GameObject* coin = PoolExtensions::GetInstance(PoolItem::Coin);
  // The coin now hangs under the layer instead of the pool, so destroying the layer takes it along
  // while the entry still lists it.
  coin->transform()->SetParent(layer->transform(), false);
  Destroy(layer);
  Frame(DT);
  // The lost copy is met and dropped; handing out goes on and the entry is topped up again.
  for (int i = 0; i < 3; ++i) ASSERT_NE(PoolExtensions::GetInstance(PoolItem::Coin), nullptr);
  Run(0.5f, DT);
  // A lost copy may neither stay behind as a dead handle nor leave the entry short, so each slot
  // is checked as well as the number of slots.
  for (int i = 0; i < Desc(PoolItem::Coin).ActualCacheSize(); ++i) EXPECT_TRUE(Desc(PoolItem::Coin).cache.At(i).alive());
  EXPECT_GE(Desc(PoolItem::Coin).ActualCacheSize(), Desc(PoolItem::Coin).allocatedCacheSize);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(PoolCacheTest, ThePlayScreenWarmUpIsHeldAndServesWithoutGrowing) {
  struct Warm {
    PoolItem entry;
    int count;
  };
  const Warm warm[] = {{PoolItem::TextWhite, 50}, {PoolItem::TextTap, 20},   {PoolItem::TextYellow, 50},
                       {PoolItem::TextBlack, 100}, {PoolItem::Knife, 5},    {PoolItem::Coin, 150},
                       {PoolItem::Dia, 10},        {PoolItem::punch_1, 30}, {PoolItem::punch_2, 30},
                       {PoolItem::e_lightning_hit_1, 30}, {PoolItem::e_fire_hit_1, 30}, {PoolItem::hit_blue_2, 5},
                       {PoolItem::hit_orange_2, 5}, {PoolItem::hit_yellow_2, 5}, {PoolItem::_2D_PickItem_03, 20},
                       {PoolItem::Bullet, 15},     {PoolItem::_3D_Hit_03, 5}, {PoolItem::Energy21, 50},
                       {PoolItem::Energy5, 80}};
  for (const Warm& w : warm) PoolExtensions::CreateInstance(w.entry, w.count);
  // 20 frames in which the per-frame upkeep could add or drop copies; the counts must still be the
  // ones asked for.
  Run(1.0f, DT);
  for (const Warm& w : warm) {
    SCOPED_TRACE(std::string(w.entry.Name));
    EXPECT_EQ(Desc(w.entry).allocatedCacheSize, w.count);
    EXPECT_EQ(Desc(w.entry).ActualCacheSize(), w.count);
    std::vector<GameObject*> out;
    for (int i = 0; i < w.count; ++i) out.push_back(PoolExtensions::GetInstance(w.entry));
    // Measured while all w.count copies are out: serving exactly that many, 150 for the coins,
    // makes no extra one.
    EXPECT_EQ(Desc(w.entry).ActualCacheSize(), w.count);
    for (GameObject* g : out) PoolItem::FreeInstance(g);
  }
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(PoolCacheTest, ThePoolIsOneCanvasAboveTheScreensThatOutlivesScenes) {
  PoolCache* pool = Pool();
  ASSERT_TRUE(pool);
  EXPECT_EQ(PoolCache::Instance(), pool);
  EXPECT_TRUE(pool->gameObject()->dontDestroyOnLoad());
  // A second pool removes itself and leaves the first in charge.
  GameObject* other = GameObject::Create("AnotherPool", nullptr, true);
  other->AddComponent<PoolCache>();
  Frame(DT);
  // Only the component has to go; nothing is asked about the object that carried it.
  EXPECT_EQ(other->GetComponent<PoolCache>(), nullptr);
  EXPECT_EQ(PoolCache::Instance(), pool);

  Pool()->SetPoolTimeout(0);
  // After a request for 0 the timeout reads 60, the minute the shrinking test counts on; 5 is
  // taken as given.
  EXPECT_EQ(Pool()->settings.poolTimeout, 60);
  Pool()->SetPoolTimeout(5);
  EXPECT_EQ(Pool()->settings.poolTimeout, 5);
}
}  // namespace
