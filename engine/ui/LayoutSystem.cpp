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
struct State {
  std::vector<Component*> controllers;  // enabled layout groups and fitters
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

void LayoutSystem::Add(Component* c) {
  auto& v = S().controllers;
  if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}

void LayoutSystem::Remove(Component* c) { std::erase(S().controllers, c); }

void LayoutSystem::Clear() { S().controllers.clear(); }

void LayoutSystem::Run() {
  auto& s = S();
  if (s.running || s.controllers.empty()) return;
  struct Item {
    Component* c;
    int depth;
    int order;  // a fitter sizes its object before that object's group places the children
  };
  std::vector<Item> items;
  items.reserve(s.controllers.size());
  for (Component* c : s.controllers) {
    if (c->destroyed() || !c->isActiveAndEnabled() || !c->rectTransform()) continue;
    items.push_back({c, Depth(c), dynamic_cast<ContentSizeFitter*>(c) ? 0 : 1});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
  s.running = true;
  for (int axis = 0; axis < 2; ++axis) {
    s.memo[axis].clear();
    for (const Item& it : items) {
      if (auto* f = dynamic_cast<ContentSizeFitter*>(it.c)) f->SetLayout(axis);
      else if (auto* g = dynamic_cast<LayoutGroup*>(it.c)) g->SetLayout(axis);
    }
  }
  s.memo[0].clear();
  s.memo[1].clear();
  s.running = false;
}
