// Paints our own adverts under "Image/Ad/": six banner strips for the bottom of the screen, each
// showing one side of the game with a calm plate left for the game's own caption, and three short
// animated "videos" (sprite sheets of frames) that play in place of a rewarded advert.
#pragma once

class ContentWriter;

class AdArt {
 public:
  static constexpr int BANNER_W = 270, BANNER_H = 42, BANNER_SCALE = 4;  // saved at 1080 x 168
  static constexpr int BANNER_COUNT = 6;
  static constexpr int VIDEO_W = 135, VIDEO_H = 240, VIDEO_SCALE = 2;   // frames saved at 270 x 480
  static constexpr int VIDEO_COUNT = 3, VIDEO_FRAMES = 16;
  static void GenerateBanners(ContentWriter& out);
  // Video number index (0 .. VIDEO_COUNT - 1).
  static void GenerateVideo(ContentWriter& out, int index);
};
