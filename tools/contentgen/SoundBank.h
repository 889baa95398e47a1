// The game's sound effects ("Audio/SE"), character voices ("Audio/VOICE", formant-filtered chirps
// that follow the syllables of a short Japanese call) and the two music loops ("Audio/BGM").
#pragma once
#include <string>
#include <vector>

class ContentWriter;

class SoundBank {
 public:
  static const std::vector<std::string>& EffectNames();
  static const std::vector<std::string>& VoiceNames();
  static void GenerateEffects(ContentWriter& out);
  static void GenerateVoices(ContentWriter& out);
  static void GenerateMusic(ContentWriter& out);

  // Music loop lengths: whole bars, so the end meets the start on the beat.
  static constexpr int PLAY_BPM = 120, PLAY_BARS = 16;
  static constexpr int TUTORIAL_BPM = 105, TUTORIAL_BARS = 16;
};
