/*
 * Runs a pool of particles from emission to drawing. Update passes a time step to Simulate, which
 * ages and moves the live particles first and then emits new ones through Emit; Draw only reads
 * the result. Play starts a cycle, which Simulate ends or wraps when the duration is reached.
 * Stopping emission does not by itself remove live particles, so the emitter counts as alive until
 * the last one has expired.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderContext.h"

namespace {
std::uint32_t NextSeed() {
  // The shared counter steps on at each call, so emitters without their own seed get different
  // sequences. It starts from the same constant in each run, so the same order of calls gives the
  // same seeds.
  static std::uint32_t counter = 0x9E3779B9u;
  counter = counter * 1664525u + 1013904223u;
  return counter;
}
}  // namespace

float ParticleEmitter::Random(float lo, float hi) {
  if (!seeded_) {
    rng_.seed(seed ? seed : NextSeed());
    seeded_ = true;
  }
  // An empty or reversed range returns lo and takes nothing from the generator.
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void ParticleEmitter::Play() {
  playing_ = true;
  cycle_time_ = 0;
  // Live particles are kept; only the cycle clock and the leftover fraction of a particle start
  // again.
  emit_debt_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
  const float deg = Mathf::PI / 180.0f;
  const Affine2D* m = simulateInWorldSpace && transform() ? &transform()->localToWorld() : nullptr;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    const float a = (angle + Random(-spread * 0.5f, spread * 0.5f)) * deg;
    const float speed = Random(speedMin, speedMax);
    p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
    p.position = {0, 0};
    if (emitRadius > 0) {
      // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
      // radius, and that inner circle holds a quarter of the area.
      const float r = emitRadius * std::sqrt(Random(0, 1)), t = Random(0, 2 * Mathf::PI);
      p.position = {std::cos(t) * r, std::sin(t) * r};
    }
    // World-space particles are converted once, here. Draw then uses the identity for them, so
    // both places must follow the same flag.
    if (m) {
      const Vector3 wp = m->Apply({p.position.x, p.position.y, 0});
      const Vector3 wv = m->ApplyVector({p.velocity.x, p.velocity.y, 0});
      p.position = {wp.x, wp.y};
      p.velocity = {wv.x, wv.y};
    }
    p.age = 0;
    // The floor keeps age / lifetime in Draw from dividing by zero.
    p.lifetime = std::max(0.01f, Random(lifetimeMin, lifetimeMax));
    p.rotation = randomStartRotation ? Random(0, 360) : 0;
    p.spin = Random(rotationSpeedMin, rotationSpeedMax);
    p.size_scale = 1 + Random(-sizeVariance, sizeVariance);
    particles_.push_back(p);
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move; dead particles are swapped out (order does not matter for additive-looking effects).
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put after the swap, because the particle moved into this slot has not been
      // aged yet.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }
  // Emitting after the move step lets new particles first appear at their start position.
  if (playing_) {
    const float before = cycle_time_;
    cycle_time_ += dt;
    // Only the part of the step inside the duration emits: with duration 1, going from 0.9 to 1.2
    // counts 0.1 seconds.
    const float emitting = std::max(0.0f, std::min(cycle_time_, duration) - std::min(before, duration));
    emit_debt_ += emitting * rateOverTime;
    const int n = static_cast<int>(emit_debt_);
    if (n > 0) {
      Emit(n);
      // The fraction carries over: 30 per second at 60 frames per second adds 0.5 a frame, so one
      // particle every second frame. Particles refused by maxParticles are paid off too, so no
      // backlog builds up.
      emit_debt_ -= static_cast<float>(n);
    }
    if (cycle_time_ >= duration) {
      if (loop) {
        // The overshoot is kept, so 1.2 with duration 1 continues at 0.2. The floor avoids fmod by
        // zero, which gives NaN.
        cycle_time_ = std::fmod(cycle_time_, std::max(duration, 0.001f));
        if (burstCount > 0) Emit(burstCount);
      } else {
        playing_ = false;
      }
    }
  }
  // Checked last, so a burst from a new cycle still keeps the object.
  if (destroyWhenDone && !isAlive() && gameObject()) Destroy(gameObject());
}

void ParticleEmitter::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleEmitter::Update() { Simulate(ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime); }

void ParticleEmitter::Draw(RenderContext& ctx, Color tint) {
  if (particles_.empty()) return;
  static const Affine2D IDENTITY;
  const Affine2D& m = simulateInWorldSpace ? IDENTITY : transform()->localToWorld();
  const float aspect = sprite && sprite->h > 0 ? static_cast<float>(sprite->w) / sprite->h : 1.0f;
  const float deg = Mathf::PI / 180.0f;
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    const float size = Mathf::Lerp(startSize, endSize, t) * p.size_scale;
    if (size <= 0) continue;
    // The longer side gets the full size: a 2:1 sprite at size 10 is drawn 10 x 5.
    const float hw = size * 0.5f * (aspect >= 1 ? 1 : aspect), hh = size * 0.5f / (aspect >= 1 ? aspect : 1);
    const float cs = std::cos(p.rotation * deg), sn = std::sin(p.rotation * deg);
    auto corner = [&](float x, float y) {
      return m.Apply({p.position.x + x * cs - y * sn, p.position.y + x * sn + y * cs, 0});
    };
    const Vector3 q[4] = {corner(-hw, -hh), corner(-hw, hh), corner(hw, hh), corner(hw, -hh)};
    const Color c = Mathf::Lerp(startColor, endColor, t) * tint;
    if (sprite) ctx.DrawSprite(*sprite, q, c);
    else ctx.DrawRect(q, c);
  }
}

Component* ParticleEmitter::CloneTo(GameObject* target) const {
  auto* e = target->AddComponent<ParticleEmitter>();
  e->sprite = sprite;
  e->maxParticles = maxParticles;
  e->duration = duration;
  e->loop = loop;
  e->rateOverTime = rateOverTime;
  e->burstCount = burstCount;
  e->lifetimeMin = lifetimeMin, e->lifetimeMax = lifetimeMax;
  e->speedMin = speedMin, e->speedMax = speedMax;
  e->angle = angle, e->spread = spread;
  e->gravity = gravity;
  e->startSize = startSize, e->endSize = endSize, e->sizeVariance = sizeVariance;
  e->startColor = startColor, e->endColor = endColor;
  e->rotationSpeedMin = rotationSpeedMin, e->rotationSpeedMax = rotationSpeedMax;
  e->randomStartRotation = randomStartRotation;
  e->emitRadius = emitRadius;
  e->simulateInWorldSpace = simulateInWorldSpace;
  e->playOnAwake = playOnAwake;
  e->ignoreTimeScale = ignoreTimeScale;
  e->destroyWhenDone = destroyWhenDone;
  e->sortingOrder = sortingOrder;
  e->seed = seed;
  e->SetEnabled(enabled());
  // Switching on during AddComponent played with the default settings: start again with these.
  if (e->isPlaying() || (e->playOnAwake && e->isActiveAndEnabled())) {
    // Play keeps live particles, so those made with the default settings must be cleared first.
    e->Clear();
    e->Play();
  }
  return e;
}

