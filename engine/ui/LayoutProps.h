// Reading component properties from layout data: numbers, flags, texts, vectors, colours and named
// choices, each with a default when the key is absent. A value of the wrong kind throws
// std::runtime_error with a message naming the key; Templates logs it against the file and node.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

class LayoutProps {
 public:
  static float Float(const nlohmann::json& p, const char* key, float def);
  static int Int(const nlohmann::json& p, const char* key, int def);
  static bool Bool(const nlohmann::json& p, const char* key, bool def);
  static std::string String(const nlohmann::json& p, const char* key, const std::string& def);
  // [x, y] (or {"x": .., "y": ..}).
  static Vector2 Vec2(const nlohmann::json& p, const char* key, Vector2 def);
  // [x, y] or [x, y, z]; a missing z keeps def.z.
  static Vector3 Vec3(const nlohmann::json& p, const char* key, Vector3 def);
  // [r, g, b] or [r, g, b, a] in 0..1, "#RRGGBB" / "#RRGGBBAA", or a colour name (as rich text knows them).
  static Color ColorOf(const nlohmann::json& p, const char* key, Color def);
  // One of a set of names ("UpperLeft", "MiddleCenter", ...) mapped to values.
  template <class E>
  static E Choice(const nlohmann::json& p, const char* key, E def, std::initializer_list<std::pair<const char*, E>> names) {
    auto it = p.find(key);
    if (it == p.end() || it->is_null()) return def;
    if (!it->is_string()) throw std::runtime_error(std::string("property \"") + key + "\" must be a name");
    const std::string v = it->get<std::string>();
    std::string all;
    for (auto& [n, e] : names) {
      if (v == n) return e;
      all += all.empty() ? n : std::string(", ") + n;
    }
    throw std::runtime_error(std::string("property \"") + key + "\" is \"" + v + "\"; expected one of " + all);
  }

  // Parses a vector or colour value itself (no key), for nested data; throws on the wrong kind.
  static Vector2 ParseVec2(const nlohmann::json& v, const std::string& what);
  static Color ParseColor(const nlohmann::json& v, const std::string& what);
};
