/*
 * Queues screenshot paths during a frame and passes them to the registered provider in EndOfFrame,
 * while a second list remembers the requested paths until Reset.
 */
#include "engine/device/ScreenCapture.h"

#include "engine/core/Log.h"

namespace {
ScreenCapture::Provider g_provider;
std::vector<std::string> g_pending;
std::vector<std::string> g_requests;
}  // namespace

void ScreenCapture::SetProvider(Provider provider) { g_provider = std::move(provider); }

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  g_pending.push_back(path);
  g_requests.push_back(path);
}

void ScreenCapture::EndOfFrame() {
  if (g_pending.empty()) return;
  // The queue is emptied before the provider runs, so a capture requested from inside it waits for
  // the next EndOfFrame and does not disturb this loop.
  auto pending = std::move(g_pending);
  g_pending.clear();
  for (const std::string& path : pending) {
    if (!g_provider) {
      Log::Error("cannot capture the screen to " + path + ": no renderer is set up");
    } else if (!g_provider(path)) {
      Log::Error("cannot capture the screen to " + path);
    }
  }
}

const std::vector<std::string>& ScreenCapture::requests() { return g_requests; }

void ScreenCapture::Reset() {
  g_pending.clear();
  g_requests.clear();
}
