// The share sheet. A phone shows the system's sheet with the text and the picture; on the desktop the
// text goes to the clipboard, the picture stays where it was written (the player attaches it), and the
// share address given by the caller (the social network's post page) is opened. Every share is
// recorded; headless runs only record.
#pragma once

#include <string>
#include <vector>

struct ShareRequest {
  std::string text;
  std::string image_path;  // "" = text only
  std::string subject;
  std::string share_url;   // "" = open nothing
};

class Share {
 public:
  static void ShareTextWithImage(const std::string& text, const std::string& image_path,
                                 const std::string& subject = "", const std::string& share_url = "");
  static const std::vector<ShareRequest>& requests();
  // The picture of the last share, for a desktop player who wants to attach it.
  static std::string lastImagePath();
  static void Reset();
};
