/*
 * Records each request before looking at the run mode, so headless and desktop runs leave the same
 * list, then performs the desktop actions. The last picture's path is held apart from that list.
 */
#include "engine/device/Share.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/Browser.h"
#include "engine/device/Clipboard.h"

namespace {
std::vector<ShareRequest> g_requests;
std::string g_last_image;
}  // namespace

void Share::ShareTextWithImage(const std::string& text, const std::string& image_path, const std::string& subject,
                               const std::string& share_url) {
  g_requests.push_back({text, image_path, subject, share_url});
  // A text-only share stores an empty path, replacing that of an earlier picture.
  g_last_image = image_path;
  if (Application::headless()) return;
  Clipboard::SetText(text);
  if (!image_path.empty()) Log::Info("share: the picture is at " + image_path);
  if (!share_url.empty()) Browser::OpenURL(share_url);
}

const std::vector<ShareRequest>& Share::requests() { return g_requests; }
std::string Share::lastImagePath() { return g_last_image; }

void Share::Reset() {
  g_requests.clear();
  g_last_image.clear();
}
