/*
 * Turns the active objects of the world into one JSON list, and finds an object by its path or its
 * place on the screen. Collect and FindByPath run the stored hook before they look at the world,
 * so they read what it leaves behind; the two screen functions do not run it. Write saves what
 * Collect returns.
 */
#include "engine/ui/UiDump.h"

#include <algorithm>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Text.h"
#include "engine/ui/Selectable.h"

using nlohmann::json;

namespace {
std::function<void()>& BeforeRead() {
  static std::function<void()> hook;
  return hook;
}

void Visit(GameObject* g, json& out) {
  // An inactive object ends the walk for its whole subtree, so "active" is true in every entry.
  if (g->destroyed() || !g->activeInHierarchy()) return;
  json e;
  e["path"] = g->Path();
  e["active"] = true;
  json types = json::array();
  for (auto& c : g->components())
    if (!c->destroyed()) types.push_back(c->TypeName());
  e["components"] = std::move(types);
  if (auto* t = g->GetComponent<Text>()) e["text"] = t->text;
  // A disabled widget reads false even when its own flag and the groups above allow input.
  if (auto* s = g->GetComponent<Selectable>()) e["interactable"] = s->IsInteractable() && s->isActiveAndEnabled();
  if (g->rectTransform()) {
    const Rect r = UiDump::ScreenRectOf(g);
    e["rect"] = {r.x, r.y, r.w, r.h};
  }
  out.push_back(std::move(e));
  // Children land in the same flat array after their parent; only the paths show the nesting.
  for (Transform* c : g->transform()->children()) Visit(c->gameObject(), out);
}
}  // namespace

void UiDump::SetBeforeRead(std::function<void()> hook) { BeforeRead() = std::move(hook); }

json UiDump::Collect() {
  if (BeforeRead()) BeforeRead()();
  json objects = json::array();
  const std::vector<GameObject*> roots = World::Roots();
  for (GameObject* r : roots) Visit(r, objects);
  return {{"objects", std::move(objects)}};
}

bool UiDump::Write(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // When the file did not open, neither the walk nor the hook runs.
  if (out) out << Collect().dump(1) << '\n';
  if (!out) {
    Log::Error("cannot write the UI dump " + path);
    return false;
  }
  return true;
}

GameObject* UiDump::FindByPath(const std::string& path) {
  if (BeforeRead()) BeforeRead()();
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  // "Canvas/Panel/Label" gives "Canvas" and "Panel/Label"; a path without a slash leaves the rest
  // empty and means the root itself.
  const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  for (GameObject* r : World::Roots()) {
    if (r->destroyed() || r->name != first) continue;
    if (rest.empty()) return r;
    // Roots may share a name, so a miss here goes on to the next one.
    if (Transform* t = r->transform()->Find(rest)) return t->gameObject();
  }
  return nullptr;
}

Rect UiDump::ScreenRectOf(GameObject* obj) {
  if (!obj) return {};
  RectTransform* rt = obj->rectTransform();
  if (!rt) {
    const Vector3 s = Camera::WorldToScreenPoint(obj->transform()->position());
    return {s.x, s.y, 0, 0};
  }
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Starts inside out so that the first corner replaces all four limits; the result is the upright
  // box around a rotated rectangle.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& w : c) {
    const Vector3 s = Camera::WorldToScreenPoint(w);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 UiDump::ScreenPointOf(GameObject* obj) {
  if (!obj) return {};
  if (RectTransform* rt = obj->rectTransform()) {
    const Rect r = rt->rect();
    // Takes the middle of the rectangle, not the pivot: x = 0 with w = 100 gives local x 50.
    const Vector3 s = Camera::WorldToScreenPoint(rt->TransformPoint({r.x + r.w / 2, r.y + r.h / 2, 0}));
    return {s.x, s.y};
  }
  const Vector3 s = Camera::WorldToScreenPoint(obj->transform()->position());
  return {s.x, s.y};
}
