// Base of the long-lived managers: one instance in use, found on first request, kept through scene switches.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// Every manager that has had an instance, so a test can forget them all in one call.
class Singletons {
 public:
  // Forgets the instance of every manager (a test that builds a fresh world).
  static void ForgetAll() {
    for (void (*forget)() : List()) forget();
  }

 private:
  template <class>
  friend class SingletonBehaviour;
  static std::vector<void (*)()>& List() {
    static std::vector<void (*)()> list;
    return list;
  }
};

template <class T>
class SingletonBehaviour : public Component {
 public:
  // The instance in use; the first call searches the loaded objects for one.
  static T* Instance() {
    if (T* t = instance_.get()) return t;
    T* found = nullptr;
    World::ForEachObject([&](GameObject* obj) {
      if (found || obj->destroyed()) return;
      for (auto& c : obj->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) {
          found = t;
          return;
        }
    });
    if (!found) {
      Log::Error(ClassName() + "is nothing");
      return nullptr;
    }
    static const bool listed = (Singletons::List().push_back(&ResetInstance), true);
    (void)listed;
    instance_ = Ref<T>(found);
    return found;
  }
  // The instance in use, or nullptr while none has come up (never searches, never logs).
  static T* Current() { return instance_.get(); }
  // True when some instance exists (never logs).
  static bool HasInstance() { return instance_.get() != nullptr; }
  // Forgets the instance (tests that build a fresh world).
  static void ResetInstance() { instance_.reset(); }

 protected:
  // The check of both creation patterns: a second instance removes itself; the first one is kept
  // through scene switches. Returns whether this object is the instance.
  bool KeepIfSingle() {
    if (Instance() != static_cast<T*>(this)) {
      Destroy(this);
      return false;
    }
    DontDestroyOnLoad(gameObject());
    return true;
  }

 private:
  static std::string ClassName() {
    int status = 0;
    char* n = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string r = status == 0 && n ? n : typeid(T).name();
    std::free(n);
    return r;
  }
  static inline Ref<T> instance_;
};
