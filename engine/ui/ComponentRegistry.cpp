#include "engine/ui/ComponentRegistry.h"

#include <map>

#include "engine/core/Log.h"

namespace {
std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> f;
  return f;
}
}  // namespace

void ComponentRegistry::Register(const std::string& type, Factory factory) { Factories()[type] = std::move(factory); }

Component* ComponentRegistry::Create(const std::string& type, GameObject* obj, const nlohmann::json& props) {
  auto it = Factories().find(type);
  if (it == Factories().end()) {
    Log::Error("unknown component type in layout: " + type);
    return nullptr;
  }
  return it->second(obj, props);
}

bool ComponentRegistry::Has(const std::string& type) { return Factories().count(type) != 0; }

std::vector<std::string> ComponentRegistry::Types() {
  std::vector<std::string> r;
  for (auto& [k, v] : Factories()) r.push_back(k);
  return r;
}
