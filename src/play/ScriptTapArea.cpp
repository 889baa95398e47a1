#include "play/ScriptTapArea.h"

#include "play/PlayManager.h"

namespace {
PlayManager* Play() { return PlayManager::HasInstance() ? PlayManager::Instance() : nullptr; }
}  // namespace

void ScriptTapArea::OnPointerDown(PointerEventData&) {
  if (PlayManager* pm = Play()) {
    pm->OnTap();
    pm->OnDrag();
  }
}
void ScriptTapArea::OnDrag(PointerEventData&) {
  if (PlayManager* pm = Play()) pm->OnDrag();
}
void ScriptTapArea::OnPointerUp(PointerEventData&) {
  if (PlayManager* pm = Play()) pm->OnDragExit();
}
void ScriptTapArea::OnPointerExit(PointerEventData&) {
  if (PlayManager* pm = Play()) pm->OnDragExit();
}
