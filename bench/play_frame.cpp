// The play screen's logic per frame, from a save with all 110 characters on the field: the whole game
// started headless from the title on the simulated clock, as a player meets it, then timed frame by frame.
// A headless frame is the engine's whole frame without drawing (input, pointer events, contacts, Update,
// routines, tweens, LateUpdate, destruction, layout); drawing has its own benchmark (render_frame).
//
//   BM_PlayFrameSteady  the characters strike the enemy and the numbers and coins of their hits come and go
//   BM_PlayFrameHeavy   the same with the field kept at 150 coins, 15 bullets and 200 damage numbers
//   BM_AllLevelUpCall   the all-level-up button's whole work on the 110 units: purchase, rows in view redrawn
//   BM_AllLevelUpCallAndCommit  the same and the frame's commit of its save
//   BM_ColdStart        the engine started on that save, to the first play frame that takes taps
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "tests/GameScenes.h"
#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/PoolCache.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "core/TextManager.h"
#include "dialogs/FooterTabs.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Templates.h"
#include "online/AdConsent.h"
#include "play/EnemyField.h"
#include "play/PlayManager.h"
#include "play/RangeManager.h"
#include "play/ScriptCoin.h"
#include "rules/AbilityManager.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "rules/StageManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr float STEP = 1.0f / 60;

// A headless frame draws nothing unless a picture is asked for: the engine's frame is the logic.
void LogicFrame() { Engine::RunFrame(STEP); }
// The timed frames, apart so that a profiler can collect them alone (valgrind --toggle-collect=*TimedFrame*).
[[gnu::noinline]] void TimedFrame() { Engine::RunFrame(STEP); }

using bench::Forget;

// A fresh data folder, the title, every character written to the save, then the play screen with its
// greeting put away and an enemy too tough to fall (the field stays in steady play).
class Game {
 public:
  // The characters start at levels base + 1 .. base + 110.
  explicit Game(int base_level = 100) {
    Log::SetQuiet(true);
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/hk_bench_play_XXXXXX";
    if (!mkdtemp(tmpl.data())) return;
    dir_ = tmpl;
    if (!bench::AnswerConsent(dir_) || !Start(dir_)) return;
    LogicFrame();
    if (!bench::OwnEveryCharacter(base_level) || ToPlay() < 0) return;
    CommonManager::DestroyChildObject(PlayManager::Instance()->GetFRCanvas());
    EnemyManager::Instance()->SetHp(BigInteger("1000000000000000000000000000000"));
    // Let the units jump in and settle into their rhythm.
    for (int i = 0; i < 300; ++i) LogicFrame();
    ready_ = CharactorManager::Instance()->GetPlayerList().size() == static_cast<std::size_t>(CharactorManager::MAX_CHARA);
  }
  ~Game() {
    Engine::Shutdown();
    Forget();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool ready() const { return ready_; }
  const std::string& dir() const { return dir_; }

  // The engine and the game started on a data folder, the title loaded (no frame run yet).
  static bool Start(const std::string& dir) { return bench::StartGame(dir); }
  // Frames until the play screen takes taps: how many, or -1 if it never came.
  static int ToPlay() {
    for (int i = 0; i < 900; ++i) {
      if (bench::Playing()) return i;
      LogicFrame();
    }
    return -1;
  }

 private:
  std::string dir_;
  bool ready_ = false;
};

int Live(const char* name) {
  int n = 0;
  World::ForEachObject([&](GameObject* g) {
    if (g->name == name && g->activeInHierarchy() && !g->destroyed()) ++n;
  });
  return n;
}

using bench::Keep;

// Sets the field to the heavy frame's counts (between timed frames).
void FillField() {
  EnemyField* field = EnemyField::Instance();
  const BigInteger gold = DataManager::Instance()->GetGetGold();
  int n = 0;
  Keep("TextWhite", 200, [&] {
    field->DamageEnemy(BigInteger(123456789) * (++n), {GameRandom::Range(-3.0f, 3.0f), GameRandom::Range(-1.0f, 3.0f)},
                       false, false, 0, false);
  });
  Keep("Coin", 150, [&] {
    if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValueAndPosition(gold, {GameRandom::Range(-3.0f, 3.0f), 1.0f});
  });
  Keep("Bullet", 15, [] { PoolExtensions::GetInstance(PoolItem::Bullet, {GameRandom::Range(-3.0f, 3.0f), 4.0f, 0}); });
}

void BM_PlayFrameSteady(benchmark::State& state) {
  Game game;
  if (!game.ready()) {
    state.SkipWithError("the play screen did not start with 110 units");
    return;
  }
  for (auto _ : state) TimedFrame();
  state.SetLabel("goal <= 40 us");
}
BENCHMARK(BM_PlayFrameSteady)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlayFrameHeavy(benchmark::State& state) {
  Game game;
  if (!game.ready()) {
    state.SkipWithError("the play screen did not start with 110 units");
    return;
  }
  FillField();
  for (int i = 0; i < 30; ++i) LogicFrame();
  int units = 0, coins = 0, bullets = 0, numbers = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FillField();
    if (++frames % 64 == 0) {  // what the timed frame meets
      units += static_cast<int>(CharactorManager::Instance()->GetPlayerList().size());
      coins += Live("Coin");
      bullets += Live("Bullet");
      numbers += Live("TextWhite");
    }
    state.ResumeTiming();
    TimedFrame();
  }
  if (const int samples = frames / 64; samples > 0) {
    state.counters["units"] = static_cast<double>(units) / samples;
    state.counters["coins"] = static_cast<double>(coins) / samples;
    state.counters["bullets"] = static_cast<double>(bullets) / samples;
    state.counters["numbers"] = static_cast<double>(numbers) / samples;
  }
  state.counters["tweens"] = DOTween::TotalPlayingTweens();
  state.SetLabel("goal <= 500 us");
}
BENCHMARK(BM_PlayFrameHeavy)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The all-level-up as the button calls it, on the character panel it sits on (arg 0: the list as it opens;
// 1: expanded; 2: expanded, late in the game with every unit past level 5,000, where the units' numbers
// outgrow 64 bits and take the big integers), with the gold for two levels of the dearest unit each (a different sum every time, so
// the save writes new values): the purchase, the rows in view redrawn (the others marked), the totals. The
// gold and levels are saved in the frame's commit: BM_AllLevelUpCall leaves it to the untimed frame between
// calls; BM_AllLevelUpCallAndCommit times the call and that commit together, as the frame pays for both.
void AllLevelUpLoop(benchmark::State& state, bool with_commit) {
  Game game(state.range(0) == 2 ? 5000 : 100);
  if (!game.ready()) {
    state.SkipWithError("the play screen did not start with 110 units");
    return;
  }
  FooterTabs* tabs = FooterTabs::Instance();
  tabs->OnTab(FooterTabs::TAB_CHARA);
  if (state.range(0) >= 1) tabs->OnCharaUpDown(true);
  for (int i = 0; i < 30; ++i) LogicFrame();  // the panel's opening tweens run out
  CharactorManager* cm = CharactorManager::Instance();
  DataManager* dm = DataManager::Instance();
  DataBaseManager* db = DataBaseManager::Instance();
  int calls = 0, bought = 0, drawn = 0, commits_left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LogicFrame();
    if (db->HasFrameWrites()) ++commits_left;  // the frame must have committed the last call's save
    BigInteger dearest = 0;
    for (CharactorUnit* u : cm->GetTargetList()) dearest = std::max(dearest, BigInteger(cm->GetLevelUpGold(u->GetLevel(), 2)));
    dm->gold = dearest * static_cast<long>(cm->GetTargetList().size()) + ++calls;
    state.ResumeTiming();
    if (cm->AllLevelUp()) ++bought;
    if (with_commit) db->CommitFrame();
    state.PauseTiming();
    drawn += static_cast<int>(cm->GetPlayerList().size()) - tabs->StaleRowCount();
    state.ResumeTiming();
  }
  if (bought != calls) state.SkipWithError("a call bought nothing");
  if (commits_left > 0) state.SkipWithError("a frame ended with the save still waiting");
  if (calls > 0) state.counters["rows_drawn"] = static_cast<double>(drawn) / calls;
  state.SetLabel(with_commit ? "goal <= 50 us for the call; the commit is the frame's" : "goal <= 50 us");
}

void BM_AllLevelUpCall(benchmark::State& state) { AllLevelUpLoop(state, false); }
BENCHMARK(BM_AllLevelUpCall)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(300)->Arg(0)->Arg(1)->Arg(2);

// The goal of 50 us is the call's; this figure shows what the save adds to the frame it ends.
void BM_AllLevelUpCallAndCommit(benchmark::State& state) { AllLevelUpLoop(state, true); }
BENCHMARK(BM_AllLevelUpCallAndCommit)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(300)->Arg(0)->Arg(1)->Arg(2);

// Each start reads pictures from the files again (the picture cache forgotten), as a new process would.
// Headless, the title's 0.5 s passes on the simulated clock and costs only its frames' logic; in the
// window it is half a second of real time, so the figure to hold against the goal is the time shown plus
// 0.5 s (the counter "with_title_s").
void BM_ColdStart(benchmark::State& state) {
  std::string dir;
  {
    Game game;
    if (!game.ready()) {
      state.SkipWithError("the play screen did not start with 110 units");
      return;
    }
    dir = game.dir() + "_cold";
    std::filesystem::copy(game.dir(), dir, std::filesystem::copy_options::recursive);
  }
  int frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    Resources::Clear();
    const auto t0 = std::chrono::steady_clock::now();
    const int n = Game::Start(dir) ? Game::ToPlay() : -1;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    Engine::Shutdown();
    Forget();
    state.ResumeTiming();
    if (n < 0) {
      state.SkipWithError("the play screen did not start");
      break;
    }
    frames = n;
  }
  std::filesystem::remove_all(dir);
  state.counters["frames"] = frames;
  if (state.iterations() > 0) state.counters["with_title_s"] = seconds / static_cast<double>(state.iterations()) + 0.5;
  state.SetLabel("goal <= 1.0 s with the title's 0.5 s");
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5);
}  // namespace
