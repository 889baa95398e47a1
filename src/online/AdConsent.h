// The player's advert consent as the device keeps it: one small file in the game's data folder
// ("ad_consent.json") holding the answer, when it was given, and the device's advertising id (random,
// made once). Only a "personalized" answer lets advert requests carry that id.
#pragma once

#include <optional>
#include <string>

struct AdConsentRecord {
  enum class Answer { NONE, PERSONALIZED, NON_PERSONALIZED };
  Answer answer = Answer::NONE;
  long long answered_at = 0;  // seconds since the epoch, 0 while not answered
  std::string device_id;      // 32 hex digits
};

class AdConsent {
 public:
  static constexpr const char* FILE_NAME = "ad_consent.json";

  // The stored record; a missing file is a fresh record with a new device id. A file that cannot be
  // read gives nullopt and the reason in `why` (it is then replaced by the next Save).
  static std::optional<AdConsentRecord> Load(std::string* why);
  // False (with the reason) when it could not be written.
  static bool Save(const AdConsentRecord& record, std::string* why);
  // Forgets the answer; the device id stays.
  static void Reset();
  static std::string NewDeviceId();
  static std::string Path();
};
