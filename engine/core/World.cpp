#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

int World::activeScene = 0;

namespace {
struct State {
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects;
  std::vector<GameObject*> roots;
  std::vector<Component*> components;  // registration order; nullptr once destroyed
  // The enabled components that still need a pass, in registration order: one list for Start and
  // Update, one for LateUpdate. `index` is the component's place in `components` (kept when the entry is
  // emptied, so the list stays sorted and a pass can find its place again after an insertion).
  struct Live {
    std::size_t index;
    Component* c;
  };
  struct LiveList {
    std::vector<Live> entries;
    std::uint64_t version = 0;  // bumped on every insertion
    bool dirty = false;         // has emptied entries or components that need this pass no more
  };
  LiveList update_list, late_list;
  std::size_t holes = 0;  // destroyed entries still in `components`
  std::uint64_t structure_version = 1;
  std::vector<Ref<GameObject>> pending;
  struct Timed {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<Timed> timed;
  std::vector<Ref<Component>> pending_components;
  std::vector<std::function<void()>> hooks;
  std::vector<void (*)()> late_hooks;
  std::uint64_t next_id = 1;
  bool roots_dirty = false;
};
State& S() {
  static State s;
  return s;
}

}  // namespace

namespace {
// Whether a component still needs the pass of that list: the update list calls Start and Update, so a
// component leaves it once started with the base Update; the late list once it has the base LateUpdate.
bool NeedsUpdatePass(const Component* c, bool started, bool no_update) { return c && !(started && no_update); }

// The live entry at or after the component's registration place.
std::vector<State::Live>::iterator LiveAt(State::LiveList& list, std::size_t index) {
  return std::lower_bound(list.entries.begin(), list.entries.end(), index,
                          [](const State::Live& e, std::size_t i) { return e.index < i; });
}

void Insert(State::LiveList& list, Component* c, std::size_t index) {
  auto it = LiveAt(list, index);
  if (it != list.entries.end() && it->index == index) {
    it->c = c;  // the emptied entry of an earlier disable
    return;
  }
  list.entries.insert(it, {index, c});
  ++list.version;
}

void Empty(State::LiveList& list, Component* c, std::size_t index) {
  auto it = LiveAt(list, index);
  if (it != list.entries.end() && it->index == index && it->c == c) {
    it->c = nullptr;
    list.dirty = true;
  }
}
}  // namespace

void World::CompactComponents() {
  auto& s = S();
  // Closing the holes of the whole list costs a sweep: it waits until a quarter of it is holes.
  if (s.holes > 0 && s.holes * 4 >= s.components.size()) {
    auto& v = s.components;
    std::size_t w = 0;
    for (std::size_t r = 0; r < v.size(); ++r) {
      if (!v[r]) continue;
      v[r]->world_index_ = w;
      v[w++] = v[r];
    }
    v.resize(w);
    s.holes = 0;
    s.update_list.dirty = s.late_list.dirty = true;  // new places
  }
  // Same order; components that need a pass no more leave its list.
  if (s.update_list.dirty) {
    s.update_list.dirty = false;
    std::size_t w = 0;
    for (const State::Live& e : s.update_list.entries)
      if (e.c && NeedsUpdatePass(e.c, e.c->started_, e.c->no_update_)) s.update_list.entries[w++] = {e.c->world_index_, e.c};
    s.update_list.entries.resize(w);
  }
  if (s.late_list.dirty) {
    s.late_list.dirty = false;
    std::size_t w = 0;
    for (const State::Live& e : s.late_list.entries)
      if (e.c && !e.c->no_late_update_) s.late_list.entries[w++] = {e.c->world_index_, e.c};
    s.late_list.entries.resize(w);
  }
}

void World::OnComponentEnabled(Component* c) {
  auto& s = S();
  if (NeedsUpdatePass(c, c->started_, c->no_update_)) Insert(s.update_list, c, c->world_index_);
  if (!c->no_late_update_) Insert(s.late_list, c, c->world_index_);
}

void World::OnComponentDisabled(Component* c) {
  auto& s = S();
  Empty(s.update_list, c, c->world_index_);
  Empty(s.late_list, c, c->world_index_);
}

std::uint64_t World::structureVersion() { return S().structure_version; }
void World::BumpStructure() { ++S().structure_version; }

std::uint64_t World::NextId() { return S().next_id++; }

void World::Register(std::unique_ptr<GameObject> obj) {
  GameObject* raw = obj.get();
  S().objects.emplace(raw, std::move(obj));
}

void World::RegisterComponent(Component* c) {
  c->world_index_ = S().components.size();
  S().components.push_back(c);
}

void World::OnRootsChanged(GameObject* obj, bool is_root) {
  auto& roots = S().roots;
  if (is_root) {
    if (std::find(roots.begin(), roots.end(), obj) == roots.end()) roots.push_back(obj);
  } else {
    roots.erase(std::remove(roots.begin(), roots.end(), obj), roots.end());
  }
}

const std::vector<GameObject*>& World::Roots() { return S().roots; }
std::size_t World::ObjectCount() { return S().objects.size(); }

void World::ForEachObject(const std::function<void(GameObject*)>& fn) {
  std::vector<GameObject*> all;
  all.reserve(S().objects.size());
  for (auto& [raw, owned] : S().objects) all.push_back(raw);
  for (GameObject* o : all) fn(o);
}

namespace {
// Walks a live list in registration order, as a sweep of every component would meet them, calling
// `visit` on each. Components registered during the pass wait for the next frame; one enabled during
// the pass is met if its place is still ahead. A hook may insert entries (the walk finds its place again)
// or empty them (the walk skips them).
template <class F>
void Pass(State::LiveList& list, F&& visit) {
  auto& s = S();
  const std::size_t count = s.components.size();
  std::size_t pos = 0;
  std::uint64_t version = list.version;
  while (pos < list.entries.size()) {
    const State::Live e = list.entries[pos];
    if (e.index >= count) break;
    if (e.c) visit(e.c, e.index);
    if (list.version != version) {
      version = list.version;
      pos = static_cast<std::size_t>(LiveAt(list, e.index + 1) - list.entries.begin());
    } else {
      ++pos;
    }
  }
}
}  // namespace

// Component::isActiveAndEnabled, inline for the passes (a call per component adds up).
inline bool World::ActiveAndEnabled(const Component* c) {
  return c->enabled_ && c->alive_ && c->game_object_ && c->game_object_->activeInHierarchy();
}

void World::RunUpdate() {
  auto& v = S().components;
  Pass(S().update_list, [&](Component* c, std::size_t i) {
    if (c->destroy_pending_ || (c->no_update_ && c->started_) || !ActiveAndEnabled(c)) return;
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      if (!v[i] || !c->isActiveAndEnabled()) return;
      if (c->no_update_) return;
    }
    c->Update();
    if (c->no_update_) S().update_list.dirty = true;  // leaves the list
  });
}

void World::RunLateUpdate() {
  Pass(S().late_list, [](Component* c, std::size_t) {
    if (c->destroy_pending_ || !c->started_ || c->no_late_update_ || !ActiveAndEnabled(c)) return;
    c->LateUpdate();
    if (c->no_late_update_) S().late_list.dirty = true;  // leaves the list
  });
  for (std::size_t i = 0; i < S().late_hooks.size(); ++i) S().late_hooks[i]();
}

void World::AddLateUpdateHook(void (*fn)()) {
  auto& v = S().late_hooks;
  if (std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
}

void World::ScheduleDestroy(GameObject* obj, float delay) {
  if (!obj || !obj->alive_) return;
  if (delay > 0) {
    S().timed.push_back({Ref<GameObject>(obj), Time::time + delay});
    return;
  }
  if (obj->destroy_pending_) return;
  obj->destroy_pending_ = true;
  obj->transform()->TouchLayout();  // layout groups leave it out from now
  S().pending.emplace_back(obj);
}

void World::ScheduleDestroy(Component* c) {
  if (!c || c->destroyed() || c->destroy_pending_) return;
  c->destroy_pending_ = true;
  S().pending_components.emplace_back(c);
}

void World::DestroyComponent(Component* c) {
  if (!c->alive_) return;
  if (c->enable_called_) {
    c->MarkEnabled(false);
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->alive_.reset();
  if (c->game_object_) {
    c->game_object_->ForgetLookups();
    c->game_object_->transform()->TouchLayout();
  }
  RoutineRunner::StopAll(c);
  if (c->world_index_ < S().components.size() && S().components[c->world_index_] == c) {
    S().components[c->world_index_] = nullptr;
    ++S().holes;
  }
  if (c->watches_ancestors_ || c->watched_by_descendants_) BumpStructure();
}

void World::DestroyNow(GameObject* obj) {
  if (!obj || !obj->alive_) return;
  // Children first, last child first, as a tree is taken down.
  while (!obj->transform()->children().empty()) DestroyNow(obj->transform()->children().back()->gameObject());
  for (std::size_t i = 0; i < obj->components_.size(); ++i) DestroyComponent(obj->components_[i].get());
  obj->alive_.reset();
  obj->transform()->SetParent(nullptr, false);
  OnRootsChanged(obj, false);
  S().objects.erase(obj);  // deletes it
}

void World::EndOfFrame() {
  auto& s = S();
  // Timed destruction whose moment has come.
  for (std::size_t i = 0; i < s.timed.size();) {
    if (!s.timed[i].obj) {
      s.timed[i] = s.timed.back();
      s.timed.pop_back();
    } else if (Time::time >= s.timed[i].at) {
      ScheduleDestroy(s.timed[i].obj.get(), 0);
      s.timed[i] = s.timed.back();
      s.timed.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroy hooks may destroy more: loop until nothing is pending.
  for (int guard = 0; guard < 64 && (!s.pending.empty() || !s.pending_components.empty()); ++guard) {
    auto comps = std::move(s.pending_components);
    s.pending_components.clear();
    for (auto& rc : comps) {
      Component* c = rc.get();
      if (!c) continue;
      GameObject* owner = c->gameObject();
      DestroyComponent(c);
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
      owner->ForgetLookups();
    }
    auto objs = std::move(s.pending);
    s.pending.clear();
    for (auto& ro : objs)
      if (GameObject* o = ro.get()) DestroyNow(o);
  }
  CompactComponents();
}

void World::UnloadScene(int scene) {
  std::vector<GameObject*> doomed;
  for (GameObject* r : S().roots)
    if (r->scene_ == scene && !r->dont_destroy_on_load_) doomed.push_back(r);
  for (GameObject* r : doomed) DestroyNow(r);
  CompactComponents();
}

void World::Clear() {
  auto roots = S().roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
  S().objects.clear();
  S().roots.clear();
  S().components.clear();
  S().update_list = {};
  S().late_list = {};
  S().holes = 0;
  BumpStructure();
  S().pending.clear();
  S().timed.clear();
  S().pending_components.clear();
  RoutineRunner::Clear();
}

void World::AddFrameHook(std::function<void()> fn) { S().hooks.push_back(std::move(fn)); }
void World::RunFrameHooks() {
  for (auto& h : S().hooks) h();
}
