// Base of everything attached to a GameObject: lifecycle hooks, trigger hooks, routines.
// The World calls the hooks; a component never outlives its object.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Routine.h"

class GameObject;
class Transform;
class RectTransform;
class Collider2D;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return game_object_; }
  Transform* transform() const;
  RectTransform* rectTransform() const;

  // A disabled component gets no Update; its routines keep running (as they do on a disabled behaviour).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  std::weak_ptr<void> token() const { return alive_; }
  bool destroyed() const { return !alive_; }

  // Routines started here end when this component or its object is destroyed or deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

  // Copies this component onto another object (used by Instantiate of a live object). Components that
  // cannot be copied return nullptr and are skipped.
  virtual Component* CloneTo(GameObject* target) const { return nullptr; }

  // Name of the concrete class (used by the UI dump and log lines).
  virtual std::string TypeName() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerStay2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  // The object's transform (or an ancestor's) changed size: layout groups and widgets may respond.
  virtual void OnRectTransformDimensionsChange() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* game_object_ = nullptr;
  std::shared_ptr<char> alive_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_called_ = false;  // OnEnable ran and OnDisable has not since
  bool destroy_pending_ = false;
  std::size_t world_index_ = static_cast<std::size_t>(-1);
};
