/*
 * Tracks the enabled groups in one shared list with a version number, so a widget can tell from a
 * single comparison whether interactivity may have changed. Plain field writes are noticed only
 * when PollInteractivity runs.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/PlacedList.h"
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
  PlacedList::Add(w.enabled, this, &CanvasGroup::watch_index_);
  // Enabling already moves the version, so the current values are recorded to keep the next poll
  // from counting them again.
  seen_interactable_ = interactable;
  seen_ignore_parent_ = ignoreParentGroups;
  ++w.version;
}

void CanvasGroup::OnDisable() {
  auto& w = W();
  PlacedList::Remove(w.enabled, this, &CanvasGroup::watch_index_);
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
