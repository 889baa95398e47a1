/*
 * Turns layout JSON into a live object tree. Each public build call ends in Build, which puts a
 * BuildState on its stack, points Current() at it and lets BuildNode, BuildTemplateNode and
 * ApplyNode recurse through the nodes. Component factories run in the middle of that recursion, so
 * the references they ask for through Link or LinkAll are queued in the state instead of being
 * looked up at once. When every root is built, Build applies the queue and then wakes the roots;
 * that order lets a script find its widgets in place. Parsed files are shared between builds
 * through Cache().
 */
#include "engine/ui/Templates.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/LayoutProps.h"

using nlohmann::json;

namespace {
// Everything needed to finish a reference after the recursion has unwound. The frames are gone by
// then, so the layout root and the error context are stored here rather than looked up.
struct PendingLink {
  Ref<GameObject> from;
  Ref<GameObject> layout_root;
  std::string path;
  std::function<void(GameObject*)> apply;
  std::string file;  // context for the error line
  std::string what;  // who asked, for the error line ("PlayManager \"text_floor\"")
};

// One open layout file. `root` stays null until the file's first object exists; LinkFor passes
// over such frames when it looks for the start of a "/" path.
struct Frame {
  std::string name;  // layout name (or the source label)
  std::string file;
  Ref<GameObject> root;  // root of this layout file's tree once made
};

// State of one Build call. Frames come and go as templates open and close, while the links gather
// until all roots are made.
struct BuildState {
  std::vector<Frame> frames;  // nested templates being built, outermost first
  std::vector<PendingLink> links;
  int depth = 0;
  bool root_active = true;  // what the outermost node asks for, applied once the tree is whole
};

// Parsed documents by layout name. They are shared pointers, so a caller still walking one keeps
// it alive even if ClearCache runs meanwhile.
std::unordered_map<std::string, std::shared_ptr<const json>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const json>> c;
  return c;
}

// The build in progress, or null outside one; returned by reference so that Build can swap it. It
// is one plain static, so builds must not run on two threads at once.
BuildState*& Current() {
  static BuildState* b = nullptr;
  return b;
}

std::string Where(const Frame& f) { return "layout \"" + f.name + "\" (" + f.file + ")"; }

// A node not made yet: its parent's path and its own name.
std::string NodeLabel(Transform* parent, const json& node) {
  std::string name = "?";
  if (node.is_object() && node.contains("name") && node["name"].is_string()) name = node["name"].get<std::string>();
  return parent ? parent->gameObject()->Path() + "/" + name : name;
}

// Names the innermost open frame as the file. BuildTemplateNode reports problems with a template
// reference before pushing the new frame, so the line points at the layout that holds the
// reference.
void NodeError(const std::string& node, const std::string& what) {
  BuildState* b = Current();
  const std::string where = b && !b->frames.empty() ? Where(b->frames.back()) : std::string("layout");
  Log::Error(where + ", node \"" + node + "\": " + what);
}

// Reads and parses a layout file once; on failure `error` says why (with the file's path).
std::shared_ptr<const json> Load(const std::string& name, std::string& error) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const std::string path = Templates::PathOf(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "layout \"" + name + "\" (" + path + "): file not found";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    // The last two arguments make bad input throw, which the catch below turns into `error`, and
    // let the file contain comments.
    auto doc = std::make_shared<const json>(json::parse(ss.str(), nullptr, true, true));
    // Only a successful parse is kept, so a file that failed is read again on the next request.
    cache[name] = doc;
    return doc;
  } catch (const json::exception& e) {
    error = "layout \"" + name + "\" (" + path + "): bad JSON: " + e.what();
    return nullptr;
  }
}

// Load leaves the logging to its caller because BuildTemplateNode adds the node to the message;
// the entry points have no node and log it as it is.
std::shared_ptr<const json> LoadOrLog(const std::string& name) {
  std::string error;
  auto doc = Load(name, error);
  if (!doc) Log::Error(error);
  return doc;
}

// The order of the tests decides: an own "rect" wins, then "transform" forces a plain object even
// under a UI parent, then the parent's kind is inherited. A Canvas component makes a rectangle
// where nothing above settled it.
bool IsRectNode(const json& node, Transform* parent) {
  if (node.contains("rect")) return true;
  if (node.contains("transform") && !node.contains("rect")) return false;
  if (parent && parent->AsRect()) return true;
  if (auto it = node.find("components"); it != node.end() && it->is_array())
    for (auto& c : *it)
      if (c.is_object() && c.value("type", "") == "Canvas") return true;
  return false;
}

void ApplyRect(GameObject* obj, const json& r) {
  RectTransform* rt = obj->rectTransform();
  if (!rt) throw std::runtime_error("\"rect\" on an object without a UI rectangle (its template made a plain one)");
  if (!r.is_object()) throw std::runtime_error("\"rect\" must be an object");
  // "anchor" is shorthand that puts both corners on one point. It goes first, so anchorMin or
  // anchorMax in the same node can still move one corner; a key that is absent keeps the current
  // value.
  if (r.contains("anchor")) {
    const Vector2 a = LayoutProps::ParseVec2(r["anchor"], "rect.anchor");
    rt->SetAnchors(a, a);
  }
  rt->SetAnchors(LayoutProps::Vec2(r, "anchorMin", rt->anchorMin()), LayoutProps::Vec2(r, "anchorMax", rt->anchorMax()));
  rt->SetPivot(LayoutProps::Vec2(r, "pivot", rt->pivot()));
  rt->SetSizeDelta(LayoutProps::Vec2(r, "sizeDelta", rt->sizeDelta()));
  if (r.contains("anchoredPosition")) {
    // An optional third number is the depth. Its default is the present z, so a two-number
    // position leaves depth alone.
    const Vector3 p = LayoutProps::Vec3(r, "anchoredPosition", {0, 0, rt->localPosition().z});
    rt->SetAnchoredPosition({p.x, p.y});
    if (p.z != rt->localPosition().z) {
      // Read back after SetAnchoredPosition so that x and y already hold the new place and only z
      // changes.
      Vector3 lp = rt->localPosition();
      lp.z = p.z;
      rt->SetLocalPosition(lp);
    }
  }
  // Edge insets, as for a stretched rectangle: offsetMin = (left, bottom), offsetMax = (-right, -top).
  if (r.contains("offsetMin") || r.contains("offsetMax")) {
    // Works from the pivot, size and position set above, so it must come last. With pivot (0.5,
    // 0.5), sizeDelta (100, 40) and anchoredPosition (10, 0) the edges are (-40, -20) and (60,
    // 20). Giving only offsetMin (0, 0) keeps the far edge: the size becomes (60, 20) and the
    // position (30, 10).
    const Vector2 pv = rt->pivot();
    const Vector2 sd = rt->sizeDelta(), ap = rt->anchoredPosition();
    const Vector2 cur_min{ap.x - sd.x * pv.x, ap.y - sd.y * pv.y};
    const Vector2 cur_max{cur_min.x + sd.x, cur_min.y + sd.y};
    const Vector2 mn = LayoutProps::Vec2(r, "offsetMin", cur_min);
    const Vector2 mx = LayoutProps::Vec2(r, "offsetMax", cur_max);
    const Vector2 size = mx - mn;
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({mn.x + size.x * pv.x, mn.y + size.y * pv.y});
  }
}

void ApplyTransform(GameObject* obj, const json& t) {
  if (!t.is_object()) throw std::runtime_error("\"transform\" must be an object");
  Transform* tr = obj->transform();
  if (t.contains("position")) tr->SetLocalPosition(LayoutProps::Vec3(t, "position", {0, 0, 0}));
  if (auto it = t.find("rotation"); it != t.end()) {
    // A single number turns the object about z, the usual case for flat content; a vector gives
    // all three angles.
    if (it->is_number()) tr->SetLocalEulerAngles({0, 0, it->get<float>()});
    else tr->SetLocalEulerAngles(LayoutProps::Vec3(t, "rotation", {0, 0, 0}));
  }
  if (auto it = t.find("scale"); it != t.end()) {
    if (it->is_number()) {
      // A single number scales x and y and sets z to 1.
      const float s = it->get<float>();
      tr->SetLocalScale({s, s, 1});
    } else {
      tr->SetLocalScale(LayoutProps::Vec3(t, "scale", {1, 1, 1}));
    }
  }
}

// Declared early because the functions call each other: BuildNode reaches ApplyNode directly or
// through BuildTemplateNode, and both lead back here for children and template roots.
GameObject* BuildNode(const json& node, Transform* parent, bool outermost);

// Applies what a node says about an object it made or a template made for it.
void ApplyNode(GameObject* obj, const json& node) {
  // Turns an exception from one section into an error line, so a bad "rect" does not stop the
  // components and children. Values set before the throw stay set.
  auto guard = [&](const char* what, auto fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      NodeError(obj->Path(), std::string(what) + ": " + e.what());
    }
  };
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string()) obj->tag = it->get<std::string>();
    else NodeError(obj->Path(), "\"tag\" must be a text");
  }
  if (node.contains("rect")) guard("rect", [&] { ApplyRect(obj, node["rect"]); });
  if (node.contains("transform")) guard("transform", [&] { ApplyTransform(obj, node["transform"]); });

  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) {
      NodeError(obj->Path(), "\"components\" must be a list");
    } else {
      // Components are made in list order, after the placement and before this node's "children".
      // A factory therefore cannot count on finding those children and has to go through Link.
      for (const json& c : *it) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          NodeError(obj->Path(), "a component needs a \"type\" text");
          continue;
        }
        const std::string type = c["type"].get<std::string>();
        if (!ComponentRegistry::Has(type)) {
          NodeError(obj->Path(), "unknown component type \"" + type + "\"");
          continue;
        }
        // A factory that throws costs only its own component; the loop goes on with the next.
        try {
          ComponentRegistry::Create(type, obj, c);
        } catch (const std::exception& e) {
          NodeError(obj->Path(), "component " + type + ": " + e.what());
        }
      }
    }
  }
  // On a node that uses a template these come after the children the template made. A child that
  // fails returns null and is skipped, and its siblings are still built.
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) NodeError(obj->Path(), "\"children\" must be a list");
    else
      for (const json& ch : *it) BuildNode(ch, obj->transform(), false);
  }
}

// Builds the named layout's root in place of this node, then applies this node's own keys on top:
// name, placement, additional components and children, and "active".
GameObject* BuildTemplateNode(const json& node, Transform* parent, bool outermost) {
  BuildState* b = Current();
  const json& tv = node["template"];
  if (!tv.is_string()) {
    NodeError(NodeLabel(parent, node), "\"template\" must be a layout name");
    return nullptr;
  }
  const std::string name = tv.get<std::string>();
  // Only the layouts still open are compared, so a template may appear many times side by side but
  // not inside itself, directly or through another layout.
  for (const Frame& f : b->frames)
    if (f.name == name) {
      NodeError(NodeLabel(parent, node), "layout \"" + name + "\" contains itself");
      return nullptr;
    }
  std::string error;
  auto doc = Load(name, error);
  if (!doc) {
    NodeError(NodeLabel(parent, node), "template " + error);
    return nullptr;
  }
  const json* root = doc.get();
  // A template stands for one object, so only the first node of a list is used.
  if (root->is_array()) {
    if (root->empty()) {
      NodeError(NodeLabel(parent, node), "template \"" + name + "\" is empty");
      return nullptr;
    }
    root = &(*root)[0];
  }
  // The frame is open only while the template's own nodes are built. It is popped before ApplyNode
  // below, so links and errors from this node's keys belong to the layout that contains it.
  b->frames.push_back({name, Templates::PathOf(name), nullptr});
  GameObject* obj = BuildNode(*root, parent, outermost);
  b->frames.pop_back();
  if (!obj) return nullptr;
  // The node's own words override the template's.
  if (auto it = node.find("name"); it != node.end() && it->is_string()) obj->name = it->get<std::string>();
  // Links written on this node resolve "/" against the layout the node is written in.
  if (!b->frames.empty() && !b->frames.back().root) b->frames.back().root = obj;
  ApplyNode(obj, node);
  // Comes after the template's own "active" and so replaces it; without a boolean here the
  // template's choice stands.
  if (auto it = node.find("active"); it != node.end() && it->is_boolean()) {
    if (outermost) b->root_active = it->get<bool>();
    else obj->SetActive(it->get<bool>());
  }
  return obj;
}

// `outermost`: the root of the whole build, kept inactive until the tree is complete.
GameObject* BuildNode(const json& node, Transform* parent, bool outermost) {
  BuildState* b = Current();
  if (!node.is_object()) {
    NodeError(parent ? parent->gameObject()->Path() + "/?" : "?", "a node must be an object");
    return nullptr;
  }
  // Counts nested BuildNode calls, not tree levels: a template node takes two, one for itself and
  // one for the template's root. Each way out has to undo the increment, or later siblings would
  // reach the limit early.
  if (++b->depth > 64) {
    --b->depth;
    NodeError(NodeLabel(parent, node), "layout nests too deeply");
    return nullptr;
  }
  GameObject* obj = nullptr;
  if (node.contains("template")) {
    obj = BuildTemplateNode(node, parent, outermost);
  } else {
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
      if (it->is_string()) name = it->get<std::string>();
      else NodeError(parent ? parent->gameObject()->Path() + "/?" : "?", "\"name\" must be a text");
    }
    obj = GameObject::Create(name, parent, IsRectNode(node, parent));
    if (outermost) obj->SetActive(false);  // nothing wakes before the tree is whole
    // The first object made in a frame becomes its root. This must happen before ApplyNode,
    // because links queued there record the root at that moment.
    if (!b->frames.empty() && !b->frames.back().root) b->frames.back().root = obj;
    ApplyNode(obj, node);
    // For the outermost object the wish is only noted; Build acts on it after the links are
    // applied.
    if (outermost) b->root_active = true;
    if (auto it = node.find("active"); it != node.end()) {
      if (!it->is_boolean()) NodeError(obj->Path(), "\"active\" must be true or false");
      else if (outermost) b->root_active = it->get<bool>();
      else obj->SetActive(it->get<bool>());
    }
  }
  --b->depth;
  return obj;
}

// Builds each node of `nodes` as a root under `parent`, resolves the links, then wakes the roots.
// A layout built while another is being built (a factory making one) is complete on its own.
std::vector<GameObject*> Build(const std::vector<const json*>& nodes, Transform* parent, const std::string& name,
                               const std::string& file) {
  // A nested build gets its own state, so its links resolve and its roots wake before it returns
  // to the factory that started it.
  BuildState state;
  BuildState* outer = Current();
  Current() = &state;
  std::vector<GameObject*> roots;
  std::vector<bool> wake;
  for (const json* n : nodes) {
    // A new frame for each root, so in a file with several roots a leading "/" means the root the
    // link was written under, not the first one.
    state.frames.push_back({name, file, nullptr});
    state.root_active = true;
    GameObject* obj = BuildNode(*n, parent, true);
    state.frames.pop_back();
    // Both lists grow together, which keeps wake[i] matched to roots[i] when a node in between
    // fails.
    if (obj) {
      roots.push_back(obj);
      wake.push_back(state.root_active);
    }
  }
  // Restored before the links run: a Link made inside an `apply` goes to the enclosing build or
  // resolves at once, and does not grow the list being walked here.
  Current() = outer;
  for (PendingLink& l : state.links) {
    GameObject* from = l.from.get();
    // The asking object is gone, so there is nothing left to link and no error is logged.
    if (!from) continue;
    GameObject* target = Templates::Resolve(from, l.path, l.layout_root.get());
    if (!target) {
      Log::Error(l.file + ", node \"" + from->Path() + "\": " + (l.what.empty() ? "" : l.what + ": ") +
                 "no node at \"" + l.path + "\"");
      continue;
    }
    l.apply(target);
  }
  // Waking is a separate pass after all links, so a script in the first root may already use
  // widgets linked from a later one.
  for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(wake[i]);
  return roots;
}
// A file's roots: the node itself, or each node of a list.
std::vector<const json*> NodesOf(const json& doc) {
  // The pointers lead into `doc`, so the caller must hold the document until the build is done. An
  // empty list gives no nodes.
  std::vector<const json*> nodes;
  if (doc.is_array())
    for (auto& n : doc) nodes.push_back(&n);
  else
    nodes.push_back(&doc);
  return nodes;
}
}  // namespace

std::string Templates::PathOf(const std::string& name) { return Application::assetsPath() + "/layouts/" + name + ".json"; }

bool Templates::Exists(const std::string& name) {
  std::error_code ec;
  // A parsed layout counts as existing even if its file has since gone. The error code keeps a
  // failed file check from throwing; it just yields false.
  return Cache().count(name) != 0 || std::filesystem::is_regular_file(PathOf(name), ec);
}

void Templates::ClearCache() { Cache().clear(); }

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
  auto doc = LoadOrLog(name);
  if (!doc) return nullptr;
  // All roots of a list are built under `parent`, though only the first is returned.
  auto roots = Build(NodesOf(*doc), parent, name, PathOf(name));
  return roots.empty() ? nullptr : roots.front();
}

GameObject* Templates::InstantiateJson(const json& data, Transform* parent, const std::string& source) {
  auto roots = Build(NodesOf(data), parent, source, "in memory");
  return roots.empty() ? nullptr : roots.front();
}

bool Templates::LoadScene(const std::string& name) {
  auto doc = LoadOrLog(name);
  if (!doc) return false;
  Build(NodesOf(*doc), nullptr, name, PathOf(name));
  // True means that the file was read and parsed; nodes that failed have been logged but do not
  // change the result.
  return true;
}

GameObject* Templates::Resolve(GameObject* from, const std::string& path, GameObject* layout_root) {
  if (!from) return nullptr;
  Transform* cur = from->transform();
  std::string rest = path;
  if (!rest.empty() && rest[0] == '/') {
    // Without a layout root, "/" falls back to the top of the hierarchy `from` is in.
    cur = layout_root ? layout_root->transform() : from->transform()->root();
    rest.erase(0, 1);
  }
  std::stringstream ss(rest);
  std::string part;
  while (cur && std::getline(ss, part, '/')) {
    // Empty parts are skipped, so "A//B" equals "A/B", and an empty path ends at the starting
    // node.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above a root leaves `cur` null, which ends the loop and gives nullptr.
      cur = cur->parent();
      continue;
    }
    Transform* next = nullptr;
    // The first match among siblings of the same name wins. Destroyed children are passed over, so
    // a replacement with the same name is found instead.
    for (Transform* c : cur->children())
      if (c->gameObject()->name == part && !c->gameObject()->destroyed()) {
        next = c;
        break;
      }
    cur = next;
  }
  return cur ? cur->gameObject() : nullptr;
}

namespace {
void LinkFor(GameObject* from, const std::string& path, std::function<void(GameObject*)> apply, std::string what) {
  if (!from || !apply) return;
  BuildState* b = Current();
  // No build is running, so the tree is taken as it stands and the link is applied or reported
  // before returning.
  if (!b) {
    if (GameObject* target = Templates::Resolve(from, path)) apply(target);
    else
      Log::Error("node \"" + from->Path() + "\": " + (what.empty() ? "" : what + ": ") + "no node at \"" + path + "\"");
    return;
  }
  // The root of the layout file the node belongs to: the innermost frame that has made its root.
  GameObject* layout_root = nullptr;
  std::string file = "layout";
  for (auto it = b->frames.rbegin(); it != b->frames.rend(); ++it)
    if (it->root) {
      layout_root = it->root.get();
      // Written out now, because the frame will have been popped when the link is resolved.
      file = Where(*it);
      break;
    }
  b->links.push_back({from, layout_root, path, std::move(apply), file, std::move(what)});
}
}  // namespace

void Templates::Link(GameObject* from, const std::string& path, std::function<void(GameObject*)> apply) {
  LinkFor(from, path, std::move(apply), {});
}

void Templates::Link(GameObject* from, const json& props, const char* key, std::function<void(GameObject*)> apply) {
  auto it = props.find(key);
  // An explicit null counts as absent.
  if (it == props.end() || it->is_null()) return;
  // Inside a component factory this exception is caught by ApplyNode, which logs it with the node
  // and component type.
  if (!it->is_string()) throw std::runtime_error(std::string("property \"") + key + "\" must be a path to a node");
  Link(from, it->get<std::string>(), std::move(apply));
}

std::string Templates::Context(GameObject* node) {
  BuildState* b = Current();
  if (!b || b->frames.empty()) return {};
  return Where(b->frames.back()) + ", node \"" + (node ? node->Path() : std::string("?")) + "\"";
}

void Templates::LinkAll(GameObject* from, const json& props, const char* script, const std::vector<LinkRow>& rows,
                        std::function<void(std::size_t, std::size_t)> resize,
                        std::function<bool(std::size_t, std::size_t, GameObject*)> apply) {
  if (!from) return;
  // Taken while the frames are still open; the link callbacks below carry copies because they may
  // run after this function has returned.
  std::string where = Context(from);
  if (where.empty()) where = "node \"" + from->Path() + "\"";
  const std::string who = std::string(script);
  auto error = [&](const std::string& what) { Log::Error(where + ", " + who + ": " + what); };
  if (!props.is_object()) {
    error("its properties must be an object");
    return;
  }
  for (auto it = props.begin(); it != props.end(); ++it) {
    // "type" chooses the component and is not one of the script's own keys.
    if (it.key() == "type") continue;
    bool known = false;
    for (const LinkRow& r : rows) known = known || it.key() == r.key;
    if (!known) error("\"" + it.key() + "\" is not a key " + who + " links");
  }
  // One shared copy of `apply` serves all queued callbacks and lives until the last of them is
  // gone.
  auto shared_apply = std::make_shared<std::function<bool(std::size_t, std::size_t, GameObject*)>>(std::move(apply));
  // The index is handed to `resize` and `apply`, which use it to find their own row, so rows that
  // are skipped must still be counted.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const LinkRow& r = rows[row];
    if (r.value) continue;
    const std::string key = r.key;
    auto it = props.find(key);
    if (it == props.end() || it->is_null()) {
      if (r.need == Need::Required) error("\"" + key + "\" is missing (wants a " + r.type + ")");
      continue;
    }
    std::vector<std::string> paths;
    if (r.list) {
      if (!it->is_array()) {
        error("\"" + key + "\" must be a list of paths to nodes");
        continue;
      }
      // An entry that is not a text becomes an empty path rather than being dropped, so later
      // entries keep their index; the loop below reports it.
      for (const json& e : *it) paths.push_back(e.is_string() ? e.get<std::string>() : std::string());
      // Must come before the linking: outside a build LinkFor calls `apply` at once, and the list
      // has to have its slots by then.
      if (resize) resize(row, paths.size());
    } else if (it->is_string()) {
      paths.push_back(it->get<std::string>());
    } else {
      error("\"" + key + "\" must be a path to a node");
      continue;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::string label = r.list ? key + "[" + std::to_string(i) + "]" : key;
      // An empty path is refused only in lists, where it may stand for a bad entry. For a single
      // key "" is valid and means `from` itself.
      if (paths[i].empty() && r.list) {
        error("\"" + label + "\" must be a path to a node");
        continue;
      }
      // Takes the element type for the message: in "list of Text" the " of " is found at 4, so the
      // text from 8 on is "Text".
      const std::string type = r.list ? r.type.substr(r.type.find(" of ") + 4) : r.type;
      LinkFor(
          from, paths[i],
          [shared_apply, row, i, where, who, label, type](GameObject* g) {
            // The node was found but `apply` refused it, a different error from the unresolved
            // path that Build or LinkFor reports.
            if (!(*shared_apply)(row, i, g))
              Log::Error(where + ", " + who + ": \"" + label + "\" names node \"" + g->Path() + "\", which has no " + type);
          },
          who + " \"" + label + "\"");
    }
  }
}
