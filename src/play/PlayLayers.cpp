/*
 * Hands out the play controller's fr_canvas, or null without a controller.
 */
#include "play/PlayLayers.h"

#include "play/PlayManager.h"

Transform* PlayLayers::FrontLayer() {
  PlayManager* pm = PlayManager::Current();
  return pm ? pm->GetFRCanvas() : nullptr;
}
