/*
 * Drives the transaction list and the details opened from it with canned server answers, then
 * checks the texts, sprites and active flags that result. Build has to run first in a fixture
 * test, because it creates the screen and sets list; Fill then writes rows into the shared
 * api::TransactionRows::transactionsDict and has the list show them. Detail tests register
 * answers, click a row's details button and call Settle before they read the view. Failures arrive
 * through two connections that append codes to errors, and server trouble also leaves a callback
 * in retry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "api/records/GetMyTransactions.h"
#include "api/records/TransactionRows.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/Theme.h"
#include "engine/services/Dates.h"
#include "engine/ui/ScrollView.h"
#include "i18n/I18N.h"
#include "profile/ContestItemManager.h"
#include "profile/MyTransactionsManager.h"
#include "profile/TransactionElementManager.h"
#include "profile/TransactionItemManager.h"
#include "screens/TransactionPanels.h"
#include "testkit/ScreenFixture.h"

namespace {

// Tests append a row's UserNumberId to this prefix, as in "9", both to register the answer and to
// count the requests made for that entry.
constexpr const char* kDetailPath = "/admin/api/UserNumber/GetDetail/";
// SHA-256 of 32 zero bytes.
constexpr const char* kZeroSeedHash = "66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925";

// ShownHeaders looks up these object names and no others, so a header added to the row goes
// unnoticed by the description test until its name is listed here.
const std::vector<std::string> kRowHeaders{"freeGameSeenHeader",
                                           "freeGameBlindHeader",
                                           "freeGameJoiningBonusHeader",
                                           "freeGameOtherBonusHeader",
                                           "freeGameCashbackReceivedHeader",
                                           "aasPaasHeader",
                                           "byPaasHeader",
                                           "aasPaasCashTransacHeader",
                                           "byPaasCashTransacHeader"};

using Row = std::map<std::string, std::optional<std::string>>;

// The defaults describe a coin debit of 200 that belongs to entry 9. Tests overwrite single fields
// to get other kinds: GameType "1" makes a cash row, and TransactionType "1" a credit. There is no
// ContestId by default, and a nullopt description stands for one the server left out.
Row CoinRow(std::optional<std::string> description) {
    return Row{{"CoinTransactionId", "71"},  {"UserId", "42"},     {"GameType", "0"},
               {"TransactionType", "0"},     {"Amount", "200"},    {"TransactionDate", "2026-12-23T18:05:00"},
               {"Description", description}, {"IsBonus", "false"}, {"UserNumberId", "9"},
               {"RefNumber", "R-77"}};
}

class TransactionsTest : public testkit::ScreenFixture {
protected:
    void Build() {
        // The culture and the user id are set before Start so that they are already in place while
        // the screen's objects are built.
        services->dates.SetCulture("en-GB");
        services->prefs.SetString("userId", "42");
        Start([this](engine::Screen& screen) {
            // The language manager first, as on the main screen: the duel detail's words are its.
            if (const char* assets = std::getenv("VANDREL_ASSETS")) {
                // This component exists only when VANDREL_ASSETS is set, since the path of the
                // language file is formed from that directory.
                auto* language = screen.Root().CreateChild("I18N")->AddComponent<i18n::I18N>();
                language->_languageFile = (std::filesystem::path(assets) / "lang" / "strings.tsv").string();
            }
            engine::GameObject* panel = screen.Root().CreateChild("myTransactionPanel");
            screens::BuildTransactionList(screen, panel);
            list = panel->GetComponent<MyTransactionsManager>();
            // This handler and the next append to the same vector, so a test reads refusals and
            // server trouble as one sequence in order of arrival, such as {11, 30}.
            errorConnection = core::ErrorPopup::Connect(
                [this](core::ErrorMessage message) { errors.push_back(static_cast<int>(message)); });
            troubleConnection = core::ServerTrouble::Connect([this](core::ErrorMessage cause, std::function<void()> r) {
                errors.push_back(static_cast<int>(cause));
                // Only server trouble fills retry. A plain error popup leaves it empty, which is
                // how a test tells the two kinds of failure apart.
                retry = std::move(r);
            });
        });
        // After the language manager, which sets its language's culture when it starts.
        services->dates.SetCulture("en-GB");
    }

    // Replaces the content of the dictionary, which is shared state outside the fixture, so rows
    // of an earlier call or test do not leak in. The keys run from 0 in the order given, and these
    // are the list indexes that ShownIndex and ScrollToRow work with.
    void Fill(std::vector<Row> rows) {
        api::TransactionRows::transactionsDict.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            api::TransactionRows::transactionsDict[static_cast<int>(i)] = rows[i];
        }
        list->SetTransactionDetails();
        engine->Step(1);  // the rows' Start
    }

    // The index counts built rows, not list rows. The two agree while the list is at the top;
    // after scrolling, list->ShownIndex(i) tells which list row the built one shows. An index past
    // the built rows throws from at().
    TransactionElementManager& RowAt(std::size_t i) {
        return *list->tempTransacElements.at(i)->GetComponent<TransactionElementManager>();
    }

    // The built row that shows list row `index`, scrolled into view.
    TransactionElementManager* RowShowing(int index) {
        // Scrolling comes first because a list row outside the view may have no built object. The
        // search then goes through ShownIndex, as the same built objects serve different list rows
        // over time. The result is null when none of them shows the index.
        list->ScrollToRow(index);
        for (std::size_t k = 0; k < list->tempTransacElements.size(); ++k) {
            if (list->ShownIndex(k) == index) return &RowAt(k);
        }
        return nullptr;
    }

    // Collects the headers whose own active flag is set. An empty set means that the row shows
    // none of them, which is the expected result for some descriptions.
    std::set<std::string> ShownHeaders(TransactionElementManager& row) {
        std::set<std::string> shown;
        for (const auto& name : kRowHeaders) {
            if (row.gameObject->FindDescendant(name)->ActiveSelf()) shown.insert(name);
        }
        return shown;
    }

    // Opens the detail of row 0 and runs until the answer is in.
    TransactionItemManager* OpenDetail() {
        RowAt(0).moreDetailsButton->Click();
        // The overlay has to be up right after the click, before Settle lets the answer arrive.
        // Tests that care about it check afterwards that it has gone down again.
        EXPECT_TRUE(core::LoadingOverlay::Shown());
        Settle();
        engine::GameObject* view = list->gameObject->FindDescendant("transactionItem(Clone)");
        // When no object has the clone's name, the list's direct children are searched by
        // component instead. Callers assert that the result is not null before they use it.
        if (view == nullptr) {
            for (std::size_t i = 0; i < list->gameObject->ChildCount(); ++i) {
                if (auto* item = list->gameObject->GetChild(i)->GetComponent<TransactionItemManager>()) return item;
            }
            return nullptr;
        }
        return view->GetComponent<TransactionItemManager>();
    }

    // The arguments are pasted into the JSON without quotes, so they must be valid JSON values:
    // "null" becomes a null and "true" a boolean. The entry is 5, 12, 30, 41, 60 with R1 7, and
    // the winning numbers are 5, 13, 30, 40, 61 with R1 from winningR1, so of the first five
    // positions only the first and third match.
    static std::string DetailAnswer(const std::string& category, const std::string& coinValue,
                                    const std::string& correct, const std::string& winningR1) {
        return R"({"Status":"OK","Result":{"userNumber":{"UserNumberId":9,"GameType":0,"GameCategory":)" + category +
               R"(,"CoinValue":)" + coinValue +
               R"(,"GameDate":"2026-12-23T18:05:00","B1":5,"B2":12,"B3":30,"B4":41,)"
               R"("B5":60,"R1":7,"IsCorrectAnswer":)" +
               correct +
               R"(,"AmountWon":350,"RefNumber":"E-9"},)"
               R"("winningNumber":{"B1":5,"B2":13,"B3":30,"B4":40,"B5":61,"R1":)" +
               winningR1 + "}}}";
    }

    // Null until Build has run. It points at the component on the panel and is reached by nearly
    // every helper.
    MyTransactionsManager* list = nullptr;
    std::vector<int> errors;
    core::ErrorPopup::Connection errorConnection;
    core::ServerTrouble::Connection troubleConnection;
    std::function<void()> retry;  // the server panel's Retry, when it was shown
};

TEST_F(TransactionsTest, EachDescriptionShowsItsOwnHeaders) {
    Build();
    // The words are matched by case and can combine: "SEEN" shows nothing, while "Cashback of a
    // seen game" shows two headers. "AasPaas" and "AasPass" differ in one letter but select the
    // game header and the cash header respectively. "Loss Bonus" shows no header, although plain
    // "Bonus" does.
    const std::vector<std::pair<std::optional<std::string>, std::set<std::string>>> cases{
        {"Seen Game Played", {"freeGameSeenHeader"}},
        {"Blind Game Played", {"freeGameBlindHeader"}},
        {"blind game won", {"freeGameBlindHeader"}},
        {"Joining Bonus", {"freeGameJoiningBonusHeader"}},
        {"Bonus", {"freeGameOtherBonusHeader"}},
        {"Loss Bonus", {}},
        {"Cashback", {"freeGameCashbackReceivedHeader"}},
        {"Cashback of a seen game", {"freeGameSeenHeader", "freeGameCashbackReceivedHeader"}},
        {"AasPaas Game Played", {"aasPaasHeader"}},
        {"ByPaas Game Played", {"byPaasHeader"}},
        {"AasPass cash entry", {"aasPaasCashTransacHeader"}},
        {"ByPass cash entry", {"byPaasCashTransacHeader"}},
        {"SEEN", {}},
        {std::nullopt, {}},
    };
    std::vector<Row> rows;
    // Rows are added in table order, so list row i carries the description of cases[i], and the
    // loop below can use one index for both.
    for (const auto& [description, headers] : cases) rows.push_back(CoinRow(description));
    Fill(rows);
    EXPECT_LT(list->tempTransacElements.size(), cases.size()) << "rows are built for the rows in view";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // An absent description gets a printable name for failure messages. That name does not
        // contain "Bonus", so the row is expected to keep its Details button.
        const std::string name = cases[i].first.value_or("(absent)");
        TransactionElementManager* row = RowShowing(static_cast<int>(i));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(ShownHeaders(*row), cases[i].second) << name;
        // Every row that names a bonus has no game entry behind it, and no Details button.
        const bool details = name.find("Bonus") == std::string::npos;
        EXPECT_EQ(row->moreDetailsButton->interactable, details) << name;
        EXPECT_EQ(row->moreDetailsButton->gameObject->ActiveSelf(), details) << name;
    }
}

TEST_F(TransactionsTest, ARowShowsItsFiguresMarksAndDateInTheCulture) {
    Build();
    api::GetMyTransactions::totalCoin = "1450";
    Row credit = CoinRow("Joining Bonus");
    credit["TransactionType"] = "1";
    // The reference is the text "null", not a missing value, and the row is expected to show an
    // empty reference for it.
    credit["RefNumber"] = "null";
    Row cash = CoinRow("Seen Game Played");
    cash["GameType"] = "1";
    cash["TransactionDate"] = "sometime soon";
    Fill({CoinRow("Seen Game Played"), credit, cash});

    // The winnings change after Fill, so the list is filled again before the balances are read.
    // This value already has its comma and must come back unchanged, whereas the total "1450"
    // gains one and reads "1,450".
    api::GetMyTransactions::winning = "2,440";
    list->SetTransactionDetails();
    engine->Step(1);
    EXPECT_EQ(list->coinBalance->text, "1,450");
    EXPECT_EQ(list->winningBalance->text, "2,440") << "the winnings the server answered";
    TransactionElementManager& debit = RowAt(0);
    EXPECT_EQ(debit.dateText->text, services->dates.ShortDate(*engine::Dates::ParseIso("2026-12-23T18:05:00")));
    // The check before this one accepts whatever form the date service produces. The literal pins
    // the day-first form of en-GB, so a culture changed by another component would be caught here.
    EXPECT_EQ(debit.dateText->text, "23/12/2026");
    EXPECT_EQ(debit.timeText->text, services->dates.ShortTime(*engine::Dates::ParseIso("2026-12-23T18:05:00")));
    EXPECT_EQ(debit.transactionAmountText->text, "200");
    EXPECT_EQ(debit.coinValueAmount, "200");
    EXPECT_EQ(debit.userNumberId, "9");
    EXPECT_EQ(debit.transactionIdText->text, "71");
    EXPECT_EQ(debit.referanceIdText->text, "R-77");
    EXPECT_EQ(debit.gameTypeImage->sprite, list->coinSprite);
    EXPECT_EQ(debit.transactionTypeImage->sprite, list->debitSprite);
    EXPECT_TRUE(debit.freeGameHeader->ActiveSelf() && debit.coinTransactionSymbol->ActiveSelf() &&
                debit.coinsTransactionDetails->ActiveSelf());
    // The cash counterparts must be off as well as the coin objects on, since a row that showed
    // both kinds would pass the check above.
    EXPECT_FALSE(debit.realGameHeader->ActiveSelf() || debit.cashTransactionSymbol->ActiveSelf() ||
                 debit.cashTransactionDetails->ActiveSelf());

    EXPECT_EQ(RowAt(1).transactionTypeImage->sprite, list->creditSprite);
    EXPECT_EQ(RowAt(1).referanceIdText->text, "");

    TransactionElementManager& real = RowAt(2);
    EXPECT_EQ(real.gameTypeImage->sprite, list->cashSprite);
    EXPECT_TRUE(real.realGameHeader->ActiveSelf() && real.cashTransactionSymbol->ActiveSelf());
    EXPECT_FALSE(real.freeGameHeader->ActiveSelf());
    // A date the culture cannot read is shown as it came.
    EXPECT_EQ(real.dateText->text, "sometime soon");
    EXPECT_EQ(real.timeText->text, "");
}

TEST_F(TransactionsTest, EachTabListsItsOwnWallet) {
    const std::string path = "/admin/api/Transaction/GetMyCoins";
    // The wallet and total go in as bare JSON numbers, and rows is the inside of the CoinList
    // array. An empty string for rows therefore gives an empty list.
    const auto answer = [](const std::string& wallet, const std::string& total, const std::string& rows) {
        return R"({"Status":"OK","Result":{"GameType":)" + wallet + R"(,"TotalCoin":)" + total +
               R"(,"Winning":0,"LastMonthWinning":0,"CoinList":[)" + rows + "]}}";
    };
    // Both UserNumberId and ContestId are 0, so the payment refers to neither an entry nor a duel,
    // and its Details button is expected to be hidden.
    const std::string deposit =
        R"({"CoinTransactionId":5,"UserId":42,"GameType":1,"TransactionType":1,"Amount":250,)"
        R"("TransactionDate":"2026-12-23T18:05:00","Description":"Cash Added","IsBonus":false,"UserNumberId":0,)"
        R"("ContestId":0,"RefNumber":"VT00000005"})";
    Build();
    // Two coin rows are in place before the tab changes, so a single row afterwards shows that the
    // answer replaced them and was not added to them.
    Fill({CoinRow("Seen Game Played"), CoinRow("Bonus")});

    server.Answer(path, answer("1", "250", deposit));
    // Switching the toggle on is what sends the request, so the answer for the path has to be
    // registered before this line.
    list->cashToggle->SetIsOn(true);
    Settle();
    EXPECT_NE(server.LastBody(path).find(R"("GameType":1)"), std::string::npos) << server.LastBody(path);
    ASSERT_EQ(list->tempTransacElements.size(), 1u) << "the rupee wallet's row";
    EXPECT_EQ(RowAt(0).transactionAmountText->text, "250");
    EXPECT_TRUE(RowAt(0).cashTransactionSymbol->ActiveSelf());
    EXPECT_FALSE(RowAt(0).moreDetailsButton->gameObject->ActiveSelf()) << "a payment has nothing behind it";
    EXPECT_EQ(list->coinBalance->text, "250");
    EXPECT_FALSE(list->noRecordFoundObject->ActiveSelf());

    server.Answer(path, answer("0", "1450", ""));
    // Only the coins toggle is set here. The checks at the end expect the cash toggle to have gone
    // off as a result.
    list->coinsToggle->SetIsOn(true);
    Settle();
    EXPECT_NE(server.LastBody(path).find(R"("GameType":0)"), std::string::npos);
    EXPECT_TRUE(list->tempTransacElements.empty());
    EXPECT_TRUE(list->noRecordFoundObject->ActiveSelf()) << "an empty wallet says so";
    EXPECT_EQ(list->coinBalance->text, "1,450");
    EXPECT_TRUE(list->coinsToggle->IsOn());
    EXPECT_FALSE(list->cashToggle->IsOn());
}

TEST_F(TransactionsTest, AThousandRowsAreReachedByScrollingWithAFewBuilt) {
    Build();
    std::vector<Row> rows;
    for (int i = 0; i < 1000; ++i) {
        Row row = CoinRow("Seen Game Played");
        // The ids run downwards, so list row i has id 1000 - i: row 0 shows "1000" and row 999
        // shows "1". An id on screen therefore tells which data a reused row really holds.
        row["CoinTransactionId"] = std::to_string(1000 - i);
        rows.push_back(row);
    }
    Fill(rows);
    const std::size_t built = list->tempTransacElements.size();
    EXPECT_LE(built, 8u);
    engine::ScrollView* scroll = list->Scroll();
    ASSERT_NE(scroll, nullptr);
    // A drag to the end: the last row is shown, by the same few rows.
    for (int step = 0; step < 400; ++step) scroll->Drag(engine::Vec2{0, 800});
    engine->Step(1);
    bool last = false;
    for (std::size_t k = 0; k < list->tempTransacElements.size(); ++k) {
        // Any of the built rows may be the one that shows the end, so all are searched. The index
        // and the id are both required, because a row that was moved but not filled again would
        // have the right index with an old id.
        last = last || (list->ShownIndex(k) == 999 && RowAt(k).transactionIdText->text == "1");
    }
    EXPECT_TRUE(last);
    EXPECT_EQ(list->tempTransacElements.size(), built);
    // Comparing the child count as well shows that scrolling left no extra objects under the
    // content.
    EXPECT_EQ(list->transactionContent->ChildCount(), built);
    // And back to the top.
    scroll->SetNormalizedPosition({0, 1});
    engine->Step(1);
    EXPECT_EQ(list->ShownIndex(0), 0);
    EXPECT_EQ(RowAt(0).transactionIdText->text, "1000");
}

TEST_F(TransactionsTest, ADuelRowsDetailShowsTheContest) {
    Build();
    Row duel = CoinRow("AasPaas Game Played");
    // With UserNumberId "0" and a ContestId, the Details button has to ask for the contest and not
    // for an entry.
    duel["UserNumberId"] = "0";
    duel["ContestId"] = "41";
    // The three sets come back as one line each in the view, for example "Set 1: you 37, them 45,
    // system 40 - won", and their IsWon values true, true, false read as won, won, lost.
    server.Answer("/admin/api/Contest/GetDetail/41",
                  R"({"Status":"OK","Result":{"ContestId":41,"CoinValue":100,"GameType":0,"Condition":0,)"
                  R"("UserName":"Rival","GameDate":"2026-12-23T18:05:00","IsPaid":true,"IsGameCompleted":true,)"
                  R"("RefNumber":"VC00000041","AmountWon":180,"Sets":[)"
                  R"({"SetNo":1,"SystemNo":40,"MyUserNo":37,"OtherUserNo":45,"IsWon":true},)"
                  R"({"SetNo":2,"SystemNo":10,"MyUserNo":12,"OtherUserNo":30,"IsWon":true},)"
                  R"({"SetNo":3,"SystemNo":60,"MyUserNo":23,"OtherUserNo":61,"IsWon":false}]}})");
    // The commitment is 64 times the letter c, while the seed hashes to kZeroSeedHash. The proof
    // is complete in form, so the check gets as far as comparing the two and fails there.
    server.Answer("/admin/api/Draw/GetContestProof/41",
                  R"({"Status":"OK","Scheme":"vandrel-draw-1","Result":{"ContestId":41,"CoinValue":100,)"
                  R"("Condition":0,"AmountWon":180,"IsGameCompleted":true,"DuelMax":68,"Subject":"contest:41",)"
                  R"("Numbers":{"Date":"2026-12-23","Commitment":")" +
                      std::string(64, 'c') + R"(","RevealsAt":"2026-12-24T00:00:00","Seed":")" + std::string(64, '0') +
                      R"("},"Sets":[]}})");
    Fill({duel});
    ASSERT_TRUE(RowAt(0).moreDetailsButton->gameObject->ActiveSelf());
    RowAt(0).moreDetailsButton->Click();
    Settle();
    EXPECT_EQ(server.CountOf(std::string(kDetailPath) + "0"), 0) << "no entry is asked for";
    engine::GameObject* view = list->gameObject->FindDescendant("contestItem");
    ASSERT_NE(view, nullptr);
    auto* item = view->GetComponent<ContestItemManager>();
    EXPECT_EQ(item->stakeText->text, "Stake: 100 coins");
    EXPECT_EQ(item->opponentText->text, "Against Rival");
    EXPECT_EQ(item->setsText->text,
              "Set 1: you 37, them 45, system 40 - won\nSet 2: you 12, them 30, system 10 - won\n"
              "Set 3: you 23, them 61, system 60 - lost");
    EXPECT_EQ(item->outcomeText->text, "Won 180 coins");
    EXPECT_EQ(item->outcomeText->color, core::ToColor(core::kTheme.color.success));
    EXPECT_TRUE(item->aasPaasTitle->ActiveSelf());
    EXPECT_FALSE(core::LoadingOverlay::Shown());

    // Then the contest's own draw is checked here: a seed that is not the committed one is named.
    EXPECT_EQ(server.Requests().back().path, "/admin/api/Draw/GetContestProof/41");
    // The message quotes the first 16 digits of the hash computed from the seed, not of the
    // commitment, followed by an ellipsis.
    EXPECT_EQ(item->drawCheckText->text,
              "Not verified: the seed of 2026-12-23 does not match its commitment (SHA-256 " +
                  std::string(kZeroSeedHash).substr(0, 16) + "…)");
    ASSERT_TRUE(item->drawDetailsButton->gameObject->ActiveSelf());
    item->drawDetailsButton->Click();
    engine->Step(1);
    EXPECT_TRUE(item->drawProofView->ActiveSelf());
    // The proof view gives the commitment in full, all 64 characters, unlike the shortened hash in
    // the line above its button.
    EXPECT_NE(item->drawProofText->text.find("Commitment (published before the day): " + std::string(64, 'c')),
              std::string::npos)
        << item->drawProofText->text;
    item->drawProofCloseButton->Click();
    engine->Step(1);
    // Closing the proof only deactivates its view, so item can still be read here. Back on an
    // entry's detail is different, as it destroys the view.
    EXPECT_FALSE(item->drawProofView->ActiveSelf());
}

TEST_F(TransactionsTest, ALostDuelDoesNotLookLikeAWin) {
    Build();
    Row duel = CoinRow("AasPaas Game Played");
    duel["UserNumberId"] = "0";
    duel["ContestId"] = "42";
    // The contest is completed with AmountWon 0 and no sets, so the outcome has to be told from
    // the amount and the completed flag, and both its text and its colour must differ from a win.
    server.Answer("/admin/api/Contest/GetDetail/42",
                  R"({"Status":"OK","Result":{"ContestId":42,"CoinValue":100,"GameType":0,"Condition":0,)"
                  R"("UserName":"Rival","GameDate":"2026-12-23T18:05:00","IsPaid":true,"IsGameCompleted":true,)"
                  R"("RefNumber":"VC00000042","AmountWon":0,"Sets":[]}})");
    Fill({duel});
    RowAt(0).moreDetailsButton->Click();
    Settle();
    auto* item = list->gameObject->FindDescendant("contestItem")->GetComponent<ContestItemManager>();
    EXPECT_EQ(item->outcomeText->text, "Lost");
    EXPECT_EQ(item->outcomeText->color, core::ToColor(core::kTheme.color.dangerLight));
}

TEST(FormattedAmountTest, TheStakeAsTheDetailShowsIt) {
    // The stake is matched as text, not as a number: "200" gives "100+2x" and "1000" gives
    // "500+2x", but "0200" gives "00". Other values in the table, including the empty text and
    // "null", also give "00".
    const std::vector<std::pair<std::string, std::string>> cases{{"100", "100"},     {"200", "100+2x"}, {"500", "500"},
                                                                 {"1000", "500+2x"}, {"300", "00"},     {"", "00"},
                                                                 {"0200", "00"},     {"null", "00"}};
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(TransactionElementManager::GetFormattedAmountValue(value), shown) << value;
    }
}

TEST_F(TransactionsTest, ASeenDetailShowsTheStakeTheQuizAndThePositionByPositionMarks) {
    Build();
    // The winning R1 is null here, which is what leaves the sixth position without a number to
    // compare.
    server.Answer(std::string(kDetailPath) + "9", DetailAnswer("1", "200", "true", "null"));
    Fill({CoinRow("Seen Game Played")});
    TransactionItemManager* item = OpenDetail();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(core::LoadingOverlay::Shown());
    const auto requests = server.Requests();
    // The requests below are indexed from the end, so earlier traffic does not matter. This has to
    // be an ASSERT, because with fewer than three the unsigned subtraction would wrap around.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[requests.size() - 3].path, std::string(kDetailPath) + "9");
    // Then the client's own check of the entry's draw, the day listing first; a proof that does
    // not come is never a pass.
    EXPECT_EQ(requests[requests.size() - 2].path, "/admin/api/Draw/GetSeeds");
    EXPECT_EQ(requests.back().path, "/admin/api/Draw/GetEntryProof/9");
    // This test registers no answer for either draw path, so the check has nothing that could
    // confirm the entry.
    EXPECT_NE(item->drawCheckText->text, "Verified");
    // One stake appears in two forms: this text goes through the formatted amounts, so 200 reads
    // "100+2x", while the coins played show the plain "200".
    EXPECT_EQ(item->amountText->text, "100+2x");
    EXPECT_EQ(item->coinPlayedText->text, "200");
    EXPECT_EQ(item->amountWonText->text, "350");
    EXPECT_EQ(item->refNo->text, "E-9");
    EXPECT_EQ(item->dateText->text, "23/12/2026");
    EXPECT_TRUE(item->freeGameSeenHeader->ActiveSelf());
    EXPECT_FALSE(item->freeGameBlindHeader->ActiveSelf() || item->freeGameJoiningBonusHeader->ActiveSelf());
    EXPECT_TRUE(item->coinSymbolAtAmount->ActiveSelf() && item->freeTransac->ActiveSelf());
    EXPECT_FALSE(item->rupeeSymbolAtAmount->ActiveSelf() || item->realTransac->ActiveSelf());
    EXPECT_TRUE(item->rightAnswerText->ActiveSelf());
    EXPECT_FALSE(item->wrongAnswerText->ActiveSelf());

    const std::vector<std::string> user{"5", "12", "30", "41", "60", "7"};
    const std::vector<std::string> winning{"5", "13", "30", "40", "61", ""};
    // Marks compare numbers at the same position: 5 with 5 and 30 with 30 match, while 12 with 13,
    // 41 with 40 and 60 with 61 do not. The last position has 7 against no winning number, so it
    // stays blank and is not counted as a miss.
    const std::vector<std::string> marks{item->matchSprite,   item->noMatchSprite, item->matchSprite,
                                         item->noMatchSprite, item->noMatchSprite, item->blankSprite};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(item->userNoList[k]->text, user[k]) << k;
        EXPECT_EQ(item->winningNoList[k]->text, winning[k]) << k;
        EXPECT_EQ(item->matchImageList[k]->sprite, marks[k]) << k;
    }

    // Back destroys the view and leaves the list as it was.
    item->backButton->Click();
    // The step lets the destruction take effect. After it, item must not be used any more.
    engine->Step(1);
    EXPECT_EQ(list->tempTransacElements.size(), 1u);
}

// A server that publishes one commitment for a day and later answers a proof with another (and a
// seed that fits the new one): the commitment kept from the listing decides.
TEST_F(TransactionsTest, ACommitmentChangedAfterItWasListedIsNotVerified) {
    Build();
    const std::string listed = std::string(64, 'a');
    auto listing = [](const std::string& commitment) {
        return R"({"Status":"OK","Scheme":"vandrel-draw-1","Results":[{"Date":"2026-12-23","Commitment":")" +
               commitment + R"(","RevealsAt":"2026-12-24T00:00:00","Seed":null}]})";
    };
    // The listing is answered before any detail is opened, because the client asks for it ahead of
    // the proof and keeps the commitment it finds there.
    server.Answer("/admin/api/Draw/GetSeeds", listing(listed));
    server.Answer(std::string(kDetailPath) + "9", DetailAnswer("1", "200", "true", "null"));
    // The proof repeats the numbers of DetailAnswer, 5, 12, 30, 41, 60 and 7, and its seed fits
    // its own commitment. The one thing left to differ is the commitment in the listing.
    server.Answer("/admin/api/Draw/GetEntryProof/9",
                  R"({"Status":"OK","Scheme":"vandrel-draw-1","Result":{"UserNumberId":9,"GameCategory":1,)"
                  R"("Subject":"entry:9","B1":5,"B2":12,"B3":30,"B4":41,"B5":60,"R1":7,"Numbers":{)"
                  R"("Date":"2026-12-23","Commitment":")" +
                      std::string(kZeroSeedHash) + R"(","RevealsAt":"2026-12-24T00:00:00","Seed":")" +
                      std::string(64, '0') + R"("},"Winning":null}})");
    Fill({CoinRow("Seen Game Played")});
    // The text quotes the start of the commitment that was kept, here sixteen times the letter a,
    // not the one that came with the proof.
    const std::string changed =
        "Not verified: the commitment of 2026-12-23 is not the one published before it (" + listed.substr(0, 16) + "…)";
    TransactionItemManager* item = OpenDetail();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->drawCheckText->text, changed);
    // The kept commitment is stored in the preferences under the draw's date, so it outlasts the
    // detail view that fetched it.
    EXPECT_EQ(services->prefs.GetString("drawCommitment.2026-12-23"), listed);

    // The listing changed too: the day seen first is kept, and the check still fails.
    server.Answer("/admin/api/Draw/GetSeeds", listing(kZeroSeedHash));
    item->backButton->Click();
    // The old view has to be gone before OpenDetail runs again, since that searches by name and
    // could return the earlier one.
    engine->Step(1);
    item = OpenDetail();
    ASSERT_NE(item, nullptr);
    // Listing and proof now agree with each other, so only the stored preference can still make
    // the check fail. Overwriting it with the newer listing would break this.
    EXPECT_EQ(item->drawCheckText->text, changed);
    EXPECT_EQ(services->prefs.GetString("drawCommitment.2026-12-23"), listed);
}

TEST_F(TransactionsTest, AWrongAnswerLeavesTheNumbersAsAuthored) {
    Build();
    // A wrong answer with a full set of winning numbers, R1 included, and a stake of 300, which
    // has no formatted amount and so shows as "00".
    server.Answer(std::string(kDetailPath) + "9", DetailAnswer("0", "300", "false", "9"));
    Fill({CoinRow("Blind Game Played")});
    TransactionItemManager* item = OpenDetail();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->wrongAnswerText->ActiveSelf());
    EXPECT_FALSE(item->rightAnswerText->ActiveSelf());
    EXPECT_TRUE(item->freeGameBlindHeader->ActiveSelf());
    EXPECT_EQ(item->amountText->text, "00");
    // The answer carries both sets of numbers, and 5 and 30 would match, yet the texts must keep
    // their dash and the images stay blank when the quiz was answered wrongly.
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(item->userNoList[k]->text, "-");
        EXPECT_EQ(item->winningNoList[k]->text, "-");
        EXPECT_EQ(item->matchImageList[k]->sprite, item->blankSprite);
    }
}

TEST_F(TransactionsTest, AFailedDetailLowersTheOverlayAndSaysWhy) {
    Build();
    Fill({CoinRow("Seen Game Played")});
    server.Answer(std::string(kDetailPath) + "9", R"({"Status":"NotFound"})");
    RowAt(0).moreDetailsButton->Click();
    Settle();
    EXPECT_FALSE(core::LoadingOverlay::Shown());
    // The refusal reaches the tests as a single code from the error connections, with the overlay
    // already lowered.
    EXPECT_EQ(errors, std::vector<int>{11});

    EXPECT_FALSE(retry) << "a refusal is the server's answer: nothing to retry";

    // A 503 with a plain text body is server trouble and not a refusal, so it brings code 30
    // together with a retry callback. The errors vector is not cleared in between, which is why 11
    // still stands first below.
    server.Answer(std::string(kDetailPath) + "9", "down", 503, "text/plain");
    RowAt(0).moreDetailsButton->Click();
    Settle();
    EXPECT_FALSE(core::LoadingOverlay::Shown());
    EXPECT_EQ(errors, (std::vector<int>{11, 30}));
    // Retry asks for the same entry again.
    ASSERT_TRUE(retry);
    // The entry has already been asked for by the two clicks, so the count is taken just before
    // the retry, which must add exactly one request.
    const int asked = server.CountOf(std::string(kDetailPath) + "9");
    retry();
    Settle();
    EXPECT_EQ(server.CountOf(std::string(kDetailPath) + "9"), asked + 1);
}

}  // namespace
