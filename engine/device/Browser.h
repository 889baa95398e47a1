// Hands an address to the system, which opens the browser, the store or the mail program. Only web and
// mail addresses are passed on. Every request is recorded; headless runs only record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Browser {
 public:
  // False (logged) when the address is not http, https or mailto, or the system refused it.
  static bool OpenURL(const std::string& url);
  // Every address asked for, in order, including refused ones (tests).
  static const std::vector<std::string>& openedUrls();
  static void Reset();
  // Percent-encoding of URI data: every byte outside A-Z a-z 0-9 - . _ ~ becomes %XX (UTF-8 bytes).
  static std::string PercentEncode(std::string_view text);
};
