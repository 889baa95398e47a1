// A checked reference to an engine object or component: reads as empty once its target is destroyed.
#pragma once

#include <memory>

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? p->token() : std::weak_ptr<void>()) {}
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.get()), token_(o.get() ? o.get()->token() : std::weak_ptr<void>()) {}

  T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; token_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};
