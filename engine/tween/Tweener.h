// A tween of one value reached through a getter and a setter (a position, a scale, an alpha, a counter):
// it reads the start when play reaches it and writes the eased value between start and end on every step.
#pragma once

#include <functional>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenMath.h"

// T is float, int, Vector2, Vector3 or Color (instantiated in Tweener.cpp).
template <class T>
class Tweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  Tweener(Getter getter, Setter setter, T end, float duration)
      : Tween(false, duration), getter(std::move(getter)), setter(std::move(setter)), end_input(end) {}

 protected:
  void OnStartup() override {
    if (from_applied) return;  // From() already fixed both ends
    start = getter();
    end = IsRelative() ? TweenMath::Add(start, end_input) : end_input;
  }

  bool ApplyFrom(bool relative) override {
    end = getter();
    start = relative ? TweenMath::Add(end, end_input) : end_input;
    from_applied = true;
    setter(start);
    return true;
  }

  void ApplyAt(int loop, double position, bool) override {
    T a = start;
    T b = end;
    if (const int k = IncrementsAt(loop)) {
      const T offset = TweenMath::Scale(TweenMath::Sub(end, start), static_cast<float>(k));
      a = TweenMath::Add(a, offset);
      b = TweenMath::Add(b, offset);
    }
    setter(TweenMath::Lerp(a, b, EasedAt(loop, position)));
  }

  void ReleaseTargets() override {
    getter = nullptr;
    setter = nullptr;
  }

 private:
  Getter getter;
  Setter setter;
  T end_input;  // the end (or offset, or from value) as given
  T start{};
  T end{};
  bool from_applied = false;
};

extern template class Tweener<float>;
extern template class Tweener<int>;
extern template class Tweener<Vector2>;
extern template class Tweener<Vector3>;
extern template class Tweener<Color>;
