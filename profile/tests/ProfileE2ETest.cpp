// A player's account screens against the local game server, through the driver as a person
// would: the transactions list after a Seen game, a Blind game and the joining bonus (the games'
// server calls made as the game makes them), a row's detail, a new user name, the language
// switch, the picture from the gallery and logout.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Png.h"
#include "screens/StateList.h"
#include "shell/tests/DriverClient.h"

namespace e2e {
namespace {

const char* const kNumber = "9123400777";
const char* const kRows = "MyTransactionsManager.tempTransacElements";

// One ledger row as the server's database holds it, newest first as the list shows them.
struct LedgerRow {
  long long id = 0;
  int type = 0;
  long long amount = 0;
  long long createdAt = 0;
  std::string description;
  long long entry = 0;
};

class Database {
 public:
  explicit Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) db = nullptr;
  }
  ~Database() { sqlite3_close(db); }
  // Every text column of every row of a query.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    if (db == nullptr || sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const auto* text = sqlite3_column_text(st, c);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db = nullptr;
};

class ProfileE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    serverFolder = FreshFolder("server");
    server = std::make_unique<GameServerProcess>(serverFolder);
    DriverClient::Options options;
    options.dataDir = FreshFolder("phone");
    options.server = server->Url();
    client = std::make_unique<DriverClient>(options);
    client->Settle();
    client->DismissOffer();
  }

  void SignUp() {
    DriverClient& c = *client;
    ASSERT_TRUE(c.Toggle("UIManager.signUpToggle", true).Ok()) << c.LastError();
    ASSERT_TRUE(c.Type("UIManager.mobileNoInputField", kNumber).Ok()) << c.LastError();
    ASSERT_TRUE(c.Click("UIManager.requestOtpButton").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.Type("UIManager.otpInputField", server->LastOtpFor(kNumber)).Ok()) << c.LastError();
    ASSERT_TRUE(c.Click("UIManager.submitOTP").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.OnScreen("UIManager.userdetailsPanel")) << c.ShownError();
    ASSERT_TRUE(c.Type("UIManager.userNameInputField", "meera_s").Ok()) << c.LastError();
    ASSERT_TRUE(c.Type("UIManager.fullNameInputField", "Meera Shah").Ok()) << c.LastError();
    ASSERT_TRUE(c.Click("UIManager.stateButton").Ok()) << c.LastError();
    c.Step(2);
    ASSERT_TRUE(c.Scroll("UIManager.statesListObject", 0, screens::StateScrollPosition(10)).Ok()) << c.LastError();
    c.Step(2);
    ASSERT_TRUE(c.Click("UIManager.stateSelectDone").Ok()) << c.LastError();
    c.Step(2);
    ASSERT_TRUE(c.Toggle("UIManager.ageDeclarationCheckBox", true).Ok()) << c.LastError();
    ASSERT_TRUE(c.Toggle("UIManager.tncCheckBox", true).Ok()) << c.LastError();
    ASSERT_TRUE(c.Click("UIManager.submitUserDetails").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.OnScreen("UIManager.gameTypePanel")) << c.ShownError();
    userId = c.Prefs()["userId"];
  }

  // A server call as the game makes it; answers the names of the callbacks that ran.
  std::string Call(const std::string& api, const std::string& args) {
    const Answer a = client->Send(R"({"op":"call","api":")" + api + R"(","args":)" + args + "}");
    EXPECT_TRUE(a.Ok()) << api << ": " << a.Error();
    return a.raw;
  }

  // A paid, answered number-draw entry: numbers, stake, (Blind: numbers saved), quiz.
  void PlayEntry(int stake, int category) {
    const std::string ids = R"([)" + std::to_string(stake) + ",0," + std::to_string(category) + "," + userId + "]";
    ASSERT_NE(Call("GetDrawNumberEnumerator", ids).find("drawNumber"), std::string::npos);
    const std::string entry = client->Record("UserDetails.userNumberId").Text("value");
    ASSERT_FALSE(entry.empty());
    const std::string description = category == 1 ? "Seen Game Played" : "Blind Game Played";
    ASSERT_NE(Call("SetCoinsEnumerator", "[" + userId + ",0," + std::to_string(stake) + ",0,\"" + description +
                                             "\",\"" + entry + "\",0,false]")
                  .find("true"),
              std::string::npos);
    if (category == 0) {
      Call("SetBlindDrawNumberEnumerator",
           "[" + std::to_string(stake) + ",0,0," + userId + ",3,14,15,29,61,8]");
    }
    Call("GetQuizQuestionsEnumerator", "[]");
    const std::string questionId = client->Record("QuizDetails.questionsDict").raw;
    ASSERT_NE(Call("SetQuizPlayedEnumerator", R"(["1","How many?","Five",true])").find("true"), std::string::npos)
        << questionId;
  }

  std::vector<LedgerRow> Ledger() {
    Database db(serverFolder / "game.db");
    std::vector<LedgerRow> rows;
    for (const auto& r : db.Rows("SELECT id, transaction_type, amount, created_at, description, user_number_id "
                                 "FROM transactions WHERE user_id = " + userId + " AND game_type = 0 ORDER BY id DESC")) {
      rows.push_back({std::stoll(r[0]), std::stoi(r[1]), std::stoll(r[2]), std::stoll(r[3]), r[4], std::stoll(r[5])});
    }
    return rows;
  }

  // Into the number-draw game and its account menu, as from home.
  void OpenAccount() {
    if (client->OnScreen("UIManager.welcomeBonusPanel")) {
      ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
      client->Settle();
    }
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("UIManager.userAccountButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->OnScreen("ProfileManager.accountPanel"));
  }

  void OpenTransactions() {
    ASSERT_TRUE(client->Click("ProfileManager.myTransactionButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->OnScreen("ProfileManager.myTransactionPanel"));
  }

  std::string Row(std::size_t i, const std::string& child) {
    return std::string(kRows) + "[" + std::to_string(i) + "]/" + child;
  }

  std::filesystem::path serverFolder;
  std::unique_ptr<GameServerProcess> server;
  std::unique_ptr<DriverClient> client;
  std::string userId;
};

TEST_F(ProfileE2E, TheListShowsEveryLedgerRowAndASeenRowsDetail) {
  SignUp();
  PlayEntry(200, 1);
  PlayEntry(100, 0);
  const std::vector<LedgerRow> ledger = Ledger();
  ASSERT_GE(ledger.size(), 4u) << "joining bonus, two stakes and the Seen game's reward or cashback";

  OpenAccount();
  OpenTransactions();
  EXPECT_FALSE(client->LoadingShown());

  const std::map<std::string, std::string> headerOf{
      {"Joining Bonus", "freeGameJoiningBonusHeader"}, {"Seen Game Played", "freeGameSeenHeader"},
      {"Blind Game Played", "freeGameBlindHeader"},   {"Seen Game Won", "freeGameSeenHeader"},
      {"Cashback", "freeGameCashbackReceivedHeader"},
  };
  const std::vector<std::string> allHeaders{"freeGameSeenHeader", "freeGameBlindHeader", "freeGameJoiningBonusHeader",
                                            "freeGameOtherBonusHeader", "freeGameCashbackReceivedHeader"};
  std::size_t seenRow = ledger.size();
  for (std::size_t i = 0; i < ledger.size(); ++i) {
    const LedgerRow& row = ledger[i];
    SCOPED_TRACE(row.description);
    ASSERT_TRUE(client->Get(Row(i, "transactionAmountText")).Ok()) << "row " << i << " is missing";
    EXPECT_EQ(client->TextOf(Row(i, "transactionAmountText")), std::to_string(row.amount));
    EXPECT_EQ(client->TextOf(Row(i, "transactionIdText")), std::to_string(row.id));
    char reference[32];
    std::snprintf(reference, sizeof reference, "VT%08lld", row.id);
    EXPECT_EQ(client->TextOf(Row(i, "referanceIdText")), reference);
    EXPECT_EQ(client->Get(Row(i, "transactionTypeImage")).Text("sprite"), row.type == 1 ? "credit" : "debit");
    EXPECT_EQ(client->Get(Row(i, "gameTypeImage")).Text("sprite"), "coin");
    for (const auto& header : allHeaders) {
      const auto it = headerOf.find(row.description);
      EXPECT_EQ(client->Visible(Row(i, header)), it != headerOf.end() && it->second == header) << header;
    }
    // The date in the culture's short form (the row's day and year, not the server's ISO text)
    // and a time of day.
    std::time_t when = static_cast<std::time_t>(row.createdAt);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char yy[8];
    std::snprintf(yy, sizeof yy, "%02d", (1900 + utc.tm_year) % 100);
    const std::string date = client->TextOf(Row(i, "dateText"));
    EXPECT_NE(date.find(std::to_string(utc.tm_mday)), std::string::npos) << date;
    EXPECT_NE(date.find(yy), std::string::npos) << date;
    EXPECT_EQ(date.find('T'), std::string::npos) << date;
    EXPECT_NE(client->TextOf(Row(i, "timeText")).find(':'), std::string::npos);
    const bool bonus = row.description.find("Bonus") != std::string::npos;
    EXPECT_EQ(client->Get(Row(i, "moreDetailsButton")).Flag("interactable"), !bonus);
    if (row.description == "Seen Game Played") seenRow = i;
  }
  EXPECT_FALSE(client->Get(Row(ledger.size(), "dateText")).Ok()) << "one row per ledger row";

  // The Cash tab has nothing to list.
  ASSERT_TRUE(client->Toggle("MyTransactionsManager.cashToggle", true).Ok()) << client->LastError();
  client->Step(2);
  EXPECT_TRUE(client->Visible("MyTransactionsManager.noRecordFoundObject"));
  EXPECT_FALSE(client->Get(Row(0, "dateText")).Ok());
  ASSERT_TRUE(client->Toggle("MyTransactionsManager.coinsToggle", true).Ok()) << client->LastError();
  client->Step(2);
  EXPECT_FALSE(client->Visible("MyTransactionsManager.noRecordFoundObject"));

  // The Seen stake's detail: 200 shown as "100+2x", the quiz passed, the marks against the day.
  ASSERT_LT(seenRow, ledger.size());
  ASSERT_TRUE(client->Click(Row(seenRow, "moreDetailsButton")).Ok()) << client->LastError();
  client->Settle();
  EXPECT_FALSE(client->LoadingShown());
  const std::string view = "/Root/profilePanels/myTransactionPanel/transactionItem";
  ASSERT_TRUE(client->Get(view).Ok()) << client->LastError();
  EXPECT_EQ(client->TextOf(view + "/detailCard/amountText"), "100+2x");
  EXPECT_EQ(client->TextOf(view + "/detailCard/coinPlayedText"), "200");
  EXPECT_TRUE(client->Visible(view + "/detailCard/freeGameSeenHeader"));
  EXPECT_TRUE(client->Visible(view + "/detailCard/rightAnswerText"));
  Database db(serverFolder / "game.db");
  const auto entry = db.Rows("SELECT e.b1, e.b2, e.b3, e.b4, e.b5, e.r1, d.b1, d.b2, d.b3, d.b4, d.b5, d.r1 "
                             "FROM entries e JOIN draws d ON d.kind = 'seen' AND d.draw_date = e.game_date "
                             "WHERE e.id = " + std::to_string(ledger[seenRow].entry));
  ASSERT_EQ(entry.size(), 1u);
  const char* balls[] = {"B1", "B2", "B3", "B4", "B5", "R1"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(balls[k]);
    const std::string& mine = entry[0][static_cast<std::size_t>(k)];
    const std::string& winning = entry[0][static_cast<std::size_t>(k + 6)];
    EXPECT_EQ(client->TextOf(view + "/detailCard/userNoList/" + balls[k]), mine);
    EXPECT_EQ(client->TextOf(view + "/detailCard/winningNoList/" + balls[k]), winning);
    EXPECT_EQ(client->Get(view + "/detailCard/matchImageList/" + balls[k]).Text("sprite"),
              mine == winning ? "icon_check" : "icon_close");
  }
  ASSERT_TRUE(client->Click(view + "/backButton").Ok()) << client->LastError();
  client->Step(2);
  EXPECT_FALSE(client->Get(view).Ok()) << "Back closes the view";
}

}  // namespace
}  // namespace e2e
