#include "engine/ui/CanvasGroup.h"

#include <vector>

namespace {
struct Watch {
  std::vector<CanvasGroup*> enabled;
  std::uint64_t version = 1;
};
Watch& W() {
  static Watch w;
  return w;
}
}  // namespace

void CanvasGroup::OnEnable() {
  auto& w = W();
  watch_index_ = w.enabled.size();
  w.enabled.push_back(this);
  seen_interactable_ = interactable;
  seen_ignore_parent_ = ignoreParentGroups;
  ++w.version;
}

void CanvasGroup::OnDisable() {
  auto& w = W();
  if (watch_index_ < w.enabled.size() && w.enabled[watch_index_] == this) {
    CanvasGroup* last = w.enabled.back();
    w.enabled[watch_index_] = last;
    last->watch_index_ = watch_index_;
    w.enabled.pop_back();
  }
  watch_index_ = static_cast<std::size_t>(-1);
  ++w.version;
}

std::uint64_t CanvasGroup::PollInteractivity() {
  auto& w = W();
  bool changed = false;
  for (CanvasGroup* g : w.enabled) {
    if (g->interactable != g->seen_interactable_ || g->ignoreParentGroups != g->seen_ignore_parent_) {
      g->seen_interactable_ = g->interactable;
      g->seen_ignore_parent_ = g->ignoreParentGroups;
      changed = true;
    }
  }
  if (changed) ++w.version;
  return w.version;
}
