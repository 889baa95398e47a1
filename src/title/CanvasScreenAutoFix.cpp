#include "title/CanvasScreenAutoFix.h"

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"

float CanvasScreenAutoFix::MatchFor(float w, float h) { return h > 0 && w / h < PORTRAIT ? 0.0f : 1.0f; }

void CanvasScreenAutoFix::Awake() { Fit(); }

void CanvasScreenAutoFix::Update() {
  // A window may change shape (or the safe area move) while the game runs; nothing to do while it keeps it.
  Canvas* canvas = gameObject()->GetComponent<Canvas>();
  const Vector2 area = canvas ? canvas->screenAreaPixels() : Vector2{};
  if (Screen::width() != fitted_w_ || Screen::height() != fitted_h_ || area != fitted_area_) {
    Fit();
    fitted_area_ = canvas ? canvas->screenAreaPixels() : Vector2{};
  }
}

void CanvasScreenAutoFix::Fit() {
  fitted_w_ = Screen::width();
  fitted_h_ = Screen::height();
  Canvas* canvas = gameObject()->GetComponent<Canvas>();
  if (!canvas) return;
  // A canvas kept to the safe area fits that part as its screen.
  const bool whole = canvas->screenAreaMin() == Vector2{0, 0} && canvas->screenAreaMax() == Vector2{1, 1};
  const Vector2 area = whole ? Vector2{fitted_w_, fitted_h_} : canvas->screenAreaPixels();
  canvas->matchWidthOrHeight = MatchFor(area.x, area.y);
  // A whole-screen canvas's height in its own pixels sets the camera's view height in world units.
  const float scale = canvas->scaleFactor();
  if (whole && scale > 0 && fitted_h_ > 0) Camera::orthographicSize = fitted_h_ / scale / CANVAS_PIXELS_PER_UNIT / 2;
  canvas->FitToScreen();
}
