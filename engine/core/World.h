// Owns every live object and runs the frame's component passes: Awake/Start, Update, routines,
// LateUpdate and the end-of-frame destruction. Objects made or destroyed during a pass take effect at a
// safe point, never while the pass walks its list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GameObject;
class Component;

class World {
 public:
  static void Register(std::unique_ptr<GameObject> obj);
  static void RegisterComponent(Component* c);
  static void RunUpdate();      // Start for new components, then Update
  static void RunLateUpdate();  // LateUpdate, then the late hooks
  // Runs after every LateUpdate of the frame (once per function, in the order added); kept through Clear.
  static void AddLateUpdateHook(void (*fn)());
  static void EndOfFrame();     // timed and pending destruction
  static void ScheduleDestroy(GameObject* obj, float delay);
  static void ScheduleDestroy(Component* c);
  // Destroys every object at once (tests, shutdown).
  static void Clear();
  // Destroys every root object of the given scene that does not survive scene switches.
  static void UnloadScene(int scene);

  static int activeScene;
  static std::size_t ObjectCount();
  static const std::vector<GameObject*>& Roots();  // current root objects, in creation order
  static void ForEachObject(const std::function<void(GameObject*)>& fn);
  static void DestroyNow(GameObject* obj);

  // Hooks for other engine parts (tweens, physics) to hear of destroyed objects.
  static void AddFrameHook(std::function<void()> fn);
  static void RunFrameHooks();

  static void OnRootsChanged(GameObject* obj, bool is_root);
  // A component's OnEnable or OnDisable is about to run: it joins or leaves the frame's passes.
  static void OnComponentEnabled(Component* c);
  static void OnComponentDisabled(Component* c);
  // Bumped whenever a parent or a component list changes, so a cache of what lies above an object can
  // tell it is stale.
  static std::uint64_t structureVersion();
  static void BumpStructure();
  static std::uint64_t NextId();

 private:
  static bool ActiveAndEnabled(const Component* c);
  static void DestroyComponent(Component* c);
  static void CompactComponents();
};
