// The small synthesiser behind every sound: oscillators (sine, square, saw, triangle, noise) with
// pitch slides and vibrato, ADSR envelopes, one-pole and resonant filters, and mixing helpers.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

class Synth {
 public:
  static constexpr int RATE = 44100;
  enum Wave { SINE, SQUARE, SAW, TRIANGLE, NOISE };

  struct Tone {
    Wave wave = SINE;
    float freq = 440;       // start pitch, Hz
    float freq_end = 0;     // end pitch (0 = no slide); the slide is exponential
    float seconds = 0.2f;   // whole length including release
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    float volume = 0.5f;
    float duty = 0.5f;      // square width
    float vibrato = 0;      // depth in semitones
    float vibrato_rate = 6;
    uint32_t seed = 1;      // noise seed
  };

  static std::vector<float> Render(const Tone& t);
  // Adds src into dst starting at a time; dst grows as needed. With wrap, what passes the end
  // comes back in at the start (music loops).
  static void Mix(std::vector<float>& dst, const std::vector<float>& src, float at_seconds, float gain = 1,
                  bool wrap = false);
  static void LowPass(std::vector<float>& s, float cutoff_hz);
  static void HighPass(std::vector<float>& s, float cutoff_hz);
  // Scales so the loudest sample is peak.
  static void Normalize(std::vector<float>& s, float peak);
  static float NoteHz(int midi);

  // A resonant band-pass (state-variable) whose centre may change every sample.
  struct BandPass {
    float low = 0, band = 0;
    float Step(float in, float centre_hz, float q) {
      float f = 2.0f * std::sin(3.14159265f * centre_hz / RATE);
      low += f * band;
      float high = in - low - q * band;
      band += f * high;
      return band;
    }
  };
};

inline float Synth::NoteHz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }
