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
class RenderNode;  // engine/render/RenderNode.h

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

  // The component as the renderer's common base, or nullptr: the renderer and the pointer's raycast
  // look at every component of every object they pass, and a field read is far cheaper than a cast.
  RenderNode* renderNode() const { return render_node_; }

  // Name of the concrete class (used by the UI dump and log lines).
  virtual std::string TypeName() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base Update and LateUpdate do nothing; the first call tells the World the class has none, and
  // it stops calling them.
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerStay2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  // The object's transform (or an ancestor's) changed size: layout groups and widgets may respond.
  virtual void OnRectTransformDimensionsChange() {}

 protected:
  // For caches of what lies above an object (a widget's CanvasGroups): a component that keeps such a
  // cache sets the first flag, one that such a cache looks for sets the second. The World's structure
  // version moves when either kind is added, destroyed, or moved to another parent.
  bool watches_ancestors_ = false;
  bool watched_by_descendants_ = false;
  // Set by RenderNode's constructor.
  RenderNode* render_node_ = nullptr;

 private:
  friend class GameObject;
  friend class Transform;
  friend class World;
  // OnEnable is about to run (true) or OnDisable (false): the World's update list follows.
  void MarkEnabled(bool on);
  GameObject* game_object_ = nullptr;
  std::shared_ptr<char> alive_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_called_ = false;  // OnEnable ran and OnDisable has not since
  bool destroy_pending_ = false;
  bool no_update_ = false;       // the class keeps the base Update
  bool no_late_update_ = false;  // the class keeps the base LateUpdate
  std::size_t world_index_ = static_cast<std::size_t>(-1);
};
