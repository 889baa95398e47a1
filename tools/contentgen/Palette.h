// The one palette of the whole game: every picture is painted from these ramps, so characters,
// monsters, stages and UI sit together. Shades run dark to light.
#pragma once
#include "Color.h"

namespace palette {

inline constexpr Color CLEAR{0, 0, 0, 0};
// scene::SeeThrough compares pixels with this exact colour to keep outlines solid, so a fill
// painted in the same value would be spared too.
inline constexpr Color INK = Color::Hex(0x2b1d3a);      // outline of every sprite
inline constexpr Color INK_SOFT = Color::Hex(0x4a3558);  // inner lines
inline constexpr Color WHITE = Color::Hex(0xffffff);
inline constexpr Color CREAM = Color::Hex(0xfff6e0);

// In the scene props, index 2 is the usual fill, 3 the lit edge, and 1 and 0 the shaded edges and
// inner lines. A new ramp has to keep that order or its highlights and shadows swap places.
inline constexpr Ramp RED{{Color::Hex(0x8c2438), Color::Hex(0xd9435a), Color::Hex(0xff7a8a), Color::Hex(0xffb8c0)}};
inline constexpr Ramp ORANGE{{Color::Hex(0xa34a1f), Color::Hex(0xe57d2e), Color::Hex(0xffab4c), Color::Hex(0xffd793)}};
inline constexpr Ramp GOLD{{Color::Hex(0xa8741a), Color::Hex(0xe8b830), Color::Hex(0xffe15a), Color::Hex(0xfff5b0)}};
inline constexpr Ramp LIME{{Color::Hex(0x5a7a1e), Color::Hex(0x93b833), Color::Hex(0xc8e65a), Color::Hex(0xeeffb0)}};
inline constexpr Ramp GREEN{{Color::Hex(0x2e6b3a), Color::Hex(0x4ba35a), Color::Hex(0x8bd66b), Color::Hex(0xcff5a8)}};
inline constexpr Ramp TEAL{{Color::Hex(0x1f5c66), Color::Hex(0x2e9ca0), Color::Hex(0x5fd6c8), Color::Hex(0xb0f5e6)}};
inline constexpr Ramp SKY{{Color::Hex(0x3a78c2), Color::Hex(0x5fa8ec), Color::Hex(0x94d0ff), Color::Hex(0xd4efff)}};
inline constexpr Ramp BLUE{{Color::Hex(0x283d8c), Color::Hex(0x3f6fd9), Color::Hex(0x72a8ff), Color::Hex(0xbcdcff)}};
inline constexpr Ramp NAVY{{Color::Hex(0x141833), Color::Hex(0x232a57), Color::Hex(0x36407a), Color::Hex(0x5462a3)}};
inline constexpr Ramp PURPLE{{Color::Hex(0x4a2a7a), Color::Hex(0x7d4fc2), Color::Hex(0xb38cf0), Color::Hex(0xe0cdff)}};
inline constexpr Ramp PINK{{Color::Hex(0xa33a7a), Color::Hex(0xe06aa8), Color::Hex(0xff9fd0), Color::Hex(0xffd6ec)}};
inline constexpr Ramp BROWN{{Color::Hex(0x4e2f23), Color::Hex(0x7d4a32), Color::Hex(0xb0774d), Color::Hex(0xdba878)}};
inline constexpr Ramp SAND{{Color::Hex(0x9c7445), Color::Hex(0xcfa565), Color::Hex(0xefcf8e), Color::Hex(0xfff0c4)}};
inline constexpr Ramp GRAY{{Color::Hex(0x3d3a4f), Color::Hex(0x6e6a85), Color::Hex(0xa6a3bd), Color::Hex(0xdedcef)}};
// The lightest shade equals WHITE, so a white detail on top of SNOW[3] does not show.
inline constexpr Ramp SNOW{{Color::Hex(0x9aa4d0), Color::Hex(0xc4cdee), Color::Hex(0xe8eeff), Color::Hex(0xffffff)}};
inline constexpr Ramp DARK{{Color::Hex(0x1e1a2e), Color::Hex(0x35304d), Color::Hex(0x514a70), Color::Hex(0x7a72a0)}};
// The four skin ramps share one layout, so one can stand in for another without touching the
// drawing code.
inline constexpr Ramp SKIN{{Color::Hex(0xc47a5e), Color::Hex(0xe89c7e), Color::Hex(0xf9c9aa), Color::Hex(0xffe6d4)}};
inline constexpr Ramp SKIN_TAN{{Color::Hex(0x7f4733), Color::Hex(0xb06f50), Color::Hex(0xd99a72), Color::Hex(0xf2c29a)}};
inline constexpr Ramp SKIN_PALE{{Color::Hex(0xc99a9a), Color::Hex(0xebc2bc), Color::Hex(0xffe2da), Color::Hex(0xfff6f2)}};
inline constexpr Ramp SKIN_SPIRIT{{Color::Hex(0x7f8fc4), Color::Hex(0xa9b8e8), Color::Hex(0xd0dcff), Color::Hex(0xeef2ff)}};
// This ramp changes hue as well as brightness, from dark red through orange to yellow.
inline constexpr Ramp LAVA{{Color::Hex(0x6b1020), Color::Hex(0xc42a1e), Color::Hex(0xff6a1e), Color::Hex(0xffc23a)}};

// Ramps in a fixed order, so a generator can pick "hue number k".
inline constexpr Ramp HUES[] = {RED, ORANGE, GOLD, LIME, GREEN, TEAL, SKY, BLUE, PURPLE, PINK, BROWN, GRAY, SNOW, DARK};
// Counted from the array, so it follows when a ramp is added; at present it is 14. Inserting or
// reordering entries changes which ramp a given number picks, so new ones belong at the end. NAVY,
// SAND, LAVA and the four skin ramps are not in the list and cannot be picked by number.
inline constexpr int HUE_COUNT = sizeof(HUES) / sizeof(HUES[0]);

// The six rarity colours of cards and boss badges, rarity 1 (gray) to 6 (yellow).
inline constexpr Ramp RARITY[6] = {GRAY, GREEN, BLUE, PURPLE, RED, GOLD};
// Runs parallel to RARITY: both are indexed by rarity - 1, so rarity 6 is entry 5, the GOLD ramp
// under the name "yellow". Change the two arrays together.
inline constexpr const char* RARITY_COLOR_NAME[6] = {"gray", "green", "blue", "purple", "red", "yellow"};

}  // namespace palette
