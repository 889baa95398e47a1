// Turns the frame's pointers into widget events. Each pointer's screen point is tested front to back
// against every drawn raycast target (canvases by sortingOrder, nested canvases by their own, within a
// canvas the last-drawn widget first); the hit's nearest handler gets down, up, click, enter, exit and
// drag events. A pointer that hits no widget falls through to the field: IsPointerOverGameObject() is
// false and the game reads Input itself.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"

class Graphic;

class EventSystem {
 public:
  // Once a frame, after Input has its events and before the components' Update.
  static void Process();
  // Forgets pressed, dragged and hovered objects and the selection (tests, scene switches).
  static void Reset();

  // Whether the primary pointer (else the hovering mouse) is over a raycast target this frame.
  static bool IsPointerOverGameObject();
  static bool IsPointerOverGameObject(int finger_id);

  // The front-most raycast target at a screen point, or nullptr.
  static GameObject* RaycastScreenPoint(Vector2 screen);
  // Every raycast target at a screen point, front to back.
  static void RaycastAll(Vector2 screen, std::vector<Graphic*>& out);

  // How far (logical pixels) a pointer must move before a drag begins and a click is off.
  static float pixelDragThreshold;

  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* obj);

  // The nearest object from `obj` up through its parents with an active component implementing H.
  template <class H>
  static GameObject* GetEventHandler(GameObject* obj) {
    for (GameObject* g = obj; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
      if (HasHandler<H>(g)) return g;
    return nullptr;
  }
  template <class H>
  static bool HasHandler(GameObject* obj) {
    for (auto& c : obj->components())
      if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }
  // Calls fn on every active component of obj implementing H; true if there was one.
  template <class H>
  static bool Execute(GameObject* obj, const std::function<void(H*)>& fn) {
    if (!obj || obj->destroyed()) return false;
    std::vector<Component*> targets;
    for (auto& c : obj->components())
      if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.push_back(c.get());
    for (Component* c : targets)
      if (!c->destroyed() && c->isActiveAndEnabled()) fn(dynamic_cast<H*>(c));
    return !targets.empty();
  }
  // Executes on the nearest handler above `obj`; returns the object that handled it.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* obj, const std::function<void(H*)>& fn) {
    GameObject* target = GetEventHandler<H>(obj);
    if (target) Execute<H>(target, fn);
    return target;
  }
};
