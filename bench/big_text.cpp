// The number texts of the counters at 10, 400 and 100,000 digits: the cost stays flat past the point
// where every form shows "∞".
#include <benchmark/benchmark.h>

#include "core/BigText.h"

namespace {
BigInteger WithDigits(long digits) {
  BigInteger v;
  mpz_ui_pow_ui(v.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  return v * 3 + 12345;
}

void BM_BigTextShort(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BigText::Short(v));
}
void BM_BigTextLong(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BigText::Long(v));
}
void BM_BigTextRichShort(benchmark::State& state) {
  const BigInteger v = WithDigits(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BigText::RichShort(v, 40));
}
}  // namespace

BENCHMARK(BM_BigTextShort)->Arg(10)->Arg(400)->Arg(100000);
BENCHMARK(BM_BigTextLong)->Arg(10)->Arg(400)->Arg(100000);
BENCHMARK(BM_BigTextRichShort)->Arg(10)->Arg(400)->Arg(100000);
