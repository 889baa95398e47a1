/*
 * Runs the boss's volleys for as long as the player stays on one floor. EnemyAttack() starts
 * AttackLoop(), which waits, shows the charge and a ghost of the boss, picks a colour and a
 * pattern, and calls Fire(). The patterns build their bullets through CreateBullet(), which takes
 * them from the pool and places them at the muzzle, and a tween or a coroutine then flies them. A
 * bullet goes back to the pool when its last tween completes, so each new flight has to end in
 * ReleaseAtEnd().
 */
#include "play/BossAttack.h"

#include <cmath>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/ImageExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TransformExtension.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/tween/DOShortcuts.h"
#include "play/EnemyField.h"
#include "play/PlayManager.h"
#include "play/ScriptBullet.h"
#include "save/DataManager.h"

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float SHOT_RANGE = 7.0f;
constexpr float SHOT_TIME = 2.0f;

void PlaySE(const std::string& name, float delay = 0) {
  if (AudioManager* audio = AudioManager::Current()) audio->PlaySE(name, delay);
}

// Angles run from the positive x axis towards positive y: length 7 at 30 degrees gives about
// (6.06, 3.5).
Vector2 Polar(float length, float degrees) {
  const float r = degrees * PI / 180;
  return {length * std::cos(r), length * std::sin(r)};
}

// Releases the bullet once a tween that moves it ends (a bullet caught before then is already back).
void ReleaseAtEnd(const TweenPtr& tween, ScriptBullet* bullet) {
  // The callback outlives this call, so it holds a Ref and tests it instead of keeping a raw
  // pointer.
  Ref<GameObject> obj(bullet->gameObject());
  tween->OnComplete([obj] {
    if (obj) PoolItem::FreeInstance(obj.get());
  });
}

// Flights that run on the bullet itself: they end when it goes back to the pool.
Routine Orbit(Ref<ScriptBullet> bullet, Vector2 out, bool boss100) {
  Transform* t = bullet->transform();
  DOMove(t, Vector3{out.x, out.y, 0}, 0.2f)->SetRelative();
  // The wait outlasts the 0.2 s move outwards, so that tween is over before the loop starts
  // writing the position itself.
  co_await Wait(0.5f);
  const Vector2 centre = BossAttack::MUZZLE;
  for (float spun = 0; spun < 3.0f; spun += Time::deltaTime) {
    // Turns the bullet about the muzzle at 300 degrees a second, 5 degrees in a frame of 1/60 s.
    // Over 3 s this makes 900 degrees, two and a half turns, at an unchanged radius.
    const float a = 300 * Time::deltaTime * PI / 180;
    const Vector3 p = t->position();
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    t->SetPosition({centre.x + dx * std::cos(a) - dy * std::sin(a), centre.y + dx * std::sin(a) + dy * std::cos(a), 0});
    co_await NextFrame();
  }
  // On a hundredth floor the ring flies off to the right as it stands; otherwise the bullets
  // gather back into the muzzle.
  TweenPtr leave = boss100 ? DOMove(t, Vector3{8, 0, 0}, 1.0f)->SetRelative()
                           : DOMove(t, Vector3{centre.x, centre.y, 0}, 0.2f);
  ReleaseAtEnd(leave, bullet.get());
}

Routine Sweep(Ref<ScriptBullet> bullet, float dy, int k) {
  Transform* t = bullet->transform();
  DOMove(t, Vector3{-1.2f, dy, 0}, 0.5f)->SetRelative();
  // The wait covers the first 0.5 s move and then staggers the bullets by their index: k = 0
  // leaves after 1.0 s, k = 9 after 1.45 s.
  co_await Wait(0.5f + 0.05f * k + 0.5f);
  // This move is absolute, unlike the first one, so the bullet crosses to x 5 at height `dy`
  // wherever it had drawn back to.
  ReleaseAtEnd(DOMove(t, Vector3{5, dy, 0}, 0.5f), bullet.get());
}
}  // namespace

void BossAttack::Awake() { KeepIfSingle(); }

// False also when either manager is gone, which lets the attack loop end by itself during a change
// of scene.
bool BossAttack::Standing(int floor) {
  PlayManager* pm = PlayManager::Current();
  DataManager* dm = DataManager::Current();
  return pm && dm && dm->GetFloor() == floor && pm->game_type != GAME_STOP;
}

void BossAttack::EnemyAttack() {
  fired_ = 0;
  // The floor is fixed when the loop starts. Once the player is on another floor, Standing() fails
  // and this loop ends at its next test.
  if (DataManager* dm = DataManager::Current()) StartCoroutine(AttackLoop(dm->GetFloor()));
}

Routine BossAttack::AttackLoop(int floor) {
  while (true) {
    co_await Wait(ATTACK_TIME);
    if (!Standing(floor)) co_return;
    PlaySE("se_charge");
    PoolExtensions::GetInstance(PoolItem::charge1, {MUZZLE.x, MUZZLE.y, 0}, 2.0f);
    // A ghost of the boss swells up behind it.
    Ref<GameObject> ghost;
    EnemyField* field = EnemyField::Current();
    // Without an enemy field or a pooled picture only the ghost is left out; the volley still
    // comes.
    if (GameObject* g = field ? PoolExtensions::GetInstance(PoolItem::ImageEnemy) : nullptr) {
      ghost = Ref<GameObject>(g);
      Image* image = g->GetComponent<Image>();
      Transform* t = g->transform();
      t->SetParent(field->image_enemy->transform()->parent(), false);
      t->SetLocalScale({2, 2, 0});
      if (image) {
        image->SetSprite(field->image_enemy->GetSprite());
        // The ghost is decoration and must not catch taps meant for what lies under it.
        image->raycastTarget = false;
        ImageExtension::DoFadeFromTo(image, 0, 0.5f, 0.5f);
      }
      TransformExtension::SetPosX(t, -2);
      TransformExtension::DOLocalMoveFromToY(t, -300, -500, 2, 0);
    }
    co_await Wait(CHARGE_TIME);
    // The ghost is faded out and released before the second Standing() test, so leaving the floor
    // during the charge does not strand it on the field.
    if (ghost) {
      if (Image* image = ghost->GetComponent<Image>()) {
        DOFade(image, 0, 0.5f)->OnComplete([ghost] {
          if (ghost) PoolItem::FreeInstance(ghost.get());
        });
      } else {
        PoolItem::FreeInstance(ghost.get());
      }
    }
    // The colour has to be chosen before Fire(), because CreateBullet() reads it for each bullet
    // it makes.
    bullet_color = CommonManager::GetRandomRange(0, 3, -1);
    if (!Standing(floor)) co_return;
    // Floors 100, 200 and so on get the stronger form of the pattern; floor 150 does not.
    Fire(CommonManager::GetRandomRange(0, PATTERN_MAX - 1, -1), floor % 100 == 0);
    ++fired_;
  }
}

void BossAttack::Shot(float degrees, float delay) {
  const Vector2 by = Polar(SHOT_RANGE, degrees);
  Bullet({0, 0}, by.x, by.y, SHOT_TIME, delay);
}

void BossAttack::Fire(int p, bool great) {
  switch (p) {
    case 0:  // ring
      for (int i = 0; i < 12; ++i) Shot(30.0f * i, 0);
      // The second ring is turned by 15 degrees, half the 30 degree spacing, so it fills the gaps
      // of the first half a second later.
      if (great)
        for (int i = 0; i < 12; ++i) Shot(15 + 30.0f * i, 0.5f);
      PlaySE("se_shot");
      break;
    case 1:  // random spray
      for (int i = 0, n = great ? 24 : 12; i < n; ++i) {
        // Steps of 7 degrees keep the spray on the right-hand side: a draw of 1 gives -83 degrees
        // and 24 gives 78.
        Shot(7.0f * CommonManager::GetRandomRange(1, 24, -1) - 90, 0.1f * i);
        PlaySE("se_shot", 0.1f * i);
      }
      break;
    case 2:  // fan falling
      for (int i = 0, n = great ? 12 : 9; i < n; ++i) {
        // The normal fan runs from 10 down to -70 degrees in 9 shots, the great one from 90 down
        // to -20 in 12.
        Shot((great ? 90.0f : 10.0f) - 10.0f * i, 0.1f * i);
        PlaySE("se_shot", 0.1f * i);
      }
      break;
    case 3:  // fan rising
      for (int i = 0, n = great ? 12 : 9; i < n; ++i) {
        // The normal fan runs from 10 up to 90 degrees, the great one from -70 up to 40.
        Shot((great ? -70.0f : 10.0f) + 10.0f * i, 0.1f * i);
        PlaySE("se_shot", 0.1f * i);
      }
      break;
    case 4: {  // rain: up out of the boss, then down over a stretch of the field
      const int c = great ? 2 : CommonManager::GetRandomRange(0, 2, -1);
      // The stretch is x -0.5 to 1.5 for c = 0, 1.2 to 3.2 for c = 1, and the full -0.5 to 3.2 for
      // c = 2, which a great attack uses.
      const float lo = c == 1 ? 1.2f : -0.5f, hi = c == 0 ? 1.5f : 3.2f;
      for (int k = 0, n = great ? 16 : 8; k < n; ++k) {
        const float d = 0.1f * k;
        Bullet({0, 0}, 0, 6, 0.5f, d);
        PlaySE("se_shot", d);
        // Each drop falls from y 6 to -6, starting 1.5 s after its rising shot: for k = 7 the shot
        // leaves at 0.7 s and the drop at 2.2 s.
        Bullet({GameRandom::Range(lo, hi), 6}, 0, -12, 1.5f, d + 1.5f);
      }
      break;
    }
    case 5:  // orbit
      for (int i = 0; i < 12; ++i) BulletRotate(static_cast<float>(i), great);
      PlaySE("se_shot");
      break;
    case 6: {  // bounce
      const bool up = CommonManager::GetRandom(1, 2);
      BulletBounce(up);
      if (great) BulletBounce(!up);
      break;
    }
    case 7:  // sweep
      PlaySE("se_shot");
      for (int k = 0, n = great ? 20 : 10; k < n; ++k) {
        const float dy = GameRandom::Range(-2.5f, 4.0f);
        if (ScriptBullet* b = CreateBullet()) b->StartCoroutine(Sweep(Ref<ScriptBullet>(b), dy, k));
      }
      break;
    default:
      Log::Warning("boss attack: no pattern " + std::to_string(p));
  }
}

ScriptBullet* BossAttack::CreateBullet() {
  PlayManager* pm = PlayManager::Current();
  GameObject* obj = pm ? PoolExtensions::GetInstance(PoolItem::Bullet) : nullptr;
  if (!obj) return nullptr;
  ScriptBullet* bullet = obj->GetComponent<ScriptBullet>();
  if (!bullet) {
    Log::Error("pool entry Bullet has no ScriptBullet");
    PoolItem::FreeInstance(obj);
    return nullptr;
  }
  bullet->SetColor(bullet_color);
  obj->transform()->SetParent(pm->GetFWCanvas(), false);
  obj->transform()->SetAsLastSibling();
  // The position is set after the parenting, which keeps local values and would otherwise leave
  // the bullet wherever its last use put it.
  obj->transform()->SetPosition({MUZZLE.x, MUZZLE.y, 0});
  return bullet;
}

void BossAttack::Bullet(Vector2 pos, float x, float y, float time, float delay) {
  if (delay > 0) {
    // A delayed bullet is taken from the pool only when its time comes, and it gets the colour
    // that is current then.
    StartCoroutine(LaterBullet(pos, {x, y}, time, delay));
    return;
  }
  ScriptBullet* b = CreateBullet();
  if (!b) return;
  // A start of exactly (0, 0) stands for the muzzle, so no bullet can be asked to start at the
  // origin itself.
  const Vector2 from = (pos.x == 0 && pos.y == 0) ? MUZZLE : pos;
  b->transform()->SetPosition({from.x, from.y, 0});
  ReleaseAtEnd(DOMove(b->transform(), Vector3{x, y, 0}, time)->SetRelative(), b);
}

Routine BossAttack::LaterBullet(Vector2 pos, Vector2 by, float time, float delay) {
  co_await Wait(delay);
  Bullet(pos, by.x, by.y, time, 0);
}

void BossAttack::BulletRotate(float index, bool boss100) {
  // Twelve indices of 30 degrees close the circle of radius 1.8; index 3 lies at (0, 1.8) from the
  // muzzle.
  if (ScriptBullet* b = CreateBullet()) b->StartCoroutine(Orbit(Ref<ScriptBullet>(b), Polar(1.8f, 30 * index), boss100));
}

void BossAttack::BulletBounce(bool up) { StartCoroutine(Bounce(up)); }

Routine BossAttack::Bounce(bool up) {
  // Drawn once for the whole string, so its five bullets follow one another along the same zigzag,
  // 0.1 s apart.
  const float dx = GameRandom::Range(0.9f, 1.1f);
  const std::vector<Vector2> points = up ? std::vector<Vector2>{{dx, 4.8f}, {2 * dx, -4.0f}, {3 * dx, 6.8f}, {4 * dx, -6.0f}}
                                         : std::vector<Vector2>{{dx, -4.0f}, {2 * dx, 4.8f}, {3 * dx, -4.0f}, {4 * dx, 6.8f}};
  for (int i = 0; i < 5; ++i) {
    if (i > 0) co_await Wait(0.1f);
    PlaySE("se_shot", up ? 0 : 0.1f * i);
    ScriptBullet* b = CreateBullet();
    if (!b) continue;
    std::vector<Vector3> path;
    for (const Vector2& p : points) path.push_back({MUZZLE.x + p.x, MUZZLE.y + p.y, 0});
    ReleaseAtEnd(DOPath(b->transform(), path, 2.5f)->SetEase(Ease::Linear), b);
  }
}
