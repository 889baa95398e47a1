/*
 * Moves the listed elements up by the advert banner's height whenever that height changes. Awake
 * records each element's resting y, LateUpdate compares the current height with the last one
 * applied, and Apply moves the elements and then informs the footer tabs and the range manager.
 */
#include "dialogs/BannerRoom.h"

#include "core/Services.h"
#include "dialogs/FooterTabs.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Templates.h"
#include "play/RangeManager.h"

void BannerRoom::Bind(const nlohmann::json& p) {
  static const LinkTable<BannerRoom> links("BannerRoom", {{"lift", &BannerRoom::lift}});
  links.Bind(*this, p);
}

void BannerRoom::Awake() {
  if (!KeepIfSingle()) return;
  base_y_.clear();
  // An empty link still takes a slot, so that the indices match those of lift.
  for (const Ref<RectTransform>& rt : lift) base_y_.push_back(rt ? rt->anchoredPosition().y : 0);
}

// After the frame's Update, so a banner shown or hidden this frame moves the screen in the same frame.
void BannerRoom::LateUpdate() {
  if (Current() != this) return;
  const IAdverts* adverts = Services::Get().adverts;
  const float room = adverts ? adverts->BannerHeight() : 0;
  if (room != room_) Apply(room);
}

void BannerRoom::Apply(float room) {
  room_ = room;
  // Offsets start from the recorded y, so changes do not add up: base 100 with room 150 gives 250,
  // and room 0 gives 100 again.
  for (std::size_t i = 0; i < lift.size() && i < base_y_.size(); ++i)
    if (RectTransform* rt = lift[i].get()) rt->SetAnchoredPosition({rt->anchoredPosition().x, base_y_[i] + room});
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->SetBannerRoom(room);
  if (RangeManager* range = RangeManager::Current()) range->DelayInit();
}
