// Cost of one tween Update with the game's load: 500 running float tweens, 500 Vector3 tweens, both at once,
// and a frame that also starts and finishes short tweens (coins popping in and out).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/DOTween.h"

namespace {

constexpr float FRAME = 1 / 60.0f;
constexpr int COUNT = 500;

std::vector<float> floats(COUNT);
std::vector<Vector3> vectors(COUNT);
std::vector<Vector3> coins(10);

// Endless there-and-back loops with a spread of durations, so every Update moves all of them.
void StartFloats() {
  for (int i = 0; i < COUNT; ++i) {
    float* v = &floats[i];
    DOTween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + i * 0.001f)
        ->SetLoops(-1, LoopType::Yoyo);
  }
}

void StartVectors() {
  for (int i = 0; i < COUNT; ++i) {
    Vector3* v = &vectors[i];
    DOTween::To([v] { return *v; }, [v](Vector3 x) { *v = x; }, Vector3{1, 2, 0}, 0.5f + i * 0.001f)
        ->SetEase(Ease::OutBack)
        ->SetLoops(-1, LoopType::Yoyo);
  }
}

// Ten short hops started this frame; each lives 0.2 s, so about 120 are alive at once.
void StartCoinHops() {
  for (Vector3& c : coins) {
    Vector3* p = &c;
    DOTween::Jump([p] { return *p; }, [p](Vector3 x) { *p = x; }, Vector3{0.5f, 0, 0}, 1, 1, 0.2f)->SetRelative();
  }
}

// Times one Update per iteration (plus whatever `per_frame` starts), after `setup` has started the load.
template <class Setup, class PerFrame>
void Measure(benchmark::State& state, int capacity, Setup setup, PerFrame per_frame) {
  DOTween::Clear();
  DOTween::SetTweensCapacity(capacity, 50);
  setup();
  DOTween::Update(0, 0);  // the first steps (reading start values) happen outside the timing
  for (auto _ : state) {
    per_frame();
    DOTween::Update(FRAME, FRAME);
  }
  state.counters["tweens"] = DOTween::TotalPlayingTweens();
  DOTween::Clear();
  benchmark::DoNotOptimize(floats.data());
  benchmark::DoNotOptimize(vectors.data());
  benchmark::DoNotOptimize(coins.data());
}

void Nothing() {}

void BM_Update500FloatTweens(benchmark::State& state) { Measure(state, 500, StartFloats, Nothing); }
BENCHMARK(BM_Update500FloatTweens);

void BM_Update500Vector3Tweens(benchmark::State& state) { Measure(state, 500, StartVectors, Nothing); }
BENCHMARK(BM_Update500Vector3Tweens);

void BM_Update500FloatAnd500Vector3Tweens(benchmark::State& state) {
  Measure(state, 1000, [] { StartFloats(), StartVectors(); }, Nothing);
}
BENCHMARK(BM_Update500FloatAnd500Vector3Tweens);

void BM_Update500FloatsWithTenNewJumpsPerFrame(benchmark::State& state) {
  Measure(state, 700, StartFloats, StartCoinHops);
}
BENCHMARK(BM_Update500FloatsWithTenNewJumpsPerFrame);

}  // namespace
