// One busy frame of the pool: 150 coins, 100 floating numbers and 80 sparks handed out and released again,
// with the pool's own per-frame step (growth, shrinking, delayed releases). A counting allocator reports
// how many heap allocations each frame makes once the warm-up is done (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/PoolCache.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/EngineComponents.h"

namespace {
std::atomic<long> g_allocations{0};
bool g_counting = false;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// GCC sees malloc's pointer freed by a replaced delete and warns; the pair is ours and matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
constexpr float FRAME = 1 / 60.0f;
constexpr int COINS = 150, TEXTS = 100, SPARKS = 80;

void WarmPool() {
  World::Clear();
  PoolCache::ResetInstance();
  Time::Reset();
  Camera::pixelWidth = 1080;
  Camera::pixelHeight = 1920;
  RegisterEngineComponents();
  Log::SetQuiet(true);
  PoolExtensions::CreateInstance(PoolItem::Coin, COINS);
  PoolExtensions::CreateInstance(PoolItem::TextBlack, TEXTS);
  PoolExtensions::CreateInstance(PoolItem::Energy5, SPARKS);
}

// Coins and sparks are released at once, the numbers through a delayed release due this same frame.
void BusyFrame(std::vector<GameObject*>& taken) {
  Time::Advance(FRAME);
  taken.clear();
  for (int i = 0; i < COINS; ++i) taken.push_back(PoolExtensions::GetInstance(PoolItem::Coin, {0.01f * i, 1, 0}));
  for (int i = 0; i < TEXTS; ++i) PoolExtensions::GetInstance(PoolItem::TextBlack, {0, 0.01f * i, 0}, 0.0f);
  for (int i = 0; i < SPARKS; ++i) taken.push_back(PoolExtensions::GetInstance(PoolItem::Energy5, {-0.01f * i, 0, 0}));
  for (GameObject* g : taken) PoolItem::FreeInstance(g);
  World::RunUpdate();  // the pool's step releases the numbers
  World::EndOfFrame();
}

void BM_PoolBusyFrame(benchmark::State& state) {
  WarmPool();
  std::vector<GameObject*> taken;
  taken.reserve(COINS + SPARKS);
  for (int i = 0; i < 120; ++i) BusyFrame(taken);  // every copy has been out once
  long frames = 0;
  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) {
    BusyFrame(taken);
    ++frames;
  }
  g_counting = false;
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load()) / static_cast<double>(frames);
  state.counters["handed_out_per_frame"] = COINS + TEXTS + SPARKS;
  state.counters["copies"] = static_cast<double>(PoolCache::Instance()->transform()->childCount());
  World::Clear();
  PoolCache::ResetInstance();
}
BENCHMARK(BM_PoolBusyFrame)->Unit(benchmark::kMillisecond);

// The bookkeeping alone: take a free copy and put it back, without switching anything on.
void BM_PoolGetOnly(benchmark::State& state) {
  WarmPool();
  PoolCache* pool = PoolCache::Instance();
  long gets = 0;
  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pool->Get(PoolItem::Coin, false));
    ++gets;
  }
  g_counting = false;
  state.counters["allocs_per_get"] = static_cast<double>(g_allocations.load()) / static_cast<double>(gets);
  World::Clear();
  PoolCache::ResetInstance();
}
BENCHMARK(BM_PoolGetOnly);
}  // namespace
