/*
 * Turns the game's state into share posts, support mail and browser links. Awake() fills links_
 * from the data file, and the link methods look addresses up there and log a warning instead of
 * opening anything when one is empty. A share starts in Twitter(), which clears marked objects off
 * the field and leaves the rest to the ShareRoutine() coroutine. That waits, builds the text,
 * captures the screen, copies the picture and then passes both on, so the result is ready only
 * some time after Twitter() has returned. The save, ranking and character managers may be absent,
 * and the texts then fall back to defaults.
 */
#include "online/SocialManager.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/CommonManager.h"
#include "core/PoolItem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/Browser.h"
#include "engine/device/Clipboard.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/ScreenCapture.h"
#include "engine/device/Share.h"
#include "online/FileStamp.h"
#include "online/RankingManager.h"
#include "play/HeaderCounters.h"
#include "rules/CharactorManager.h"
#include "save/DataManager.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* SHARE_TAG = "Twitter";
constexpr const char* HASHTAG = "#ハコニワタップ";
constexpr const char* FOLLOW_PAGE = "https://twitter.com/intent/follow?screen_name=";

DataManager* Data() { return DataManager::HasInstance() ? DataManager::Instance() : nullptr; }

std::string CharaName(int no) {
  return CharactorManager::HasInstance() ? CharactorManager::Instance()->GetName(no) : "";
}

// A file that cannot be opened leaves the line empty, which DeviceModel() takes as "no model
// known". Only the tail is trimmed, so "Model X  \r" becomes "Model X".
std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string DeviceModel() {
  // A PC names its model in the firmware tables; a phone build has no such file and says its platform.
  std::string model = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  return model.empty() ? SDL_GetPlatform() : model;
}

// Gives for example "Linux 6.1.0 (x86_64)", or the platform name alone when uname() fails.
std::string SystemText() {
  std::string os = SDL_GetPlatform();
  utsname u{};
  if (uname(&u) == 0) os += std::string(" ") + u.release + " (" + u.machine + ")";
  return os;
}

}  // namespace

void SocialManager::Awake() {
  if (!KeepIfSingle()) return;
  LoadLinks();
}

// The map is emptied first, so a second load keeps no key that has left the file, and a failed
// load leaves no links at all.
void SocialManager::LoadLinks() {
  links_.clear();
  const std::string path = Application::assetsPath() + "/" + LINKS_FILE;
  std::ifstream in(path);
  if (!in) {
    Log::Error("SocialManager: " + path + " is missing; no outbound links are offered");
    return;
  }
  // With exceptions switched off, malformed JSON comes back as a discarded value, which is not an
  // object and so ends in the error branch below.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error("SocialManager: " + path + " is not a JSON object; no outbound links are offered");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key().starts_with("_")) continue;  // comments
    if (!it->is_string()) {
      Log::Error("SocialManager: " + path + ": \"" + it.key() + "\" is not a text; that link is not offered");
      continue;
    }
    links_[it.key()] = it->get<std::string>();
  }
}

// An unknown key and a key with an empty text give the same result, so callers need only one test.
std::string SocialManager::GetLink(const std::string& key) const {
  auto it = links_.find(key);
  return it == links_.end() ? "" : it->second;
}

std::string SocialManager::GetMailAddress() const { return GetLink(MAIL_ADDRESS); }

// False means that there was no address, or whatever failure Browser::OpenURL reports; `what`
// serves the log only.
bool SocialManager::Open(const std::string& key, const std::string& what) {
  const std::string url = GetLink(key);
  if (url.empty()) {
    Log::Warning("SocialManager: no address for the " + what + " (" + key + ")");
    return false;
  }
  return Browser::OpenURL(url);
}

void SocialManager::Privacy() { Open(URL_PRIVACY, "privacy policy"); }

// The save is told of the review before the page is opened, whether or not a store address exists.
void SocialManager::Review() {
  if (DataManager* dm = Data()) dm->SetReview();
  Open(URL_ANDROID, "store page");
}

void SocialManager::Developer() { Open(URL_DEV, "developer page"); }
void SocialManager::Follow() { Open(URL_FOLLOW, "follow page"); }

// The data file holds a bare account name here, not an address, so it is encoded and appended to
// the follow page's query.
void SocialManager::BGMTwitter() {
  const std::string name = GetLink(BGM_SCREEN_NAME);
  if (name.empty()) {
    Log::Warning("SocialManager: no account for the music author's follow page (BGM_SCREEN_NAME)");
    return;
  }
  Browser::OpenURL(FOLLOW_PAGE + Browser::PercentEncode(name));
}

// Without a save manager the ID and Name lines stay in the body with nothing after the colon.
std::string SocialManager::GetMailBody() {
  DataManager* dm = Data();
  std::string body = std::string(NEW_LINE_STRING) + NEW_LINE_STRING + CAUTION_STATEMENT;
  body += "Device: " + DeviceModel() + NEW_LINE_STRING;
  body += "OS: " + SystemText() + NEW_LINE_STRING;
  body += "ID: " + (dm ? dm->GetNcmbId() : std::string()) + NEW_LINE_STRING;
  body += "Name: " + (dm ? dm->GetName() : std::string()) + NEW_LINE_STRING;
  return body;
}

void SocialManager::OpenMailer() {
  const std::string address = GetMailAddress();
  if (address.empty()) {
    Log::Warning("SocialManager: no support mail address (MAIL_ADDRESS)");
    return;
  }
  // Subject and body must be encoded: they hold Japanese text, spaces and line breaks, which
  // cannot stand raw in a mailto address.
  Browser::OpenURL("mailto:" + address + "?subject=" + Browser::PercentEncode(TITLE) +
                   "&body=" + Browser::PercentEncode(GetMailBody()));
}

// `val` is a character number for the CHARA and STATUS kinds. `str` is the card's name for CARD
// and the opponent's name for NORMAL and AD, where an empty one selects the "advancing" ending.
// The ranking kinds use neither.
std::string SocialManager::GetMessage(int type, int val, const std::string& str) const {
  DataManager* dm = Data();
  const int floor = dm ? dm->GetFloor() : 1;
  switch (type) {
    case TYPE_TWITTER_NORMAL:
    case TYPE_TWITTER_AD: {
      std::string text;
      HeaderCounters* header = HeaderCounters::Current();
      const BigInteger dps = header ? header->GetDpsLastSecond() : BigInteger(0);
      // Zero damage per second always selects the head count, so a post never boasts of no damage.
      // With 5 companions on floor 120 and an empty `str` the text is "5体の仲間と共に、120F爆進中！".
      if (dps == 0 || CommonManager::GetRandom(1, 2)) {
        const std::size_t count =
            CharactorManager::HasInstance() ? CharactorManager::Instance()->GetPlayerList().size() : 0;
        text = std::to_string(count) + "体の仲間と共に、";
      } else {
        text = CommonManager::GetText(dps) + "の秒間ダメージで、";
      }
      if (!str.empty()) return text + std::to_string(floor) + "Fの「" + str + "」と交戦中！";
      return text + std::to_string(floor) + "F爆進中！";
    }
    case TYPE_TWITTER_CHARA: return "「" + CharaName(val) + "」ゲット！";
    case TYPE_TWITTER_STATUS: return "「" + CharaName(val) + "」育成中！";
    case TYPE_TWITTER_CARD: return "「" + str + "」カードGET！";
    case TYPE_TWITTER_RANKING_FLOOR:
    case TYPE_TWITTER_RANKING_TENSEI: {
      const bool floor_board = type == TYPE_TWITTER_RANKING_FLOOR;
      std::string text = floor_board ? "ステージランキング" : "転生ランキング";
      const int r = RankingManager::HasInstance()
                        ? RankingManager::Instance()->GetRank(floor_board ? RankingManager::TYPE_FLOOR
                                                                          : RankingManager::TYPE_TENSEI)
                        : -1;
      // A rank below 1, including the -1 used without a ranking manager, drops the number: rank 3
      // gives "ステージランキング 第3位！", no rank gives "ステージランキング！".
      return text + (r >= 1 ? " 第" + std::to_string(r) + "位！" : "！");
    }
    default:
      Log::Warning("SocialManager: unknown share kind " + std::to_string(type));
      return "";
  }
}

std::string SocialManager::GetLinkPart() const {
  const std::string page = GetLink(URL_HP);
  return std::string("\n\n") + (page.empty() ? "" : page + "\n") + HASHTAG;
}

std::string SocialManager::ScreenshotPath() { return Application::persistentDataPath() + "/" + SCREENSHOT_NAME; }

// The headless test comes before HOME so that such a run does not write into the user's own
// pictures, unless XDG_PICTURES_DIR is set, which wins in both cases. An empty variable counts as
// unset.
std::string SocialManager::PicturesFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) base = xdg;
  else if (Application::headless()) base = Application::persistentDataPath() + "/Pictures";
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/Pictures";
  else base = Application::persistentDataPath() + "/Pictures";
  return base + "/" + TITLE;
}

void SocialManager::Twitter(int type, int val, const std::string& str) {
  // Objects marked for sharing (offers on the field) go back to the pool so the picture shows the play.
  std::vector<GameObject*> marked;
  // Matches are collected first and released afterwards, so no object changes state while the
  // world is still being walked.
  World::ForEachObject([&](GameObject* obj) {
    if (obj->tag == SHARE_TAG && obj->activeInHierarchy()) marked.push_back(obj);
  });
  for (GameObject* obj : marked) PoolItem::FreeInstance(obj);
  StartCoroutine(ShareRoutine(type, val, str));
}

// `str` is taken by value because the coroutine runs on after the caller's string may be gone.
Routine SocialManager::ShareRoutine(int type, int val, std::string str) {
  co_await Wait(SHARE_DELAY);
  const std::string text = GetMessage(type, val, str) + GetLinkPart();
  const std::string shot = ScreenshotPath();
  std::error_code ec;
  // The previous share's file has to go first, since the wait below takes the file's existence as
  // the sign that the new capture is done.
  fs::remove(shot, ec);
  ScreenCapture::CaptureScreenshot(shot);
  // Unscaled time keeps this limit running even when the game's time scale is slowed or zero.
  const float until = Time::unscaledTime + CAPTURE_WAIT;
  while (!fs::exists(shot) && Time::unscaledTime < until) co_await NextFrame();

  std::string picture;
  if (fs::exists(shot)) {
    // "ss.png" is replaced by the next share; the player keeps a dated copy.
    const fs::path folder = PicturesFolder();
    fs::create_directories(folder, ec);
    fs::path copy = folder / ("hakoniwa-tap-" + FileStamp() + ".png");
    // copy_file() refuses an existing target, so a second share with the same stamp looks for a
    // free name: "-2", then "-3" and so on.
    for (int n = 2; fs::exists(copy); ++n) copy = folder / ("hakoniwa-tap-" + FileStamp() + "-" + std::to_string(n) + ".png");
    // `ec` still carries the result of create_directories() here, so no copy is tried into a
    // folder that could not be made.
    if (!ec && fs::copy_file(shot, copy, ec)) {
      picture = copy.string();
    } else {
      Log::Warning("SocialManager: the picture could not be kept in " + folder.string() + " (" + ec.message() + ")");
      picture = shot;
    }
  } else {
    Log::Warning("SocialManager: no screenshot within " + std::to_string(CAPTURE_WAIT) + " s; the share has text only");
  }
  // This is the path of ss.png itself when the copy failed, and empty when no capture arrived.
  last_picture_ = picture;
  Clipboard::SetText(text);
  const std::string post = GetLink(URL_SHARE);
  // The encoded text is appended directly, so the configured address must end where the text
  // belongs, such as after a query's "=".
  Share::ShareTextWithImage(text, picture, TITLE, post.empty() ? "" : post + Browser::PercentEncode(text));
}
