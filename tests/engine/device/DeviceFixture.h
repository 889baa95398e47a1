// A throwaway data folder and a recorded log for the device-service tests; headless for the duration.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

// Gives each test an empty folder as the application's data path and collects logged errors. SetUp
// saves the old path and headless flag before replacing them, and TearDown restores them and
// deletes the folder. A derived fixture that overrides either method must call this one too.
struct DeviceFixture : ::testing::Test {
  std::string dir;
  std::vector<std::string> errors;
  std::string old_data;
  bool old_headless = false;

  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/hk-device-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    old_data = Application::persistentDataPath();
    old_headless = Application::headless();
    Application::SetPersistentDataPath(dir);
    Application::SetHeadless(true);
    Log::SetQuiet(true);
    // The lambda holds this, so TearDown has to remove the sink before the fixture goes away.
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    Application::SetHeadless(old_headless);
    Application::SetPersistentDataPath(old_data);
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
};
