/*
 * Provides one shared card-row object that builds no row and logs a single message on the first
 * request.
 */
#include "rules/RulesStage.h"

#include "engine/core/Log.h"

namespace {
class NoCardRows : public ICardRows {
 public:
  void CreateRow(Transform*, CardData&) override {
    if (said_) return;
    said_ = true;
    Log::Info("the card panel is not available yet");
  }

 private:
  bool said_ = false;
};
}  // namespace

ICardRows& RulesNotYet::CardRows() {
  static NoCardRows rows;
  return rows;
}
