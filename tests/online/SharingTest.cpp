// Sharing and the outbound links on the running game (headless, from the title scene): each share kind's
// text on the clipboard with the link part, the screenshot written as "ss.png" and kept in the player's
// pictures folder, the ranking dialog's share button, the support mail and the links of the data file.
#include <cstdlib>
#include <fstream>
#include <set>

#include "../play/PlayFixture.h"
#include "dialogs/ScriptGacha.h"
#include "engine/device/Browser.h"
#include "engine/device/Clipboard.h"
#include "engine/device/Share.h"
#include "engine/ui/Button.h"
#include "online/RankingManager.h"
#include "online/ScriptRanking.h"
#include "online/SocialManager.h"
#include "play/HeaderCounters.h"
#include "play/PlayManager.h"
#include "rules/CharactorManager.h"
#include "save/DataManager.h"

namespace {
bool IsPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  return in && std::string(head + 1, 3) == "PNG";
}
}  // namespace

class SharingTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    pictures_ = dir_ + "/Pictures";
    setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
    Share::Reset();
    Browser::Reset();
    Clipboard::Reset();
    ASSERT_TRUE(UntilPlay());
    CloseDialogs();
    ASSERT_TRUE(SocialManager::HasInstance());
    social_ = SocialManager::Instance();
    // Play held still, so the damage figure for sharing stays what the test sets.
    PlayManager::Instance()->SetGameType(GAME_STOP);
  }
  void TearDown() override {
    unsetenv("XDG_PICTURES_DIR");
    RankingManager::ResetInstance();
    SocialManager::ResetInstance();
    PlayFixture::TearDown();
  }
  // The damage of the last full second as the header's sampler keeps it (play is held, so nothing else
  // adds to it).
  static void SetDps(int dps) {
    HeaderCounters* header = HeaderCounters::Current();
    header->AddDamage(BigInteger(dps));
    ASSERT_TRUE(FramesUntil([&] { return header->GetDpsLastSecond() == BigInteger(dps); }, 120));
  }
  // Shares and waits for the share sheet; the request it got.
  ShareRequest ShareNow(const std::function<void()>& share) {
    Share::Reset();
    Clipboard::Reset();
    share();
    EXPECT_TRUE(FramesUntil([] { return !Share::requests().empty(); }, 200));
    return Share::requests().empty() ? ShareRequest{} : Share::requests().back();
  }

  std::string pictures_;
  SocialManager* social_ = nullptr;
};

TEST_F(SharingTest, EachKindSharesItsTextWithAScreenshot) {
  DataManager* dm = DataManager::Instance();
  const std::string count = std::to_string(CharactorManager::Instance()->GetPlayerList().size());
  const std::string name1 = CharactorManager::Instance()->GetName(1);
  const std::string name7 = CharactorManager::Instance()->GetName(7);
  ASSERT_FALSE(name1.empty());
  RankingManager::Instance()->current_rank[RankingManager::TYPE_FLOOR] = 7;
  RankingManager::Instance()->current_rank[RankingManager::TYPE_TENSEI] = -1;
  const std::string link = "\n\n" + social_->GetLink(SocialManager::URL_HP) + "\n#ハコニワタップ";
  ASSERT_FALSE(social_->GetLink(SocialManager::URL_HP).empty());

  struct Case {
    int kind, val;
    std::string str;
    int floor;
    std::string text;
  };
  const Case cases[] = {
      {SocialManager::TYPE_TWITTER_NORMAL, 0, "", 345, count + "体の仲間と共に、345F爆進中！"},
      {SocialManager::TYPE_TWITTER_NORMAL, 0, "だいまおう", 40, count + "体の仲間と共に、40Fの「だいまおう」と交戦中！"},
      {SocialManager::TYPE_TWITTER_AD, 0, "", 12, count + "体の仲間と共に、12F爆進中！"},
      {SocialManager::TYPE_TWITTER_CHARA, 1, "", 1, "「" + name1 + "」ゲット！"},
      {SocialManager::TYPE_TWITTER_STATUS, 7, "", 1, "「" + name7 + "」育成中！"},
      {SocialManager::TYPE_TWITTER_CARD, 0, "ほのおのカード", 1, "「ほのおのカード」カードGET！"},
      {SocialManager::TYPE_TWITTER_RANKING_FLOOR, 0, "", 1, "ステージランキング 第7位！"},
      {SocialManager::TYPE_TWITTER_RANKING_TENSEI, 0, "", 1, "転生ランキング！"},
  };
  SetDps(0);
  std::set<std::string> pictures;
  for (const Case& k : cases) {
    dm->floor = k.floor;
    const ShareRequest r = ShareNow([&] { social_->Twitter(k.kind, k.val, k.str); });
    EXPECT_EQ(Clipboard::GetText(), k.text + link) << k.kind;
    EXPECT_EQ(r.text, k.text + link) << k.kind;
    EXPECT_EQ(r.subject, "ハコニワタップ");
    EXPECT_TRUE(IsPng(SocialManager::ScreenshotPath())) << k.kind;
    // The picture handed over is the copy kept in the pictures folder, one per share.
    EXPECT_EQ(r.image_path.rfind(pictures_ + "/ハコニワタップ/", 0), 0u) << r.image_path;
    EXPECT_TRUE(IsPng(r.image_path)) << r.image_path;
    pictures.insert(r.image_path);
  }
  EXPECT_EQ(pictures.size(), std::size(cases));

  // With a damage figure the first part is the damage or the count, half and half.
  SetDps(1234);
  dm->floor = 5;
  std::set<std::string> seen;
  for (int i = 0; i < 12; ++i) seen.insert(social_->GetMessage(SocialManager::TYPE_TWITTER_NORMAL, 0, ""));
  EXPECT_EQ(seen, (std::set<std::string>{count + "体の仲間と共に、5F爆進中！",
                                         CommonManager::GetText(BigInteger(1234)) + "の秒間ダメージで、5F爆進中！"}));
}

TEST_F(SharingTest, TheRankingDialogsShareButtonSharesTheTabInView) {
  RankingManager::Instance()->current_rank[RankingManager::TYPE_TENSEI] = 3;
  ScriptRanking* dialog = ScriptRanking::Open();
  ASSERT_NE(dialog, nullptr);
  ShareRequest r = ShareNow([&] { dialog->button_twitter.Get(dialog->gameObject())->onClick.Invoke(); });
  EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "ステージランキング！");  // no rank fetched offline
  dialog->OnChangeTensei();
  r = ShareNow([&] { dialog->OnTwitter(); });
  EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "転生ランキング 第3位！");
}

TEST_F(SharingTest, TheGachaResultSharesTheCharacterWon) {
  ScriptGacha* gacha = ScriptGacha::Create(PlayManager::Instance()->GetFRCanvas());
  ASSERT_NE(gacha, nullptr);
  gacha->SetData(10);
  Seconds(0.5f);
  ASSERT_GE(gacha->no, 1);
  const ShareRequest r = ShareNow([&] { gacha->button_twitter->onClick.Invoke(); });
  EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "「" + CharactorManager::Instance()->GetName(gacha->no) + "」ゲット！");
  EXPECT_TRUE(IsPng(r.image_path));
}

TEST_F(SharingTest, LinksOpenTheirAddressesAndTheSupportMailCarriesTheDevice) {
  DataManager* dm = DataManager::Instance();
  dm->SetNcmbId("abcdefgh23456789");
  dm->name = "はこにわ 太郎";

  social_->OpenMailer();
  ASSERT_EQ(Browser::openedUrls().size(), 1u);
  const std::string body = SocialManager::GetMailBody();
  EXPECT_EQ(Browser::openedUrls().back(), "mailto:" + social_->GetMailAddress() + "?subject=" +
                                              Browser::PercentEncode("ハコニワタップ") +
                                              "&body=" + Browser::PercentEncode(body));
  EXPECT_EQ(body.rfind("\n\n---------以下、端末情報---------\nDevice: ", 0), 0u) << body;
  const std::size_t os = body.find("\nOS: "), id = body.find("\nID: abcdefgh23456789\n");
  const std::string last = "\nName: はこにわ 太郎\n";
  EXPECT_TRUE(os != std::string::npos && id != std::string::npos && id > os) << body;
  EXPECT_EQ(body.substr(body.size() - last.size()), last) << body;

  // Addresses the data file gives open; links it leaves empty are not offered and open nothing.
  Browser::Reset();
  social_->Privacy();
  social_->Developer();
  EXPECT_EQ(Browser::openedUrls(), (std::vector<std::string>{social_->GetLink(SocialManager::URL_PRIVACY),
                                                             social_->GetLink(SocialManager::URL_DEV)}));
  EXPECT_TRUE(social_->HasLink(SocialManager::URL_PRIVACY));
  Browser::Reset();
  EXPECT_FALSE(social_->HasLink(SocialManager::URL_ANDROID));
  EXPECT_FALSE(social_->HasLink(SocialManager::URL_FOLLOW));
  social_->Review();
  social_->Follow();
  social_->BGMTwitter();
  EXPECT_TRUE(Browser::openedUrls().empty());
  EXPECT_EQ(dm->GetReview(), 1);  // the review prompt counts as answered all the same
}
