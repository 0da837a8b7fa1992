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

#include "core/Amounts.h"
#include "engine/services/Png.h"
#include "screens/StateList.h"
#include "testkit/PlayFixture.h"
#include "testkit/QuizKey.h"

namespace testkit {
namespace {

const char* const kNumber = "9123400777";
const char* const kRows = "MyTransactionsManager.tempTransacElements";
const char* const kGameHome = "GameplayManager.gameHomeButton";

// One ledger row as the server's database holds it, newest first as the list shows them.
struct LedgerRow {
    long long id = 0;
    // The list shows 1 with the credit sprite and other values with the debit sprite.
    int type = 0;
    long long amount = 0;
    // Seconds since the epoch; the list test turns it into a calendar day.
    long long createdAt = 0;
    std::string description;
    // The id of the entry the row belongs to, used to find its numbers in the entries table.
    long long entry = 0;
};

// A second, read-only connection to the file the running server writes, so a test can look at the
// stored state but cannot change it.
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
        // A database that did not open or a query that does not compile gives an empty result
        // instead of an error. Callers that take the first row at once depend on the query finding
        // one.
        if (db == nullptr || sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = sqlite3_column_text(st, c);
                // SQLite hands numbers over as text here, and NULL becomes an empty string. The
                // text pointer is valid only until the next step, so it is copied into a string at
                // once.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            out.push_back(std::move(row));
        }
        // The statement must be gone before the destructor runs, because sqlite3_close refuses to
        // close a connection that still has one.
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db = nullptr;
};

class ProfileE2E : public PlayFixture {
protected:
    // The server has to be up before the client starts. Each test gets a fresh phone folder, so no
    // sign-in is carried over from another test.
    void SetUp() override {
        StartServer();
        phone = FreshFolder("phone");
        client = Launch(phone);
    }

    void SignUp() {
        DriverClient& c = *client;
        // SignUpToHome answers with a text that is empty on success, so a failure prints its
        // reason.
        ASSERT_EQ(c.SignUpToHome(*server, {kNumber, "meera_s", "Meera Shah", 10}), "");
        // Kept as text because it is pasted into SQL and into argument lists. It is empty before
        // SignUp, so the helpers that use it need SignUp first.
        userId = c.Prefs()["userId"];
    }

    // A server call as the game makes it; answers the names of the callbacks that ran.
    std::string Call(const std::string& api, const std::string& args) {
        // args goes into the request as it stands, so it must already be a valid JSON array, with
        // its strings quoted.
        const Answer a = client->Send(R"({"op":"call","api":")" + api + R"(","args":)" + args + "}");
        EXPECT_TRUE(a.Ok()) << api << ": " << a.Error();
        return a.raw;
    }

    // A paid, answered number-draw entry: numbers, stake, (Blind: numbers saved), quiz.
    void PlayEntry(int stake, int category) {
        // For a stake of 200, category 1 and user 7 this gives [200,0,1,7].
        const std::string ids = R"([)" + std::to_string(stake) + ",0," + std::to_string(category) + "," + userId + "]";
        ASSERT_NE(Call("GetDrawNumberEnumerator", ids).find("drawNumber"), std::string::npos);
        // The draw leaves the id of the new entry in the client's record. The payment below names
        // that id, which ties the stake to these numbers.
        const std::string entry = client->Record("UserDetails.userNumberId").Text("value");
        ASSERT_FALSE(entry.empty());
        // The list test looks this text up again in the ledger to choose the header it expects, so
        // the two spellings must agree.
        const std::string description = category == 1 ? "Seen Game Played" : "Blind Game Played";
        // For a Seen stake of 200 by user 7 on entry 31 the arguments are [7,0,200,0,"Seen Game
        // Played","31",0,false]. A reply without "true" ends the helper here.
        ASSERT_NE(Call("SetCoinsEnumerator", "[" + userId + ",0," + std::to_string(stake) + ",0,\"" + description +
                                                 "\",\"" + entry + "\",0,false]")
                      .find("true"),
                  std::string::npos);
        if (category == 0) {
            Call("SetBlindDrawNumberEnumerator", "[" + std::to_string(stake) + ",0,0," + userId + ",3,14,15,29,61,8]");
        }
        // The quiz as the player passes it: the three questions issued, each answered right.
        Call("GetQuizQuestionsEnumerator", "[]");
        // Asks the client afresh on each call, with a path such as
        // QuizDetails.questionsDict.0.QuestionId, so it is of use only after the questions have
        // been fetched.
        const auto cell = [&](int row, const std::string& key) {
            return client->Record("QuizDetails.questionsDict." + std::to_string(row) + "." + key).Text("value");
        };
        std::string questions;
        std::string answers;
        for (int i = 0; i < 3; ++i) {
            questions += (i ? "," : "") + cell(i, "QuestionName");
            // RightOption counts from 0 while the record's fields count from 1, so a result of 2
            // reads Option3. A comma goes before each answer but the first.
            answers +=
                (i ? "," : "") + cell(i, "Option" + std::to_string(testkit::RightOption(cell(i, "QuestionId")) + 1));
        }
        // Three questions and answers are sent, each group as one comma-joined string, but only
        // the first question's id goes with them.
        ASSERT_NE(Call("SetQuizPlayedEnumerator",
                       "[\"" + cell(0, "QuestionId") + "\",\"" + questions + "\",\"" + answers + "\",true]")
                      .find("true"),
                  std::string::npos);
        // Had the quiz moved the client on to another entry, the stake and the quiz result would
        // belong to different numbers.
        const std::string judged = client->Record("UserDetails.userNumberId").Text("value");  // still this entry
        ASSERT_EQ(judged, entry);
    }

    std::vector<LedgerRow> Ledger() {
        // A new connection for each call, closed again on return.
        Database db(serverFolder / "game.db");
        std::vector<LedgerRow> rows;
        for (const auto& r : db.Rows("SELECT id, transaction_type, amount, created_at, description, user_number_id "
                                     "FROM transactions WHERE user_id = " +
                                     userId + " AND game_type = 0 ORDER BY id DESC")) {
            // The numeric columns must not be NULL: Rows would turn that into an empty string, and
            // std::stoll and std::stoi throw on it.
            rows.push_back(
                {std::stoll(r[0]), std::stoi(r[1]), std::stoll(r[2]), std::stoll(r[3]), r[4], std::stoll(r[5])});
        }
        return rows;
    }

    // Does nothing when the panel is not up, so it can be called wherever the bonus might appear.
    void ClaimWelcomeBonus() {
        if (client->OnScreen("UIManager.welcomeBonusPanel")) {
            ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
            client->Settle();
        }
    }

    // Into the number-draw game and its account menu, as from home.
    void EnterGame() {
        // The offer and the bonus are cleared first, so that neither stands in the way of the
        // click on the game's button.
        client->DismissOffer();
        ClaimWelcomeBonus();
        ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
        client->Settle();
        // The joining day's welcome may come up on either screen.
        ClaimWelcomeBonus();
    }

    // Starts from home, so the client must be signed in or playing as a guest. A failed ASSERT
    // ends only this helper, and the test goes on to its next step.
    void OpenAccount() {
        EnterGame();
        ASSERT_TRUE(client->Click("UIManager.userAccountButton").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("ProfileManager.accountPanel"));
        // No referral earns anything yet: the menu offers none.
        EXPECT_FALSE(client->Visible("ProfileManager.referEarnButton"));
    }

    // Needs the account panel that OpenAccount leaves open.
    void OpenTransactions() {
        ASSERT_TRUE(client->Click("ProfileManager.myTransactionButton").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("ProfileManager.myTransactionPanel"));
    }

    std::string Row(std::size_t i, const std::string& child) {
        // Row(2, "dateText") gives MyTransactionsManager.tempTransacElements[2]/dateText. The
        // index is the same as in Ledger, since both run newest first.
        return std::string(kRows) + "[" + std::to_string(i) + "]/" + child;
    }

    const std::filesystem::path& FreshFolderPath() const { return phone; }

    // The folder the client runs on. The tests also put gallery files into it, and the logout test
    // looks there for the credential file.
    std::filesystem::path phone;
    std::string userId;
};

TEST_F(ProfileE2E, TheListShowsEveryLedgerRowAndASeenRowsDetail) {
    SignUp();
    // One entry of each kind, so the ledger holds both a Seen and a Blind stake for the header
    // checks.
    PlayEntry(200, 1);
    PlayEntry(100, 0);
    OpenAccount();
    OpenTransactions();
    const std::vector<LedgerRow> ledger = Ledger();
    ASSERT_GE(ledger.size(), 4u) << "joining bonus, two stakes and the Seen game's reward or cashback";
    EXPECT_FALSE(client->LoadingShown());

    // A description that is not in this map expects none of the headers, because the lookup below
    // then finds nothing.
    const std::map<std::string, std::string> headerOf{
        {"Joining Bonus", "freeGameJoiningBonusHeader"}, {"Seen Game Played", "freeGameSeenHeader"},
        {"Blind Game Played", "freeGameBlindHeader"},    {"Seen Game Won", "freeGameSeenHeader"},
        {"Cashback", "freeGameCashbackReceivedHeader"},
    };
    const std::vector<std::string> allHeaders{"freeGameSeenHeader", "freeGameBlindHeader", "freeGameJoiningBonusHeader",
                                              "freeGameOtherBonusHeader", "freeGameCashbackReceivedHeader"};
    // The size of the ledger stands for "not found"; the check before the detail is opened relies
    // on it.
    std::size_t seenRow = ledger.size();
    for (std::size_t i = 0; i < ledger.size(); ++i) {
        const LedgerRow& row = ledger[i];
        SCOPED_TRACE(row.description);
        ASSERT_TRUE(client->Get(Row(i, "transactionAmountText")).Ok()) << "row " << i << " is missing";
        EXPECT_EQ(client->TextOf(Row(i, "transactionAmountText")), core::Grouped(std::to_string(row.amount)));
        EXPECT_EQ(client->TextOf(Row(i, "transactionIdText")), std::to_string(row.id));
        char reference[32];
        // Pads the id with zeros to eight digits: 37 becomes VT00000037. A longer id is not cut.
        std::snprintf(reference, sizeof reference, "VT%08lld", row.id);
        EXPECT_EQ(client->TextOf(Row(i, "referanceIdText")), reference);
        EXPECT_EQ(client->Get(Row(i, "transactionTypeImage")).Text("sprite"), row.type == 1 ? "credit" : "debit");
        EXPECT_EQ(client->Get(Row(i, "gameTypeImage")).Text("sprite"), "coin");
        // Goes through the whole set, so a wrong header left visible fails as surely as a missing
        // right one. A "Seen Game Won" row must show freeGameSeenHeader and hide the other four.
        for (const auto& header : allHeaders) {
            const auto it = headerOf.find(row.description);
            EXPECT_EQ(client->Visible(Row(i, header)), it != headerOf.end() && it->second == header) << header;
        }
        // The date in the culture's short form (the row's day and year, not the server's ISO text)
        // and a time of day.
        std::time_t when = static_cast<std::time_t>(row.createdAt);
        std::tm utc{};
        // The expected day is taken in UTC, so the shown date must fall on the UTC day.
        gmtime_r(&when, &utc);
        char yy[8];
        // tm_year counts from 1900: 125 means 2025 and gives "25". Two digits are looked for
        // because they are also part of a four-digit year.
        std::snprintf(yy, sizeof yy, "%02d", (1900 + utc.tm_year) % 100);
        const std::string date = client->TextOf(Row(i, "dateText"));
        EXPECT_NE(date.find(std::to_string(utc.tm_mday)), std::string::npos) << date;
        EXPECT_NE(date.find(yy), std::string::npos) << date;
        EXPECT_EQ(date.find('T'), std::string::npos) << date;
        EXPECT_NE(client->TextOf(Row(i, "timeText")).find(':'), std::string::npos);
        // A bonus has no played numbers behind it, so its details button must be disabled, while
        // the other rows must have theirs enabled.
        const bool bonus = row.description.find("Bonus") != std::string::npos;
        EXPECT_EQ(client->Get(Row(i, "moreDetailsButton")).Flag("interactable"), !bonus);
        // Only one Seen stake was played, so this row is the one with the 200 coins checked
        // further down.
        if (row.description == "Seen Game Played") seenRow = i;
    }
    // The index one past the last ledger row must lead to nothing, which rules out extra or
    // repeated rows.
    EXPECT_FALSE(client->Get(Row(ledger.size(), "dateText")).Ok()) << "one row per ledger row";

    // The Cash tab has nothing to list.
    ASSERT_TRUE(client->Toggle("MyTransactionsManager.cashToggle", true).Ok()) << client->LastError();
    client->Step(2);
    EXPECT_TRUE(client->Visible("MyTransactionsManager.noRecordFoundObject"));
    EXPECT_FALSE(client->Get(Row(0, "dateText")).Ok());
    // The Coins rows have to be back before the detail is opened, since they are gone while the
    // Cash tab is shown.
    ASSERT_TRUE(client->Toggle("MyTransactionsManager.coinsToggle", true).Ok()) << client->LastError();
    client->Step(2);
    EXPECT_FALSE(client->Visible("MyTransactionsManager.noRecordFoundObject"));

    // The Seen stake's detail: 200 shown as "100+2x", the quiz passed, the marks against the day.
    ASSERT_LT(seenRow, ledger.size());
    ASSERT_TRUE(client->Click(Row(seenRow, "moreDetailsButton")).Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->LoadingShown());
    // A full path through the scene, unlike the paths elsewhere that begin with a component and
    // its field.
    const std::string view = "/Root/profilePanels/myTransactionPanel/transactionItem";
    ASSERT_TRUE(client->Get(view).Ok()) << client->LastError();
    EXPECT_EQ(client->TextOf(view + "/detailCard/amountText"), "100+2x");
    EXPECT_EQ(client->TextOf(view + "/detailCard/coinPlayedText"), "200");
    EXPECT_TRUE(client->Visible(view + "/detailCard/freeGameSeenHeader"));
    EXPECT_TRUE(client->Visible(view + "/detailCard/rightAnswerText"));
    Database db(serverFolder / "game.db");
    // One row of twelve columns: the entry's six numbers, then the six of the Seen draw for the
    // same date, both in the order B1 to B5 and R1.
    const auto entry = db.Rows(
        "SELECT e.b1, e.b2, e.b3, e.b4, e.b5, e.r1, d.b1, d.b2, d.b3, d.b4, d.b5, d.r1 "
        "FROM entries e JOIN draws d ON d.kind = 'seen' AND d.draw_date = e.game_date "
        "WHERE e.id = " +
        std::to_string(ledger[seenRow].entry));
    ASSERT_EQ(entry.size(), 1u);
    const char* balls[] = {"B1", "B2", "B3", "B4", "B5", "R1"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(balls[k]);
        const std::string& mine = entry[0][static_cast<std::size_t>(k)];
        // The draw's numbers start six columns after the entry's, so R1 at k = 5 is compared with
        // column 11.
        const std::string& winning = entry[0][static_cast<std::size_t>(k + 6)];
        EXPECT_EQ(client->TextOf(view + "/detailCard/userNoList/" + balls[k]), mine);
        EXPECT_EQ(client->TextOf(view + "/detailCard/winningNoList/" + balls[k]), winning);
        // A match is judged place by place: a 7 in B1 against a 7 drawn in B2 is still a miss.
        EXPECT_EQ(client->Get(view + "/detailCard/matchImageList/" + balls[k]).Text("sprite"),
                  mine == winning ? "mark_match" : "mark_miss");
    }
    ASSERT_TRUE(client->Click(view + "/backButton").Ok()) << client->LastError();
    client->Step(2);
    EXPECT_FALSE(client->Get(view).Ok()) << "Back closes the view";
}

TEST_F(ProfileE2E, NameSwitchesLanguageAndLogout) {
    SignUp();
    OpenAccount();
    DriverClient& c = *client;
    Database db(serverFolder / "game.db");
    // Runs its query anew on each call, so it sees what the server has stored by then. Column 0 is
    // the user name and column 1 the sms flag.
    const auto nameOnServer = [&] { return db.Rows("SELECT user_name, sms FROM users WHERE id = " + userId)[0]; };

    ASSERT_TRUE(c.Click("ProfileManager.profileButton").Ok()) << c.LastError();
    c.Settle();
    EXPECT_EQ(c.TextOf("ProfileManager.userName"), "meera_s");
    EXPECT_EQ(c.TextOf("ProfileManager.fullName"), "Meera Shah");
    EXPECT_EQ(c.TextOf("ProfileManager.mobNo"), kNumber);

    // An empty name: message 5 and nothing sent.
    ASSERT_TRUE(c.Click("ProfileManager.changeUserNameButton").Ok()) << c.LastError();
    c.Step(2);
    ASSERT_TRUE(c.Click("ProfileManager.setUserNameButton").Ok()) << c.LastError();
    c.Settle();
    EXPECT_EQ(c.ShownError(), 5);
    EXPECT_EQ(nameOnServer()[0], "meera_s");
    // Each reason for a refusal has its own message: too short, a hidden character (a zero-width
    // space), and a name that is taken (the duel's opponents hold theirs).
    const std::pair<const char*, int> refusals[] = {{"ab", 25}, {"mee\u200bra", 26}, {"Ishaan", 27}};
    // The panel is not opened again between rounds, so each refusal must leave it usable. The
    // stored name is read after every try, so a message alone is not enough to pass.
    for (const auto& [name, message] : refusals) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(c.Type("ProfileManager.newUserNameField", name).Ok()) << c.LastError();
        ASSERT_TRUE(c.Click("ProfileManager.setUserNameButton").Ok()) << c.LastError();
        c.Settle();
        EXPECT_EQ(c.ShownError(), message);
        EXPECT_EQ(nameOnServer()[0], "meera_s");
    }
    ASSERT_TRUE(c.Type("ProfileManager.newUserNameField", "meera_two").Ok()) << c.LastError();
    ASSERT_TRUE(c.Click("ProfileManager.setUserNameButton").Ok()) << c.LastError();
    c.Settle();
    EXPECT_EQ(nameOnServer()[0], "meera_two");
    EXPECT_EQ(c.TextOf("ProfileManager.userName"), "meera_two");
    // The new name has to arrive in three places: the server, the label and the saved preferences.
    EXPECT_EQ(c.Prefs()["userName"], "meera_two");
    EXPECT_FALSE(c.Visible("ProfileManager.changeUserNamePanel"));
    ASSERT_TRUE(c.Click("ProfileManager.profileBackButton").Ok()) << c.LastError();
    c.Settle();

    // The notification switch shows the device's answer (the start's question was allowed), turned
    // on it asks again, and the answer reaches the server; the language switch redraws the screens.
    ASSERT_TRUE(c.Click("ProfileManager.settingsButton").Ok()) << c.LastError();
    c.Settle();
    EXPECT_TRUE(c.Visible("ProfileManager.onNotificationsText"));
    // The first click turns notifications off without a question; only the second one, turning
    // them on, brings up the permission panel.
    ASSERT_TRUE(c.Click("ProfileManager.notificationsButton").Ok()) << c.LastError();
    c.Settle();
    EXPECT_TRUE(c.Visible("ProfileManager.offNotificationsText"));
    ASSERT_TRUE(c.Click("ProfileManager.notificationsButton").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.OnScreen("QuickFirebaseMessaging.permissionPanel")) << "turned on, the question comes again";
    EXPECT_TRUE(c.Visible("ProfileManager.offNotificationsText")) << "not on before the answer";
    ASSERT_TRUE(c.Click("QuickFirebaseMessaging.permissionAllowButton").Ok()) << c.LastError();
    c.Settle();
    EXPECT_TRUE(c.Visible("ProfileManager.onNotificationsText"));
    // This is the sms column, stored as the text "True"; the preference must hold the same
    // spelling.
    EXPECT_EQ(nameOnServer()[1], "True");
    EXPECT_EQ(c.Prefs()["sms"], "True");
    const std::string homeTitle = "/Root/gameTypePanel/homeHeader/homeTitle";
    const std::string quizTitle = "QuizManager.quizPanel/quizTitle";
    // Both titles are read before the switch, so the test only needs them to change and does not
    // have to know the translated text.
    const std::string homeEnglish = c.TextOf(homeTitle);
    const std::string quizEnglish = c.TextOf(quizTitle);
    EXPECT_EQ(homeEnglish, "Choose a game");
    ASSERT_TRUE(c.Toggle("ProfileManager.hiLanguageToggle", true).Ok()) << c.LastError();
    c.Settle();
    EXPECT_NE(c.TextOf(homeTitle), homeEnglish);
    EXPECT_NE(c.TextOf(quizTitle), quizEnglish);
    EXPECT_EQ(c.Prefs()["IsLanguageSet"], "1");
    ASSERT_TRUE(c.Toggle("ProfileManager.enLanguageToggle", true).Ok()) << c.LastError();
    c.Settle();
    // Going back must restore the first text, which shows that the switch works in both
    // directions.
    EXPECT_EQ(c.TextOf(homeTitle), homeEnglish);
    ASSERT_TRUE(c.Click("ProfileManager.settingsBackButton").Ok()) << c.LastError();
    c.Settle();

    // Logout: nothing of the player is left, and the next screen is the sign-in form.
    ASSERT_TRUE(c.Click("ProfileManager.logoutButton").Ok()) << c.LastError();
    c.Step(2);
    ASSERT_TRUE(c.Click("ProfileManager.logoutConfirmYesButton").Ok()) << c.LastError();
    c.Settle();
    // An offer might cover the sign-in form, so it is dismissed before the check.
    c.DismissOffer();
    EXPECT_TRUE(c.OnScreen("UIManager.userPanel"));
    const auto prefs = c.Prefs();
    // The keys themselves must be gone; one left behind with an empty value would still count as
    // 1.
    for (const char* key : {"token", "userId", "userName", "IsLoggedIn", "mobileNo", "sms"}) {
        EXPECT_EQ(prefs.count(key), 0u) << key;
    }
    EXPECT_TRUE(c.Record("UserDetails.userName").IsNull("value"));
    EXPECT_TRUE(c.Record("GetMyTransactions.totalCoin").IsNull("value"));
    // The key file lies outside the preferences, so clearing those alone would leave it on the
    // device.
    EXPECT_FALSE(std::filesystem::exists(FreshFolderPath() / "data" / "credential.key"));
}

// Gives {0, 0} when the reply has no pair of numbers, so a comparison fails with a readable value.
// The order of the tests matters: RapidJSON asserts when a missing member is read.
std::pair<int, int> ImageSize(const Answer& cropper) {
    if (!cropper.doc.HasMember("image") || !cropper.doc["image"].IsArray() || cropper.doc["image"].Size() != 2)
        return {};
    // GetDouble accepts whole numbers as well as fractions, where GetInt would assert on a
    // fraction.
    return {static_cast<int>(cropper.doc["image"][0].GetDouble()),
            static_cast<int>(cropper.doc["image"][1].GetDouble())};
}

// A picture file as the gallery holds it.
std::filesystem::path WritePicture(const std::filesystem::path& folder, const std::string& name, int width,
                                   int height) {
    engine::Texture t;
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
            // The colour is spread over the whole width instead of wrapping: column 800 of 1600
            // gives 800 * 255 / 1600 = 127.
            t.rgba[at] = static_cast<std::uint8_t>(x * 255 / width);
            t.rgba[at + 1] = static_cast<std::uint8_t>(y * 255 / height);
            t.rgba[at + 2] = 160;
            t.rgba[at + 3] = 255;
        }
    }
    const auto bytes = engine::Png::Encode(t);
    const auto path = folder / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps the PNG bytes as they are.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST_F(ProfileE2E, ThePictureFromTheGalleryIsCroppedUploadedAndShownFromTheServer) {
    SignUp();
    OpenAccount();
    DriverClient& c = *client;
    Database db(serverFolder / "game.db");
    // The length of the picture stands for its content here, and updated_on shows whether the row
    // was written. SignUp must have run, as the first row is taken at once.
    const auto stored = [&] {
        return db.Rows("SELECT length(picture), updated_on FROM users WHERE id = " + userId)[0];
    };
    ASSERT_TRUE(c.Click("ProfileManager.profileButton").Ok()) << c.LastError();
    c.Settle();

    // Works only while the profile panel is showing. A failed ASSERT leaves just this lambda, so
    // the caller checks the cropper itself.
    const auto pick = [&](const std::filesystem::path& file) {
        ASSERT_TRUE(c.Click("DPManager.dpEditButton").Ok()) << c.LastError();
        c.Step(2);
        ASSERT_TRUE(c.Click("DPManager.newImageButton").Ok()) << c.LastError();
        c.Step(1);
        const Answer picker = c.Send(R"({"op":"picker"})");
        ASSERT_TRUE(picker.Flag("open"));
        EXPECT_EQ(picker.Text("title"), "Choose a picture");
        EXPECT_EQ(picker.Number("maxSize"), 1024);
        EXPECT_FALSE(c.Visible("DPManager.editMenu"));
        // The path is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes.
        ASSERT_TRUE(c.Send(R"({"op":"picker","path":")" + file.string() + R"("})").Ok());
        c.Step(3);
    };

    // A wide picture larger than the picker allows: the cropper gets it bounded to 1024 pixels.
    pick(WritePicture(phone, "wide.png", 1600, 1000));
    Answer cropper = c.Send(R"({"op":"crop"})");
    ASSERT_TRUE(cropper.Flag("open")) << cropper.raw;
    EXPECT_TRUE(cropper.Flag("oval"));
    // The height follows the width: 1000 * 1024 / 1600 = 640.
    EXPECT_EQ(ImageSize(cropper), (std::pair<int, int>{1024, 640})) << cropper.raw;
    // Read before the selection, because the selection is what starts the upload.
    const auto before = stored();
    ASSERT_TRUE(c.Send(R"({"op":"crop","select":[100,50,256,256]})").Ok());
    c.Settle();
    EXPECT_FALSE(c.LoadingShown());
    EXPECT_EQ(c.ShownError(), 24) << "a saved picture is confirmed";
    const auto after = stored();
    EXPECT_NE(after[0], before[0]) << "the server holds the new picture";
    // Right after the upload both widgets show the local cut-out under this name; the name changes
    // once the picture is fetched from the server.
    EXPECT_EQ(c.Get("DPManager.dpPicture").Text("sprite"), "uploaded");
    EXPECT_EQ(c.Get("DPManager.dpGamePanelImage").Text("sprite"), "uploaded");

    // Cancelled: nothing goes to the server.
    pick(WritePicture(phone, "other.png", 300, 300));
    ASSERT_TRUE(c.Send(R"({"op":"crop","result":"cancel"})").Ok());
    c.Settle();
    // Compares the time of the update as well as the length, so a new save of an equally long
    // picture would be noticed too.
    EXPECT_EQ(stored(), after);

    // A second picture while a crop is open is dropped.
    pick(WritePicture(phone, "first.png", 320, 240));
    pick(WritePicture(phone, "second.png", 200, 200));
    cropper = c.Send(R"({"op":"crop"})");
    EXPECT_EQ(ImageSize(cropper), (std::pair<int, int>{320, 240})) << cropper.raw;
    // The three are wide.png, other.png and first.png. A fourth would mean that second.png had
    // opened a cropper of its own.
    EXPECT_EQ(cropper.Number("shows"), 3) << "the second picture opened no cropper";
    ASSERT_TRUE(c.Send(R"({"op":"crop","result":"cancel"})").Ok());
    c.Settle();

    // Entering the game again fetches the server's picture onto both widgets.
    ASSERT_TRUE(c.Click("ProfileManager.profileBackButton").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.Click("ProfileManager.accountBackButton").Ok()) << c.LastError();
    c.Settle();
    // Leaves the game for home, since EnterGame starts from there.
    ASSERT_TRUE(c.Click(kGameHome).Ok()) << c.LastError();
    c.Settle();
    EnterGame();
    const std::string fetched = c.Get("DPManager.dpPicture").Text("sprite");
    // With a start position of 0, rfind only tests the beginning of the text, so this checks for
    // the prefix "http".
    EXPECT_EQ(fetched.rfind("http", 0), 0u) << fetched;
    EXPECT_EQ(c.Get("DPManager.dpGamePanelImage").Text("sprite"), fetched);

    // Remove: the default picture goes to the server.
    ASSERT_TRUE(c.Click("UIManager.userAccountButton").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.Click("ProfileManager.profileButton").Ok()) << c.LastError();
    c.Settle();
    ASSERT_TRUE(c.Click("DPManager.dpEditButton").Ok()) << c.LastError();
    c.Step(2);
    ASSERT_TRUE(c.Click("DPManager.removeImageButton").Ok()) << c.LastError();
    c.Settle();
    // The cancelled crops in between wrote nothing, so after still describes the picture that was
    // stored before the removal.
    EXPECT_NE(stored()[0], after[0]);
    EXPECT_EQ(c.Get("DPManager.dpPicture").Text("sprite"), "defaultDPTexture");
}

TEST_F(ProfileE2E, AGuestsVisitsAreCountedOnEveryPictureFetch) {
    DriverClient& c = *client;
    ASSERT_TRUE(c.Click("UIManager.guestButton").Ok()) << c.LastError();
    c.Step(2);
    c.Advance(3.2);
    c.Settle();
    ASSERT_TRUE(c.OnScreen("UIManager.gameLoadPanel")) << c.ShownError();
    // Read only once the game has loaded; std::stoi throws if the count has not been saved by
    // then.
    const int first = std::stoi(c.Prefs()["GuestGameCount"]);
    EXPECT_GE(first, 1);
    ClaimWelcomeBonus();
    ASSERT_TRUE(c.Click(kGameHome).Ok()) << c.LastError();
    c.Settle();
    EnterGame();
    // Asks only for growth, so the test does not depend on how many fetches one visit makes.
    EXPECT_GT(std::stoi(c.Prefs()["GuestGameCount"]), first);
}

}  // namespace
}  // namespace testkit
