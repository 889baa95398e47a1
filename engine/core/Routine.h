// Waiting routines: C++20 coroutines that resume on later frames.
//   Routine Blink(Image* img) { while (true) { co_await Wait(0.5f); ... } }
//   StartCoroutine(Blink(img));
// Awaitables: Wait(seconds) in game time, WaitRealtime(seconds), NextFrame(), WaitUntil(predicate), and
// another Routine (runs it to its end first). A routine belongs to the component that started it and ends
// with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Component;

class Routine {
 public:
  enum class WaitKind { Frame, Scaled, Real, Predicate, Child };
  struct promise_type {
    WaitKind kind = WaitKind::Frame;
    double until = 0;
    std::int64_t frame = 0;  // the frame the wait began in: nothing resumes in that same frame
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> child;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  Handle release() { Handle h = h_; h_ = {}; return h; }

  // Awaiting a routine runs it to its end before the awaiting one goes on.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() const& noexcept { return {h_}; }
  ChildAwaiter operator co_await() const&& noexcept { return {h_}; }

 private:
  Handle h_;
};

struct WaitAwaiter {
  Routine::WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Game-time wait: pauses while the time scale is 0.
WaitAwaiter Wait(float seconds);
// Real-time wait: runs on regardless of the time scale.
WaitAwaiter WaitRealtime(float seconds);
WaitAwaiter NextFrame();
WaitAwaiter WaitUntil(std::function<bool()> predicate);

// Returned by StartCoroutine; stops that routine when passed to StopCoroutine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const;
  void Stop();

 private:
  friend class RoutineRunner;
  std::shared_ptr<bool> stop_;
  std::weak_ptr<bool> alive_;
};

// Runs every started routine once per frame, after the components' Update.
class RoutineRunner {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  static void StopAll(Component* owner);
  static void Step();
  static void Clear();
  static std::size_t Count();
};
