/*
 * Runs the picture path from a chosen file to an upload, with a fake picker and a fake cropper
 * standing in for the dialogs. Build comes first in each test: it makes the scene, the server's
 * answer and an old picture on the widgets. Where a crop is needed, Pick feeds a path to the
 * picker and steps the engine, then Select or Cancel ends the crop and Settle lets the work run
 * out. Uploaded decodes what the server received, so that it can be compared with the widgets,
 * next to the overlay and the collected error numbers.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <fstream>
#include <string>

#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "engine/services/Base64.h"
#include "engine/services/FakePicturePlugins.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "profile/DPManager.h"
#include "profile/QuickPictureCropper.h"
#include "testkit/ScreenFixture.h"

namespace {

constexpr const char* kUpdateUserPath = "/admin/api/user/UpdateUser";

// Red holds the column and green the row, both wrapping at 256, so a pixel of an upload tells
// where in the source it was cut. Alpha is 255 throughout, so a transparent pixel in an upload was
// made by the crop.
engine::Texture Gradient(int width, int height) {
    engine::Texture t;
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow one another at four bytes a pixel: in a picture 16 wide, column 2 of row
            // 1 starts at byte (16 + 2) * 4 = 72.
            const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
            t.rgba[at] = static_cast<std::uint8_t>(x % 256);
            t.rgba[at + 1] = static_cast<std::uint8_t>(y % 256);
            t.rgba[at + 2] = 90;
            t.rgba[at + 3] = 255;
        }
    }
    return t;
}

class PicturePathTest : public testkit::ScreenFixture {
protected:
    void Build() {
        Prefs().SetString("userId", "42");
        server.Answer(kUpdateUserPath, R"({"Status":"OK","Result":{"UserId":"42","UserName":"ravi"}})");
        Start([this](engine::Screen& screen) {
            engine::GameObject* root = screen.Root().CreateChild("profilePanels");
            root->CreateChild("dpPicture")->AddComponent<engine::RawImage>();
            engine::GameObject* menu = root->CreateChild("editMenu");
            for (const char* name : {"dpEditButton", "removeImageButton", "newImageButton", "cancelButton"}) {
                menu->CreateChild(name)->AddComponent<engine::Button>();
            }
            dp = root->AddComponent<DPManager>();
            // The children must exist under root by now. Build assigns neither editMenu nor the
            // buttons itself, yet the tests use them through dp, so they depend on this binding.
            DPManager::Fields().Bind(*dp, *root, "DPManager");
            // This widget hangs from the screen's root, outside profilePanels, and is assigned by
            // hand.
            dp->dpGamePanelImage = screen.Root().CreateChild("dpGamePanelImage")->AddComponent<engine::RawImage>();
            dp->defaultDPTexture = std::make_shared<engine::Texture>(Gradient(16, 16));
            dp->imagePicker = &picker;
            errorConnection = core::ErrorPopup::Connect(
                [this](core::ErrorMessage message) { errors.push_back(static_cast<int>(message)); });
            cropperBehaviour = root->AddComponent<QuickPictureCropper>();
            cropperBehaviour->croppedImageHolder =
                root->CreateChild("croppedImageHolder")->AddComponent<engine::RawImage>();
            // The two components point at each other: the cropper gets dp here, and dp gets the
            // cropper below.
            cropperBehaviour->dpManager = dp;
            cropperBehaviour->cropper = &cropper;
            dp->imageCroper = cropperBehaviour;
        });
        // What the widgets showed before: the old picture a failed upload must keep.
        old = std::make_shared<engine::Texture>(Gradient(8, 8));
        // The tests compare the widgets with this same shared texture, so an equal copy would not
        // pass for the old picture.
        dp->AsignSpriteToImage(old, "old");
    }

    // PNG keeps the pixels exactly, while JPEG is lossy and drops alpha, so a test that checks
    // exact colours needs jpeg to be false.
    std::string WriteFile(const std::string& name, const engine::Texture& t, bool jpeg) {
        const auto path = dataDir / name;
        if (jpeg) {
            stbi_write_jpg(path.c_str(), t.width, t.height, 4, t.rgba.data(), 90);
        } else {
            // The last argument is the length of a row in bytes, 1600 for a picture 400 wide.
            stbi_write_png(path.c_str(), t.width, t.height, 4, t.rgba.data(), t.width * 4);
        }
        return path.string();
    }

    // Picks the file through the picker and runs until the cropper has it.
    void Pick(const std::string& path) {
        // A failed ASSERT here leaves only this helper, not the test. Whether the cropper opened
        // is left to the caller, because files that cannot be loaded come through here too.
        dp->OnDpEditButton();
        dp->newImageButton->Click();
        ASSERT_TRUE(picker.IsOpen());
        EXPECT_FALSE(dp->editMenu->ActiveSelf());
        picker.Answer(path);
        engine->Step(2);  // the load, then the cropper opens at the end of a frame
    }

    // The picture the last upload sent.
    std::optional<engine::Texture> Uploaded() {
        const auto requests = server.Requests();
        // Newest first, so a second upload in one test hides the first. Requests to the same path
        // without a ProfilePic field are skipped.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path != kUpdateUserPath) continue;
            httplib::Params params;
            // A form body has the shape of a query string, so the query parser splits it and
            // undoes the percent escapes before the Base64 text is decoded.
            httplib::detail::parse_query_text(it->body, params);
            const auto pic = params.find("ProfilePic");
            if (pic == params.end()) continue;
            const auto bytes = engine::Base64::Decode(pic->second);
            if (!bytes) return std::nullopt;
            return engine::Png::Decode(std::span<const std::uint8_t>(*bytes));
        }
        return std::nullopt;
    }

    // Counts by the field in the body, whatever path the request went to.
    int Uploads() {
        int count = 0;
        for (const auto& r : server.Requests()) count += r.body.find("ProfilePic=") != std::string::npos ? 1 : 0;
        return count;
    }

    engine::FakeImagePicker picker;
    engine::FakeImageCropper cropper;
    // Both pointers are null until Build has run its start function, and nothing here deletes
    // them.
    DPManager* dp = nullptr;
    QuickPictureCropper* cropperBehaviour = nullptr;
    std::shared_ptr<engine::Texture> old;
    std::vector<int> errors;
    core::ErrorPopup::Connection errorConnection;
};

TEST_F(PicturePathTest, APngAndAJpegArePickedBoundedCroppedAndShownOnBothWidgets) {
    Build();
    struct Case {
        const char* file;
        bool jpeg;
        int width, height, boundedWidth, boundedHeight;
    };
    // The wide picture is scaled by 1024 / 1600, which makes its height 900 * 1024 / 1600 = 576.
    // The second already fits within 1024 and keeps its size.
    for (const Case c : {Case{"wide.png", false, 1600, 900, 1024, 576}, Case{"photo.jpg", true, 300, 500, 300, 500}}) {
        Pick(WriteFile(c.file, Gradient(c.width, c.height), c.jpeg));
        EXPECT_EQ(picker.lastTitle, "^picture_picker_title") << "the title is a text of the language table";
        EXPECT_EQ(picker.lastMaxSize, 1024);
        ASSERT_TRUE(cropper.IsOpen()) << c.file;
        EXPECT_EQ(cropper.Image()->width, c.boundedWidth) << c.file;
        EXPECT_EQ(cropper.Image()->height, c.boundedHeight) << c.file;
        EXPECT_TRUE(cropper.lastOptions.ovalSelection);
        EXPECT_TRUE(cropper.lastOptions.autoZoom);

        // The selection lies inside both bounded pictures. The two checks before Settle see the
        // state while the upload is still under way.
        cropper.Select({10, 20, 200, 200});
        EXPECT_TRUE(core::LoadingOverlay::Shown()) << "the upload holds the overlay";
        EXPECT_TRUE(cropperBehaviour->croppedImageHolder->gameObject->ActiveSelf()) << "the cut-out while it is saved";
        Settle();
        EXPECT_FALSE(core::LoadingOverlay::Shown());
        const auto sent = Uploaded();
        ASSERT_TRUE(sent) << c.file;
        EXPECT_EQ(sent->width, 200);
        EXPECT_EQ(sent->height, 200);
        // An oval cut: the corners are transparent, the middle is the picture.
        EXPECT_EQ(sent->rgba[3], 0);
        // Row 100, column 100 of a 200 pixel wide picture; the + 3 picks the alpha byte.
        EXPECT_EQ(sent->rgba[static_cast<std::size_t>((100 * 200 + 100) * 4 + 3)], 255);
        ASSERT_NE(dp->dpPicture->texture, nullptr);
        EXPECT_EQ(dp->dpPicture->texture->width, 200);
        EXPECT_EQ(dp->dpGamePanelImage->texture, dp->dpPicture->texture);
        EXPECT_FALSE(cropperBehaviour->croppedImageHolder->gameObject->ActiveSelf())
            << "once saved, no second copy stays beside the frame";
        EXPECT_TRUE(Log().Contains("Image Set Success"));
    }
}

TEST_F(PicturePathTest, ARectangleKeepsItsCornersAndTheAspectRangeClampsTheSelection) {
    Build();
    cropperBehaviour->isOvalSelection = false;
    cropperBehaviour->minAspectRatio = 0.5f;
    cropperBehaviour->maxAspectRatio = 1.0f;
    Pick(WriteFile("p.png", Gradient(400, 300), false));
    ASSERT_TRUE(cropper.IsOpen());
    // Four times as wide as high: cut to the widest allowed, 1:1, about its centre.
    const auto used = cropper.Select({0, 0, 400, 100});
    // The ratio 400 / 100 = 4 is above the maximum of 1, so the width shrinks to 100 and the left
    // edge moves to (400 - 100) / 2 = 150.
    EXPECT_EQ(*used, (engine::PixelRect{150, 0, 100, 100}));
    Settle();
    const auto sent = Uploaded();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->width, 100);
    EXPECT_EQ(sent->height, 100);
    EXPECT_EQ(sent->rgba[3], 255);
    EXPECT_EQ(sent->rgba[0], 150) << "the first pixel is column 150 of the picture";
}

TEST_F(PicturePathTest, ACancelledCropUploadsNothingAndASecondCropWhileOpenIsDropped) {
    Build();
    Pick(WriteFile("p.png", Gradient(64, 64), false));
    ASSERT_TRUE(cropper.IsOpen());
    // Calls Crop directly with a picture of another width, so the checks can tell which of the two
    // is held.
    cropperBehaviour->Crop(std::make_shared<engine::Texture>(Gradient(32, 32)));
    engine->Step(2);
    EXPECT_EQ(cropper.shows, 1);
    EXPECT_EQ(cropper.Image()->width, 64) << "the open crop keeps its picture";

    cropper.Cancel();
    Settle();
    EXPECT_EQ(Uploads(), 0);
    EXPECT_FALSE(cropperBehaviour->croppedImageHolder->gameObject->ActiveSelf());
    EXPECT_EQ(dp->dpPicture->texture, old);
    // Closing the picker without a choice opens nothing.
    dp->newImageButton->Click();
    picker.Answer(std::nullopt);
    engine->Step(2);
    EXPECT_FALSE(cropper.IsOpen());
}

TEST_F(PicturePathTest, AFileThatIsNoPictureIsLoggedAndEndsTheFlow) {
    Build();
    const auto path = dataDir / "notes.png";
    // The name ends in .png but the content is text, so it is the decoding that has to fail.
    std::ofstream(path) << "not a picture";
    Pick(path.string());
    EXPECT_FALSE(cropper.IsOpen());
    EXPECT_TRUE(Log().Contains("Cannot load file://" + path.string()));
    // Picking again also shows that the failed load did not block the flow, since Pick requires
    // the picker to open.
    Pick((dataDir / "missing.png").string());
    EXPECT_FALSE(cropper.IsOpen());
    EXPECT_EQ(Uploads(), 0);
}

TEST_F(PicturePathTest, RemoveUploadsTheDefaultPicture) {
    Build();
    dp->OnDpEditButton();
    dp->removeImageButton->Click();
    EXPECT_FALSE(dp->editMenu->ActiveSelf());
    Settle();
    const auto sent = Uploaded();
    ASSERT_TRUE(sent);
    // PNG is lossless, so the sent bytes can be compared one by one with the default texture.
    EXPECT_EQ(sent->rgba, dp->defaultDPTexture->rgba);
    EXPECT_EQ(dp->dpPicture->texture, dp->defaultDPTexture);
}

TEST_F(PicturePathTest, AFailedUploadLowersTheOverlayTellsThePlayerAndKeepsTheOldPicture) {
    Build();
    // Build has already set an OK answer for this path, so the refusal must be set after it.
    server.Answer(kUpdateUserPath, R"({"Status":"InvalidPicture"})");
    Pick(WriteFile("p.png", Gradient(64, 64), false));
    cropper.Select({0, 0, 64, 64});
    Settle();
    EXPECT_FALSE(core::LoadingOverlay::Shown());
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(errors, std::vector<int>{21});
    EXPECT_EQ(dp->dpPicture->texture, old);
    EXPECT_EQ(dp->dpGamePanelImage->texture, old);
    EXPECT_FALSE(cropperBehaviour->croppedImageHolder->gameObject->ActiveSelf()) << "nor the refused cut-out";
}

}  // namespace
