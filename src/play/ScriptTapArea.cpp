/*
 * Passes pointer events on the field to the current play manager and drops them when there is
 * none; a press counts as a tap and a drag's first step.
 */
#include "play/ScriptTapArea.h"

#include "play/PlayManager.h"

void ScriptTapArea::OnPointerDown(PointerEventData&) {
  if (PlayManager* pm = PlayManager::Current()) {
    pm->OnTap();
    pm->OnDrag();
  }
}
void ScriptTapArea::OnDrag(PointerEventData&) {
  if (PlayManager* pm = PlayManager::Current()) pm->OnDrag();
}
void ScriptTapArea::OnPointerUp(PointerEventData&) {
  if (PlayManager* pm = PlayManager::Current()) pm->OnDragExit();
}
void ScriptTapArea::OnPointerExit(PointerEventData&) {
  if (PlayManager* pm = PlayManager::Current()) pm->OnDragExit();
}
