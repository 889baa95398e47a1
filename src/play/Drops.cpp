/*
 * Turns reward counts into single coins and stones taken from the pool. The Drop calls release
 * everything within one frame, while the showers run as coroutines that space the pieces out. When
 * the pool gives no piece, that one is skipped and the rest still come.
 */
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

// Rewards rain from the top of the field: a coin every 0.05 s worth the gold per kill at that moment.
void Drops::CoinDrop(int val) { StartCoroutine(CoinShower(val)); }

Routine Drops::CoinShower(int val) {
  // The glow is taken without a lifetime, so it shines for the whole shower and is given back
  // after the last coin.
  Ref<GameObject> glow(PoolExtensions::GetInstance(PoolItem::heal_lv3, {0, 5, 0}));
  for (int i = 0; i < val; ++i) {
    co_await Wait(0.05f);
    DataManager* dm = DataManager::Instance();
    if (ScriptCoin* coin = dm ? ScriptCoin::Take() : nullptr) coin->SetValueAndPosition(dm->GetGetGold(), {0, 6});
    // The sound plays on every second coin: five coins sound at 0, 2 and 4.
    if (i % 2 == 0) AudioManager::Se("se_coin_out");
  }
  if (glow) PoolItem::FreeInstance(glow.get());
}

void Drops::DiaDrop(int val, bool paid) { StartCoroutine(DiaShower(val, paid)); }

Routine Drops::DiaShower(int val, bool paid) {
  for (int i = 0; i < val; ++i) {
    // The wait comes first, so five stones fall from 0.2 s to 1.0 s.
    co_await Wait(0.2f);
    AudioManager::Se("se_dia_out");
    if (ScriptDia* stone = ScriptDia::Take()) stone->SetValueAndPosition(1, {0, 6}, paid);
  }
}
