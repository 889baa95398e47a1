// The name typed in the options reaches the leaderboard of a real hakoniwa-server on loopback: the
// whole game runs headless against it, the player names themselves, opens the ranking from the header,
// and another player's client reads the name back from the server.
#include "../online/OnlineHelpers.h"
#include "../online/ServerProcess.h"
#include "../play/PlayFixture.h"
#include "engine/device/Network.h"
#include "engine/render/Image.h"
#include "engine/ui/InputField.h"
#include "online/BackendClient.h"
#include "online/RankingManager.h"
#include "online/ScriptRanking.h"
#include "title/ScriptOption.h"

class OptionsOnlineTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    store_ = dir_ + "/server.db";
    ASSERT_TRUE(server_.Start(store_));
    Network::SetServerConfigured(true);
    BackendClient::SetServerUrl(server_.Url());
  }
  void TearDown() override {
    PlayFixture::TearDown();
    BackendClient::Shared().Reset();
    BackendClient::SetServerUrl("");
    Network::SetServerConfigured(false);
    server_.Stop();
  }
  // Game frames until `done`, with the network given real time to answer.
  static bool NetUntil(const std::function<bool()>& done) {
    return PumpUntil(BackendClient::Shared(), done, [] { Frame(); });
  }
  std::string store_;
  ServerProcess server_;
};

TEST_F(OptionsOnlineTest, TheNameSetInTheOptionsShowsOnTheServersLeaderboard) {
  ASSERT_TRUE(UntilPlay());
  CloseDialogs();
  ASSERT_TRUE(NetUntil([] { return BackendClient::Shared().GetPendingCount() == 0 && !DataManager::Instance()->GetNcmbId().empty(); }));
  DataManager::Instance()->best_floor = 130;

  TapWidget("PlayScreen/UICanvas/Header/Buttons/Option");
  Seconds(0.5f);
  ScriptOption* option = ScriptOption::Current();
  ASSERT_NE(option, nullptr);
  InputField* field = option->input_field_name.get();
  field->SetText("\"はこ\"にわ");
  field->ActivateInputField();
  field->Submit();
  option->OnClose();
  Seconds(0.5f);

  // Opening the ranking posts the score, and with it the name.
  TapWidget("PlayScreen/UICanvas/Header/Buttons/Ranking");
  ScriptRanking* ranking = ScriptRanking::Open();
  ASSERT_NE(ranking, nullptr);
  GameObject* me = ranking->gameObject();
  ASSERT_TRUE(NetUntil([&] { return !ranking->image_loading.Get(me)->gameObject()->activeSelf(); }));
  ScriptRankingDetail* first = ranking->ranking_detail_list[0].get();
  EXPECT_EQ(first->text_name.Get(first->gameObject())->text, "\"はこ\"にわ");

  // Read back by someone else from the server itself.
  BackendClient other(server_.Url());
  ASSERT_TRUE(LoginAs(other, TestId(1), true).ok());
  auto top = Top(other, RankingManager::GetRankingName(RankingManager::TYPE_FLOOR), 0, 10);
  ASSERT_TRUE(top.ok());
  ASSERT_FALSE(top.value->empty());
  EXPECT_EQ(top.value->at(0).display_name, "\"はこ\"にわ");
  EXPECT_EQ(top.value->at(0).value, 130);
}
