// Saves the current frame as a PNG file. The renderer registers how a frame is written; a capture asked
// for during the frame is written once the frame has been drawn, so the picture shows that frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ScreenCapture {
 public:
  // Writes the drawn frame to the path; false on failure. Set by the renderer.
  using Provider = std::function<bool(const std::string& path)>;
  static void SetProvider(Provider provider);

  // Asks for the frame being built now to be saved at `path` (an existing file is replaced).
  static void CaptureScreenshot(const std::string& path);
  // Called by the main loop after drawing: writes every capture asked for this frame.
  static void EndOfFrame();

  // Every path asked for so far, in order (tests and headless runs read it).
  static const std::vector<std::string>& requests();
  static void Reset();
};
