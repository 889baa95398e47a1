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
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/WidgetRef.h"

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

  // Whether a script's widget must be in every layout that has the script, or only in some.
  enum class Need { Required, Optional };
  // One row of a script's link table, checked by LinkAll: the layout key and what the script needs there
  // (`type` is a readable name: "object", "transform", "Text", "Button"). `value` rows are settings the
  // script reads itself (numbers, names); they are listed so that the layout may carry them.
  struct LinkRow {
    const char* key;
    Need need;
    bool value;
    bool list;
    std::string type;
  };
  // Checks a component's layout properties against its script's table and links each named node: a
  // required key that is absent, a node that is not there or lacks what the row needs, and a key the
  // table does not know are each one error line naming the layout file, the node, the script and the key.
  // `resize` is told how many nodes a list row names; `apply` links one node and says false when the
  // node lacks what the row needs. Both outlive the build (the links resolve when the tree is whole).
  static void LinkAll(GameObject* from, const nlohmann::json& props, const char* script,
                      const std::vector<LinkRow>& rows, std::function<void(std::size_t row, std::size_t count)> resize,
                      std::function<bool(std::size_t row, std::size_t index, GameObject* node)> apply);
};

// What a script member can be linked to, read from its type: a Ref or WidgetRef to an object, a
// transform, a UI rectangle or a component, or a list of those.
template <class M>
struct LinkSlot;
template <>
struct LinkSlot<Ref<GameObject>> {
  static std::string Type() { return "object"; }
  static bool Set(Ref<GameObject>& m, GameObject* g) {
    m = Ref<GameObject>(g);
    return true;
  }
};
template <>
struct LinkSlot<Ref<Transform>> {
  static std::string Type() { return "transform"; }
  static bool Set(Ref<Transform>& m, GameObject* g) {
    m = Ref<Transform>(g->transform());
    return true;
  }
};
template <>
struct LinkSlot<Ref<RectTransform>> {
  static std::string Type() { return "RectTransform"; }
  static bool Set(Ref<RectTransform>& m, GameObject* g) {
    m = Ref<RectTransform>(g->rectTransform());
    return static_cast<bool>(m);
  }
};
template <class T>
struct LinkSlot<Ref<T>> {
  static std::string Type() { return ComponentRegistry::NameOf(typeid(T)); }
  static bool Set(Ref<T>& m, GameObject* g) {
    m = Ref<T>(g->GetComponent<T>());
    return static_cast<bool>(m);
  }
};
template <class T>
struct LinkSlot<WidgetRef<T>> {
  static std::string Type() {
    if constexpr (std::is_same_v<T, Transform>) return "transform";
    else if constexpr (std::is_same_v<T, RectTransform>) return "RectTransform";
    else return ComponentRegistry::NameOf(typeid(T));
  }
  static bool Set(WidgetRef<T>& m, GameObject* g) {
    T* part = nullptr;
    if constexpr (std::is_same_v<T, Transform>) part = g->transform();
    else if constexpr (std::is_same_v<T, RectTransform>) part = g->rectTransform();
    else part = g->GetComponent<T>();
    m.Set(part);
    return part != nullptr;
  }
};
template <class E>
struct LinkSlot<std::vector<E>> {
  static std::string Type() { return "list of " + LinkSlot<E>::Type(); }
  static bool Set(E& m, GameObject* g) { return LinkSlot<E>::Set(m, g); }
};

// A script's link table: every widget name it links, in one place, and Bind() links from it.
//   static const LinkTable<ScriptLogin> links("ScriptLogin", {
//       {"text_title", &ScriptLogin::text_title},
//       {"script_tutorial", &TimeManager::script_tutorial, Templates::Need::Optional},
//       LinkTable<ScriptLogin>::Value("view_count")});
//   links.Bind(*this, props);
template <class S>
class LinkTable {
 public:
  struct Row {
    Templates::LinkRow info;
    std::function<bool(S&, std::size_t, GameObject*)> set;
    std::function<void(S&, std::size_t)> resize;

    template <class M>
    Row(const char* key, M S::*member, Templates::Need need = Templates::Need::Required)
        : info{key, need, false, false, LinkSlot<M>::Type()} {
      set = [member](S& s, std::size_t i, GameObject* g) {
        if constexpr (IsList<M>::value) return i < (s.*member).size() && LinkSlot<M>::Set((s.*member)[i], g);
        else return LinkSlot<M>::Set(s.*member, g);
      };
      if constexpr (IsList<M>::value) {
        info.list = true;
        resize = [member](S& s, std::size_t n) { (s.*member).resize(n); };
      }
    }
    explicit Row(Templates::LinkRow value) : info(std::move(value)) {}
  };
  // A setting the script reads itself from the same properties.
  static Row Value(const char* key) { return Row(Templates::LinkRow{key, Templates::Need::Optional, true, false, "value"}); }
  // The rows of a piece the script holds as a member (a piece with its own table), under the piece's keys:
  //   t.Add(LinkTable<ScriptSkill>::Part(&ScriptSkill::level_buttons, LevelButtons::Links()));
  template <class P>
  static std::vector<Row> Part(P S::*part, const LinkTable<P>& table) {
    std::vector<Row> rows;
    for (const auto& sub : table.rows_) {
      Row r(sub.info);
      if (sub.set) r.set = [part, set = sub.set](S& s, std::size_t i, GameObject* g) { return set(s.*part, i, g); };
      if (sub.resize) r.resize = [part, resize = sub.resize](S& s, std::size_t n) { resize(s.*part, n); };
      rows.push_back(std::move(r));
    }
    return rows;
  }

  LinkTable(const char* script, std::vector<Row> rows) : script_(script) { Add(std::move(rows)); }
  // More rows, for a script whose table is kept in groups (one per part of the screen).
  LinkTable& Add(std::vector<Row> rows) {
    for (Row& r : rows) {
      info_.push_back(r.info);
      rows_.push_back(std::move(r));
    }
    return *this;
  }
  // `self` must stay where it is until the layout is built (it is the component being made).
  void Bind(S& self, const nlohmann::json& props) const {
    S* s = &self;
    const LinkTable* t = this;  // tables are static
    Templates::LinkAll(
        self.gameObject(), props, script_, info_,
        [s, t](std::size_t row, std::size_t n) {
          if (t->rows_[row].resize) t->rows_[row].resize(*s, n);
        },
        [s, t](std::size_t row, std::size_t i, GameObject* g) { return t->rows_[row].set(*s, i, g); });
  }
  const std::vector<Templates::LinkRow>& rows() const { return info_; }

 private:
  template <class>
  friend class LinkTable;
  template <class M>
  struct IsList : std::false_type {};
  template <class E>
  struct IsList<std::vector<E>> : std::true_type {};

  const char* script_;
  std::vector<Row> rows_;
  std::vector<Templates::LinkRow> info_;
};
