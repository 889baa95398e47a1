/*
 * Synthesises the game's audio in code and hands each finished clip to the ContentWriter. Effects
 * are small recipes that layer tones and filtered noise; voices are syllable strings run through
 * three moving formant filters; songs are built bar by bar from a chord list and a seeded melody.
 * Effects and voices live in sorted maps whose keys are the clip names, so the name lists and the
 * generators walk them in the same order. Random parts use fixed seeds, which makes the output
 * repeatable.
 */
#include "SoundBank.h"

#include <cmath>
#include <functional>
#include <map>

#include "ContentWriter.h"
#include "Rng.h"
#include "Synth.h"

namespace {

using Buf = std::vector<float>;
using T = Synth::Tone;

Buf Tn(Synth::Wave w, float f, float f_end, float sec, float vol, float a = 0.004f, float d = 0.05f, float s = 0.6f,
       float r = 0.05f, float duty = 0.5f) {
  T t;
  t.wave = w, t.freq = f, t.freq_end = f_end, t.seconds = sec, t.volume = vol, t.attack = a, t.decay = d, t.sustain = s,
  t.release = r, t.duty = duty;
  // Derives the seed from pitch and length, so different noises differ while each one repeats from
  // build to build. 3000 Hz for 0.08 s gives 21080; two calls with the same pitch and length share
  // a seed.
  t.seed = uint32_t(f * 7 + sec * 1000);
  return Synth::Render(t);
}

// Notes in a row: a little jingle from MIDI numbers.
Buf Arp(const std::vector<int>& notes, float step, Synth::Wave w, float vol, float tail = 0.12f) {
  // Notes start step seconds apart but each is rendered for step + tail, so they overlap. For two
  // notes with step 0.06 and tail 0.08, the second starts at 0.06 while the first runs to 0.14.
  Buf out;
  for (size_t i = 0; i < notes.size(); ++i)
    Synth::Mix(out, Tn(w, Synth::NoteHz(notes[i]), 0, step + tail, vol, 0.003f, 0.04f, 0.5f, tail, 0.25f), i * step);
  return out;
}

// The envelope times scale with sec, so short hits and long rumbles keep the same shape. A cutoff
// of 0 leaves that filter out.
Buf Noise(float pitch, float sec, float vol, float lp, float hp = 0, float pitch_end = 0) {
  Buf b = Tn(Synth::NOISE, pitch, pitch_end, sec, vol, 0.002f, sec * 0.3f, 0.3f, sec * 0.6f);
  if (lp > 0) Synth::LowPass(b, lp);
  if (hp > 0) Synth::HighPass(b, hp);
  return b;
}

Buf Whoosh(float sec, float lp_from, float vol) {
  // The slow attack, 30 percent of the length, makes the noise swell instead of hit. The two
  // filters then keep the band from 300 Hz up to lp_from.
  Buf b = Tn(Synth::NOISE, 20000, 0, sec, vol, sec * 0.3f, sec * 0.3f, 0.5f, sec * 0.4f);
  Synth::LowPass(b, lp_from);
  Synth::HighPass(b, 300);
  return b;
}

// Each pair is a sound and its start time in seconds. Starts may overlap, and the result grows
// from an empty buffer.
Buf Add(std::initializer_list<std::pair<Buf, float>> parts) {
  Buf out;
  for (auto& [b, at] : parts) Synth::Mix(out, b, at);
  return out;
}

using Recipe = std::function<Buf()>;

// The map holds functions, not sound, so asking for the names costs no synthesis. A key doubles as
// the clip's output name, so renaming one renames the clip.
const std::map<std::string, Recipe>& Recipes() {
  using S = Synth;
  static const std::map<std::string, Recipe> r = {
      // Menus.
      {"se_open", [] { return Tn(S::SINE, 500, 900, 0.12f, 0.6f, 0.003f, 0.05f, 0.4f, 0.05f); }},
      {"se_close", [] { return Tn(S::SINE, 800, 420, 0.12f, 0.6f, 0.003f, 0.05f, 0.4f, 0.05f); }},
      {"se_ok", [] { return Arp({76, 83}, 0.06f, S::SQUARE, 0.3f, 0.08f); }},
      {"se_tap", [] { return Add({{Tn(S::SINE, 900, 300, 0.06f, 0.6f), 0}, {Noise(8000, 0.04f, 0.25f, 6000), 0}}); }},
      // Fighting.
      {"se_attack1", [] { return Add({{Whoosh(0.12f, 5000, 0.6f), 0}, {Tn(S::SINE, 180, 60, 0.1f, 0.7f), 0.04f}}); }},
      {"se_attack2", [] { return Add({{Whoosh(0.1f, 7000, 0.6f), 0}, {Tn(S::TRIANGLE, 220, 80, 0.1f, 0.6f), 0.03f}}); }},
      {"se_attack3", [] { return Add({{Whoosh(0.14f, 4000, 0.6f), 0}, {Noise(3000, 0.08f, 0.5f, 2500), 0.05f}}); }},
      {"se_attack_cri", [] {
         // The swish leads, and the ring, thud and crackle land 20 to 30 ms later so that the blow
         // seems to connect.
         return Add({{Whoosh(0.1f, 8000, 0.6f), 0}, {Tn(S::SQUARE, 1200, 300, 0.15f, 0.35f, 0.002f, 0.05f, 0.4f, 0.06f), 0.02f},
                     {Tn(S::SINE, 120, 40, 0.25f, 0.8f), 0.03f}, {Noise(6000, 0.15f, 0.3f, 7000), 0.03f}});
       }},
      {"se_attack_combo", [] {
         Buf b;
         // Four blips 50 ms apart start at 600, 800, 1000 and 1200 Hz and each drops to 200. The
         // heavy hit follows at 0.2 s, right where a fifth blip would be.
         for (int k = 0; k < 4; ++k) Synth::Mix(b, Tn(S::SQUARE, 600 + k * 200, 200, 0.08f, 0.3f, 0.002f, 0.03f, 0.3f, 0.03f), k * 0.05f);
         Synth::Mix(b, Tn(S::SINE, 100, 35, 0.4f, 0.8f), 0.2f);
         Synth::Mix(b, Noise(4000, 0.3f, 0.4f, 5000), 0.2f);
         return b;
       }},
      {"se_damage", [] { return Add({{Tn(S::SQUARE, 300, 90, 0.15f, 0.35f, 0.002f, 0.05f, 0.5f, 0.05f, 0.4f), 0}, {Noise(2000, 0.12f, 0.4f, 1800), 0}}); }},
      {"se_enemy_break", [] {
         return Add({{Noise(3000, 0.45f, 0.7f, 3000, 0, 600), 0}, {Tn(S::SINE, 160, 40, 0.35f, 0.8f), 0}, {Arp({72, 79}, 0.05f, S::SQUARE, 0.15f), 0.05f}});
       }},
      {"se_shot", [] { return Tn(S::SQUARE, 1400, 500, 0.09f, 0.3f, 0.002f, 0.03f, 0.5f, 0.03f, 0.3f); }},
      {"se_charge", [] {
         // Filled in by hand because Tn has no vibrato parameters.
         T t;
         t.wave = S::SAW, t.freq = 120, t.freq_end = 900, t.seconds = 1.2f, t.volume = 0.35f, t.attack = 0.3f, t.release = 0.2f,
         t.vibrato = 0.6f, t.vibrato_rate = 12;
         Buf b = Synth::Render(t);
         Synth::LowPass(b, 2500);
         return b;
       }},
      {"se_knife", [] { return Add({{Whoosh(0.09f, 9000, 0.5f), 0}, {Tn(S::TRIANGLE, 2400, 1800, 0.08f, 0.25f), 0}}); }},
      {"se_knife_pre", [] { return Tn(S::TRIANGLE, 1800, 2600, 0.12f, 0.3f, 0.002f, 0.04f, 0.4f, 0.05f); }},
      // Coins and treasures.
      {"se_coin_get", [] { return Arp({88, 95}, 0.045f, S::SQUARE, 0.22f, 0.07f); }},
      {"se_coin_out", [] { return Tn(S::SQUARE, 1500, 2200, 0.07f, 0.2f, 0.002f, 0.03f, 0.4f, 0.03f, 0.25f); }},
      {"se_dia_get", [] { return Arp({91, 96, 100}, 0.04f, S::TRIANGLE, 0.4f, 0.15f); }},
      {"se_dia_out", [] { return Add({{Tn(S::SINE, 1800, 2400, 0.2f, 0.4f), 0}, {Tn(S::SINE, 2700, 3600, 0.2f, 0.25f), 0.04f}}); }},
      {"se_treasure", [] { return Arp({72, 76, 79, 84, 88}, 0.06f, S::SQUARE, 0.22f, 0.2f); }},
      {"se_get", [] { return Arp({72, 79, 84, 91}, 0.07f, S::TRIANGLE, 0.45f, 0.25f); }},
      {"se_get_new", [] { return Add({{Arp({79, 84, 88, 91, 96}, 0.06f, S::SQUARE, 0.2f, 0.3f), 0}, {Noise(9000, 0.5f, 0.1f, 0, 5000), 0.1f}}); }},
      {"se_enemy_get", [] { return Arp({67, 72, 76, 79, 84}, 0.08f, S::TRIANGLE, 0.45f, 0.3f); }},
      {"se_login", [] { return Arp({76, 79, 84, 79, 88}, 0.09f, S::SQUARE, 0.2f, 0.25f); }},
      // Growth.
      {"se_levelup", [] { return Arp({72, 76, 79, 84}, 0.055f, S::SQUARE, 0.22f, 0.18f); }},
      {"se_get_levelup", [] { return Arp({67, 71, 74, 79, 83, 86}, 0.05f, S::SQUARE, 0.2f, 0.25f); }},
      {"se_heal", [] { return Add({{Tn(S::SINE, 600, 1200, 0.3f, 0.35f, 0.05f, 0.1f, 0.6f, 0.12f), 0}, {Tn(S::SINE, 900, 1800, 0.3f, 0.2f, 0.05f), 0.05f}}); }},
      // Boss.
      {"se_warning", [] {
         Buf b;
         // The comma keeps both Mix calls inside the loop. Each round is 0.22 s of the high tone
         // and 0.08 s of the low one in a 0.32 s slot, which leaves a 20 ms gap before the next.
         for (int k = 0; k < 3; ++k) Synth::Mix(b, Tn(S::SQUARE, 880, 0, 0.22f, 0.3f, 0.005f, 0.02f, 0.9f, 0.03f), k * 0.32f),
             Synth::Mix(b, Tn(S::SQUARE, 660, 0, 0.08f, 0.25f), k * 0.32f + 0.22f);
         return b;
       }},
      {"se_warning2", [] {
         T t;
         t.wave = S::SAW, t.freq = 300, t.seconds = 1.4f, t.volume = 0.35f, t.sustain = 1, t.vibrato = 5, t.vibrato_rate = 3,
         t.release = 0.2f;
         Buf b = Synth::Render(t);
         Synth::LowPass(b, 2000);
         return b;
       }},
      {"se_gogogo", [] {
         Buf b = Tn(S::NOISE, 400, 0, 3.5f, 0.8f, 0.3f, 0.5f, 0.8f, 0.8f);
         // Cutting the noise at 250 Hz leaves a rumble. The sine under it is mixed in after the
         // filter, so it keeps its full level.
         Synth::LowPass(b, 250);
         Synth::Mix(b, Tn(S::SINE, 45, 38, 3.5f, 0.5f, 0.3f, 0.5f, 0.8f, 0.8f), 0);
         return b;
       }},
      {"se_door_open", [] { return Add({{Noise(500, 0.7f, 0.6f, 600), 0}, {Tn(S::SAW, 90, 140, 0.7f, 0.2f, 0.05f, 0.2f, 0.6f, 0.2f), 0}}); }},
      {"se_door_close", [] { return Add({{Noise(500, 0.3f, 0.6f, 500), 0}, {Tn(S::SINE, 90, 40, 0.3f, 0.9f), 0.15f}}); }},
      // Skills.
      {"se_cutin", [] { return Add({{Whoosh(0.35f, 6000, 0.6f), 0}, {Tn(S::SQUARE, 500, 1500, 0.25f, 0.18f, 0.01f, 0.1f, 0.6f, 0.08f), 0.05f}}); }},
      {"se_heavenlaser", [] {
         T t;
         t.wave = S::SAW, t.freq = 200, t.freq_end = 1600, t.seconds = 0.6f, t.volume = 0.35f, t.attack = 0.05f, t.sustain = 0.9f,
         t.vibrato = 0.3f, t.vibrato_rate = 20;
         Buf b = Synth::Render(t);
         Synth::LowPass(b, 4000);
         return b;
       }},
      {"se_heavenlaser2", [] {
         return Add({{Noise(8000, 0.9f, 0.6f, 5000), 0}, {Tn(S::SINE, 90, 30, 0.9f, 0.9f), 0}, {Tn(S::SQUARE, 880, 440, 0.5f, 0.15f), 0}});
       }},
      {"se_kesti", [] {
         Buf b;
         // Six ticks alternate between 1400 and 1800 Hz, the last at 0.6 s, and the falling tone
         // answers at 0.7 s.
         for (int k = 0; k < 6; ++k) Synth::Mix(b, Tn(S::TRIANGLE, k % 2 ? 1800 : 1400, 0, 0.05f, 0.35f, 0.001f, 0.02f, 0.2f, 0.02f), k * 0.12f);
         Synth::Mix(b, Tn(S::SINE, 400, 100, 0.6f, 0.4f), 0.7f);
         return b;
       }},
      {"se_orva", [] { return Add({{Noise(1500, 0.7f, 0.6f, 2500, 200), 0}, {Arp({60, 64, 67, 72}, 0.08f, S::SAW, 0.15f), 0.1f}}); }},
      {"se_pelu", [] { return Add({{Whoosh(0.8f, 3000, 0.7f), 0}, {Tn(S::SINE, 500, 1500, 0.6f, 0.2f, 0.1f), 0.1f}}); }},
      {"se_muno", [] { return Arp({84, 88, 91, 96, 91, 96}, 0.06f, S::TRIANGLE, 0.4f, 0.2f); }},
      {"se_riska", [] {
         Buf b;
         // Each chirp rises by 700 Hz and starts 150 Hz above the one before, from 1500 up to 2550
         // Hz for the eighth.
         for (int k = 0; k < 8; ++k) Synth::Mix(b, Tn(S::SQUARE, 1500 + k * 150, 2200 + k * 150, 0.06f, 0.18f, 0.002f, 0.02f, 0.4f, 0.03f, 0.25f), k * 0.06f);
         return b;
       }},
      {"se_senna", [] {
         Buf b;
         for (int k = 0; k < 5; ++k) Synth::Mix(b, Whoosh(0.1f, 9000, 0.4f), k * 0.07f), Synth::Mix(b, Tn(S::TRIANGLE, 2500, 2000, 0.06f, 0.15f), k * 0.07f);
         Synth::Mix(b, Tn(S::SINE, 150, 50, 0.3f, 0.6f), 0.35f);
         return b;
       }},
  };
  return r;
}

// Formants of the five Japanese vowels (Hz).
struct Vowel { float f1, f2, f3; };
Vowel VowelOf(char v) {
  // Letters without a case of their own share the o values. That includes the n and q syllables
  // when they are looked up as the previous vowel.
  switch (v) {
    case 'a': return {800, 1250, 2600};
    case 'i': return {320, 2400, 3100};
    case 'u': return {360, 1350, 2500};
    case 'e': return {520, 1950, 2700};
    default: return {520, 920, 2500};  // o
  }
}

// A chirped call: syllables like "ha ko ni wa ta q pu" (q is the small pause of ッ, n a hum).
Buf Voice(const std::string& phrase, float base_hz, float rise, uint32_t seed) {
  std::vector<std::string> syl;
  // Splits at spaces; the length test drops the empty pieces that doubled spaces would give. At
  // least one syllable must remain, since the loop below indexes the last one.
  for (size_t i = 0, j; i < phrase.size(); i = j + 1) {
    j = phrase.find(' ', i);
    if (j == std::string::npos) j = phrase.size();
    if (j > i) syl.push_back(phrase.substr(i, j - i));
  }
  const float SYL = 0.13f;
  // Every syllable takes 0.13 s, plus a quarter second after the last. Seven syllables make 0.91 +
  // 0.25 = 1.16 s.
  float total = syl.size() * SYL + 0.25f;
  int n = int(total * Synth::RATE);
  Buf out(n, 0.0f);
  Rng rng(seed);
  Synth::BandPass f1, f2, f3;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / Synth::RATE;
    // The clamp keeps k on the last syllable during the extra time at the end, where t / SYL would
    // run past the list.
    int k = std::min(int(t / SYL), int(syl.size()) - 1);
    float in_syl = t - k * SYL;
    const std::string& s = syl[k];
    char vowel = s.back();
    bool hum = s == "n", stop = s == "q";
    // One-letter syllables have no consonant, so plain vowels, n and q start without a noise
    // burst.
    char cons = s.size() > 1 ? s[0] : 0;
    Vowel v = VowelOf(hum ? 'u' : vowel);
    Vowel prev = k > 0 ? VowelOf(syl[k - 1].back()) : v;
    // The formants slide from the previous vowel during the first 40 ms. Going from a to o, F1
    // moves from 800 to 520 and stands at 660 after 20 ms. The first syllable has no predecessor
    // and starts on its own vowel.
    float glide = std::min(1.0f, in_syl / 0.04f);
    float F1 = prev.f1 + (v.f1 - prev.f1) * glide, F2 = prev.f2 + (v.f2 - prev.f2) * glide, F3 = prev.f3 + (v.f3 - prev.f3) * glide;
    // Pitch: a bright sing-song contour that rises towards the end of the call.
    float progress = t / total;
    // Three factors shape the pitch: the overall rise (0.25 ends a quarter above the base), a
    // fixed offset of up to 6 percent per syllable, and a slight vibrato.
    float hz = base_hz * (1 + rise * progress) * (1 + 0.06f * std::sin(k * 2.1f)) * (1 + 0.015f * std::sin(t * 35));
    // Phase is summed sample by sample because the pitch keeps changing; computing it as t * hz
    // would make the wave jump. Wrapping it into 0..1 preserves precision.
    phase += hz / Synth::RATE;
    phase -= std::floor(phase);
    float src = float(2 * phase - 1) * 0.6f + (rng.Unit() - 0.5f) * 0.08f;
    float env = std::min(1.0f, in_syl / 0.015f) * std::min(1.0f, (SYL - in_syl) / 0.03f + 0.35f);
    if (stop) env = 0;
    float noise = 0;
    if (cons && in_syl < 0.035f) {
      bool plosive = cons == 'k' || cons == 't' || cons == 'p' || cons == 'g' || cons == 'd' || cons == 'b';
      bool fric = cons == 's' || cons == 'h' || cons == 'f' || cons == 'z' || cons == 'j';
      // A plosive silences the voice for 12 ms and then lets it in at 0.6 until the consonant ends
      // at 35 ms. Its noise burst covers the first 20 ms.
      if (plosive) env *= in_syl < 0.012f ? 0 : 0.6f, noise = in_syl < 0.02f ? (rng.Unit() - 0.5f) * 0.9f : 0;
      // A fricative keeps a weak voice under steady noise for the whole 35 ms.
      if (fric) env *= 0.3f, noise = (rng.Unit() - 0.5f) * 0.5f;
      if (cons == 'n' || cons == 'm') F1 = 250, F2 = 1000;
    }
    // Comes after the glide and consonant steps so that its fixed formants win.
    if (hum) F1 = 260, F2 = 900, F3 = 2200;
    float voiced = src * env;
    // The filters carry state from one sample to the next, so samples must be computed in order.
    // Consonant noise goes into the two upper bands only, which keeps it hissy rather than boomy.
    float y = f1.Step(voiced, F1, 0.12f) * 1.0f + f2.Step(voiced + noise * 0.5f, F2, 0.10f) * 0.6f + f3.Step(voiced + noise, F3, 0.10f) * 0.3f;
    float tail = t > syl.size() * SYL ? std::max(0.0f, 1 - (t - syl.size() * SYL) / 0.2f) : 1;
    out[i] = y * tail + noise * 0.15f;
  }
  Synth::HighPass(out, 120);
  // Runs after the high-pass, since filtering changes the peak that is being set.
  Synth::Normalize(out, 0.8f);
  return out;
}

// GenerateVoices numbers the entries in key order to pick pitch and seed. A new key therefore
// changes the sound of every voice sorted after it.
const std::map<std::string, std::string>& Phrases() {
  static const std::map<std::string, std::string> p = {
      {"voice_title", "ha ko ni wa ta q pu"},   {"voice_chara_get", "na ka ma ge q to"},
      {"voice_powerup", "pa wa a a q pu"},       {"voice_tavi", "he bu n re e za a"},
      {"voice_kesti", "ku ro no ro q ku"},       {"voice_orva", "gu re n bu u"},
      {"voice_pelu", "shi q pu u"},              {"voice_muno", "fu ku u n"},
      {"voice_riska", "go o ru do"},             {"voice_senna", "se n ji n za n"},
  };
  return p;
}

// --- Music -------------------------------------------------------------------------------------

struct Song {
  int bpm, bars, root;       // root: MIDI note of the key
  // RenderSong starts the list again when there are more bars than chords. It must not be empty,
  // because its size is used as a divisor.
  std::vector<int> chords;   // per bar: scale degree 0..6
  Synth::Wave lead;
  float swing_hat;           // hi-hat level
  bool drums;
  uint64_t seed;
};

// Major-scale steps.
int Degree(int root, int degree) {
  static const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
  // Plain division rounds towards zero, so negative degrees need their own formula to round down.
  // Degree 9 gives octave 1 and step 2, or root + 16; degree -1 gives octave -1 and step 6, or
  // root - 1.
  int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  int d = degree - oct * 7;
  return root + oct * 12 + steps[d];
}

// pan runs from -1 (left) to 1 (right), and 0 plays both sides at full gain. At 0.45 the left side
// gets 0.55 and the right 1.45.
void Pan(Buf& left, Buf& right, const Buf& mono, float at, float gain, float pan) {
  Synth::Mix(left, mono, at, gain * (1 - pan) , true);
  Synth::Mix(right, mono, at, gain * (1 + pan), true);
}

Buf RenderSong(const Song& s) {
  const float beat = 60.0f / s.bpm;
  // Rounded once for the whole song, four beats to a bar, so no error builds up between bars. At
  // 120 beats per minute, 16 bars last 32 s.
  const size_t length = size_t(std::lround(s.bars * 4 * beat * Synth::RATE));
  Buf L(length, 0.0f), R(length, 0.0f);
  // Feeds nothing but the melody, so another seed changes the tune and leaves the accompaniment as
  // it is.
  Rng rng(s.seed);
  // Melody motif per phrase of four bars: eighth-note steps drawn once, then varied.
  std::vector<int> motif(32);
  int cur = 4;
  for (auto& m : motif) {
    // A random walk of at most two steps keeps neighbouring notes close, and the clamp holds it in
    // degrees 0 to 9. It also moves during rests, so the tune may resume on another note.
    cur += rng.Range(-2, 2);
    cur = std::clamp(cur, 0, 9);
    m = rng.Chance(0.18f) ? -100 : cur;  // -100 rests
  }
  for (int bar = 0; bar < s.bars; ++bar) {
    float t0 = bar * 4 * beat;
    int chord = s.chords[bar % s.chords.size()];
    // Counts four-bar phrases 0 to 3 and starts again after 16 bars.
    int phrase = (bar / 4) % 4;
    // Pad: the chord's three notes, soft.
    for (int k = 0; k < 3; ++k) {
      Synth::Tone pad;
      // Stacking every second scale step gives a triad that stays in key. The pad lasts 0.1 s
      // longer than the bar so that chords overlap without a gap.
      pad.wave = Synth::TRIANGLE, pad.freq = Synth::NoteHz(Degree(s.root, chord + k * 2)), pad.seconds = 4 * beat + 0.1f;
      pad.attack = 0.15f, pad.decay = 0.3f, pad.sustain = 0.6f, pad.release = 0.3f, pad.volume = 0.07f;
      Pan(L, R, Synth::Render(pad), t0, 1, k == 0 ? -0.3f : k == 2 ? 0.3f : 0);
    }
    // Bass on every beat, octave jumps on the off beats.
    for (int b = 0; b < 4; ++b) {
      int note = Degree(s.root - 24, chord) + (b % 2 ? 12 : 0);
      Pan(L, R, Tn(Synth::TRIANGLE, Synth::NoteHz(note), 0, beat * 0.9f, 0.32f, 0.005f, 0.1f, 0.6f, 0.08f), t0 + b * beat, 1, 0);
    }
    // Arpeggio in sixteenths, quiet and to the right.
    for (int k = 0; k < 16; ++k) {
      // Every group of four plays root, third, fifth, third of the chord, one octave above the
      // song's root.
      int note = Degree(s.root + 12, chord + (k % 4 == 3 ? 2 : (k % 4) * 2));
      Pan(L, R, Tn(Synth::SQUARE, Synth::NoteHz(note), 0, beat / 4, 0.05f, 0.002f, 0.04f, 0.3f, 0.04f, 0.25f), t0 + k * beat / 4, 1, 0.45f);
    }
    // Lead: the motif, lifted in the third phrase, landing on the chord root at phrase ends.
    for (int k = 0; k < 8; ++k) {
      int m = motif[(bar % 4) * 8 + k];
      // A rest is skipped, except on the first note of a phrase's last bar: the landing note must
      // sound even if the motif rests there.
      if (m == -100 && !(bar % 4 == 3 && k == 0)) continue;
      if (bar % 4 == 3 && k == 0) m = chord;
      // The landing note lasts two beats, or four eighths. Motif notes 1 to 3 still play over it,
      // and the rest of the bar stays empty so the phrase can breathe.
      if (bar % 4 == 3 && k > 3) continue;
      // The lift applies to the landing note too, so the third phrase ends a third above the chord
      // root.
      int degree = m + (phrase == 2 ? 2 : 0);
      // An odd distance from the chord root falls between the stacked thirds, so the note moves up
      // one step. Over chord 0, degree 3 becomes 4, the fifth.
      if (k % 2 == 0) degree += (degree - chord) % 2 ? 1 : 0;  // strong beats favour chord tones
      float len = (bar % 4 == 3 && k == 0) ? beat * 2 : beat / 2;
      T t;
      t.wave = s.lead, t.freq = Synth::NoteHz(Degree(s.root + 12, degree)), t.seconds = len, t.volume = 0.16f, t.attack = 0.01f,
      t.decay = 0.08f, t.sustain = 0.6f, t.release = 0.06f, t.duty = 0.3f, t.vibrato = 0.15f, t.vibrato_rate = 5.5f;
      Pan(L, R, Synth::Render(t), t0 + k * beat / 2, 1, -0.15f);
    }
    if (s.drums) {
      // A falling sine serves as the kick on the first and third beats, and a noise burst as the
      // snare on the second and fourth.
      for (int b = 0; b < 4; ++b) {
        if (b % 2 == 0) Pan(L, R, Tn(Synth::SINE, 140, 45, 0.18f, 0.55f, 0.002f, 0.05f, 0.4f, 0.08f), t0 + b * beat, 1, 0);
        if (b % 2 == 1) Pan(L, R, Noise(6000, 0.14f, 0.25f, 6000, 800), t0 + b * beat, 1, 0.05f);
      }
    }
    // Stands outside the drums test, so a song without drums still gets its hi-hat. Every second
    // stroke is softer, at 0.6.
    for (int k = 0; k < 8; ++k) Pan(L, R, Noise(15000, 0.04f, s.swing_hat * (k % 2 ? 0.6f : 1.0f), 0, 6000), t0 + k * beat / 2, 1, 0.25f);
  }
  // A short echo that runs twice round the loop, so its tail at the end also sounds at the start.
  size_t delay = size_t(beat * 0.75f * Synth::RATE);
  Buf eL = L, eR = R;
  // Each pass starts again from the dry L and R, so the echo does not pile up. The first pass
  // reads an end that has no echo yet; the second reads one that has.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < length; ++i) {
      // Each side takes its echo from the other, so repeats bounce between the channels. Adding
      // length first keeps the unsigned index from going below zero: with length 1000 and delay
      // 300, sample 100 reads 800.
      eL[i] = L[i] + 0.3f * eR[(i + length - delay) % length];
      eR[i] = R[i] + 0.3f * eL[(i + length - delay) % length];
    }
  Buf stereo(length * 2);
  float peak = 0;
  for (size_t i = 0; i < length; ++i) peak = std::max({peak, std::fabs(eL[i]), std::fabs(eR[i])});
  // One gain for both channels preserves the stereo balance while setting the peak to 0.7. Silence
  // keeps a gain of 1 and avoids dividing by zero.
  float g = peak > 0 ? 0.7f / peak : 1;
  // Samples are interleaved left, right, which matches the channel count of 2 passed on in
  // GenerateMusic.
  for (size_t i = 0; i < length; ++i) stereo[2 * i] = eL[i] * g, stereo[2 * i + 1] = eR[i] * g;
  return stereo;
}

}  // namespace

// Collected from the recipe map on first use, so a new recipe shows up here by itself, in key
// order.
const std::vector<std::string>& SoundBank::EffectNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [k, v] : Recipes()) n.push_back(k);
    return n;
  }();
  return names;
}

// Taken from the phrase map in the same way, so the list follows the order in which the voices are
// generated.
const std::vector<std::string>& SoundBank::VoiceNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [k, v] : Phrases()) n.push_back(k);
    return n;
  }();
  return names;
}

void SoundBank::GenerateEffects(ContentWriter& out) {
  for (auto& [name, recipe] : Recipes()) {
    Buf b = recipe();
    // Levels the clips to a common peak, so the volumes inside a recipe set the balance of its
    // layers and not the loudness of the clip.
    Synth::Normalize(b, 0.85f);
    // A few milliseconds of fade at both ends: no click when a clip starts or stops.
    size_t fade = std::min<size_t>(64, b.size() / 4);
    // Capping the fade at a quarter of the clip keeps the two ramps from meeting in very short
    // sounds. The first and last samples become exactly zero, and an empty clip skips the loop.
    for (size_t i = 0; i < fade; ++i) b[i] *= float(i) / fade, b[b.size() - 1 - i] *= float(i) / fade;
    out.Audio("Audio/SE", name, b, 1);
  }
}

void SoundBank::GenerateVoices(ContentWriter& out) {
  uint32_t seed = 1;
  for (auto& [name, phrase] : Phrases()) {
    // Spreads the voices over seven pitches from 300 to 432 Hz. Seed 1 gives 344, seed 2 gives 388
    // and seed 7 gives 300.
    float base = 300 + (seed * 37 % 7) * 22.0f;
    out.Audio("Audio/VOICE", name, Voice(phrase, base, 0.25f, seed++), 1);
  }
}

// Each chord list has 16 entries and ends on two bars of the home chord, which lead back to the
// home chord at the start of the loop.
void SoundBank::GenerateMusic(ContentWriter& out) {
  Song play{PLAY_BPM, PLAY_BARS, 60, {0, 5, 3, 4, 0, 5, 3, 4, 3, 4, 2, 5, 3, 4, 0, 0}, Synth::SQUARE, 0.06f, true, 7};
  Song tutorial{TUTORIAL_BPM, TUTORIAL_BARS, 65, {0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 1, 4, 0, 0}, Synth::TRIANGLE, 0.03f, false, 11};
  out.Audio("Audio/BGM", "bgm_play", RenderSong(play), 2);
  out.Audio("Audio/BGM", "bgm_tutorial", RenderSong(tutorial), 2);
}
