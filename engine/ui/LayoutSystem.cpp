#include "engine/ui/LayoutSystem.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Graphic.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace {
struct Sizes {
  float min, preferred, flexible;
};
// A controller as the run meets it: its kind found once, when it joins.
struct Controller {
  Component* c;
  ContentSizeFitter* fitter;  // or nullptr
  LayoutGroup* group;         // or nullptr
};
struct Item {
  Controller ctl;  // a copy: a controller switched on or off mid-run changes the list
  int depth;
  int order;  // a fitter sizes its object before that object's group places the children
  LayoutSettled* settled;
  bool ran;
};
struct State {
  std::vector<Controller> controllers;  // enabled layout groups and fitters
  std::vector<Item> items;              // this frame's run order, kept to save its allocation
  // Sizes asked for during one axis pass of Run (a group's children are asked once, not once per parent).
  std::unordered_map<const RectTransform*, Sizes> memo[2];
  bool running = false;
  int elements = 0;  // enabled LayoutElements
  int laid_out = 0;  // controllers the last run did not leave out
};
State& S() {
  static State s;
  return s;
}

Sizes Compute(RectTransform* rt, int axis) {
  auto& s = S();
  if (s.running) {
    auto it = s.memo[axis].find(rt);
    if (it != s.memo[axis].end()) return it->second;
  }
  Sizes out{0, 0, 0};
  LayoutElement* element = nullptr;
  for (auto& c : rt->gameObject()->components()) {
    if (c->destroyed() || !c->enabled()) continue;
    // Widgets first, with no cast: most components met here are images and labels.
    if (RenderNode* n = c->renderNode()) {
      if (Graphic* gr = n->graphic()) {
        const float p = axis == 0 ? gr->preferredWidth() : gr->preferredHeight();
        if (p >= 0) out.preferred = std::max(out.preferred, p);
      }
    } else if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) {
      float mn, pf, fx;
      g->CalculateLayout(axis, mn, pf, fx);
      out.min = std::max(out.min, mn);
      out.preferred = std::max(out.preferred, pf);
      out.flexible = std::max(out.flexible, fx);
    } else if (auto* e = dynamic_cast<LayoutElement*>(c.get())) {
      element = e;
    }
  }
  if (element) {
    const float mn = axis == 0 ? element->minWidth : element->minHeight;
    const float pf = axis == 0 ? element->preferredWidth : element->preferredHeight;
    const float fx = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
    if (mn >= 0) out.min = mn;
    if (pf >= 0) out.preferred = pf;
    if (fx >= 0) out.flexible = fx;
  }
  out.preferred = std::max(out.preferred, out.min);
  if (s.running) s.memo[axis][rt] = out;
  return out;
}

// What the controller reads along `axis`, or false where that cannot be summed up by counters (it
// reads widgets' own sizes, or LayoutElements are about).
bool ReadInputs(const Controller& ctl, LayoutInputs& in) {
  if (S().elements > 0) return false;
  RectTransform* rt = ctl.c->rectTransform();
  const Rect r = rt->rect();
  in.own_w = r.w;
  in.own_h = r.h;
  in.children_version = rt->childrenVersion();
  if (ctl.group) {
    if (ctl.group->ControlsChildSizes()) return false;
    in.count = ctl.group->WriteSettings(in.settings);
    return true;
  }
  // A fitter: its own rectangle's fields and its parent's size, and what its object's groups ask for.
  in.own_version = rt->layoutVersion();
  if (RectTransform* pr = rt->parent() ? rt->parent()->AsRect() : nullptr) {
    const Rect p = pr->rect();
    in.parent_w = p.w;
    in.parent_h = p.h;
  }
  in.settings[0] = static_cast<float>(ctl.fitter->horizontalFit);
  in.settings[1] = static_cast<float>(ctl.fitter->verticalFit);
  in.count = 2;
  for (auto& c : rt->gameObject()->components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (RenderNode* n = c->renderNode()) {
      if (n->graphic()) return false;
    } else if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) {
      if (g->ControlsChildSizes() || in.count + LayoutInputs::MAX_SETTINGS / 2 > LayoutInputs::MAX_SETTINGS) return false;
      in.count += g->WriteSettings(in.settings + in.count);
    }
  }
  return true;
}

int Depth(const Component* c) {
  int d = 0;
  for (Transform* t = c->transform(); t && t->parent(); t = t->parent()) ++d;
  return d;
}
}  // namespace

float LayoutSystem::GetMinSize(RectTransform* rt, int axis) { return rt ? Compute(rt, axis).min : 0; }
float LayoutSystem::GetPreferredSize(RectTransform* rt, int axis) { return rt ? Compute(rt, axis).preferred : 0; }
float LayoutSystem::GetFlexibleSize(RectTransform* rt, int axis) { return rt ? Compute(rt, axis).flexible : 0; }
void LayoutSystem::GetSizes(RectTransform* rt, int axis, float& min, float& preferred, float& flexible) {
  const Sizes s = rt ? Compute(rt, axis) : Sizes{0, 0, 0};
  min = s.min;
  preferred = s.preferred;
  flexible = s.flexible;
}

void LayoutSystem::Add(Component* c) {
  auto& v = S().controllers;
  if (std::find_if(v.begin(), v.end(), [c](const Controller& x) { return x.c == c; }) != v.end()) return;
  auto* fitter = dynamic_cast<ContentSizeFitter*>(c);
  v.push_back({c, fitter, fitter ? nullptr : dynamic_cast<LayoutGroup*>(c)});
}

void LayoutSystem::Remove(Component* c) {
  std::erase_if(S().controllers, [c](const Controller& x) { return x.c == c; });
}

void LayoutSystem::Clear() { S().controllers.clear(); }

void LayoutSystem::ElementEnabled(bool on) {
  int& n = S().elements;
  n = on ? n + 1 : std::max(0, n - 1);
}

int LayoutSystem::lastRunCount() { return S().laid_out; }

bool LayoutInputs::operator==(const LayoutInputs& o) const {
  if (own_w != o.own_w || own_h != o.own_h || parent_w != o.parent_w || parent_h != o.parent_h ||
      own_version != o.own_version || children_version != o.children_version || count != o.count)
    return false;
  for (int i = 0; i < count; ++i)
    if (settings[i] != o.settings[i]) return false;
  return true;
}

void LayoutSystem::Run() {
  auto& s = S();
  if (s.running || s.controllers.empty()) return;
  std::vector<Item>& items = s.items;
  items.clear();
  for (const Controller& ctl : s.controllers) {
    Component* c = ctl.c;
    if (c->destroyed() || !c->isActiveAndEnabled() || !c->rectTransform() || (!ctl.fitter && !ctl.group)) continue;
    items.push_back({ctl, Depth(c), ctl.fitter ? 0 : 1, ctl.fitter ? &ctl.fitter->settled : &ctl.group->settled, false});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
  s.running = true;
  s.laid_out = 0;
  for (int axis = 0; axis < 2; ++axis) {
    s.memo[axis].clear();
    for (Item& it : items) {
      LayoutInputs before;
      const bool summed = ReadInputs(it.ctl, before);
      LayoutSettled& st = *it.settled;
      if (summed && st.valid[axis] && st.inputs[axis] == before) continue;
      it.ran = true;
      if (it.ctl.fitter) it.ctl.fitter->SetLayout(axis);
      else it.ctl.group->SetLayout(axis);
      // Settled only when running on these inputs changed none of them.
      LayoutInputs after;
      st.valid[axis] = summed && ReadInputs(it.ctl, after) && after == before;
      if (st.valid[axis]) st.inputs[axis] = before;
    }
  }
  s.memo[0].clear();
  s.memo[1].clear();
  s.running = false;
  for (const Item& it : items) s.laid_out += it.ran ? 1 : 0;
}
