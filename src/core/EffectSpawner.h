// Where the common services reach the object pool (and, until the audio manager is there, the sound
// effects): plain function slots that the pool fills when it comes up. While a slot is empty the caller
// falls back on its own: the touch effect and the level-up burst are skipped, the notice text is made as a
// plain label and destroyed after its fade.
//
//   spawn_effect(name, world_pos, lifetime)  take pool entry `name` (e.g. "_3D_Hit_03", "Energy15") at that
//                                            world point and release it after `lifetime` seconds
//   take_text_error()                        take one "TextError" label from the pool (or nullptr)
//   release_text_error(label)                give such a label back once its fade has ended
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

class Text;

class EffectSpawner {
 public:
  static inline std::function<void(const std::string& name, Vector3 world_pos, float lifetime)> spawn_effect;
  static inline std::function<Text*()> take_text_error;
  static inline std::function<void(Text* label)> release_text_error;

  // Shows a pool effect when the pool is there; nothing otherwise.
  static void SpawnEffect(const std::string& name, Vector3 world_pos, float lifetime) {
    if (spawn_effect) spawn_effect(name, world_pos, lifetime);
  }
  // Empties every slot (tests).
  static void Reset() {
    spawn_effect = nullptr;
    take_text_error = nullptr;
    release_text_error = nullptr;
  }
};
