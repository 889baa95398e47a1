/*
 * Builds the diamonds and keeps the label's active state equal to the player's setting through a
 * listener held from Awake to OnDestroy.
 */
#include "core/RarityMark.h"

#include "core/PlayerSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

std::string RarityMark::Pips(int rank) {
  std::string pips;
  for (int i = 0; i < rank; ++i) pips += "◆";
  return pips;
}

void RarityMark::Awake() {
  Ref<RarityMark> self(this);
  listener_ = PlayerSettings::AddListener([self] {
    if (self) self->Follow();
  });
  // The listener reports later changes only; this applies the current setting.
  Follow();
}

void RarityMark::OnDestroy() { PlayerSettings::RemoveListener(listener_); }

void RarityMark::Follow() { gameObject()->SetActive(PlayerSettings::RarityMarks()); }
