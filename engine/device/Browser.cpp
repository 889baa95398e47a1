/*
 * Checks an address's scheme before handing it to SDL, and keeps a list of requests that grows
 * until Reset. PercentEncode is independent of that list and prepares text for use inside an
 * address.
 */
#include "engine/device/Browser.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {
std::vector<std::string> g_opened;

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool Browser::OpenURL(const std::string& url) {
  g_opened.push_back(url);
  // Other schemes (file:, javascript:, custom handlers) could start programs: the game never needs them.
  if (!StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "mailto:")) {
    Log::Error("address not opened (only web and mail addresses are): " + url);
    return false;
  }
  // Placed after the scheme check, so a headless run still gets false for a refused address.
  if (Application::headless()) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

const std::vector<std::string>& Browser::openedUrls() { return g_opened; }
void Browser::Reset() { g_opened.clear(); }

std::string Browser::PercentEncode(std::string_view text) {
  static const char* DIGITS = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 give digit indexes from 0 to 15 and not negative ones. A
  // space (0x20) becomes %20.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += DIGITS[c >> 4];
      out += DIGITS[c & 15];
    }
  }
  return out;
}
