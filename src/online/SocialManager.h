// Sharing and the outbound links. A share builds a short Japanese text for its kind, captures the screen
// into "ss.png", keeps a dated copy of the picture in the player's pictures folder, and hands text and
// picture to the share sheet (on the desktop: the text on the clipboard). The links (web page, developer,
// privacy policy, store page, follow pages, support mail) come from assets/online/links.json; a link
// without an address is not offered.
#pragma once

#include <map>
#include <string>

#include "core/SingletonBehaviour.h"
#include "engine/core/Routine.h"

class SocialManager : public SingletonBehaviour<SocialManager> {
 public:
  static constexpr int TYPE_TWITTER_NORMAL = 0;
  static constexpr int TYPE_TWITTER_AD = 1;
  static constexpr int TYPE_TWITTER_CHARA = 2;
  static constexpr int TYPE_TWITTER_STATUS = 3;
  static constexpr int TYPE_TWITTER_CARD = 4;
  static constexpr int TYPE_TWITTER_RANKING_FLOOR = 5;
  static constexpr int TYPE_TWITTER_RANKING_TENSEI = 6;

  static constexpr const char* TITLE = "ハコニワタップ";
  static constexpr const char* NEW_LINE_STRING = "\n";
  static constexpr const char* CAUTION_STATEMENT = "---------以下、端末情報---------\n";
  static constexpr const char* SCREENSHOT_NAME = "ss.png";
  static constexpr const char* LINKS_FILE = "online/links.json";
  static constexpr float SHARE_DELAY = 0.1f;     // before the text is built and the screen captured
  static constexpr float CAPTURE_WAIT = 2.0f;    // unscaled seconds the picture is waited for

  // Link keys of the data file.
  static constexpr const char* URL_HP = "URL_HP";
  static constexpr const char* URL_DEV = "URL_DEV";
  static constexpr const char* URL_ANDROID = "URL_ANDROID";
  static constexpr const char* URL_PRIVACY = "URL_PRIVACY";
  static constexpr const char* URL_FOLLOW = "URL_FOLLOW";
  static constexpr const char* BGM_SCREEN_NAME = "BGM_SCREEN_NAME";
  static constexpr const char* MAIL_ADDRESS = "MAIL_ADDRESS";
  static constexpr const char* URL_SHARE = "URL_SHARE";

  void Awake() override;

  // Shares the kind's text with a screenshot (see the kinds above for what `val` and `str` carry).
  void Twitter(int type, int val, const std::string& str);
  void Privacy();
  void Review();
  void Developer();
  void Follow();
  void BGMTwitter();
  void OpenMailer();

  // The message of a share without the link part, as it is built now.
  std::string GetMessage(int type, int val, const std::string& str) const;
  // "\n\n", the game's page, "\n#ハコニワタップ".
  std::string GetLinkPart() const;
  // The support mail's body: two empty lines, the heading, then device, system, id and name.
  static std::string GetMailBody();
  std::string GetMailAddress() const;

  // The address of a link key ("" when the data file gives none); a screen hides a link's button when
  // HasLink is false.
  std::string GetLink(const std::string& key) const;
  bool HasLink(const std::string& key) const { return !GetLink(key).empty(); }
  // Reads the data file again (tests).
  void LoadLinks();

  static std::string ScreenshotPath();
  // Where shared pictures are kept for the player: $XDG_PICTURES_DIR, else ~/Pictures (headless runs:
  // "Pictures" in the data folder), with the game's own folder inside.
  static std::string PicturesFolder();
  // The copy of the last share's picture in the pictures folder ("" if none).
  const std::string& GetLastPicture() const { return last_picture_; }

 private:
  Routine ShareRoutine(int type, int val, std::string str);
  bool Open(const std::string& key, const std::string& what);

  std::map<std::string, std::string> links_;
  std::string last_picture_;
};
