#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/records/GetMyTransactions.h"
#include "api/records/TransactionRows.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "engine/services/Dates.h"
#include "profile/MyTransactionsManager.h"
#include "profile/TransactionElementManager.h"
#include "profile/TransactionItemManager.h"
#include "screens/TransactionPanels.h"
#include "testkit/RoomFixture.h"

namespace {

constexpr const char* kDetailPath = "/admin/api/UserNumber/GetDetail/";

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

Row CoinRow(std::optional<std::string> description) {
    return Row{{"CoinTransactionId", "71"},  {"UserId", "42"},     {"GameType", "0"},
               {"TransactionType", "0"},     {"Amount", "200"},    {"TransactionDate", "2026-12-23T18:05:00"},
               {"Description", description}, {"IsBonus", "false"}, {"UserNumberId", "9"},
               {"RefNumber", "R-77"}};
}

class TransactionsTest : public RoomFixture {
protected:
    void Build() {
        services->dates.SetCulture("en-GB");
        Start([this](engine::Screen& screen) {
            engine::GameObject* panel = screen.Root().CreateChild("myTransactionPanel");
            screens::BuildTransactionList(screen, panel);
            list = panel->GetComponent<MyTransactionsManager>();
            errorConnection = core::ErrorPopup::Connect(
                [this](core::ErrorMessage message) { errors.push_back(static_cast<int>(message)); });
        });
    }

    void Fill(std::vector<Row> rows) {
        api::TransactionRows::transactionsDict.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            api::TransactionRows::transactionsDict[static_cast<int>(i)] = rows[i];
        }
        list->SetTransactionDetails();
        engine->Step(1);  // the rows' Start
    }

    TransactionElementManager& RowAt(std::size_t i) {
        return *list->tempTransacElements.at(i)->GetComponent<TransactionElementManager>();
    }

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
        EXPECT_TRUE(core::LoadingOverlay::Shown());
        Settle();
        engine::GameObject* view = list->gameObject->FindDescendant("transactionItem(Clone)");
        if (view == nullptr) {
            for (std::size_t i = 0; i < list->gameObject->ChildCount(); ++i) {
                if (auto* item = list->gameObject->GetChild(i)->GetComponent<TransactionItemManager>()) return item;
            }
            return nullptr;
        }
        return view->GetComponent<TransactionItemManager>();
    }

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

    MyTransactionsManager* list = nullptr;
    std::vector<int> errors;
    core::ErrorPopup::Connection errorConnection;
};

TEST_F(TransactionsTest, EachDescriptionShowsItsOwnHeaders) {
    Build();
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
    for (const auto& [description, headers] : cases) rows.push_back(CoinRow(description));
    Fill(rows);
    ASSERT_EQ(list->tempTransacElements.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = cases[i].first.value_or("(absent)");
        EXPECT_EQ(ShownHeaders(RowAt(i)), cases[i].second) << name;
        // Every row that names a bonus has no game entry behind it.
        EXPECT_EQ(RowAt(i).moreDetailsButton->interactable, name.find("Bonus") == std::string::npos) << name;
    }
}

TEST_F(TransactionsTest, ARowShowsItsFiguresMarksAndDateInTheCulture) {
    Build();
    api::GetMyTransactions::totalCoin = "1450";
    Row credit = CoinRow("Joining Bonus");
    credit["TransactionType"] = "1";
    credit["RefNumber"] = "null";
    Row cash = CoinRow("Seen Game Played");
    cash["GameType"] = "1";
    cash["TransactionDate"] = "sometime soon";
    Fill({CoinRow("Seen Game Played"), credit, cash});

    EXPECT_EQ(list->coinBalance->text, "1,450");
    EXPECT_EQ(list->winningBalance->text, "0");
    TransactionElementManager& debit = RowAt(0);
    EXPECT_EQ(debit.dateText->text, services->dates.ShortDate(*engine::Dates::ParseIso("2026-12-23T18:05:00")));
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

TEST_F(TransactionsTest, TheCashTabShowsTheNoticeAndTheCoinsTabRefills) {
    Build();
    Fill({CoinRow("Seen Game Played"), CoinRow("Bonus")});
    list->cashToggle->SetIsOn(true);
    engine->Step(1);
    EXPECT_TRUE(list->tempTransacElements.empty());
    EXPECT_TRUE(list->noRecordFoundObject->ActiveSelf());
    EXPECT_EQ(list->transactionContent->ChildCount(), 0u);

    list->coinsToggle->SetIsOn(true);
    engine->Step(1);
    EXPECT_EQ(list->tempTransacElements.size(), 2u);
    EXPECT_FALSE(list->noRecordFoundObject->ActiveSelf());
    // Opened again after the Cash tab: the rows come under the Coins tab.
    list->cashToggle->SetIsOn(true);
    list->SetTransactionDetails();
    EXPECT_TRUE(list->coinsToggle->IsOn());
    EXPECT_FALSE(list->cashToggle->IsOn());
    // A second fill replaces the rows, never adds to them.
    list->SetTransactionDetails();
    engine->Step(1);
    EXPECT_EQ(list->transactionContent->ChildCount(), 2u);
}

TEST(FormattedAmountTest, TheStakeAsTheDetailShowsIt) {
    const std::vector<std::pair<std::string, std::string>> cases{{"100", "100"},     {"200", "100+2x"}, {"500", "500"},
                                                                 {"1000", "500+2x"}, {"300", "00"},     {"", "00"},
                                                                 {"0200", "00"},     {"null", "00"}};
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(TransactionElementManager::GetFormattedAmountValue(value), shown) << value;
    }
}

TEST_F(TransactionsTest, ASeenDetailShowsTheStakeTheQuizAndThePositionByPositionMarks) {
    Build();
    server.Answer(std::string(kDetailPath) + "9", DetailAnswer("1", "200", "true", "null"));
    Fill({CoinRow("Seen Game Played")});
    TransactionItemManager* item = OpenDetail();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(core::LoadingOverlay::Shown());
    EXPECT_EQ(server.Requests().back().path, std::string(kDetailPath) + "9");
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
    const std::vector<std::string> marks{item->matchSprite,   item->noMatchSprite, item->matchSprite,
                                         item->noMatchSprite, item->noMatchSprite, item->blankSprite};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(item->userNoList[k]->text, user[k]) << k;
        EXPECT_EQ(item->winningNoList[k]->text, winning[k]) << k;
        EXPECT_EQ(item->matchImageList[k]->sprite, marks[k]) << k;
    }

    // Back destroys the view and leaves the list as it was.
    item->backButton->Click();
    engine->Step(1);
    EXPECT_EQ(list->tempTransacElements.size(), 1u);
}

TEST_F(TransactionsTest, AWrongAnswerLeavesTheNumbersAsAuthored) {
    Build();
    server.Answer(std::string(kDetailPath) + "9", DetailAnswer("0", "300", "false", "9"));
    Fill({CoinRow("Blind Game Played")});
    TransactionItemManager* item = OpenDetail();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->wrongAnswerText->ActiveSelf());
    EXPECT_FALSE(item->rightAnswerText->ActiveSelf());
    EXPECT_TRUE(item->freeGameBlindHeader->ActiveSelf());
    EXPECT_EQ(item->amountText->text, "00");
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
    EXPECT_EQ(errors, std::vector<int>{11});

    server.Answer(std::string(kDetailPath) + "9", "down", 503, "text/plain");
    RowAt(0).moreDetailsButton->Click();
    Settle();
    EXPECT_FALSE(core::LoadingOverlay::Shown());
    EXPECT_EQ(errors, (std::vector<int>{11, 10}));
}

}  // namespace
