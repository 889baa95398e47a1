// Makes components by type name from layout data: every widget, engine part and game script that a
// layout file may name registers a factory here at start-up (explicit calls, not static initialisers).
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

class Component;
class GameObject;

class ComponentRegistry {
 public:
  // Adds the component to the object and applies the layout's properties to it.
  using Factory = std::function<Component*(GameObject* obj, const nlohmann::json& props)>;
  static void Register(const std::string& type, Factory factory);
  static Component* Create(const std::string& type, GameObject* obj, const nlohmann::json& props);
  static bool Has(const std::string& type);
  static std::vector<std::string> Types();
  // The name a layout gives a component class ("Text", "Button", "ScriptRankingDetail"), for error
  // lines: the type the class was made under, else its own class name.
  static std::string NameOf(std::type_index type);
  // Names a class before any layout has made one.
  static void Name(std::type_index type, const std::string& name);
};
