#include "play/Drops.h"

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "play/ScriptCoin.h"
#include "play/ScriptDia.h"
#include "save/DataManager.h"

void Drops::Awake() { KeepIfSingle(); }

void Drops::DropCoins(int count, const BigInteger& gold) {
  for (int i = 0; i < count; ++i)
    if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValue(gold);
}

void Drops::DropCoinsAt(int count, const BigInteger& gold, Vector2 pos) {
  for (int i = 0; i < count; ++i)
    if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValueAndPosition(gold, pos);
}

void Drops::DropDia(int count) {
  for (int i = 0; i < count; ++i)
    if (ScriptDia* stone = ScriptDia::Take()) stone->SetValue(1);
}

// A boss pays a burst of 10 coins and 10 to 20 more, one sure dia and two lucky ones (1 in 10 each). A great
// boss pays 30 to 50 coins after its burst, three sure dia, the two lucky ones and one more for every
// thousand floors; the first time it falls (or every time, with the finale switched on) a second burst
// and 40 coins falling from above come first.
void Drops::BossDrops(const BigInteger& gold, bool great) {
  DataManager* dm = DataManager::Instance();
  const int floor = dm->GetFloor();
  DropCoins(10, gold);
  if (great && (floor >= dm->GetBestFloor() || dm->GetEffectBoss() == 1)) {
    DropCoins(10, gold);
    StartCoroutine(CoinRain(gold));
  }
  DropCoins(great ? CommonManager::GetRandomRange(30, 50, -1) : CommonManager::GetRandomRange(10, 20, -1), gold);
  AudioManager::Se("se_dia_out");
  DropDia(great ? 3 : 1);
  for (int i = 0; i < 2; ++i)
    if (CommonManager::GetRandom(1, 10)) DropDia(1);
  if (great && floor >= 1000) DropDia(floor / 1000);
}

// The great boss's finale: a coin falls in from above the screen every 0.1 s, 40 in all.
Routine Drops::CoinRain(BigInteger gold) {
  for (int tick = 0; tick < 40; ++tick) {
    if (tick > 0) co_await Wait(0.1f);
    DropCoinsAt(1, gold, {0, 10});
  }
}

// Rewards rain from the top of the field: a coin every 0.05 s worth the gold per kill at that moment.
void Drops::CoinDrop(int val) { StartCoroutine(CoinShower(val)); }

Routine Drops::CoinShower(int val) {
  Ref<GameObject> glow(PoolExtensions::GetInstance(PoolItem::heal_lv3, {0, 5, 0}));
  for (int i = 0; i < val; ++i) {
    co_await Wait(0.05f);
    DataManager* dm = DataManager::Instance();
    if (ScriptCoin* coin = dm ? ScriptCoin::Take() : nullptr) coin->SetValueAndPosition(dm->GetGetGold(), {0, 6});
    if (i % 2 == 0) AudioManager::Se("se_coin_out");
  }
  if (glow) PoolItem::FreeInstance(glow.get());
}

void Drops::DiaDrop(int val) { StartCoroutine(DiaShower(val)); }

Routine Drops::DiaShower(int val) {
  for (int i = 0; i < val; ++i) {
    co_await Wait(0.2f);
    AudioManager::Se("se_dia_out");
    if (ScriptDia* stone = ScriptDia::Take()) stone->SetValueAndPosition(1, {0, 6});
  }
}
