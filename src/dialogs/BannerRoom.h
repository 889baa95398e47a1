// Room for the advert banner under the play screen: while the banner strip shows at the bottom of the
// screen, the footer, the skill bar and the panels above them rise by its height (the tall panels give
// up the same height at the top, so nothing reaches over the header), and they come back down when it
// hides. Coins then land above the risen skill bar. Lives beside the play screen's controller.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "core/SingletonBehaviour.h"

class RectTransform;

class BannerRoom : public SingletonBehaviour<BannerRoom> {
 public:
  // What sits at the bottom of the screen and rises over the banner.
  std::vector<Ref<RectTransform>> lift;

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void LateUpdate() override;

  // The height given to the banner now (canvas pixels; 0 while none shows).
  float Room() const { return room_; }

 private:
  void Apply(float room);
  std::vector<float> base_y_;
  float room_ = 0;
};
