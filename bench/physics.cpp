// One contact step of a busy play field: 300 coins on the coin layer, the finger's tap trigger sweeping
// across, 15 boss bullets and 10 character units.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
struct Counter : Component {
  long* hits;
  explicit Counter(long* h) : hits(h) {}
  void OnTriggerEnter2D(Collider2D*) override { ++*hits; }
  void OnTriggerStay2D(Collider2D*) override { ++*hits; }
  void OnTriggerExit2D(Collider2D*) override { ++*hits; }
};

// spread: half-size of the square the coins fall in (2.8 = the whole field, 0.5 = one drop shower).
// coin_bodies: coins carry bodies too, so every pair of touching coins is a contact.
void BuildField(long* hits, float spread, bool coin_bodies) {
  World::Clear();
  Physics2D::Reset();
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> x(-spread, spread), y(-spread * 1.7f, spread * 1.7f);
  // The coin layer works in canvas pixels: 192 of them make one world unit.
  GameObject* layer = GameObject::Create("fw_canvas");
  layer->transform()->SetLocalScale({1.0f / 192, 1.0f / 192, 1});
  for (int i = 0; i < 300; ++i) {
    GameObject* coin = GameObject::Create("Coin", layer->transform());
    coin->tag = "Coin";
    coin->transform()->SetPosition({x(rng), y(rng), 0});
    auto* c = coin->AddComponent<CircleCollider2D>();
    c->radius = 24;
    c->isTrigger = true;
    if (coin_bodies) coin->AddComponent<Rigidbody2D>();
    coin->AddComponent<Counter>(hits);
  }
  for (int i = 0; i < 15; ++i) {
    GameObject* bullet = GameObject::Create("Bullet", layer->transform());
    bullet->tag = "Enemy";
    bullet->transform()->SetPosition({x(rng), y(rng), 0});
    auto* c = bullet->AddComponent<CircleCollider2D>();
    c->radius = 20;
    c->isTrigger = true;
    bullet->AddComponent<Rigidbody2D>();
    bullet->AddComponent<Counter>(hits);
  }
  GameObject* units = GameObject::Create("canvas");
  units->transform()->SetLocalScale({1.0f / 192, 1.0f / 192, 1});
  for (int i = 0; i < 10; ++i) {
    GameObject* unit = GameObject::Create("Chara", units->transform());
    unit->tag = "Friend";
    unit->transform()->SetPosition({-2.5f + 0.55f * i, -2.0f, 0});
    auto* b = unit->AddComponent<BoxCollider2D>();
    b->size = {96, 128};
    b->isTrigger = true;
    unit->AddComponent<Rigidbody2D>();
    unit->AddComponent<Counter>(hits);
  }
  GameObject* tap = GameObject::Create("TapTrigger");
  tap->tag = "Tap";
  auto* c = tap->AddComponent<CircleCollider2D>();
  c->radius = 0.3f;
  c->isTrigger = true;
  tap->AddComponent<Rigidbody2D>();
  tap->AddComponent<Counter>(hits);
}

void Run(benchmark::State& state, float spread, bool coin_bodies) {
  Log::SetQuiet(true);
  long hits = 0;
  BuildField(&hits, spread, coin_bodies);
  GameObject* tap = nullptr;
  for (GameObject* r : World::Roots())
    if (r->name == "TapTrigger") tap = r;
  float t = 0;
  for (auto _ : state) {
    // The finger zigzags over the field, entering and leaving coins as it goes.
    t += 1.0f / 60;
    tap->transform()->SetPosition({2.5f * std::sin(t * 3.0f), 4.5f * std::sin(t * 1.3f), 0});
    Physics2D::Step();
  }
  state.counters["contacts"] = static_cast<double>(Physics2D::ContactCount());
  state.counters["events/step"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
  World::Clear();
  Physics2D::Reset();
}

void BM_Step_FieldOfCoins(benchmark::State& state) { Run(state, 2.8f, false); }
void BM_Step_DropShower(benchmark::State& state) { Run(state, 0.5f, false); }
void BM_Step_DropShowerCoinsWithBodies(benchmark::State& state) { Run(state, 0.5f, true); }
}  // namespace

BENCHMARK(BM_Step_FieldOfCoins)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_DropShower)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_DropShowerCoinsWithBodies)->Unit(benchmark::kMicrosecond);
