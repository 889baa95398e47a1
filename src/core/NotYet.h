// The features that are not built yet, as services: each says once in the log that it was reached
// ("adverts are not available yet") and otherwise does nothing. A real one replaces it in app/ only.
#pragma once

#include "core/Services.h"

class NotYet {
 public:
  static IAdverts& Adverts();
  static IReviewPrompt& Review();
  static ISharing& Sharing();
  static IOutboundLinks& Links();
  static ITakeOverMenu& TakeOver();
  static ICardGet& CardGet();
  static IOffers& Offers();
  static IAdConsent& AdConsent();
  // Lets every feature say its line once more (tests).
  static void Rearm();
};
