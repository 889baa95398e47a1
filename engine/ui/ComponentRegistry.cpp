/*
 * Maps layout type names to factories, and C++ classes back to names for error lines. Create finds
 * and runs the factory, then records the name under the component's class, where NameOf looks
 * before it falls back to the demangled class name. Both maps are function-local statics, built on
 * first use, so registration does not depend on static initialisation order.
 */
#include "engine/ui/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace {
std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> f;
  return f;
}
std::unordered_map<std::type_index, std::string>& Names() {
  static std::unordered_map<std::type_index, std::string> n;
  return n;
}
}  // namespace

void ComponentRegistry::Register(const std::string& type, Factory factory) { Factories()[type] = std::move(factory); }

Component* ComponentRegistry::Create(const std::string& type, GameObject* obj, const nlohmann::json& props) {
  auto it = Factories().find(type);
  if (it == Factories().end()) {
    Log::Error("unknown component type in layout: " + type);
    return nullptr;
  }
  Component* c = it->second(obj, props);
  // try_emplace keeps an existing entry: a class made under two type names reports the first, and
  // one set through Name stays.
  if (c) Names().try_emplace(std::type_index(typeid(*c)), type);
  return c;
}

void ComponentRegistry::Name(std::type_index type, const std::string& name) { Names()[type] = name; }

std::string ComponentRegistry::NameOf(std::type_index type) {
  if (auto it = Names().find(type); it != Names().end()) return it->second;
  int status = 0;
  // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : type.name();
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

bool ComponentRegistry::Has(const std::string& type) { return Factories().count(type) != 0; }

std::vector<std::string> ComponentRegistry::Types() {
  std::vector<std::string> r;
  for (auto& [k, v] : Factories()) r.push_back(k);
  return r;
}
