// Paints the tutorial's pictures under "Image/Tutorial/": the guide girl as a half figure for the
// message window in three moods, the window frame, the pointing hand and the prologue picture of
// the sky islands under attack.
#pragma once

class ContentWriter;

class GuideArt {
 public:
  static constexpr int SCALE = 4;
  static constexpr int GUIDE_W = 96, GUIDE_H = 128;  // art pixels of the half figure
  static void Generate(ContentWriter& out);
};
