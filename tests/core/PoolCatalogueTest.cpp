// The catalogue against its index and templates: every entry builds from the real layouts and pictures
// without a complaint, the pieces other screens rely on are there, and a broken index is refused cleanly.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "PoolFixture.h"
#include "engine/core/Application.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Text.h"
#include "engine/ui/Templates.h"

namespace {
using PoolCatalogueTest = PoolFixture;

TEST_F(PoolCatalogueTest, TheIndexHasEveryEntryInIdOrder) {
  const auto& rows = PoolIndex::Instance().index;
  // An ASSERT, because the loop below indexes rows by id and would read past the end of a shorter
  // list.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(PoolItem::COUNT));
  EXPECT_EQ(PoolItem::_2D_AirExplode_03.Id, 0);
  EXPECT_EQ(PoolItem::Treasure.Id, 77);
  for (const PoolItem& e : PoolItem::All()) {
    // Rows are found by position, not by name, so row n has to describe the entry with id n. A row
    // inserted in the middle shifts all those after it.
    EXPECT_EQ(rows[e.Id].name, e.Name);
    EXPECT_EQ(e.GetShortName(), e.Name);
    EXPECT_EQ(PoolItem::FromName(e.Name), e);
    EXPECT_EQ(rows[e.Id].templateRelativePath, "pool/" + std::string(e.Name));
  }
  EXPECT_EQ(PoolItem::FromName("Nope"), PoolItem::None);
  // An id of -1 is no valid row, so None has to be sorted out before an id is used as an index.
  EXPECT_EQ(PoolItem::None.Id, -1);
  EXPECT_EQ(std::hash<PoolItem>()(PoolItem::Coin), std::hash<int>()(PoolItem::Coin.Id));
}

TEST_F(PoolCatalogueTest, EveryEntryBuildsFromItsTemplateWithoutComplaint) {
  for (const PoolItem& e : PoolItem::All()) {
    SCOPED_TRACE(std::string(e.Name));
    // The half-second delay makes the one-second run below cover the releases of all these copies
    // too, not just their making.
    GameObject* g = PoolExtensions::GetInstance(e, {0.5f, -1, 0}, 0.5f);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(g->name, e.Name);
    EXPECT_NEAR(g->transform()->position().x, 0.5f, 1e-3);
  }
  Run(1.0f, 1.0f / 60);
  // Each logged line becomes its own failure, so one run lists all the broken entries.
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(PoolCatalogueTest, TheEffectsShowSomethingOnceSwitchedOn) {
  for (const PoolItem& e : PoolItem::All()) {
    GameObject* g = PoolExtensions::GetInstance(e);
    std::vector<ParticleEmitter*> emitters;
    g->GetComponentsInChildren(emitters);
    // Entries without an emitter have no particles to count and are passed over.
    if (emitters.empty()) continue;
    int most = 0;  // short bursts are over before slow streams have begun: the most seen at once
    for (int f = 0; f < 20; ++f) {
      Frame(1.0f / 60);
      int live = 0;
      // Summed over all emitters of the copy, so a child that stays silent does not fail an effect
      // whose other parts show.
      for (ParticleEmitter* p : emitters) live += p->particleCount();
      most = std::max(most, live);
    }
    EXPECT_GT(most, 0) << e.Name;
    PoolItem::FreeInstance(g);
  }
}

TEST_F(PoolCatalogueTest, TheFieldPiecesCarryTheirTagsAndTriggers) {
  struct Want {
    PoolItem entry;
    const char* tag;
    bool trigger;
  };
  for (const Want w : {Want{PoolItem::Coin, "Coin", true}, Want{PoolItem::Dia, "Coin", true},
                       Want{PoolItem::Bullet, "Enemy", true}, Want{PoolItem::Player, "Friend", true},
                       Want{PoolItem::Treasure, "TREASURE", false}}) {
    SCOPED_TRACE(std::string(w.entry.Name));
    GameObject* g = PoolExtensions::GetInstance(w.entry);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->tag, w.tag);
    auto* c = g->GetComponent<CircleCollider2D>();
    // For Treasure the expected false is met either by having no circle collider or by having one
    // that is not a trigger.
    EXPECT_EQ(c != nullptr && c->isTrigger, w.trigger);
  }
  for (const PoolItem e : {PoolItem::TextWhite, PoolItem::TextTap, PoolItem::TextYellow, PoolItem::TextBlack,
                           PoolItem::TextError}) {
    Text* t = PoolExtensions::GetInstance(e)->GetComponent<Text>();
    ASSERT_TRUE(t) << e.Name;
    EXPECT_TRUE(t->supportRichText) << e.Name;
  }
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::TextYellow)->GetComponent<Text>()->color, Color::yellow());
}

TEST_F(PoolCatalogueTest, TheCommonServicesTakeTheirEffectsAndNoticeFromThePool) {
  Pool();
  ASSERT_EQ(Services::Get().effects, &PoolExtensions::Effects());  // the game's services hand out the pool
  Services::Get().effects->Spawn("_3D_Hit_03", {1, 1, 0}, 1.0f);
  ASSERT_EQ(Desc(PoolItem::_3D_Hit_03).ActualCacheSize(), 1);
  // Spawn's caller gets no object here, so the copy is fetched from the entry's cache, where it is
  // the only one.
  GameObject* touch = Desc(PoolItem::_3D_Hit_03).cache.At(0).obj;
  EXPECT_TRUE(touch->activeSelf());
  // 22 frames, 1.1 s, just past the one second given to Spawn.
  Run(1.1f, 0.05f);
  EXPECT_FALSE(touch->activeSelf());

  Text* notice = Services::Get().effects->TakeNotice();
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->gameObject()->activeSelf());
  Services::Get().effects->ReleaseNotice(notice);
  EXPECT_FALSE(notice->gameObject()->activeSelf());
  EXPECT_TRUE(problems.empty());

  // The log was empty just before, so the single line counted below comes from this call alone.
  Services::Get().effects->Spawn("NoSuchEffect", {0, 0, 0}, 1.0f);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("NoSuchEffect"), std::string::npos);
}

// A damaged index is refused with a line naming the file; the pool then hands out nothing, loudly.
TEST_F(PoolCatalogueTest, ABrokenIndexIsRefusedAndNothingIsHandedOut) {
  namespace fs = std::filesystem;
  const std::string saved = Application::assetsPath();
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("hk_pool_index_" + std::to_string(::getpid()));
  fs::create_directories(dir / "pool");
  struct Case {
    const char* text;
    const char* says;
  };
  // The cases fail one stage later each time: text that does not parse, no index list, a row with
  // a wrong type, and a well-formed row in the wrong place, since id 0 is _2D_AirExplode_03 and
  // not Coin.
  for (const Case c : {Case{"{ \"index\": [ {\"name\": \"_2D_AirExplode_03\"", "bad JSON"},
                       Case{"{ \"rows\": [] }", "needs an \"index\" list"},
                       Case{"{ \"index\": [ {\"name\": 5, \"templateRelativePath\": \"x\"} ] }", "row 0 needs"},
                       Case{"{ \"index\": [ {\"name\": \"Coin\", \"templateRelativePath\": \"pool/Coin\"} ] }",
                            "row 0 is \"Coin\""}}) {
    SCOPED_TRACE(c.text);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Reload reads it.
    std::ofstream(dir / "pool" / "index.json") << c.text;
    Application::SetAssetsPath(dir.string());
    problems.clear();
    PoolIndex::Reload();
    EXPECT_TRUE(PoolIndex::Instance().index.empty());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("index.json"), std::string::npos) << problems[0];
    // Drops the pool so that the next request builds one from the refused index; the log is
    // cleared after it, which leaves only the hand-out's own line to count.
    PoolCache::ResetInstance();
    World::Clear();
    problems.clear();
    EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::Coin), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Coin is not handled by the pool"), std::string::npos);
    World::Clear();
    PoolCache::ResetInstance();
  }
  // A row whose layout is missing fails for that entry alone, and says so once.
  std::ofstream(dir / "pool" / "index.json")
      << "{ \"index\": [ {\"name\": \"_2D_AirExplode_03\", \"templateRelativePath\": \"pool/gone\"} ] }";
  // Row 0 now has the right name, so the trouble moves from the index to the template it points
  // to.
  PoolIndex::Reload();
  problems.clear();
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::_2D_AirExplode_03), nullptr);
  EXPECT_EQ(PoolExtensions::GetInstance(PoolItem::_2D_AirExplode_03), nullptr);
  Run(0.2f, 0.05f);
  // Two requests and four frames still leave two lines: neither the second request nor the upkeep
  // repeats the complaint.
  EXPECT_EQ(problems.size(), 2u) << problems.front();  // the layout is missing; the entry has no template
  World::Clear();
  PoolCache::ResetInstance();

  // The path is put back first, because the reload below reads from it; layouts cached from the
  // temporary folder are dropped as well.
  Application::SetAssetsPath(saved);
  Templates::ClearCache();
  PoolIndex::Reload();
  // Makes sure the real index is back, as PoolIndex is shared with the tests that run after this
  // one.
  EXPECT_EQ(PoolIndex::Instance().index.size(), static_cast<std::size_t>(PoolItem::COUNT));
  fs::remove_all(dir);
}
}  // namespace
