// Flip-book animation: shows the pictures of a sheet or folder one after another at a frame rate, on
// the SpriteRenderer or Image of the same object; once or looping, optionally removing the object at
// the end (a one-shot effect).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class SpriteAnimator : public Component {
 public:
  std::vector<SpritePtr> sprites;
  float frameRate = 12;
  bool loop = true;
  bool playOnAwake = true;  // starts whenever the object is switched on
  bool ignoreTimeScale = false;
  bool destroyOnEnd = false;

  // Every picture of a sheet ("Image/effect_hit") or folder ("Image/Effect/Hit/").
  void Load(const std::string& path);
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int frame() const { return frame_; }

  void OnEnable() override;
  void Update() override;
  Component* CloneTo(GameObject* target) const override;

 private:
  void Show(int index);
  bool playing_ = false;
  float time_ = 0;
  int frame_ = 0;
};
