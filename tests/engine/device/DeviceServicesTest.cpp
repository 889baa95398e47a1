// Small device services in their headless form: what the game asked for is recorded.
#include <SDL.h>

#include "engine/device/AppLifecycle.h"
#include "engine/device/Browser.h"
#include "engine/device/Clipboard.h"
#include "engine/device/Network.h"
#include "engine/device/Screen.h"
#include "engine/device/ScreenCapture.h"
#include "engine/device/Share.h"
#include "tests/engine/device/DeviceFixture.h"

namespace {
// Drives the services through their static calls and checks the lists, flags and errors they leave
// behind. SDL events are built by hand and given straight to the handler. Because the services are
// static, anything a test records, registers or forces would reach the next one, so TearDown puts
// them back and then lets DeviceFixture restore the log and the folder.
struct DeviceServicesTest : DeviceFixture {
  void TearDown() override {
    AppLifecycle::Reset();
    Clipboard::Reset();
    Browser::Reset();
    Share::Reset();
    ScreenCapture::Reset();
    // The capture test's provider refers to local variables of that test, so it must not outlive
    // it.
    ScreenCapture::SetProvider(nullptr);
    Screen::Reset();
    // nullopt removes a forced answer; false would force the network to be unreachable.
    Network::SetReachable(std::nullopt);
    Network::SetServerConfigured(false);
    DeviceFixture::TearDown();
  }
};

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // SDL reports window changes under one event type; the kind of change is in window.event.
  e.window.event = what;
  return e;
}
}  // namespace

// The same change can arrive as two different events. Listeners hear changes of state, not events:
// the eight events below give four calls.
TEST_F(DeviceServicesTest, PauseAndResumeAreReportedOncePerChange) {
  std::vector<bool> heard;
  const int id = AppLifecycle::AddListener([&](bool paused) { heard.push_back(paused); });
  const SDL_Event events[] = {
      AppEvent(SDL_APP_WILLENTERBACKGROUND), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),  // one pause
      WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),                                          // not a pause
      AppEvent(SDL_APP_DIDENTERFOREGROUND),  WindowEvent(SDL_WINDOWEVENT_RESTORED),   // one resume
      WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
      WindowEvent(SDL_WINDOWEVENT_RESTORED),
  };
  for (const SDL_Event& e : events) AppLifecycle::HandleEvent(e);
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
  AppLifecycle::RemoveListener(id);
  AppLifecycle::Simulate(true);
  // The state still changes after the listener is removed; only the call to it stops.
  EXPECT_TRUE(AppLifecycle::isPaused());
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(DeviceServicesTest, ListenerMayRemoveItselfWhileCalled) {
  int calls = 0, other = 0;
  // Declared ahead of the lambda, which captures it by reference and reads the number AddListener
  // has stored by the time it runs.
  int id = 0;
  id = AppLifecycle::AddListener([&](bool) {
    ++calls;
    AppLifecycle::RemoveListener(id);
  });
  AppLifecycle::AddListener([&](bool) { ++other; });
  AppLifecycle::Simulate(true);
  AppLifecycle::Simulate(false);
  EXPECT_EQ(calls, 1);
  // The second listener must miss neither change, although the first leaves the list in the middle
  // of the first delivery.
  EXPECT_EQ(other, 2);
}

TEST_F(DeviceServicesTest, ClipboardAddressesAndSharesAreRecorded) {
  Clipboard::SetText("ABCD1234");
  EXPECT_EQ(Clipboard::GetText(), "ABCD1234");

  EXPECT_TRUE(Browser::OpenURL("https://example.com/page"));
  // Each of the seven characters is three bytes in UTF-8, so the subject becomes 21 escapes; the
  // first character gives %E3%83%8F.
  EXPECT_TRUE(Browser::OpenURL("mailto:help@example.com?subject=" + Browser::PercentEncode("ハコニワタップ")));
  EXPECT_FALSE(Browser::OpenURL("file:///etc/passwd"));  // refused, but recorded
  EXPECT_EQ(Browser::openedUrls(),
            (std::vector<std::string>{"https://example.com/page",
                                      "mailto:help@example.com?subject=%E3%83%8F%E3%82%B3%E3%83%8B%E3%83%AF%E3%82%BF%E3%83%83%E3%83%97",
                                      "file:///etc/passwd"}));
  EXPECT_EQ(errors.size(), 1u);

  // The test never creates this image; the request is recorded all the same.
  Share::ShareTextWithImage("345F爆進中！", dir + "/ss.png", "ハコニワタップ", "https://example.com/post");
  ASSERT_EQ(Share::requests().size(), 1u);
  EXPECT_EQ(Share::requests()[0].text, "345F爆進中！");
  EXPECT_EQ(Share::requests()[0].subject, "ハコニワタップ");
  EXPECT_EQ(Share::lastImagePath(), dir + "/ss.png");
}

TEST_F(DeviceServicesTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(Browser::PercentEncode("Az09-._~"), "Az09-._~");
  // Escapes work on bytes and use two uppercase hex digits: the newline, 0x0A, becomes %0A.
  EXPECT_EQ(Browser::PercentEncode("a b&c=d\n/"), "a%20b%26c%3Dd%0A%2F");
}

TEST_F(DeviceServicesTest, ReachabilityFollowsTheServerSettingUnlessForced) {
  EXPECT_FALSE(Network::IsReachable());
  Network::SetServerConfigured(true);
  EXPECT_TRUE(Network::IsReachable());
  // A forced answer wins over the configured server until nullopt hands the decision back.
  Network::SetReachable(false);
  EXPECT_FALSE(Network::IsReachable());
  Network::SetReachable(std::nullopt);
  EXPECT_TRUE(Network::IsReachable());
}

TEST_F(DeviceServicesTest, ScreenAndSafeArea) {
  // Until a safe area is set, it is as wide as the screen.
  EXPECT_EQ(Screen::safeArea().w, Screen::width());
  Screen::SetSize(1125, 2436);
  Screen::SetSafeArea({0, 102, 1125, 2202});
  EXPECT_EQ(Screen::height(), 2436);
  EXPECT_EQ(Screen::safeArea().y, 102);
}

TEST_F(DeviceServicesTest, CaptureIsWrittenAfterTheFrameIsDrawn) {
  std::vector<std::string> written;
  ScreenCapture::CaptureScreenshot(dir + "/ss.png");
  ScreenCapture::EndOfFrame();  // no renderer yet: an error, nothing written
  EXPECT_EQ(errors.size(), 1u);
  ScreenCapture::SetProvider([&](const std::string& path) {
    written.push_back(path);
    return true;
  });
  ScreenCapture::CaptureScreenshot(dir + "/ss.png");
  EXPECT_TRUE(written.empty());
  ScreenCapture::EndOfFrame();
  // The request was used up by the first call, so a second frame must not write the picture again.
  ScreenCapture::EndOfFrame();
  EXPECT_EQ(written, (std::vector<std::string>{dir + "/ss.png"}));
  // Both requests stay on record, yet only one write happened: the one that failed without a
  // provider is not retried.
  EXPECT_EQ(ScreenCapture::requests().size(), 2u);
}
