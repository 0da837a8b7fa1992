/*
 * Checks how a winners answer from the server becomes a screen: the first three winners go to
 * fixed places and the others to rows copied from a template. SetUp builds the panel and scripts
 * two pictures. Fill then scripts an answer, sends the request and builds the list, so a test
 * reads finished widgets afterwards. Calling Fill again in the same test builds over the earlier
 * list, which is how refills are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/records/GetWinners.h"
#include "engine/services/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "profile/WinnerItemManager.h"
#include "profile/WinnersManager.h"
#include "testkit/ScreenFixture.h"

namespace {

constexpr const char* kWinnersPath = "/admin/api/Transaction/GetWinner";

// The objects of one winner entry, bound as the screen binds them.
WinnerItemManager* Entry(engine::GameObject* object) {
    object->CreateChild("displayPicture")->AddComponent<engine::RawImage>();
    // The marker text survives in a place no winner has been written to, and the empty-answer test
    // looks for it.
    object->CreateChild("winnerName")->AddComponent<engine::Label>()->text = "authored";
    object->CreateChild("winAmount")->AddComponent<engine::Label>();
    // The symbols begin the wrong way round for coins, so finding the coin on and the rupee off
    // later proves that filling the entry switched them.
    object->CreateChild("coinSymbol")->SetActive(false);
    object->CreateChild("rupeeSymbol");
    auto* item = object->AddComponent<WinnerItemManager>();
    WinnerItemManager::Fields().Bind(*item, *object, "WinnerItemManager");
    return item;
}

class WinnersManagerTest : public testkit::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The two pictures differ in size, and the size identifies them: a texture of 2 by 3 can
        // only be the first winner's download.
        server.Answer("/pics/first.png", PngOf(2, 3), 200, "image/png");
        server.Answer("/pics/fourth.png", PngOf(4, 4), 200, "image/png");
        Start([this](engine::Screen& screen) {
            engine::GameObject* panel = screen.Root().CreateChild("winnersListPanel");
            engine::GameObject* podium = panel->CreateChild("topThreeWinners");
            for (int i = 1; i <= 3; ++i) {
                Entry(podium->CreateChild("winner" + std::to_string(i)));
            }
            panel->CreateChild("winnerContent");
            panel->CreateChild("noMoreRecordFound");
            engine::GameObject* row = screen.CreateTemplate("winnerItemTemplate");
            // The height of 100 is what the stacking test counts with; change both together.
            row->rect.sizeDelta = engine::Vec2{900, 100};
            Entry(row);
            winners = panel->AddComponent<WinnersManager>();
            WinnersManager::Fields().Bind(*winners, *panel, "WinnersManager");
            // Neither the template nor the default picture is an object under the panel, so they
            // are assigned by hand and not through Bind.
            winners->winnerItemTemplate = row;
            winners->defaultProfilePic = defaultPicture;
        });
    }

    // The server's winners answer, then the list built from it as the shell does.
    void Fill(const std::string& results) {
        server.Answer(kWinnersPath, R"({"Status":"OK","Results":)" + results + "}");
        bool answered = false;
        // The callback writes to the local flag by reference, so Fill has to stay here until it
        // has run. Settle follows because pictures are requested while the list is being built and
        // arrive later.
        winners->StartTask(api::API::GetWinnerListEnumerator(0, [this, &answered](bool) {
            winners->OnWinnersList();
            answered = true;
        }));
        ASSERT_TRUE(RunUntil([&answered] { return answered; }));
        Settle();
    }

    std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

    // Counts from zero: Place(0) is the winner listed first.
    WinnerItemManager& Place(int i) { return *winners->topThreeWinners[static_cast<std::size_t>(i)]; }

    // Compared by pointer in the tests, so a label of equal size or another empty texture would
    // not pass for the default.
    std::shared_ptr<engine::Texture> defaultPicture = std::make_shared<engine::Texture>();
    WinnersManager* winners = nullptr;
};

// Covers the ways a picture can be given: a working address, an empty string, JSON null, and a
// working address on a row. Four winners less three places leaves one row.
TEST_F(WinnersManagerTest, FourWinnersFillThePlacesWithTheirPicturesAndOneRowWithTheDefault) {
    Fill(R"([{"UserName":"Asha","ProfilePic":")" + Url("/pics/first.png") + R"(","Amount":"5000"},
           {"UserName":"Bala","ProfilePic":"","Amount":"4000"},
           {"UserName":"Chetan","ProfilePic":null,"Amount":"3000"},
           {"UserName":"Devi","ProfilePic":")" +
         Url("/pics/fourth.png") + R"(","Amount":"2000"}])");

    const struct {
        const char* name;
        const char* amount;
        bool ownPicture;
    } expected[] = {{"Asha", "5,000", true}, {"Bala", "4,000", false}, {"Chetan", "3,000", false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Place(i).winnerName->text, expected[i].name);
        EXPECT_EQ(Place(i).winAmount->text, expected[i].amount);
        EXPECT_TRUE(Place(i).coinSymbol->ActiveSelf());
        EXPECT_FALSE(Place(i).rupeeSymbol->ActiveSelf());
        if (expected[i].ownPicture) {
            // Stops the test here when no texture is set, as the next checks read through the
            // pointer.
            ASSERT_NE(Place(i).displayPicture->texture, nullptr);
            EXPECT_EQ(Place(i).displayPicture->texture->width, 2);
            EXPECT_EQ(Place(i).displayPicture->texture->height, 3);
        } else {
            // An empty address shows the default at once; JSON null is an address whose download fails.
            EXPECT_EQ(Place(i).displayPicture->texture, defaultPicture);
        }
    }

    ASSERT_EQ(winners->tempWinnersListElements.size(), 1u);
    auto* row = winners->tempWinnersListElements[0]->GetComponent<WinnerItemManager>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->winnerName->text, "Devi");
    EXPECT_EQ(row->winAmount->text, "2,000");
    EXPECT_EQ(row->displayPicture->texture, defaultPicture);
    EXPECT_TRUE(row->coinSymbol->ActiveSelf());
    EXPECT_FALSE(row->rupeeSymbol->ActiveSelf());
    EXPECT_EQ(row->gameObject->Parent(), winners->winnerContent);
    EXPECT_EQ(server.CountOf("/pics/fourth.png"), 0) << "rows from the fourth on never download";
    EXPECT_EQ(server.CountOf("/pics/first.png"), 1);
    EXPECT_FALSE(winners->noMoreRecordFound->ActiveSelf());
}

// Five winners give two rows, and the refill with two gives none, so rows must go while the third
// place keeps C.
TEST_F(WinnersManagerTest, ARefillReplacesTheRowsAndLeavesPlacesItDoesNotReach) {
    Fill(R"([{"UserName":"A","ProfilePic":"","Amount":"9"},{"UserName":"B","ProfilePic":"","Amount":"8"},
           {"UserName":"C","ProfilePic":"","Amount":"7"},{"UserName":"D","ProfilePic":"","Amount":"6"},
           {"UserName":"E","ProfilePic":"","Amount":"5"}])");
    ASSERT_EQ(winners->tempWinnersListElements.size(), 2u);
    // Rows stack downwards, one row height and the spacing apart.
    const float step = 100 + winners->rowSpacing;
    EXPECT_FLOAT_EQ(winners->tempWinnersListElements[1]->rect.anchoredPosition.y, -step);
    EXPECT_FLOAT_EQ(winners->winnerContent->rect.sizeDelta.y, 2 * step);

    Fill(R"([{"UserName":"P","ProfilePic":"","Amount":"3"},{"UserName":"Q","ProfilePic":"","Amount":"2"}])");
    EXPECT_TRUE(winners->tempWinnersListElements.empty());
    EXPECT_EQ(winners->winnerContent->ChildCount(), 0u) << "the old rows are destroyed";
    EXPECT_EQ(Place(0).winnerName->text, "P");
    EXPECT_EQ(Place(1).winnerName->text, "Q");
    EXPECT_EQ(Place(2).winnerName->text, "C") << "a place beyond the answer keeps the earlier winner";
    EXPECT_TRUE(winners->noMoreRecordFound->ActiveSelf());
}

// An empty answer empties the record of winners but not the screen: the first place keeps Asha,
// and the note that there are no more records appears.
TEST_F(WinnersManagerTest, AnEmptyAnswerKeepsTheLastTopWinner) {
    Fill(R"([{"UserName":"Asha","ProfilePic":"","Amount":"5000"}])");
    Fill("[]");
    EXPECT_TRUE(api::GetWinners::winnerDict.empty());
    EXPECT_EQ(Place(0).winnerName->text, "Asha");
    EXPECT_EQ(Place(0).winAmount->text, "5,000");
    EXPECT_EQ(Place(1).winnerName->text, "authored") << "untouched places keep their authored content";
    EXPECT_TRUE(winners->noMoreRecordFound->ActiveSelf());
    EXPECT_TRUE(winners->tempWinnersListElements.empty());
}

// Two different failures must end the same way: no picture was set up under the first address,
// while the second answers with status 200 but its bytes are not an image.
TEST_F(WinnersManagerTest, APictureThatFailsToDownloadShowsTheDefault) {
    server.Answer("/pics/broken.png", "not a picture", 200, "image/png");
    Fill(R"([{"UserName":"A","ProfilePic":")" + Url("/pics/missing.png") + R"(","Amount":"1"},
           {"UserName":"B","ProfilePic":")" +
         Url("/pics/broken.png") + R"(","Amount":"1"}])");
    EXPECT_EQ(Place(0).displayPicture->texture, defaultPicture);
    EXPECT_EQ(Place(1).displayPicture->texture, defaultPicture);
}

}  // namespace
