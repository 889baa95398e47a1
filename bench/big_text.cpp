// The number texts of the counters in each of the four notations, side by side from 3 to 400 digits
// (past 384 every form shows "∞"), and at 100,000 digits: the cost stays flat past the unit table.
// Arguments: digits, notation (0 Japanese, 1 scientific, 2 engineering, 3 letters).
#include <benchmark/benchmark.h>

#include "core/BigText.h"
#include "core/PlayerSettings.h"
#include "core/TextExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Text.h"

namespace {
BigInteger WithDigits(long digits) {
  if (digits < 5) return BigInteger(std::string(static_cast<std::size_t>(digits), '7'));
  BigInteger v;
  mpz_ui_pow_ui(v.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  return v * 3 + 12345;
}
Notation NotationOf(const benchmark::State& state) { return static_cast<Notation>(state.range(1)); }

void BM_BigTextShort(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  const Notation n = NotationOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(BigText::Short(v, n));
}
void BM_BigTextLong(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  const Notation n = NotationOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(BigText::Long(v, n));
}
void BM_BigTextRichShort(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  const Notation n = NotationOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(BigText::RichShort(v, 40, nullptr, n));
}
// What a label pays on top: reading the player's notation (kept until the preferences change).
void BM_ShortWithTheSetting(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BigText::Short(v, PlayerSettings::GetNotation()));
}

// A whole label write as the hit-point text does it: the text, and what the label keeps so that it can
// be written again in another notation.
void BM_LabelSetText(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  Text* label = GameObject::Create("Label")->AddComponent<Text>();
  for (auto _ : state) {
    TextExtension::SetText(label, v, "", "");
    benchmark::DoNotOptimize(label->text.data());
  }
  World::Clear();
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long digits : {3L, 10L, 24L, 100L, 312L, 384L, 400L, 100000L})
    for (long notation = 0; notation < 4; ++notation) b->Args({digits, notation});
}
}  // namespace

BENCHMARK(BM_BigTextShort)->Apply(Sizes);
BENCHMARK(BM_BigTextLong)->Apply(Sizes);
BENCHMARK(BM_BigTextRichShort)->Apply(Sizes);
BENCHMARK(BM_ShortWithTheSetting)->Arg(24)->Arg(384);
BENCHMARK(BM_LabelSetText)->Arg(24)->Arg(384);
