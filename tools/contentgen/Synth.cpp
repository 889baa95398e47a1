/*
 * Turns a Tone into a buffer of samples and offers in-place helpers to layer, filter and level
 * such buffers. Nothing is kept between calls: Render returns a fresh buffer and each filter
 * starts from zero. Sums are not clipped, so a mix can pass 1 until Normalize scales it.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

std::vector<float> Synth::Render(const Tone& t) {
  int n = std::max(1, int(t.seconds * RATE));
  std::vector<float> out(n);
  Rng rng(t.seed);
  double phase = 0;
  float noise_hold = 0;
  double noise_phase = 0;
  float release_at = t.seconds - t.release;
  for (int i = 0; i < n; ++i) {
    float time = float(i) / RATE, u = time / t.seconds;
    // The slide moves by equal ratios, so going from 400 to 100 Hz passes 200 Hz at the halfway
    // point.
    float f = t.freq_end > 0 ? t.freq * std::pow(t.freq_end / t.freq, u) : t.freq;
    if (t.vibrato > 0) f *= std::pow(2.0f, t.vibrato / 12.0f * std::sin(2 * 3.14159265f * t.vibrato_rate * time));
    phase += f / RATE;
    phase -= std::floor(phase);
    float p = float(phase), v = 0;
    switch (t.wave) {
      case SINE: v = std::sin(2 * 3.14159265f * p); break;
      case SQUARE: v = p < t.duty ? 0.8f : -0.8f; break;
      case SAW: v = 2 * p - 1; break;
      case TRIANGLE: v = p < 0.5f ? 4 * p - 1 : 3 - 4 * p; break;
      case NOISE:
        // Sample-and-hold noise: its "pitch" sets how often a new value is drawn.
        noise_phase += f / RATE;
        if (noise_phase >= 1 || i == 0) noise_phase -= std::floor(noise_phase), noise_hold = rng.Unit() * 2 - 1;
        v = noise_hold;
        break;
    }
    float env;
    if (time < t.attack) env = time / t.attack;
    else if (time < t.attack + t.decay) env = 1 - (1 - t.sustain) * (time - t.attack) / t.decay;
    else env = t.sustain;
    // The release fades whatever level the envelope has and ends at the tone's full length, so it
    // takes time from the sustain instead of adding any.
    if (time > release_at) env *= std::max(0.0f, 1 - (time - release_at) / t.release);
    out[i] = v * env * t.volume;
  }
  return out;
}

void Synth::Mix(std::vector<float>& dst, const std::vector<float>& src, float at_seconds, float gain, bool wrap) {
  size_t start = size_t(std::max(0.0f, at_seconds) * RATE);
  if (!wrap && dst.size() < start + src.size()) dst.resize(start + src.size());
  for (size_t i = 0; i < src.size(); ++i) {
    size_t k = start + i;
    // Wrapping never resizes dst, so it must already have the loop's full length.
    if (wrap) k %= dst.size();
    dst[k] += src[i] * gain;
  }
}

void Synth::LowPass(std::vector<float>& s, float cutoff) {
  float a = 1 - std::exp(-2 * 3.14159265f * cutoff / RATE), y = 0;
  for (auto& v : s) y += a * (v - y), v = y;
}

void Synth::HighPass(std::vector<float>& s, float cutoff) {
  float a = 1 - std::exp(-2 * 3.14159265f * cutoff / RATE), y = 0;
  // y follows the low frequencies, and taking it away leaves the high ones.
  for (auto& v : s) y += a * (v - y), v -= y;
}

void Synth::Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Near silence is left as it is, which also avoids dividing by zero.
  if (m > 1e-6f)
    for (auto& v : s) v *= peak / m;
}
