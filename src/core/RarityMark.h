// The rarity mark beside a rarity letter: one diamond per rank, so the rank reads without its colour.
// The component sits on the mark's label and shows it only while the player has rarity marks switched
// on, following the switch as it changes; the screen that fills the letter fills the mark with Pips().
#pragma once

#include <string>

#include "engine/core/Component.h"

class RarityMark : public Component {
 public:
  // "◆" once per rank (rank 3: "◆◆◆"); empty below 1.
  static std::string Pips(int rank);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Follow();
  int listener_ = 0;
};
