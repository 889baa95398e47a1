/*
 * Reads typed values from a JSON object of properties. A missing or null property gives the
 * caller's default, while one of the wrong type throws a runtime_error that names it. Vec2 and
 * ColorOf look the property up and leave the conversion to ParseVec2 and ParseColor, which can
 * also be used on a bare value and have no default.
 */
#include "engine/ui/LayoutProps.h"

#include "engine/render/RichText.h"

namespace {
// Being noreturn, it can end a function that returns a value, as in ParseVec2.
[[noreturn]] void Wrong(const std::string& what, const char* kind) {
  throw std::runtime_error("property \"" + what + "\" must be " + kind);
}
}  // namespace

float LayoutProps::Float(const nlohmann::json& p, const char* key, float def) {
  // On a value that is not an object, find gives end(), so the default is returned here too.
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  if (!it->is_number()) Wrong(key, "a number");
  return it->get<float>();
}

int LayoutProps::Int(const nlohmann::json& p, const char* key, int def) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  if (!it->is_number()) Wrong(key, "a whole number");
  // Going through double lets 3.0 count as 3; the cast cuts toward zero, so 2.9 gives 2.
  return static_cast<int>(it->get<double>());
}

bool LayoutProps::Bool(const nlohmann::json& p, const char* key, bool def) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  if (!it->is_boolean()) Wrong(key, "true or false");
  return it->get<bool>();
}

std::string LayoutProps::String(const nlohmann::json& p, const char* key, const std::string& def) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  if (!it->is_string()) Wrong(key, "a text");
  return it->get<std::string>();
}

Vector2 LayoutProps::ParseVec2(const nlohmann::json& v, const std::string& what) {
  // Elements after the second are ignored: [1, 2, 3] gives (1, 2).
  if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number()) return {v[0].get<float>(), v[1].get<float>()};
  if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() && v["y"].is_number())
    return {v["x"].get<float>(), v["y"].get<float>()};
  Wrong(what, "[x, y]");
}

Vector2 LayoutProps::Vec2(const nlohmann::json& p, const char* key, Vector2 def) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  return ParseVec2(*it, key);
}

Vector3 LayoutProps::Vec3(const nlohmann::json& p, const char* key, Vector3 def) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  const nlohmann::json& v = *it;
  if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
    bool ok = true;
    for (auto& e : v) ok = ok && e.is_number();
    // Two numbers keep the default's z: [5, 6] with a default z of 1 gives (5, 6, 1).
    if (ok) return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : def.z};
  }
  Wrong(key, "[x, y] or [x, y, z]");
}

Color LayoutProps::ParseColor(const nlohmann::json& v, const std::string& what) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    bool ok = true;
    for (auto& e : v) ok = ok && e.is_number();
    // Components are taken as written, with no scaling or clamping; three of them mean alpha 1.
    if (ok) return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  }
  if (v.is_string()) {
    Color c;
    // A string that RichText cannot read falls through to the error below, never to a default.
    if (RichText::ParseColor(v.get<std::string>(), c)) return c;  // "#RRGGBB(AA)" or a colour name
  }
  Wrong(what, "[r, g, b, a], \"#RRGGBB\" or a colour name");
}

Color LayoutProps::ColorOf(const nlohmann::json& p, const char* key, Color def) {
  auto it = p.find(key);
  if (it == p.end() || it->is_null()) return def;
  return ParseColor(*it, key);
}
