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
};
struct State {
  std::vector<Controller> controllers;  // enabled layout groups and fitters
  std::vector<Item> items;              // this frame's run order, kept to save its allocation
  // Sizes asked for during one axis pass of Run (a group's children are asked once, not once per parent).
  std::unordered_map<const RectTransform*, Sizes> memo[2];
  bool running = false;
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

void LayoutSystem::Run() {
  auto& s = S();
  if (s.running || s.controllers.empty()) return;
  std::vector<Item>& items = s.items;
  items.clear();
  for (const Controller& ctl : s.controllers) {
    Component* c = ctl.c;
    if (c->destroyed() || !c->isActiveAndEnabled() || !c->rectTransform()) continue;
    items.push_back({ctl, Depth(c), ctl.fitter ? 0 : 1});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
  s.running = true;
  for (int axis = 0; axis < 2; ++axis) {
    s.memo[axis].clear();
    for (const Item& it : items) {
      if (it.ctl.fitter) it.ctl.fitter->SetLayout(axis);
      else if (it.ctl.group) it.ctl.group->SetLayout(axis);
    }
  }
  s.memo[0].clear();
  s.memo[1].clear();
  s.running = false;
}
