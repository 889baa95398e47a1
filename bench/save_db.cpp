// The save's hot paths: the 3-second periodic save (one connection per statement), the batch level
// update, the take-over dump, and the gold per kill on and past the edge of the double range.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "core/Services.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
// A save in a fresh temporary data folder, copied from the build's packaged clicker.db.
struct TempSave {
  std::string dir;
  DataBaseManager* db = nullptr;
  DataManager* dm = nullptr;
  TempSave() {
    Log::SetQuiet(true);
    std::string tmpl = (std::filesystem::temp_directory_path() / "hk_bench_save_XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    Application::SetPersistentDataPath(dir);
    World::Clear();
    DataBaseManager::ResetInstance();
    DataManager::ResetInstance();
    db = GameObject::Create("db")->AddComponent<DataBaseManager>();
    dm = GameObject::Create("data")->AddComponent<DataManager>();
  }
  ~TempSave() {
    World::Clear();
    DataBaseManager::ResetInstance();
    DataManager::ResetInstance();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The enemy's hit points go into the periodic save as they do in play.
struct EnemyOnField : IRunRules {
  BigInteger hp{"98765432109876543210"};
  int CardPercent() override { return 0; }
  bool SkillInEffect(int) override { return false; }
  BigInteger SkillAtk(int) override { return BigInteger(0); }
  std::optional<BigInteger> EnemyHp() override { return hp; }
  void ResetCharactors() override {}
  void ResetSkills() override {}
};

// The 3-second save as play makes it: the gold, the enemy's hit points and the play time differ every
// time (a statement that writes the same values changes no page and costs far less). Prints the median
// and the 90th percentile of one statement, wall time, against the goal.
void BM_PeriodicSave(benchmark::State& state) {
  TempSave save;
  if (!save.db->IsReady()) {
    state.SkipWithError(save.db->GetErrorText().c_str());
    return;
  }
  const BigInteger gold("123456789012345678901234567890123456789");
  EnemyOnField rules;
  Services::Get().rules = &rules;
  std::vector<double> ms;
  long n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    save.dm->gold = gold + BigInteger(n * 7919);
    rules.hp -= 12345;
    save.dm->play_time = static_cast<int>(n);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    save.db->SetSet();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Services::Reset();
  if (save.dm->gold != gold + BigInteger(n * 7919) || save.db->GetString("COIN") != BigToString(save.dm->gold))
    state.SkipWithError("the last gold did not reach the save");
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  }
  state.SetLabel("goal p50 <= 1.5 ms");
}
BENCHMARK(BM_PeriodicSave)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The connection alone, as every statement pays it: open the file, set the journal and sync modes
// (which reads the schema: five tables, 47 columns, their defaults), close. CPU per connection.
void BM_SaveConnection(benchmark::State& state) {
  TempSave save;
  if (!save.db->IsReady()) {
    state.SkipWithError(save.db->GetErrorText().c_str());
    return;
  }
  SqliteDatabase* sql = save.db->GetSqlDB();
  for (auto _ : state) {
    sql->Open();
    sql->Close();
  }
}
BENCHMARK(BM_SaveConnection)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The periodic save when nothing changed since the last one (the game paused on a screen, the clock
// held): the values are found stored and nothing is written; the cost is the check of the file.
void BM_PeriodicSaveUnchanged(benchmark::State& state) {
  TempSave save;
  if (!save.db->IsReady()) {
    state.SkipWithError(save.db->GetErrorText().c_str());
    return;
  }
  EnemyOnField rules;
  Services::Get().rules = &rules;
  const auto now = DataBaseManager::Clock::now();
  save.db->get_now = [now] { return now; };
  save.dm->gold = BigInteger("123456789012345678901234567890123456789");
  save.db->SetSet();
  for (auto _ : state) save.db->SetSet();
  Services::Reset();
  if (save.db->GetString("COIN") != BigToString(save.dm->gold)) state.SkipWithError("the gold did not reach the save");
}
BENCHMARK(BM_PeriodicSaveUnchanged)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_BatchLevelUp110(benchmark::State& state) {
  TempSave save;
  if (!save.db->IsReady()) {
    state.SkipWithError(save.db->GetErrorText().c_str());
    return;
  }
  std::vector<std::pair<int, int>> levels;
  for (int no = 1; no <= 110; ++no) {
    save.db->AddChara(no);
    levels.emplace_back(no, 1);
  }
  int level = 1;
  for (auto _ : state) {
    ++level;
    for (auto& l : levels) l.second = level % 9999 + 1;
    save.db->SetCharaLevels(levels);
  }
}
BENCHMARK(BM_BatchLevelUp110)->Unit(benchmark::kMicrosecond);

void BM_TakeOverDump(benchmark::State& state) {
  TempSave save;
  if (!save.db->IsReady()) {
    state.SkipWithError(save.db->GetErrorText().c_str());
    return;
  }
  for (int no = 1; no <= 110; ++no) {
    save.db->AddChara(no);
    for (int slot = 0; slot < 5; ++slot) save.db->AddAbility(no, slot, slot, 2, 100, 0);
  }
  for (auto _ : state) {
    std::vector<std::string> list;
    save.db->GetTakeOverSQL(list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_TakeOverDump)->Unit(benchmark::kMillisecond);

void BM_DefaultGold(benchmark::State& state) {
  const int floor = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BigInteger g = DataManager::CalcDefaultGold(floor);
    benchmark::DoNotOptimize(g.get_mpz_t());
  }
}
BENCHMARK(BM_DefaultGold)->Arg(1000)->Arg(43011)->Arg(43012)->Arg(200000)->Unit(benchmark::kMicrosecond);
}  // namespace
