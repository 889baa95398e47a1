// The game binary's flags, parsed strictly: an unknown flag or a bad value is an error with one clear line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;
  std::optional<long> frames;       // stop after this many frames
  std::optional<double> seconds;    // stop after this much simulated (headless) or real time
  std::string screenshot;           // PNG written after the last frame
  std::string dump_ui;              // JSON of the widget tree written after the last frame
  std::string data_dir;             // where clicker.db and preferences live
  int window_w = 540, window_h = 960;
  bool autoplay = false;
  // With the bot: from this floor on it also answers the login dialog and takes the tensei (0: never).
  int autoplay_tensei = 0;
  std::vector<std::string> presses;  // "PATH@SECONDS": a scripted press on the widget at PATH
  std::string server;               // backend address; empty = play offline
  std::optional<std::uint64_t> seed;
  bool help = false;

  // Parses argv[1..]; on failure returns the message and leaves `out` partly filled.
  static std::optional<std::string> Parse(const std::vector<std::string>& args, CommandLine& out);
  static std::string Usage();
};
