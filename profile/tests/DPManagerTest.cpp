/*
 * Tests how DPManager fetches and shows the player's picture, against a server whose answers each
 * test sets. Build makes the widgets and starts the screen, AnswerAccount sets the account reply,
 * and Fetch runs one load until it settles. The tests then read the two picture widgets, the
 * loading overlay, the number of account requests and the GuestGameCount preference. An answer
 * must be set before the request that needs it, which is why the signed-in test calls
 * AnswerAccount ahead of Build.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/LoadingOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "profile/DPManager.h"
#include "testkit/ScreenFixture.h"

namespace {

constexpr const char* kUpdateUserPath = "/admin/api/user/UpdateUser";

class DPManagerTest : public testkit::ScreenFixture {
protected:
    // The preferences are written before Start so that the component finds them when it starts.
    // The served picture is 3 by 2, so a width of 3 proves that it was downloaded and decoded.
    void Build(bool signedIn) {
        Prefs().SetString("userId", "42");
        Prefs().SetInt("IsLoggedIn", signedIn ? 1 : 0);
        server.Answer("/pics/me.png", PngOf(3, 2), 200, "image/png");
        Start([this](engine::Screen& screen) {
            engine::GameObject* root = screen.Root().CreateChild("profilePanels");
            root->CreateChild("dpPicture")->AddComponent<engine::RawImage>();
            engine::GameObject* menu = root->CreateChild("editMenu");
            // The children must exist before Bind runs below, since it is given root to search.
            for (const char* name : {"dpEditButton", "removeImageButton", "newImageButton", "cancelButton"}) {
                menu->CreateChild(name)->AddComponent<engine::Button>();
            }
            overlay = screen.Root().CreateChild("loadingPanel");
            overlay->SetActive(false);
            dp = root->AddComponent<DPManager>();
            DPManager::Fields().Bind(*dp, *root, "DPManager");
            // This widget hangs from the screen's root, outside the object passed to Bind, so it
            // is assigned by hand.
            dp->dpGamePanelImage = screen.Root().CreateChild("dpGamePanelImage")->AddComponent<engine::RawImage>();
            // Makes the panel follow the overlay's state, which lets the tests read that state
            // from ActiveSelf.
            overlayConnection = core::LoadingOverlay::Connect([this](bool shown) { overlay->SetActive(shown); });
            dp->defaultDPTexture = defaultPicture;
        });
    }

    // The picture address is the test server's own base plus the path. A path with no answer set,
    // such as /pics/gone.png, lets the account call succeed while the picture fails.
    void AnswerAccount(bool isGuest, const std::string& picturePath) {
        server.Answer(kUpdateUserPath, std::string(R"({"Status":"OK","Result":{"UserId":"42","UserName":"guest42",)") +
                                           R"("ProfilePic":")" + server.BaseUrl() + picturePath + R"(","IsGuest":)" +
                                           (isGuest ? "true" : "false") + "}}");
    }

    // The inner block drops the caller's hold before Settle, so what is seen of the overlay
    // afterwards depends on the load alone.
    void Fetch() {
        {
            auto entry = core::LoadingOverlay::Hold();  // as the entry that raised it
            dp->LoadImageFromServer();
        }
        Settle();
    }

    // Compared by pointer in the tests, so a match means this very texture is shown.
    std::shared_ptr<engine::Texture> defaultPicture = std::make_shared<engine::Texture>();
    engine::GameObject* overlay = nullptr;
    core::LoadingOverlay::Connection overlayConnection;
    DPManager* dp = nullptr;
};

TEST_F(DPManagerTest, AFetchShowsThePictureOnBothWidgets) {
    Build(false);
    AnswerAccount(false, "/pics/me.png");
    Fetch();
    ASSERT_NE(dp->dpPicture->texture, nullptr);
    EXPECT_EQ(dp->dpPicture->texture->width, 3);
    // Compares pointers: both widgets share one texture, not two equal ones.
    EXPECT_EQ(dp->dpGamePanelImage->texture, dp->dpPicture->texture);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("GuestGameCount"), 0) << "a registered player's visits are not counted";
}

// The count is not reset between the three fetches, so 1, 2, 3 shows that each added exactly one.
TEST_F(DPManagerTest, EveryFetchOfAGuestCountsOneVisitWhateverItsOutcome) {
    Build(false);
    AnswerAccount(true, "/pics/me.png");
    Fetch();
    EXPECT_EQ(Prefs().GetInt("GuestGameCount"), 1);

    // The picture is gone: the default shows, the visit still counts.
    AnswerAccount(true, "/pics/gone.png");
    Fetch();
    EXPECT_EQ(dp->dpPicture->texture, defaultPicture);
    EXPECT_EQ(Prefs().GetInt("GuestGameCount"), 2);

    // The account call fails: the flag of the earlier answer still marks a guest.
    server.Answer(kUpdateUserPath, "", 500);
    Fetch();
    EXPECT_EQ(dp->dpPicture->texture, defaultPicture);
    EXPECT_EQ(dp->dpGamePanelImage->texture, defaultPicture);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("GuestGameCount"), 3);
    EXPECT_TRUE(Log().Contains("Guest Game Count= 3"));
}

// Fetch is not called, so a request could only come from the start itself. Build hides the loading
// panel but not editMenu, so the last check is on what the component does.
TEST_F(DPManagerTest, AStartFetchesOnlyForASignedInPlayer) {
    Build(false);
    AnswerAccount(false, "/pics/me.png");
    Settle();
    EXPECT_EQ(server.CountOf(kUpdateUserPath), 0);
    EXPECT_FALSE(dp->editMenu->ActiveSelf());
}

TEST_F(DPManagerTest, ASignedInStartFetchesThePicture) {
    AnswerAccount(true, "/pics/me.png");
    Build(true);
    Settle();
    // Exactly one request, made by the start, as this test does not call Fetch either.
    EXPECT_EQ(server.CountOf(kUpdateUserPath), 1);
    ASSERT_NE(dp->dpPicture->texture, nullptr);
    EXPECT_EQ(dp->dpPicture->texture->width, 3);
    EXPECT_EQ(Prefs().GetInt("GuestGameCount"), 1);
}

}  // namespace
