// Scripted presses for runs of the real binary: at a given time (game clock, unscaled) a finger goes down
// on the centre of the widget at a path of the widget tree ("PlayScreen/UICanvas/Footer/TabChara") and
// comes up on the next frame, the way a player's press arrives. Each press is logged when it lands, so a
// script outside can tell how far the run has come.
#pragma once

#include <optional>
#include <string>
#include <vector>

class PressScript {
 public:
  struct Press {
    std::string path;
    double at = 0;
  };
  // "PATH@SECONDS"; nothing when the text is not of that form.
  static std::optional<Press> Parse(const std::string& text);

  explicit PressScript(std::vector<Press> presses);
  // Called once a frame, after input is read and before the frame's work.
  void Step();

 private:
  std::vector<Press> presses_;  // in time order
  std::size_t next_ = 0;
  bool down_ = false;
};
