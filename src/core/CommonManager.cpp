/*
 * Runs the per-frame button gate and touch sparks, and offers static helpers for random draws,
 * sprites, colliders and number text. IsButton closes the gate by storing seconds that Update
 * counts down, so reopening depends on Update running. InputOk and WaitInputOk share one flag in
 * the same way, across frames.
 */
#include "core/CommonManager.h"

#include <vector>

#include "core/BigText.h"
#include "core/Services.h"
#include "core/GameRandom.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"
#include "engine/ui/Input.h"

void CommonManager::Awake() { KeepIfSingle(); }

void CommonManager::Update() {
  if (is_button > 0) {
    is_button -= Time::deltaTime;
    // Clamped so that a closed gate ends on exactly 0, the open value.
    if (is_button < 0) is_button = 0;
  }
  // A spark under every finger that touches the screen, whatever it lands on.
  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    const Touch t = Input::GetTouch(i);
    // A finger held down or moving reports other phases, so each touch sparks once.
    if (t.phase != TouchPhase::Began) continue;
    Vector3 world = Camera::ScreenToWorldPoint({t.position.x, t.position.y, 0});
    world.z = 0;
    Services::Get().effects->Spawn(TOUCH_EFFECT, world, TOUCH_EFFECT_LIFETIME);
  }
}

bool CommonManager::GetRandom(int num, int all) {
  if (all <= 0) return false;
  // With num 30 and all 100, r runs 0 to 99 and 30 of those values pass. A num of 0 or less never
  // passes; num at or above all always does.
  return GameRandom::Range(0, all - 1) < num;
}

int CommonManager::GetRandomRange(int start, int end, int not_value) {
  if (not_value < start || not_value > end) return GameRandom::Range(start, end);
  // Reached only when the range is the single value not_value, leaving nothing else to draw.
  if (end <= start) return start;
  // One value fewer to draw from; everything from `not_value` up moves one step to close the gap.
  const int r = GameRandom::Range(start, end - 1);
  // For 1 to 5 without 3, r is 1 to 4: 1 and 2 stay, 3 becomes 4 and 4 becomes 5, all equally
  // likely.
  return r >= not_value ? r + 1 : r;
}

void CommonManager::DestroyChildObject(Transform* parent) {
  if (!parent) return;
  // Iterates over a copy, so changes to the parent's own list cannot disturb the loop.
  const std::vector<Transform*> children = parent->children();
  for (Transform* child : children) Destroy(child->gameObject());
}

void CommonManager::DestroyChildObject(GameObject* parent) {
  if (parent) DestroyChildObject(parent->transform());
}

Collider2D* CommonManager::getTouchCollider2D(float screen_x, float screen_y) {
  const Vector3 world = Camera::ScreenToWorldPoint({screen_x, screen_y, 0});
  return Physics2D::OverlapPoint(world.xy());
}

SpritePtr CommonManager::GetSprite(const std::string& sheet_path, const std::string& name) {
  return Resources::LoadSprite(sheet_path, name);
}

SpritePtr CommonManager::GetSprite(const std::string& path) { return Resources::LoadSprite(path); }

std::string CommonManager::GetText(const BigInteger& value) {
  return BigText::ShortGetText(value, PlayerSettings::GetNotation());
}

bool CommonManager::IsButton(float seconds) {
  if (is_button > 0) return true;
  is_button = seconds;
  return false;
}

Routine CommonManager::WaitInputOk() {
  while (!is_input_ok) co_await NextFrame();
  // The flag is cleared after this pause, so a further InputOk during the half second is absorbed
  // and does not release the next wait.
  co_await Wait(0.5f);
  is_input_ok = false;
}

Routine CommonManager::WaitTap() {
  while (!Input::GetMouseButtonDown(0)) co_await NextFrame();
}
