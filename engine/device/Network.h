// Whether the device can reach the game's server. There is no probing: the device counts as reachable
// when a server address is configured, and as "no network" otherwise, so the game plays on offline.
// Headless runs and tests may force the answer.
#pragma once

#include <optional>

class Network {
 public:
  static bool IsReachable();
  // Set by the start-up once it knows whether a server address is configured (--server or settings).
  static void SetServerConfigured(bool configured);
  static bool serverConfigured();
  // Forces the answer in headless runs and tests; nullopt goes back to the configured state. Ignored in
  // a window run (logged), where only the configuration decides.
  static void SetReachable(std::optional<bool> forced);
};
