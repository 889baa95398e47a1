// The engine's plain three-level log. Lines go to standard error and to any extra sink (tests record them).
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // An extra receiver of every line (the log file, a test's recorder). Empty removes it.
  static void SetSink(std::function<void(LogLevel, const std::string&)> sink);
  // Standard error printing can be silenced (benchmarks, noisy tests); the sink still receives lines.
  static void SetQuiet(bool quiet);
};
