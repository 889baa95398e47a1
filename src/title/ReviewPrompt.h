// The review prompt as the service the gacha result and the card dialog ask for.
#pragma once

#include "core/Services.h"

class ReviewPrompt : public IReviewPrompt {
 public:
  void Open() override;
  bool IsOpen() const override;
};
