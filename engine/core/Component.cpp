/*
 * Keeps a component's enabled flag, the World's update list and its OnEnable and OnDisable hooks
 * in step. enable_called_ remembers which hook ran last, so the two alternate however the flag and
 * the object's activity change. MarkEnabled runs before the hook, so a hook that toggles the
 * component again sees the new state.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

Component::Component() : alive_(std::make_shared<char>(1)) {}
Component::~Component() = default;

Transform* Component::transform() const { return game_object_ ? game_object_->transform() : nullptr; }
RectTransform* Component::rectTransform() const { return game_object_ ? game_object_->rectTransform() : nullptr; }

void Component::MarkEnabled(bool on) {
  enable_called_ = on;
  if (game_object_) game_object_->transform()->TouchLayout();
  if (on) World::OnComponentEnabled(this);
  else World::OnComponentDisabled(this);
}

// An override that calls this base version sets the flag too, and so loses its updates.
void Component::Update() { no_update_ = true; }
void Component::LateUpdate() { no_late_update_ = true; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && alive_ && game_object_ && game_object_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (game_object_) game_object_->transform()->TouchLayout();
  // On an inactive object only the flag changes; ActivateComponents reads it when the object
  // becomes active.
  if (!game_object_ || !game_object_->activeInHierarchy() || !alive_) return;
  if (on && !enable_called_) {
    MarkEnabled(true);
    OnEnable();
  } else if (!on && enable_called_) {
    MarkEnabled(false);
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // A disabled component may still start routines; only an inactive or missing object refuses,
  // with an empty handle.
  if (!isActiveAndEnabled() && !(game_object_ && game_object_->activeInHierarchy())) return {};
  return RoutineRunner::Start(this, std::move(routine));
}
void Component::StopCoroutine(const RoutineHandle& handle) { const_cast<RoutineHandle&>(handle).Stop(); }
void Component::StopAllCoroutines() { RoutineRunner::StopAll(this); }

std::string Component::TypeName() const {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string r = status == 0 && name ? name : typeid(*this).name();
  std::free(name);
  return r;
}
