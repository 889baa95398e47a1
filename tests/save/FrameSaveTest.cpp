// Moments of play saved with the frame: their writes wait for the frame's end and land in one commit, and
// everything that reads or writes the save, or ends the game, commits them first so that nothing reads
// an old value or writes under them.
#include <fstream>
#include <functional>

#include "SaveFixture.h"
#include "tests/TestServices.h"

namespace {
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
  return s;
}

class FrameSaveTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    db = StartDb();
    ASSERT_TRUE(db->IsReady());
    db->AddChara(4);
    World::RunUpdate();  // the manager has started: its LateUpdate is part of the frame
  }
  // The file's change counter: one more for every commit.
  int Commits() const {
    std::ifstream in(WorkingPath(), std::ios::binary);
    unsigned char b[28] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    return (b[24] << 24) | (b[25] << 16) | (b[26] << 8) | b[27];
  }
  // One moment of play: gold and a character's level, both written at the frame's commit.
  void Moment(const char* gold, int level) {
    db->SaveWithFrame([this, gold = BigInteger(gold), level] {
      db->SetData("COIN", gold);
      db->SetChara(4, level);
    });
  }
  std::vector<std::string> Stored() const { return {MainValue("COIN"), Raw("select LEVEL from Charactor")[0]}; }

  DataBaseManager* db = nullptr;
};
}  // namespace

TEST_F(FrameSaveTest, TheFramesMomentsWaitForItsEndAndLandInOneCommit) {
  const int before = Commits();
  Moment("500", 12);
  Moment("300", 15);  // a second moment of the same frame shares its commit
  EXPECT_TRUE(db->HasFrameWrites());
  EXPECT_EQ(Commits(), before);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"text:0", "int:1"}));

  World::RunLateUpdate();
  EXPECT_EQ(Commits(), before + 1);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"text:300", "int:15"}));
  EXPECT_FALSE(db->HasFrameWrites());
  // A frame without moments commits nothing.
  World::RunUpdate();
  World::RunLateUpdate();
  EXPECT_EQ(Commits(), before + 1);
}

// Whatever touches the save before the frame ends finds the moment already there, and what it writes
// itself lands after it.
TEST_F(FrameSaveTest, EverythingThatTouchesTheSaveCommitsTheMomentFirst) {
  TestRules rules;
  rules.Use();
  struct Case {
    const char* name;
    std::function<void(DataBaseManager&)> touch;
    std::vector<std::string> stored;  // COIN and the level once it has run
  };
  const std::vector<Case> cases = {
      {"a read", [](DataBaseManager& d) { EXPECT_EQ(d.GetString("COIN"), "500"); }, {"text:500", "int:12"}},
      {"a read of the characters", [](DataBaseManager& d) { EXPECT_EQ(d.GetCharaList().at(0).level, 12); },
       {"text:500", "int:12"}},
      {"a write outside a batch", [](DataBaseManager& d) { d.SetChara(4, 20); }, {"text:500", "int:20"}},
      {"a skill's level, written straight", [](DataBaseManager& d) { d.SetSkill(1, 3); }, {"text:500", "int:12"}},
      {"a batch of a later moment",
       [](DataBaseManager& d) {
         DataBaseManager::Batch batch(&d);
         d.SetChara(4, 13);
         d.SetData("COIN", BigInteger(7));
       },
       {"text:7", "int:13"}},
      {"the connection taken for a direct read",
       [](DataBaseManager& d) { EXPECT_FALSE(d.GetSqlDB()->pathDB().empty()); }, {"text:500", "int:12"}},
      {"a flush", [](DataBaseManager& d) { EXPECT_TRUE(d.FlushSave()); }, {"text:500", "int:12"}},
      {"the quit's periodic save", [](DataBaseManager& d) { d.SetSet(); }, {"text:0", "int:12"}},
      {"a check of the save", [](DataBaseManager& d) { EXPECT_EQ(d.CheckSave(), std::nullopt); },
       {"text:500", "int:12"}},
      {"the take-over dump",
       [](DataBaseManager& d) {
         std::vector<std::string> dump;
         d.GetTakeOverSQL(dump);
         EXPECT_NE(Join(dump).find("\"500\""), std::string::npos);
       },
       {"text:500", "int:12"}},
      {"the manager going", [](DataBaseManager& d) { Destroy(d.gameObject()); World::EndOfFrame(); },
       {"text:500", "int:12"}},
      {"the frame's next Update", [](DataBaseManager&) { World::RunUpdate(); }, {"text:500", "int:12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::filesystem::remove(WorkingPath());
    db = StartDb();
    StartData();  // gold 0 in memory: the periodic save writes it over the moment's
    ASSERT_TRUE(db->IsReady());
    db->AddChara(4);
    World::RunUpdate();
    Moment("500", 12);
    c.touch(*db);
    EXPECT_EQ(Stored(), c.stored);
  }
}

// A write of the value the file held before the moment is not taken for one the file already holds.
TEST_F(FrameSaveTest, ALaterWriteOfTheValueFromBeforeTheMomentLandsAfterIt) {
  db->SetData("COIN", BigInteger(42));
  Moment("500", 12);
  db->SetData("COIN", BigInteger(42));
  World::RunLateUpdate();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"text:42", "int:12"}));
}

TEST_F(FrameSaveTest, ARestoredTakeOverIsNeverWrittenOverByAnEarlierMoment) {
  db->SetData("COIN", BigInteger(42));
  db->SetChara(4, 30);
  std::vector<std::string> dump;
  db->GetTakeOverSQL(dump);
  db->SetData("COIN", BigInteger(1));
  Moment("500", 12);
  ASSERT_TRUE(db->RestoreTakeOver(Join(dump)));
  World::RunLateUpdate();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"text:42", "int:30"}));
}

TEST_F(FrameSaveTest, InsideAnOpenBatchAMomentJoinsItAndAReadCommitsOnlyClosedMoments) {
  {
    DataBaseManager::Batch batch(db);
    Moment("500", 12);
    EXPECT_FALSE(db->HasFrameWrites());
    EXPECT_EQ(Stored(), (std::vector<std::string>{"text:0", "int:1"}));
  }
  EXPECT_EQ(Stored(), (std::vector<std::string>{"text:500", "int:12"}));

  // A moment waits; a batch opens and writes; a read inside it sees the moment but not the open batch.
  Moment("600", 14);
  {
    DataBaseManager::Batch batch(db);
    db->SetChara(4, 16);
    EXPECT_EQ(db->GetCharaList().at(0).level, 14);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"text:600", "int:14"}));
  }
  EXPECT_EQ(Stored(), (std::vector<std::string>{"text:600", "int:16"}));
}
