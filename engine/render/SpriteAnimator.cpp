/*
 * Turns elapsed time into an index into sprites and puts that picture on the object's
 * SpriteRenderer or, failing that, its Image. Play, called directly or from OnEnable, restarts at
 * the first picture; Update then moves on and calls Show only when the index changes.
 */
#include "engine/render/SpriteAnimator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"

void SpriteAnimator::Load(const std::string& path) { sprites = Resources::LoadAllSprites(path); }

void SpriteAnimator::Play() {
  playing_ = !sprites.empty();
  time_ = 0;
  Show(0);
}

void SpriteAnimator::Stop() { playing_ = false; }

void SpriteAnimator::OnEnable() {
  if (playOnAwake) Play();
}

void SpriteAnimator::Show(int index) {
  if (sprites.empty()) return;
  frame_ = index;
  const SpritePtr& s = sprites[static_cast<std::size_t>(index)];
  if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = s;
  else if (auto* i = GetComponent<Image>()) i->sprite = s;
}

void SpriteAnimator::Update() {
  if (!playing_ || sprites.empty() || frameRate <= 0) return;
  time_ += ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
  const int n = static_cast<int>(sprites.size());
  long long index = static_cast<long long>(std::floor(time_ * frameRate));
  if (index >= n) {
    if (loop) {
      index %= n;
      // Drops the finished rounds from time_ as well: 6 pictures at 12 per second and 0.55 s give
      // index 6, which wraps to 0 with 0.05 s left.
      time_ = std::fmod(time_, n / frameRate);
    } else {
      Show(n - 1);
      playing_ = false;
      if (destroyOnEnd) Destroy(gameObject());
      return;
    }
  }
  if (index != frame_) Show(static_cast<int>(index));
}

Component* SpriteAnimator::CloneTo(GameObject* target) const {
  auto* a = target->AddComponent<SpriteAnimator>();
  a->sprites = sprites;
  a->frameRate = frameRate;
  a->loop = loop;
  a->playOnAwake = playOnAwake;
  a->ignoreTimeScale = ignoreTimeScale;
  a->destroyOnEnd = destroyOnEnd;
  a->SetEnabled(enabled());
  // Comes after the pictures are copied, because Play on an empty list leaves playing_ false.
  if (a->playOnAwake && a->isActiveAndEnabled()) a->Play();
  return a;
}
