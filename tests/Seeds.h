// The seeds the statistical tests draw from: fixed, so every run draws the same numbers and a rare tail
// cannot turn a run red by chance; several, so a test does not pass on one lucky stream. A test that
// fails prints the seed it was on.
#pragma once

inline constexpr unsigned TEST_SEEDS[] = {1, 42, 2718, 31337, 65521};
