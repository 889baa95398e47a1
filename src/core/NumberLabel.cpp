/*
 * Ties a number label to the function that composes its text. Show() writes the text and stores
 * both on a component beside the label; a settings change then reaches RedrawAll(), which walks
 * the list of live components and composes again.
 */
#include "core/NumberLabel.h"

#include <algorithm>
#include <vector>

#include "core/PlayerSettings.h"
#include "engine/core/GameObject.h"
#include "engine/render/Text.h"

namespace {
std::vector<NumberLabel*>& Live() {
  static std::vector<NumberLabel*> live;
  return live;
}
}  // namespace

NumberLabel::NumberLabel() {
  // The static initialiser runs for the first label only, so many labels still share one listener.
  static const int listener = PlayerSettings::AddListener([] { NumberLabel::RedrawAll(); });
  (void)listener;
  Live().push_back(this);
}

NumberLabel::~NumberLabel() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void NumberLabel::Show(Text* label, Compose compose) {
  if (!label) return;
  GameObject* obj = label->gameObject();
  NumberLabel* self = obj ? obj->GetComponent<NumberLabel>() : nullptr;
  if (!self && obj) self = obj->AddComponent<NumberLabel>();
  label->text = compose();
  if (!self) return;
  self->shown_ = label->text;
  self->compose_ = std::move(compose);
}

void NumberLabel::RedrawAll() {
  // Copy first: nothing here should add or remove labels, but a label's object may go while we walk.
  const std::vector<NumberLabel*> live = Live();
  for (NumberLabel* n : live) {
    if (n->destroyed() || !n->compose_) continue;
    Text* label = n->GetComponent<Text>();
    // A difference from shown_ means other code wrote the label since, and its text must survive.
    if (!label || label->text != n->shown_) continue;
    label->text = n->compose_();
    n->shown_ = label->text;
  }
}
