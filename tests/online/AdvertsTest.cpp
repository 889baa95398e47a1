// The advertising client on the running game (headless, from the title scene) against the real
// hakoniwa-server on loopback, whose fill and failure switches the operator flips while it runs: the
// consent dialog and what it decides, the rewarded video and its one outcome, the reload back-off on
// the game clock, the banner (its wait for initialisation, the room the play screen makes for it), no
// server at all; and the treasure's offer dialog: its draws, its payment, the notice with no video, the
// share variant and tensei closing it.
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "../Seeds.h"
#include "../play/PlayFixture.h"
#include "ServerProcess.h"
#include "dialogs/ScriptMovie.h"
#include "engine/audio/HeadlessBackend.h"
#include "dialogs/ScriptTreasure.h"
#include "dialogs/TimeManager.h"
#include "engine/ui/Button.h"
#include "online/AdClient.h"
#include "online/AdViews.h"
#include "online/AdmobManager.h"
#include "rules/SkillManager.h"
#include "title/ScriptOption.h"
#include "play/ScriptSkill.h"

namespace fs = std::filesystem;

namespace {
const std::string UI = "PlayScreen/UICanvas/";

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a rewarded video ended in, as its caller sees it.
struct Outcomes {
  int rewards = 0, fails = 0;
  bool covered_at_reward = false;  // the video was still over the frozen game when the reward came
  std::function<void()> Reward() {
    return [this] {
      ++rewards;
      AdmobManager* m = AdmobManager::Current();
      covered_at_reward = m && m->Video() && Time::timeScale == 0;
    };
  }
  std::function<void()> Fail() {
    return [this] { ++fails; };
  }
};

class RecordedShares : public ISharing {
 public:
  int shares = 0;
  void Share(int, int, const std::string&) override { ++shares; }
};
}  // namespace

class AdvertsTest : public PlayFixture {
 protected:
  // The server is up before the game starts; each test boots the game itself (after changing the
  // switches or the stored consent as it needs).
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "hk_ads_server_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    server_dir_ = tmpl;
    store_ = server_dir_ + "/server.db";
    ASSERT_TRUE(server_.Start(store_));
    AdClient::Shared().SetServerUrl(server_.Url());
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Log::SetSink([this](LogLevel, const std::string& line) { log_ += line + "\n"; });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    PlayFixture::TearDown();
    AdClient::Shared().SetServerUrl("");
    server_.Stop();
    fs::remove_all(server_dir_);
  }
  void AnswerConsent(AdConsentRecord::Answer answer) {
    ASSERT_TRUE(AdConsent::Save({answer, 1, AdConsent::NewDeviceId()}, nullptr));
  }
  // Boots with a stored answer, up to play on an empty field.
  void BootAnswered() {
    ASSERT_NO_FATAL_FAILURE(AnswerConsent(AdConsentRecord::Answer::NON_PERSONALIZED));
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
  }
  // The same, until the first video is loaded.
  void BootReady() {
    ASSERT_NO_FATAL_FAILURE(BootAnswered());
    ASSERT_TRUE(Until([] { return Admob() && Admob()->rewardedAd.has_value(); })) << log_;
  }
  // The operator's switches, flipped on the running server's store.
  void Switch(std::vector<std::string> args) {
    std::string said;
    args.insert(args.begin(), {"--db", store_});
    ASSERT_EQ(ServerProcess::RunOnce(args, &said), 0) << said;
  }
  static AdmobManager* Admob() { return AdmobManager::Current(); }
  // Frames until `done`; while the client waits for the server, a little real time passes too.
  template <class F>
  static bool Until(F done, int cap = 60 * 30) {
    for (int i = 0; i < cap; ++i) {
      if (done()) return true;
      Frame();
      if (AdClient::Shared().Pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Plays the loaded video; `watch` seconds later (the close button up by then) the player closes it.
  static void Watch(Outcomes& out, float watch) {
    Admob()->ShowRewardAd(out.Reward(), out.Fail());
    ASSERT_NE(Admob()->Video(), nullptr);
    Seconds(watch);
    ASSERT_TRUE(Admob()->Video()->CloseShown());
    TapWidget("AdVideo/Close");
    Seconds(0.1f);
  }
  // Shows the banner and waits until it is on screen.
  static bool BannerUp() {
    Services::Get().adverts->ShowBanner();
    return Until([] { return Admob()->BannerShown(); });
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = log_.find(text); at != std::string::npos; at = log_.find(text, at + 1)) ++n;
    return n;
  }

  ServerProcess server_;
  std::string server_dir_, store_, log_;
};

TEST_F(AdvertsTest, ConsentIsAskedOnceRememberedAndAskedAgainFromTheOptions) {
  // A stored answer that cannot be read is no answer: the player is asked again, and the game says why.
  { std::ofstream(AdConsent::Path()) << "{ not json"; }
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(Until([] { return Admob() && Admob()->ConsentDialog(); }));
  EXPECT_NE(log_.find("the stored consent could not be read"), std::string::npos) << log_;
  EXPECT_FALSE(Admob()->isAdMobInitialized);

  // Before initialisation: a video fails at once, the banner waits five seconds.
  Outcomes early;
  Services::Get().adverts->ShowRewardAd(early.Reward(), early.Fail());
  EXPECT_EQ(early.fails, 1);
  EXPECT_EQ(early.rewards, 0);
  EXPECT_NE(log_.find("[AdmobManager] AdMob is not initialized yet."), std::string::npos);
  Services::Get().adverts->ShowBanner();
  ASSERT_TRUE(Admob()->BannerRetryIn().has_value());
  EXPECT_NEAR(*Admob()->BannerRetryIn(), 5.0, 0.02);
  EXPECT_NE(log_.find("[AdmobManager] AdMob is not initialized yet. Retrying banner in 5s..."), std::string::npos);

  // The player agrees: the answer is kept, and the requests carry the device's id.
  TapWidget("AdConsent/Window/Yes");
  EXPECT_EQ(Admob()->ConsentDialog(), nullptr);
  EXPECT_NE(FileText(AdConsent::Path()).find("\"personalized\""), std::string::npos) << FileText(AdConsent::Path());
  ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); })) << log_;
  EXPECT_TRUE(Admob()->rewardedAd->personalized);
  EXPECT_EQ(Count("Initializing MobileAds..."), 1);
  // The banner comes with the retry, not before.
  EXPECT_FALSE(Admob()->BannerShown());
  ASSERT_TRUE(Until([] { return Admob()->BannerShown(); }, 60 * 6)) << log_;

  // Reopened: no question, the same answer.
  ASSERT_NO_FATAL_FAILURE(Reboot());
  ASSERT_TRUE(UntilPlay());
  Seconds(1);
  ASSERT_NE(Admob(), nullptr);
  EXPECT_EQ(Admob()->ConsentDialog(), nullptr);
  EXPECT_EQ(Admob()->Consent().answer, AdConsentRecord::Answer::PERSONALIZED);
  EXPECT_EQ(Services::Get().ad_consent->Summary(), "パーソナライズ広告: 同意");

  // The options show the answer, and their button asks again at once; "no" keeps the id off the requests.
  CloseDialogs();
  TapWidget(UI + "Header/Buttons/Option");
  Seconds(0.5f);
  const std::string line = "PlayScreen/FRCanvas/Option/Window/AdConsent/Text";
  EXPECT_EQ(TextAt(line), "パーソナライズ広告: 同意");
  TapWidget("PlayScreen/FRCanvas/Option/Window/AdConsent/Button");
  ASSERT_NE(Admob()->ConsentDialog(), nullptr);
  Frame();
  EXPECT_EQ(TextAt(line), "パーソナライズ広告: 未回答");
  TapWidget("AdConsent/Window/No");
  Frame();
  EXPECT_EQ(TextAt(line), "パーソナライズ広告: 同意しない");
  EXPECT_NE(FileText(AdConsent::Path()).find("\"non_personalized\""), std::string::npos);
  ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); }));
  Admob()->rewardedAd.reset();
  Admob()->LoadRewardAd();
  ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); }));
  EXPECT_FALSE(Admob()->rewardedAd->personalized);
}

TEST_F(AdvertsTest, AVideoEndsInExactlyOneOutcome) {
  ASSERT_NO_FATAL_FAILURE(BootReady());
  const float length = Admob()->rewardedAd->seconds;
  struct Case {
    const char* what;
    float watch;  // seconds before the player closes it
    int rewards, fails;
  };
  const Case cases[] = {
      {"watched to the end", length + 0.5f, 1, 0},
      {"closed as soon as the close button comes up", AdVideoView::CLOSE_AFTER + 0.1f, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); })) << log_;
    Seconds(1.1f);  // clear of the last request's interval
    auto* sound = dynamic_cast<HeadlessBackend*>(AudioManager::Instance()->GetBackend());
    ASSERT_NE(sound, nullptr);
    sound->ClearEvents();
    Outcomes out;
    Admob()->ShowRewardAd(out.Reward(), out.Fail());
    // A second request in the same second is ignored: no second video, no outcome of its own.
    Outcomes again;
    Admob()->ShowRewardAd(again.Reward(), again.Fail());
    EXPECT_NE(log_.find("Reward ad show request ignored because it was called too quickly."), std::string::npos);
    ASSERT_NE(Admob()->Video(), nullptr);
    Frame();
    EXPECT_EQ(Time::timeScale, 0) << "the game is frozen under the video";
    EXPECT_EQ(sound->EventsOf(HeadlessBackend::EventKind::Pause).size(), 1u) << "and the music paused";
    Seconds(AdVideoView::CLOSE_AFTER - 0.5f);
    EXPECT_FALSE(Admob()->Video()->CloseShown());
    Seconds(c.watch - AdVideoView::CLOSE_AFTER + 0.5f);
    ASSERT_TRUE(Admob()->Video()->CloseShown());
    EXPECT_EQ(out.rewards, c.rewards) << "the reward comes before the close";
    if (c.rewards) {
      EXPECT_TRUE(out.covered_at_reward);
    }
    TapWidget("AdVideo/Close");
    Seconds(0.1f);
    EXPECT_EQ(Admob()->Video(), nullptr);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(sound->EventsOf(HeadlessBackend::EventKind::Resume).size(), 1u);
    EXPECT_EQ(out.rewards, c.rewards);
    EXPECT_EQ(out.fails, c.fails);
    EXPECT_EQ(again.rewards + again.fails, 0);
    log_.clear();
  }
}

TEST_F(AdvertsTest, EscapeUnderAVideoWaitsForItsCloseButtonAndSparesWhatIsBehind) {
  ASSERT_NO_FATAL_FAILURE(BootReady());
  Seconds(1.1f);
  ScriptOption* options = ScriptOption::Open();
  ASSERT_NE(options, nullptr);
  Frame();
  Outcomes out;
  Admob()->ShowRewardAd(out.Reward(), out.Fail());
  ASSERT_NE(Admob()->Video(), nullptr);
  auto escape = [] {
    Engine::SetInputHook([] { Input::InjectKey(SDLK_ESCAPE); });
    Frame();
    Engine::SetInputHook(nullptr);
  };
  // Before the close button: the key does nothing at all, not even to the options behind.
  Seconds(1);
  escape();
  EXPECT_NE(Admob()->Video(), nullptr);
  EXPECT_FALSE(options->closing());
  // Once it is up, the key is the close button: the video ends unpaid, the options stay.
  Seconds(AdVideoView::CLOSE_AFTER);
  ASSERT_TRUE(Admob()->Video()->CloseShown());
  escape();
  Seconds(0.1f);
  EXPECT_EQ(Admob()->Video(), nullptr);
  EXPECT_EQ(out.fails + out.rewards, 1);
  EXPECT_FALSE(options->closing());
  escape();
  EXPECT_TRUE(options->closing());
}

TEST_F(AdvertsTest, FailedLoadsBackOffOnTheGameClockUntilTheServerFillsAgain) {
  ASSERT_NO_FATAL_FAILURE(Switch({"--ad-fill", "off"}));
  ASSERT_NO_FATAL_FAILURE(BootAnswered());
  // Each failure waits longer before the next request: the wait read right after the failure, and the
  // game-clock time from one request to the next.
  const double waits[] = {1, 1, 1, 4, 8, 16, 30, 30};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("failure " + std::to_string(n));
    if (n == 6) {  // a failing server counts too
      ASSERT_NO_FATAL_FAILURE(Switch({"--ad-fill", "on", "--ad-failure", "on"}));
    }
    ASSERT_TRUE(Until([&] { return Admob() && Admob()->rewardRetryCount == n; }, 60 * 40)) << log_;
    ASSERT_TRUE(Admob()->ReloadIn().has_value());
    const double wait = *Admob()->ReloadIn();
    // (The first failure came while the game was starting, so part of its wait has passed.)
    if (n == 1) EXPECT_LE(wait, waits[0]);
    else EXPECT_NEAR(wait, waits[n - 1], 0.02);
    // The next request goes out when the wait is over on the game clock, not before.
    const double failed_at = Time::unscaledTime;
    ASSERT_TRUE(Until([] { return Admob()->isRewardLoading; }, 60 * 40));
    EXPECT_NEAR(Time::unscaledTime - failed_at, wait, 1.5 / 60);
  }
  EXPECT_NE(log_.find("[AdmobManager] Reward load failed: no_fill"), std::string::npos) << log_;
  EXPECT_NE(log_.find("[AdmobManager] Reward load failed: ad_failure"), std::string::npos) << log_;
  // The server recovers: the next reload fills and the count starts again.
  ASSERT_NO_FATAL_FAILURE(Switch({"--ad-failure", "off"}));
  ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); }, 60 * 40)) << log_;
  EXPECT_EQ(Admob()->rewardRetryCount, 0);
  EXPECT_FALSE(Admob()->ReloadIn().has_value());
}

TEST_F(AdvertsTest, WithNoServerTheGamePlaysOnWithoutAdverts) {
  server_.Stop();
  ASSERT_NO_FATAL_FAILURE(BootAnswered());
  ASSERT_TRUE(Until([] { return Admob() && Admob()->rewardRetryCount >= 2; }, 60 * 10)) << log_;
  EXPECT_NE(log_.find("[AdmobManager] Reward load failed: network"), std::string::npos) << log_;
  Services::Get().adverts->ShowBanner();
  ASSERT_TRUE(Until([&] { return log_.find("[AdmobManager] Banner load failed") != std::string::npos; })) << log_;
  EXPECT_FALSE(Admob()->BannerShown());
  EXPECT_EQ(Services::Get().adverts->BannerHeight(), 0);
  Outcomes out;
  Admob()->ShowRewardAd(out.Reward(), out.Fail());
  EXPECT_EQ(out.fails, 1);
  // The field keeps going: a tap still hits the enemy.
  const BigInteger hp = EnemyManager::Instance()->GetHp();
  const int floor = DataManager::Instance()->floor;
  TapWidget("PlayScreen/Canvas/TapArea");
  Seconds(0.2f);
  EXPECT_TRUE(EnemyManager::Instance()->GetHp() != hp || DataManager::Instance()->floor != floor);
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(AdvertsTest, ThePlayScreenMakesRoomForTheBannerWhileItShows) {
  ASSERT_NO_FATAL_FAILURE(BootReady());
  auto y = [](const std::string& path) { return UiDump::FindByPath(UI + path)->rectTransform()->anchoredPosition().y; };
  auto height = [](const std::string& path) { return UiDump::FindByPath(UI + path)->rectTransform()->sizeDelta().y; };
  // A player past the guide has the banner from the start; without it first, the screen sits at its base.
  Services::Get().adverts->HideBanner();
  Frame();
  ASSERT_EQ(Services::Get().adverts->BannerHeight(), 0);
  const float footer = y("Footer"), bar = y("SkillBar");
  // The character list stretched to its full height while the banner comes.
  TapWidget(UI + "Footer/TabChara");
  Seconds(0.3f);
  TapWidget(UI + "CharaPanel/UpDown");
  Seconds(0.3f);
  const float tall = height("CharaPanel");
  ASSERT_TRUE(BannerUp()) << log_;
  Frame();
  const float room = Services::Get().adverts->BannerHeight();
  ASSERT_GT(room, 0);
  EXPECT_FLOAT_EQ(y("Footer"), footer + room);
  EXPECT_FLOAT_EQ(y("SkillBar"), bar + room);
  EXPECT_FLOAT_EQ(y("CharaPanel"), footer + 200 + room);
  EXPECT_FLOAT_EQ(height("CharaPanel"), tall - room) << "its top stays where it was, off the header";
  // Every tab is still the player's to press (TapWidget fails when something else is over it), and the
  // strip sits below the footer.
  EXPECT_NE(TextAt("AdBanner/Strip/Caption"), "") << "the banner's line on its plate";
  const Rect strip = UiDump::ScreenRectOf(UiDump::FindByPath("AdBanner/Strip"));
  for (const char* tab : {"TabSkill", "TabChara", "TabGacha", "TabTensei", "TabOther"}) {
    SCOPED_TRACE(tab);
    const Rect r = UiDump::ScreenRectOf(UiDump::FindByPath(UI + "Footer/" + tab));
    EXPECT_GE(r.y, strip.y + strip.h - 1) << "the tab overlaps the banner";
    TapWidget(UI + "Footer/" + tab);
  }
  // Hidden again: everything comes back down.
  Services::Get().adverts->HideBanner();
  Frame();
  EXPECT_EQ(Services::Get().adverts->BannerHeight(), 0);
  EXPECT_FLOAT_EQ(y("Footer"), footer);
  EXPECT_FLOAT_EQ(y("SkillBar"), bar);
  ASSERT_TRUE(BannerUp());
  Admob()->DestroyBanner();
  Frame();
  EXPECT_FLOAT_EQ(y("Footer"), footer);
}

// ---- the treasure's offer ----

class OfferTest : public AdvertsTest {
 protected:
  static ScriptMovie* Open(bool video) {
    Services::Get().offers->Open(video);
    ScriptMovie* found = nullptr;
    World::ForEachObject([&](GameObject* g) {
      if (auto* m = g->GetComponent<ScriptMovie>(); m && m->is_open && g->activeInHierarchy()) found = m;
    });
    return found;
  }
  static void Ok(ScriptMovie* m) {
    Seconds(0.3f);  // slid in
    TapWidget(m->gameObject()->Path() + "/Window/ButtonOk");
  }
  static bool Offered(ScriptMovie* m) { return m->gameObject()->activeInHierarchy() && !m->is_reward; }
  // Puts a skill button in effect: the tap skill and skill 1 bought, skill 1 fired.
  static void UseASkill() {
    SkillManager* sm = SkillManager::Instance();
    sm->AddLevel(0, 50 - sm->GetLevel(0));
    sm->Unlock();
    DataManager::Instance()->AddGold(BigInteger(1000000));
    dynamic_cast<ScriptSkill*>(sm->GetRow(1))->OnLevelUp(1);
    Frame();
    TapWidget(UI + "SkillBar/Skill1/Button");
    ASSERT_TRUE(sm->GetUse());
  }
};

TEST_F(OfferTest, EachBonusIsDrawnFromItsRangeAndSkillsOnlyWhileOneIsInUse) {
  ASSERT_NO_FATAL_FAILURE(BootReady());
  // The draws of many openings of one dialog, per variant and skill state, on several fixed seeds.
  auto draw = [](ScriptMovie* m, bool video) {
    std::map<int, std::pair<int, int>> seen;  // type -> (lowest, highest) count
    for (int i = 0; i < 300; ++i) {
      m->is_open = false;
      m->SetData(video);
      DOTween::Kill(m->transform());
      auto [it, fresh] = seen.try_emplace(m->type, m->count, m->count);
      it->second = {std::min(it->second.first, m->count), std::max(it->second.second, m->count)};
    }
    return seen;
  };
  ScriptMovie* m = nullptr;
  for (int phase = 0; phase < 2; ++phase) {
    const bool in_use = phase == 1;
    if (in_use) {
      // The dialog stands over the skill bar: closed while the player fires a skill, then opened again.
      m->OnMovieClose();
      Seconds(0.5f);
      ASSERT_NO_FATAL_FAILURE(UseASkill());
    }
    m = Open(true);
    ASSERT_NE(m, nullptr);
    for (unsigned seed : TEST_SEEDS)
      for (bool video : {true, false}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + (video ? " video" : " share") + (in_use ? " skill in use" : ""));
        GameRandom::Seed(seed);
        const auto seen = draw(m, video);
        const std::pair<int, int> dia = video ? std::pair{40, 45} : std::pair{8, 16};
        const std::pair<int, int> coin = video ? std::pair{2500, 3000} : std::pair{1500, 2000};
        ASSERT_TRUE(seen.count(ScriptMovie::MOVIE_DIA) && seen.count(ScriptMovie::MOVIE_COIN));
        EXPECT_GE(seen.at(ScriptMovie::MOVIE_DIA).first, dia.first);
        EXPECT_LE(seen.at(ScriptMovie::MOVIE_DIA).second, dia.second);
        EXPECT_GE(seen.at(ScriptMovie::MOVIE_COIN).first, coin.first);
        EXPECT_LE(seen.at(ScriptMovie::MOVIE_COIN).second, coin.second);
        EXPECT_EQ(seen.count(ScriptMovie::MOVIE_SKILL), in_use ? 1u : 0u);
      }
  }
  // What the dialog shows for the last draw.
  m->is_open = false;
  m->SetData(true);
  const std::string window = m->gameObject()->Path() + "/Window/";
  if (m->type == ScriptMovie::MOVIE_SKILL) EXPECT_EQ(TextAt(window + "TextMovie"), "スペル全回復");
  else EXPECT_EQ(TextAt(window + "GroupMovie/TextMovieGold"), "× " + std::to_string(m->count));
  EXPECT_EQ(TextAt(window + "ButtonOk/Text"), "視聴");
}

TEST_F(OfferTest, TheBonusIsPaidOnceForAVideoWatchedToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(BootReady());
  DataManager* dm = DataManager::Instance();
  struct Case {
    int type, count;
  };
  for (const Case& c : {Case{ScriptMovie::MOVIE_DIA, 40}, Case{ScriptMovie::MOVIE_SKILL, 0}}) {
    SCOPED_TRACE(c.type);
    if (c.type == ScriptMovie::MOVIE_SKILL) {
      ASSERT_NO_FATAL_FAILURE(UseASkill());
    }
    ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); })) << log_;
    Seconds(1.1f);
    ScriptMovie* m = Open(true);
    ASSERT_NE(m, nullptr);
    m->type = c.type;
    m->count = c.count;
    const int dia = dm->GetDia();
    Ok(m);
    ASSERT_NE(Admob()->Video(), nullptr);
    Seconds(Admob()->showingRewardedAd->seconds + 0.5f);
    TapWidget("AdVideo/Close");
    // A second reward for the same offer pays nothing.
    m->GetReward();
    Seconds(0.5f);
    EXPECT_FALSE(m->gameObject()->activeInHierarchy()) << "the dialog went back to its pool";
    if (c.type == ScriptMovie::MOVIE_DIA) {
      // The stones drop, lie a few seconds and fly to the counter.
      Seconds(20);
      EXPECT_EQ(dm->GetDia() - dia, c.count);
    } else {
      EXPECT_FALSE(SkillManager::Instance()->GetUse()) << "every skill is ready again";
    }
    EXPECT_NEAR(TimeManager::Instance()->ad_rest, TimeManager::AD_TIME, 25);
  }
}

TEST_F(OfferTest, WithoutAVideoTheOfferSaysSoAndStaysOpen) {
  ASSERT_NO_FATAL_FAILURE(Switch({"--ad-fill", "off"}));
  ASSERT_NO_FATAL_FAILURE(BootAnswered());
  ASSERT_TRUE(Until([] { return Admob() && Admob()->rewardRetryCount >= 1; })) << log_;
  ScriptMovie* m = Open(true);
  ASSERT_NE(m, nullptr);
  const int dia = DataManager::Instance()->GetDia();
  Ok(m);
  bool notice = false;
  World::ForEachObject([&](GameObject* g) {
    if (Text* t = g->GetComponent<Text>(); t && g->activeInHierarchy() && t->GetText() == ScriptMovie::NO_VIDEO) notice = true;
  });
  EXPECT_TRUE(notice) << "the notice by the button";
  EXPECT_NE(log_.find("[AdmobManager] Reward ad is not ready / no fill."), std::string::npos);
  EXPECT_EQ(Admob()->Video(), nullptr);
  EXPECT_EQ(Time::timeScale, 1);
  Seconds(2);
  EXPECT_TRUE(Offered(m)) << "the offer stays for another try";
  EXPECT_EQ(DataManager::Instance()->GetDia(), dia);
}

TEST_F(OfferTest, TheShareOfferPaysAfterTheShareAndTenseiClosesOffersUnpaid) {
  ASSERT_NO_FATAL_FAILURE(BootReady());
  RecordedShares shares;
  Services::Get().sharing = &shares;
  ScriptMovie* m = Open(false);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(TextAt(m->gameObject()->Path() + "/Window/ButtonOk/Text"), "シェア");
  m->type = ScriptMovie::MOVIE_DIA;
  m->count = 10;
  Ok(m);
  Seconds(0.5f);
  EXPECT_FALSE(m->is_reward) << "not before 0.6 s";
  EXPECT_EQ(shares.shares, 1) << "the share sheet came up as the dialog slid away";
  Seconds(0.2f);
  EXPECT_TRUE(m->is_reward);

  // Tensei clears the field: an open offer leaves without paying.
  Seconds(1);
  ScriptMovie* open = Open(true);
  ASSERT_NE(open, nullptr);
  Seconds(0.3f);
  FooterTabs::Current()->TenseiStart();
  Seconds(0.5f);
  EXPECT_FALSE(open->gameObject()->activeInHierarchy());
  EXPECT_FALSE(open->is_reward);
  EXPECT_EQ(Admob()->Video(), nullptr);
}

// The whole way as a player goes: consent given, the banner under the play screen, a treasure's video
// offer tapped, the video watched to its end, the bonus on the counter.
TEST_F(OfferTest, APlayerConsentsSeesTheBannerAndWatchesATreasuresVideoForItsBonus) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(UntilPlay());
  ASSERT_TRUE(Until([] { return Admob() && Admob()->ConsentDialog(); }));
  TapWidget("AdConsent/Window/Yes");
  CloseDialogs();
  ASSERT_TRUE(BannerUp()) << log_;
  // Treasures until one is the video offer, tapped by its button.
  ScriptTreasure* offer = nullptr;
  for (int i = 0; i < 6 && !offer; ++i) {
    TimeManager::Instance()->treasure_rest = 0;
    ScriptTreasure* t = nullptr;
    ASSERT_TRUE(Until([&] {
      World::ForEachObject([&](GameObject* g) {
        if (auto* s = g->GetComponent<ScriptTreasure>(); s && g->activeInHierarchy() && !s->is_open) t = s;
      });
      return t != nullptr;
    }, 60 * 2));
    if (t->treasure_type == ScriptTreasure::TYPE_MOVIE) offer = t;
    else t->DestroyFunc();
  }
  ASSERT_NE(offer, nullptr) << "no video offer among six treasures";
  ASSERT_TRUE(Until([] { return Admob()->rewardedAd.has_value(); })) << log_;
  offer->button.Get(offer->gameObject())->Press();
  ScriptMovie* m = nullptr;
  ASSERT_TRUE(Until([&] {
    World::ForEachObject([&](GameObject* g) {
      if (auto* s = g->GetComponent<ScriptMovie>(); s && s->is_open && g->activeInHierarchy()) m = s;
    });
    return m != nullptr;
  }, 60));
  m->type = ScriptMovie::MOVIE_DIA;  // the dia bonus, whose payment is quick to see
  const int bonus = m->count = 41;
  const int dia = DataManager::Instance()->GetDia();
  Ok(m);
  ASSERT_NE(Admob()->Video(), nullptr);
  Seconds(Admob()->showingRewardedAd->seconds + 0.5f);
  TapWidget("AdVideo/Close");
  Seconds(20);
  EXPECT_EQ(DataManager::Instance()->GetDia() - dia, bonus);
  EXPECT_TRUE(Admob()->BannerShown());
}
