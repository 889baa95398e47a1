// Builds widget trees from layout files: assets/layouts/<name>.json, parsed once and kept. A node names
// its object, places it (a UI rectangle or a plain transform), lists its components by registered type
// with their properties, and its children; a node may instead stand for another layout ("template").
// References between nodes ("content": "Viewport/Content") are resolved once the whole tree exists, and
// only then does the tree wake up (Awake, OnEnable), so scripts find their widgets in place.
// A broken file or node gives one error line naming the file and the node, never a crash.
// The format is described in engine/ui/README.md.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

class GameObject;
class Transform;

class Templates {
 public:
  // Builds the layout under `parent` (not keeping a world position); returns its root (the first root
  // when the file holds a list), or nullptr when the file is missing or unreadable.
  static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
  // Builds a layout as root objects of the active scene; the file holds one node or a list of them.
  static bool LoadScene(const std::string& name);
  // Builds from data in hand; `source` names it in error lines.
  static GameObject* InstantiateJson(const nlohmann::json& data, Transform* parent, const std::string& source);

  static bool Exists(const std::string& name);
  static std::string PathOf(const std::string& name);  // the file a layout name stands for
  // Forgets parsed files (tests that rewrite them).
  static void ClearCache();

  // For component factories: a reference to another node, by a path relative to `from` ("Viewport/Content",
  // "../Label"; "" or "." is `from` itself; a leading "/" starts at the root of the layout file). While a
  // layout is being built it is resolved when the tree is complete; otherwise at once. A missing node is
  // logged (file and node) and `apply` is not called.
  static void Link(GameObject* from, const std::string& path, std::function<void(GameObject*)> apply);
  // The same for a property: does nothing when `key` is absent; a value that is not a text is logged.
  static void Link(GameObject* from, const nlohmann::json& props, const char* key, std::function<void(GameObject*)> apply);
  // Finds a node by such a path at once (nullptr if none).
  static GameObject* Resolve(GameObject* from, const std::string& path, GameObject* layout_root = nullptr);

  // "layout \"Status\" (…/Status.json), node \"Canvas/Status/Panel\"" for the node being built, for
  // factories' own error lines; empty outside a build.
  static std::string Context(GameObject* node);

  // Links a property to a component of the named node: `out` holds it once the tree is complete. A node
  // without that component is an error of the layout, logged with `owner` (what the script is) and the key.
  template <class T>
  static void LinkComponent(GameObject* from, const nlohmann::json& props, const char* key, Ref<T>& out,
                            const char* owner) {
    Link(from, props, key, [&out, key, owner](GameObject* g) {
      out = g->GetComponent<T>();
      if (!out) Log::Error(std::string(owner) + ": \"" + key + "\" has no " + typeid(T).name());
    });
  }
};
