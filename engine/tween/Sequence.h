// A timeline of tweens, intervals and callbacks that plays as one tween: it owns its children and drives them
// by its own clock, so it can loop, ease and nest as a whole. Children are not stepped by the TweenManager.
#pragma once

#include <vector>

#include "engine/tween/Tween.h"

// Build it before it starts playing (it starts on the next Update): once started, or once nested inside another
// sequence, it is closed and further additions are refused with a warning.
class Sequence : public Tween {
 public:
  Sequence();

  SequencePtr Append(TweenPtr tween);             // at the current end
  SequencePtr Prepend(TweenPtr tween);            // at the start, pushing everything later
  SequencePtr Join(TweenPtr tween);               // at the same time as the last thing added
  SequencePtr Insert(float at, TweenPtr tween);   // at a given time
  SequencePtr AppendInterval(float seconds);
  SequencePtr PrependInterval(float seconds);
  SequencePtr AppendCallback(TweenCallback callback);
  SequencePtr PrependCallback(TweenCallback callback);
  SequencePtr InsertCallback(float at, TweenCallback callback);

 protected:
  void ApplyAt(int loop, double position, bool fire) override;
  void OnRewound() override;
  void OnKilled() override;
  void ReleaseTargets() override;

 private:
  struct Item {
    double start = 0;
    TweenPtr tween;          // or, when empty, a callback at `start`
    TweenCallback callback;
  };

  SequencePtr SelfSequence();
  bool CanEdit(const char* what) const;
  bool Adopt(const TweenPtr& tween);
  void Place(double at, Item item, bool before_equal);
  void Shift(double seconds);
  // Moves the children from local time `from` to `to` (callbacks strictly after `from` up to `to` fire; a
  // `from` below 0 means "before anything"). False when a callback stopped or moved the sequence.
  bool Drive(double from, double to, bool fire, unsigned serial);
  double LoopEnd(int loop) const;
  double LoopEntry(int loop) const;

  std::vector<Item> items;  // ordered by start time
  double last_insert = 0;   // where the last addition went, for Join
  double local = -1;        // where the children were last put
  int local_loop = 0;
};
