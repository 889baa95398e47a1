// A small particle system: sprite particles emitted in bursts or continuously, flying at a speed within
// a spread of directions under gravity, spinning, growing or shrinking and changing colour over their
// lifetime. Units are the object's local ones (world units outside a canvas, canvas pixels inside).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

class ParticleEmitter : public Drawable {
 public:
  SpritePtr sprite;          // none: square dots
  int maxParticles = 200;
  float duration = 1;        // seconds of continuous emission per cycle
  bool loop = false;         // emission restarts after each cycle
  float rateOverTime = 0;    // particles per second while emitting
  int burstCount = 10;       // particles at the start of each cycle
  float lifetimeMin = 0.5f, lifetimeMax = 1;
  float speedMin = 1, speedMax = 2;
  float angle = 90;          // direction of flight in degrees (90 = up)
  float spread = 360;        // full width of the cone of directions
  Vector2 gravity{0, 0};     // units per second squared
  float startSize = 0.2f, endSize = 0.2f;
  float sizeVariance = 0;    // 0.2 = each particle 20 % bigger or smaller at random
  Color startColor = Color::white(), endColor{1, 1, 1, 0};
  float rotationSpeedMin = 0, rotationSpeedMax = 0;  // degrees per second
  bool randomStartRotation = false;
  float emitRadius = 0;      // particles start anywhere within this circle
  bool simulateInWorldSpace = false;  // particles stay where they were emitted when the object moves
  bool playOnAwake = true;   // plays whenever the object is switched on
  bool ignoreTimeScale = false;
  bool destroyWhenDone = false;  // removes the object once nothing is left to show
  int sortingOrder = 0;
  std::uint32_t seed = 0;    // 0: a different sequence for each emitter

  void Play();
  void Stop(bool clear = false);  // stops emitting; live particles finish unless cleared
  void Clear();
  void Emit(int count);
  // Advances the simulation (Update calls it with the frame time).
  void Simulate(float dt);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  int SortingOrder() const override { return sortingOrder; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Draw(RenderContext& ctx, Color tint) override;
  Component* CloneTo(GameObject* target) const override;

  struct Particle {
    Vector2 position, velocity;
    float age, lifetime, rotation, spin, size_scale;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  float Random(float lo, float hi);
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool seeded_ = false;
  bool playing_ = false;
  float cycle_time_ = 0;
  float emit_debt_ = 0;
};
