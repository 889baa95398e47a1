// The game's flags: good ones land in the struct, bad ones are refused with one line naming the problem.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLineTest, AcceptsEveryFlag) {
  CommandLine cl;
  // The repeated --press must keep both entries in order. The second has an @ inside its path, so
  // splitting at the first @ would leave "b/C@0" as the time.
  auto err = CommandLine::Parse({"--headless", "--frames", "120", "--seconds", "2.5", "--screenshot", "a.png",
                                 "--dump-ui", "ui.json", "--data-dir", "/tmp/d", "--window", "720x1280",
                                 "--autoplay", "--seed", "42", "--server", "http://127.0.0.1:8080",
                                 "--press", "A/B@1.5", "--press", "a@b/C@0"},
                                cl);
  // Stops here on a refusal, before the optionals below are dereferenced.
  ASSERT_FALSE(err) << *err;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(*cl.frames, 120);
  EXPECT_DOUBLE_EQ(*cl.seconds, 2.5);
  EXPECT_EQ(cl.screenshot, "a.png");
  EXPECT_EQ(cl.dump_ui, "ui.json");
  EXPECT_EQ(cl.data_dir, "/tmp/d");
  EXPECT_EQ(cl.window_w, 720);
  EXPECT_EQ(cl.window_h, 1280);
  EXPECT_TRUE(cl.autoplay);
  EXPECT_EQ(*cl.seed, 42u);
  EXPECT_EQ(cl.presses, (std::vector<std::string>{"A/B@1.5", "a@b/C@0"}));
}

TEST(CommandLineTest, RefusesBadInput) {
  // Covers missing values, numbers out of range or with trailing text, and a flag standing where a
  // file name belongs. The --press cases lack a time or a path, or give a negative or suffixed
  // time.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},           {"--frames", "0"},        {"--frames", "12x"},   {"--seconds", "-1"},
      {"--seconds", "nan"},   {"--window", "540"},      {"--window", "10x10"}, {"--window", "axb"},
      {"--bogus"},            {"--server", "ftp://x"},  {"--seed", "-3"},      {"--screenshot", "--headless"},
      {"--press", "A/B"},     {"--press", "@3"},        {"--press", "A@"},     {"--press", "A@-1"},
      {"--press", "A@2s"},
  };
  for (const auto& args : bad) {
    CommandLine cl;
    auto err = CommandLine::Parse(args, cl);
    // Must be an ASSERT, since the next line dereferences err; the first accepted input therefore
    // ends the loop.
    ASSERT_TRUE(err) << args[0];
    EXPECT_EQ(err->find('\n'), std::string::npos);
  }
}
