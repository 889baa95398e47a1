#include "app/KeyCursor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/LineChart.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiDump.h"
#include "engine/core/World.h"

namespace {
bool EnterHeld() {
  for (SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER})
    if (Input::GetKey(k) || Input::GetKeyDown(k)) return true;
  return false;
}

bool Shift() { return Input::GetKey(SDLK_LSHIFT) || Input::GetKey(SDLK_RSHIFT); }

// Buttons on one row within this many pixels of each other read left to right.
constexpr float ROW = 24;

// Reading order: top row first (y is up), then left to right.
bool ReadsBefore(Vector2 a, Vector2 b) {
  if (std::fabs(a.y - b.y) > ROW) return a.y > b.y;
  return a.x < b.x;
}
}  // namespace

KeyCursor::~KeyCursor() {
  if (GameObject* ring = ring_.get()) Destroy(ring);
}

std::vector<Vector2> KeyCursor::PressableButtons() {
  std::vector<Vector2> out;
  World::ForEachObject([&](GameObject* obj) {
    if (!obj->activeInHierarchy()) return;
    Button* button = obj->GetComponent<Button>();
    if (!button || !button->enabled() || !button->IsInteractable()) return;
    const Vector2 centre = UiDump::ScreenPointOf(obj);
    if (centre.x < 0 || centre.y < 0 || centre.x > Renderer::logicalWidth() || centre.y > Renderer::logicalHeight())
      return;
    // Only what a finger pressing its middle would reach: nothing lies over it.
    if (EventSystem::GetEventHandler<IPointerClickHandler>(EventSystem::RaycastScreenPoint(centre)) != obj) return;
    out.push_back(centre);
  });
  std::stable_sort(out.begin(), out.end(), ReadsBefore);
  return out;
}

void KeyCursor::Feed(Transform* layer) {
  // The real mouse moved (to somewhere our finger did not put it): it is the pointer again.
  Vector2 hover;
  if (Input::hoverPosition(hover)) {
    if (shown_ && !pressing_ && (!hover_known_ || hover != last_hover_) && hover != injected_at_) Hide();
    last_hover_ = hover;
    hover_known_ = true;
  }

  Vector2 step;
  if (Input::GetKey(SDLK_LEFT)) step.x -= 1;
  if (Input::GetKey(SDLK_RIGHT)) step.x += 1;
  if (Input::GetKey(SDLK_UP)) step.y += 1;
  if (Input::GetKey(SDLK_DOWN)) step.y -= 1;
  const bool arrow_down = Input::GetKeyDown(SDLK_LEFT) || Input::GetKeyDown(SDLK_RIGHT) ||
                          Input::GetKeyDown(SDLK_UP) || Input::GetKeyDown(SDLK_DOWN);
  if (!shown_) {
    if (!arrow_down && !Input::GetKeyDown(SDLK_TAB)) return;
    // It appears where the mouse was last, else in the middle of the screen, and does not move yet.
    pos_ = hover_known_ ? last_hover_
                        : Vector2(Renderer::logicalWidth() / 2.0f, Renderer::logicalHeight() / 2.0f);
    Show(layer);
    step = {};
  }
  const float w = static_cast<float>(Renderer::logicalWidth()), h = static_cast<float>(Renderer::logicalHeight());
  pos_.x = std::clamp(pos_.x + step.x * SPEED * (Shift() ? FAST : 1) * Time::unscaledDeltaTime, 0.0f, w - 1);
  pos_.y = std::clamp(pos_.y + step.y * SPEED * (Shift() ? FAST : 1) * Time::unscaledDeltaTime, 0.0f, h - 1);
  if (Input::GetKeyDown(SDLK_TAB)) Jump(!Shift());

  // The finger itself.
  const bool enter = EnterHeld();
  if (enter && !pressing_) {
    Input::InjectPointerDown(pos_);
    pressing_ = true;
  } else if (pressing_ && enter) {
    Input::InjectPointerMove(pos_);
  } else if (pressing_) {
    Input::InjectPointerUp(pos_);
    pressing_ = false;
  }
  injected_at_ = pos_;  // where our finger leaves the mouse's pointer is not the real mouse moving
  if (!ring_) Show(layer);
  PlaceRing();
}

void KeyCursor::Jump(bool forward) {
  const std::vector<Vector2> buttons = PressableButtons();
  if (buttons.empty()) return;
  if (forward) {
    auto next = std::find_if(buttons.begin(), buttons.end(), [&](Vector2 b) { return ReadsBefore(pos_, b); });
    pos_ = next == buttons.end() ? buttons.front() : *next;
  } else {
    auto prev = std::find_if(buttons.rbegin(), buttons.rend(), [&](Vector2 b) { return ReadsBefore(b, pos_); });
    pos_ = prev == buttons.rend() ? buttons.back() : *prev;
  }
}

void KeyCursor::Show(Transform* layer) {
  shown_ = true;
  if (ring_ || !layer) return;
  GameObject* ring = GameObject::Create("KeyCursor", layer, true);
  ring->rectTransform()->SetSize(RADIUS * 2, RADIUS * 2);
  // Drawn over every screen, those over the play screen too (the advert's consent and video).
  auto* canvas = ring->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = SORTING_ORDER;
  // A light ring over a wider dark one, so it shows on pale and dark screens alike.
  LineChart::Series circle;
  for (int i = 0; i <= 32; ++i) {
    const float a = static_cast<float>(i) / 32 * 6.2831853f;
    circle.points.push_back({std::cos(a), std::sin(a)});
  }
  circle.min_y = -1;
  const struct {
    Color color;
    float width;
  } strokes[] = {{{0.1f, 0.1f, 0.15f, 0.85f}, 12}, {{1, 0.95f, 0.6f, 1}, 6}};
  for (const auto& stroke : strokes) {
    GameObject* line = GameObject::Create("Stroke", ring->transform(), true);
    line->rectTransform()->SetSize(RADIUS * 2, RADIUS * 2);
    auto* chart = line->AddComponent<LineChart>();
    chart->gridColor = {0, 0, 0, 0};
    chart->lineWidth = stroke.width;
    chart->SetXRange(-1, 1);
    circle.color = stroke.color;
    chart->SetSeries(0, circle);
  }
  ring_ = ring;
}

void KeyCursor::Hide() {
  shown_ = false;
  if (pressing_) {
    Input::InjectPointerUp(pos_);
    pressing_ = false;
  }
  if (GameObject* ring = ring_.get()) ring->SetActive(false);
}

void KeyCursor::PlaceRing() {
  GameObject* ring = ring_.get();
  if (!ring) return;
  ring->SetActive(true);
  ring->transform()->SetAsLastSibling();
  ring->transform()->SetPosition(Camera::ScreenToWorldPoint({pos_.x, pos_.y, 0}));
}
