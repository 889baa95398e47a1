// The play screen's front layer as a service to the layers below it (notices, rankings, cut-ins).
#pragma once

#include "core/Services.h"

class PlayLayers : public IScreenLayers {
 public:
  Transform* FrontLayer() override;
};
