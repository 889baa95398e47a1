/*
 * Every line passes through Write, which prints it to standard error unless quiet, then hands the
 * sink a copy.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace {
// Built on first use, so logging from another file's static initialisers still finds a constructed
// sink.
std::function<void(LogLevel, const std::string&)>& SinkRef() {
  static std::function<void(LogLevel, const std::string&)> sink;
  return sink;
}
bool g_quiet = false;
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  if (!g_quiet) {
    const char* tag = level == LogLevel::Info ? "I" : level == LogLevel::Warning ? "W" : "E";
    // A string_view need not end in a zero byte, so its length goes into the format.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
  if (auto& sink = SinkRef()) sink(level, std::string(line));
}

void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) { SinkRef() = std::move(sink); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }
