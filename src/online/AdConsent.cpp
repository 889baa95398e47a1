/*
 * Keeps the player's advert consent and a random device id in one small JSON file in the
 * persistent data folder. Load tells a missing file, which gives a fresh record, from a damaged
 * one, which gives nullopt and a reason. Save replaces the file by way of a temporary one, and
 * Reset combines the two.
 */
#include "online/AdConsent.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

namespace {
// Load compares against these same words, so a changed name makes saved files unreadable.
const char* AnswerName(AdConsentRecord::Answer a) {
  switch (a) {
    case AdConsentRecord::Answer::PERSONALIZED: return "personalized";
    case AdConsentRecord::Answer::NON_PERSONALIZED: return "non_personalized";
    default: return "none";
  }
}
bool HexId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

std::string AdConsent::Path() { return (std::filesystem::path(Application::persistentDataPath()) / FILE_NAME).string(); }

std::string AdConsent::NewDeviceId() {
  std::random_device rd;
  static const char* HEX = "0123456789abcdef";
  std::string out;
  // 16 divides the generator's 32-bit range evenly, so no digit is favoured; the result has the
  // form HexId accepts.
  for (int i = 0; i < 32; ++i) out += HEX[rd() % 16];
  return out;
}

std::optional<AdConsentRecord> AdConsent::Load(std::string* why) {
  AdConsentRecord r;
  std::ifstream in(Path());
  if (!in) {
    // The new id is not stored here: until a Save, each Load without a file returns a different
    // one.
    r.device_id = NewDeviceId();
    return r;
  }
  try {
    const auto j = nlohmann::json::parse(in);
    const std::string answer = j.at("answer").get<std::string>();
    if (answer == "personalized") r.answer = AdConsentRecord::Answer::PERSONALIZED;
    else if (answer == "non_personalized") r.answer = AdConsentRecord::Answer::NON_PERSONALIZED;
    else if (answer != "none") throw std::runtime_error("unknown answer \"" + answer + "\"");
    // The LL matters: value() returns the type of its default, and a plain 0 would narrow the
    // stored time to int.
    r.answered_at = j.value("answered_at", 0LL);
    r.device_id = j.at("device_id").get<std::string>();
    if (!HexId(r.device_id)) throw std::runtime_error("the device id is malformed");
  } catch (const std::exception& e) {
    if (why) *why = Path() + ": " + e.what();
    return std::nullopt;
  }
  return r;
}

bool AdConsent::Save(const AdConsentRecord& r, std::string* why) {
  const nlohmann::json j = {{"answer", AnswerName(r.answer)}, {"answered_at", r.answered_at}, {"device_id", r.device_id}};
  const std::string path = Path();
  // The record's own path is touched only by the rename, after the inner block has closed the
  // temporary file.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(1) << "\n";
    if (!out) {
      if (why) *why = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    if (why) *why = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

void AdConsent::Reset() {
  std::string why;
  auto r = Load(&why);
  AdConsentRecord fresh;
  // A readable record keeps its device id and loses only the answer and its time; a damaged one
  // gets a new id.
  fresh.device_id = r ? r->device_id : NewDeviceId();
  Save(fresh, nullptr);
}
