// The real client in its window under a private Xvfb, against the local game server: the sign-in
// form, the OTP panel and the home panel, read back from screenshots by OCR, in English and in
// Hindi; the mobile number typed and the buttons pressed through real SDL events.
// With VANDREL_SCREENS_OUT set, the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/QuizKey.h"
#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace testkit {
namespace {

// Tesseract reads a window's small type far more steadily at twice the size: at its own size a
// blend a few levels apart turns "Done" into "core".
std::string OcrEnlarged(const std::filesystem::path& png) {
    const std::filesystem::path big = png.parent_path() / (png.stem().string() + ".ocr.png");
    const std::string cmd = "convert '" + png.string() + "' -resize 200% '" + big.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return Ocr(png);
    std::string read = Ocr(big);
    std::error_code ignored;
    std::filesystem::remove(big, ignored);
    return read;
}

std::filesystem::path OutDir() {
    if (const char* out = std::getenv("VANDREL_SCREENS_OUT"); out && *out) return out;
    return FreshFolder("screens");
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Picture Load(const std::filesystem::path& png) {
    Picture p;
    SDL_Surface* s = IMG_Load(png.c_str());
    if (s == nullptr) return p;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (rgb == nullptr) return p;
    p.width = rgb->w;
    p.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
        p.rgb.insert(p.rgb.end(), row, row + rgb->w * 3);
    }
    SDL_FreeSurface(rgb);
    return p;
}

// The share of pixels that differ from the most common colour: a blank frame has next to none.
double Busy(const Picture& p) {
    std::map<unsigned, int> counts;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        ++counts[(p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]];
    int top = 0;
    for (const auto& [c, n] : counts) top = std::max(top, n);
    const double total = static_cast<double>(p.rgb.size() / 3);
    return total > 0 ? 1.0 - top / total : 0;
}

int Differing(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        n += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                 std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
             40;
    }
    return n;
}

// Words of three or more Latin letters in the panel's visible labels, lower case, without markup.
std::vector<std::string> Words(const std::vector<std::string>& texts) {
    std::vector<std::string> words;
    for (const std::string& t : texts) {
        std::string clean;
        bool inTag = false;
        for (char c : t) {
            if (c == '<') inTag = true;
            if (!inTag) clean.push_back(c);
            if (c == '>') inTag = false;
        }
        std::string word;
        for (char c : clean + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            } else {
                if (word.size() >= 3) words.push_back(word);
                word.clear();
            }
        }
    }
    return words;
}

// How many of the texts hold Devanagari (U+0900..U+097F: E0 A4 80 .. E0 A5 BF in UTF-8).
int InDevanagari(const std::vector<std::string>& texts) {
    int n = 0;
    for (const std::string& t : texts) {
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (static_cast<unsigned char>(t[i]) == 0xE0 &&
                (static_cast<unsigned char>(t[i + 1]) == 0xA4 || static_cast<unsigned char>(t[i + 1]) == 0xA5)) {
                ++n;
                break;
            }
        }
    }
    return n;
}

class ScreensE2E : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VANDREL_WINDOW_SIZE", "720x1280", 1);
        // The screen's own picker, whatever file chooser the machine has.
        setenv("VANDREL_FILE_CHOOSER", "none", 1);
        display_ = std::make_unique<XvfbDisplay>(1080, 1920);
        ASSERT_TRUE(display_->Running()) << display_->Error();
        server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
        out_ = OutDir();
        std::filesystem::create_directories(out_);
    }

    std::unique_ptr<WindowClient> Launch(const std::string& name) {
        auto c = std::make_unique<WindowClient>(FreshFolder(name), server_->Url(),
                                                FreshFolder(name + "-log") / "vandrel.err");
        c->Settle();
        return c;
    }

    // Takes the screenshot and checks it: not blank, and in English its labels' words are read back.
    // valuesToo: the panel shows the player's figures (numbers, dates, names) beside its captions,
    // so in Hindi only the captions are Devanagari.
    Picture Shot(WindowClient& c, const std::string& file, const std::string& panel, bool english,
                 bool valuesToo = false, bool partlyCovered = false) {
        const auto png = out_ / file;
        EXPECT_TRUE(c.Screenshot(png)) << file;
        Picture p = Load(png);
        EXPECT_GT(p.width, 0) << file << " did not decode";
        EXPECT_GT(Busy(p), 0.05) << file << " is blank";
        // A button answers its label's text too: count each text once.
        std::vector<std::string> texts;
        for (std::string& t : c.VisibleTexts(panel)) {
            if (std::find(texts.begin(), texts.end(), t) == texts.end()) texts.push_back(std::move(t));
        }
        // The language switch names Hindi in Hindi on every English form; nothing else may be.
        if (english) {
            EXPECT_LE(InDevanagari(texts), 1) << file << ": " << ::testing::PrintToString(texts);
        } else if (valuesToo) {
            EXPECT_GE(InDevanagari(texts), 3) << file << ": " << ::testing::PrintToString(texts);
        } else {
            EXPECT_GE(InDevanagari(texts) * 2, static_cast<int>(texts.size()))
                << file << ": " << ::testing::PrintToString(texts);
        }
        if (english) {
            const std::vector<std::string> words = Words(texts);
            EXPECT_GE(words.size(), 3u) << file << ": too few words to check";
            const std::string read = OcrEnlarged(png);
            std::vector<std::string> missing;
            for (const std::string& w : words) {
                if (read.find(w) == std::string::npos) missing.push_back(w);
            }
            // OCR misreads a word now and then; a renderer that drops text loses most of them.
            EXPECT_LE(missing.size() * (partlyCovered ? 2 : 4), words.size())
                << file << ": OCR did not find " << ::testing::PrintToString(missing) << " in:\n"
                << read;
        }
        return p;
    }

    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<GameServerProcess> server_;
    std::filesystem::path out_;
};

TEST_F(ScreensE2E, SignInOtpAndHomeInEnglishAndHindi) {
    const std::string number = "9123456780";
    Picture signInEn, otpEn, homeEn;
    {
        auto c = Launch("phone-en");
        ASSERT_TRUE(c->OnScreen("UIManager.userPanel"));
        signInEn = Shot(*c, "signin_en.png", "UIManager.userPanel", true);
        // Sign-up through real SDL events: a click focuses the field, keys type, Backspace takes
        // one back, a click on Get OTP reaches the OTP panel (the OTP field's limit is met later).
        ASSERT_TRUE(c->Ok(R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.signUpToggle"}]})"));
        c->Step(4);
        ASSERT_TRUE(c->Ok(
            R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.mobileNoInputField"},{"type":"text","text":"91234567809"}]})"));
        c->Step(4);
        EXPECT_EQ(c->TextOf("UIManager.mobileNoInputField"), number + "9") << "typed through SDL text events";
        ASSERT_TRUE(c->Ok(R"({"op":"sdl_push","events":[{"type":"key","key":"backspace"}]})"));
        c->Step(4);
        ASSERT_EQ(c->TextOf("UIManager.mobileNoInputField"), number);
        ASSERT_TRUE(c->Ok(R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.requestOtpButton"}]})"));
        c->Step(4);
        c->Settle();
        ASSERT_TRUE(c->OnScreen("UIManager.OTPPanel")) << "the SDL clicks reach the OTP panel";
        otpEn = Shot(*c, "otp_en.png", "UIManager.OTPPanel", true);
        EXPECT_GT(Differing(signInEn, otpEn), 1000);
        const std::string failure = FinishSignUp(*c, *server_, number);
        ASSERT_EQ(failure, "");
        homeEn = Shot(*c, "home_en.png", "UIManager.gameTypePanel", true);

        ASSERT_TRUE(c->Ok(R"({"op":"click","target":"UIManager.homeLanguageButtons[1]"})"));
        c->Settle();
        const Picture homeHi = Shot(*c, "home_hi.png", "UIManager.gameTypePanel", false);
        EXPECT_GT(Differing(homeEn, homeHi), 1000) << "the Hindi home panel differs where its texts do";
    }
    {
        // A second phone: the sign-in form and the OTP panel in Hindi.
        auto c = Launch("phone-hi");
        ASSERT_TRUE(c->Ok(R"({"op":"click","target":"UIManager.languageButtons[1]"})"));
        c->Settle();
        const Picture signInHi = Shot(*c, "signin_hi.png", "UIManager.userPanel", false);
        EXPECT_GT(Differing(signInEn, signInHi), 1000);
        ASSERT_TRUE(c->Ok(
            R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.mobileNoInputField"},{"type":"text","text":"9123456780"}]})"));
        c->Step(4);
        ASSERT_TRUE(c->Ok(R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.requestOtpButton"}]})"));
        c->Step(4);
        c->Settle();
        ASSERT_TRUE(c->OnScreen("UIManager.OTPPanel"));
        const Picture otpHi = Shot(*c, "otp_hi.png", "UIManager.OTPPanel", false);
        EXPECT_GT(Differing(otpEn, otpHi), 1000);
    }
}

// The sign-in form with its message, the details form with the state list, the offer splash on
// a signed-in start and the winners panel of a day without winners, in both languages.
TEST_F(ScreensE2E, MessagesStatesOfferAndWinnersInEnglishAndHindi) {
    for (const bool english : {true, false}) {
        const std::string lang = english ? "en" : "hi";
        const std::string number = english ? "9123456782" : "9123456783";
        const auto phone = FreshFolder("phone-polish-" + lang);
        {
            WindowClient c(phone, server_->Url(), FreshFolder("polish-log-" + lang) / "vandrel.err");
            c.Settle();
            if (!english) {
                ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.languageButtons[1]"})"));
                c.Settle();
            }
            ASSERT_TRUE(c.Ok(R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.signUpToggle"}]})"));
            c.Step(4);
            ASSERT_TRUE(c.Ok(
                R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.mobileNoInputField"},{"type":"text","text":"98765"}]})"));
            c.Step(4);
            ASSERT_TRUE(c.Ok(R"({"op":"sdl_push","events":[{"type":"key","key":"return"}]})"));
            c.Step(20);
            ASSERT_TRUE(c.Visible("UIManager.errorMessagesList[0]"));
            // The message covers the form's title on purpose: OCR reads the rest.
            Shot(c, "signin_message_" + lang + ".png", "UIManager.userPanel", english, false, true);

            c.Send(R"({"op":"advance","seconds":4})");
            ASSERT_TRUE(c.Ok(R"({"op":"type","target":"UIManager.mobileNoInputField","text":")" + number + "\"}"));
            ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.requestOtpButton"})"));
            c.Settle();
            ASSERT_TRUE(c.OnScreen("UIManager.OTPPanel"));
            ASSERT_TRUE(c.Ok(R"({"op":"type","target":"UIManager.otpInputField","text":")" +
                             server_->LastOtpFor(number) + "\"}"));
            ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.submitOTP"})"));
            c.Settle();
            ASSERT_TRUE(c.OnScreen("UIManager.userdetailsPanel"));
            ASSERT_TRUE(c.Ok(R"({"op":"type","target":"UIManager.userNameInputField","text":"asha_)" + lang + "\"}"));
            ASSERT_TRUE(c.Ok(R"({"op":"type","target":"UIManager.fullNameInputField","text":"Asha Rao"})"));
            ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.stateButton"})"));
            c.Step(2);
            ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.statesListObject/viewport/content/Assam"})"));
            c.Step(60);
            EXPECT_EQ(c.TextOf("UIManager.stateText"), "Assam");
            // Read back by the picker's own words: the form under it is dimmed on purpose.
            Shot(c, "details_states_" + lang + ".png", "UIManager.stateScrollBlocker", english);
            for (const char* step : {R"({"op":"click","target":"UIManager.stateSelectDone"})",
                                     R"({"op":"toggle","target":"UIManager.ageDeclarationCheckBox","on":true})",
                                     R"({"op":"toggle","target":"UIManager.tncCheckBox","on":true})",
                                     R"({"op":"click","target":"UIManager.submitUserDetails"})"}) {
                ASSERT_TRUE(c.Ok(step)) << step;
                c.Step(2);
            }
            c.Settle();
            ASSERT_TRUE(c.OnScreen("UIManager.gameTypePanel"));
            c.Send(R"({"op":"quit"})");
        }
        // A signed-in start comes home and offers today's jackpots.
        WindowClient c(phone, server_->Url(), FreshFolder("polish-log2-" + lang) / "vandrel.err");
        c.Settle();
        c.Send(R"({"op":"advance","seconds":3})");
        c.Settle();
        ASSERT_TRUE(c.Visible("OfferSplashManager.closeButton")) << "the offer splash came";
        const auto offer = out_ / ("offer_" + lang + ".png");
        ASSERT_TRUE(c.Screenshot(offer));
        const std::string read = Ocr(offer);
        for (const char* word : {"jackpots", "play", "now"})
            EXPECT_NE(read.find(word), std::string::npos) << word << " in:\n" << read;
        ASSERT_TRUE(c.Ok(R"({"op":"click","target":"OfferSplashManager.closeButton"})"));
        c.Settle();

        const auto claimBonus = [&c] {
            if (!c.OnScreen("UIManager.welcomeBonusPanel")) return;
            ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.welcomeBonusClaimButton"})"));
            c.Settle();
        };
        claimBonus();
        if (!english) {
            // Every start is in English; the home's switch brings Hindi back.
            ASSERT_TRUE(c.Ok(R"({"op":"click","target":"UIManager.homeLanguageButtons[1]"})"));
            c.Settle();
            claimBonus();
        }
        const auto play = c.Send(R"({"op":"click","target":"UIManager.freeGameButton"})");
        ASSERT_TRUE(play["ok"].GetBool()) << (play.HasMember("error") ? play["error"].GetString() : "");
        c.Settle();
        claimBonus();
        ASSERT_TRUE(c.Ok(R"({"op":"click","target":"GameplayManager.winnersButton"})"));
        c.Settle();
        EXPECT_FALSE(c.Visible("GameplayManager.winnersListPanel/topThreeWinners")) << "no empty podium";
        EXPECT_TRUE(c.Visible("GameplayManager.winnersListPanel/noWinnersYet"));
        Shot(c, "winners_empty_" + lang + ".png", "GameplayManager.winnersListPanel", english);
    }
}

// The account screens in the real window: profile, settings, the transactions list and a detail,
// the desktop's picker over the pictures folder and the crop view, driven by real pointer events.
TEST_F(ScreensE2E, ProfileTransactionsAndThePictureInEnglishAndHindi) {
    const std::string number = "9123456781";
    const auto pictures = FreshFolder("pictures");
    {
        // The gallery: one photo, larger than the picker hands over.
        SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 1400, 1000, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(photo, nullptr);
        for (int y = 0; y < photo->h; ++y) {
            auto* row = static_cast<Uint8*>(photo->pixels) + y * photo->pitch;
            for (int x = 0; x < photo->w; ++x) {
                const bool ring = std::abs(std::hypot(x - 700.0, y - 500.0) - 300.0) < 40;
                row[x * 4] = ring ? 250 : static_cast<Uint8>(40 + x * 150 / photo->w);
                row[x * 4 + 1] = ring ? 200 : static_cast<Uint8>(90 + y * 120 / photo->h);
                row[x * 4 + 2] = ring ? 60 : 170;
                row[x * 4 + 3] = 255;
            }
        }
        ASSERT_EQ(IMG_SavePNG(photo, (pictures / "sunset.png").c_str()), 0);
        SDL_FreeSurface(photo);
    }
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    auto c = Launch("phone-profile");
    const auto push = [&](const std::string& events) { return c->Ok(R"({"op":"sdl_push","events":)" + events + "}"); };
    const auto tap = [&](const std::string& target) {
        EXPECT_TRUE(push(R"([{"type":"click","target":")" + target + R"("}])")) << target;
        c->Step(4);
        c->Settle();
    };
    ASSERT_EQ(SignUpToHome(*c, *server_, number), "");
    const std::string userId = c->Send(R"({"op":"prefs"})")["prefs"]["userId"].GetString();
    // A Seen game's server calls, as the game makes them.
    ASSERT_TRUE(c->Ok(R"({"op":"call","api":"GetDrawNumberEnumerator","args":[200,0,1,)" + userId + "]}"));
    const std::string entry = c->Send(R"({"op":"record","name":"UserDetails.userNumberId"})")["value"].GetString();
    ASSERT_TRUE(c->Ok(R"({"op":"call","api":"SetCoinsEnumerator","args":[)" + userId +
                      R"(,0,200,0,"Seen Game Played",")" + entry + R"(",0,false]})"));
    // The quiz passed as a player passes it: the three issued questions, each answered right.
    ASSERT_TRUE(c->Ok(R"({"op":"call","api":"GetQuizQuestionsEnumerator","args":[]})"));
    const auto cell = [&](int row, const std::string& key) {
        auto v =
            c->Send(R"({"op":"record","name":"QuizDetails.questionsDict.)" + std::to_string(row) + "." + key + "\"}");
        return v.HasMember("value") && v["value"].IsString() ? std::string(v["value"].GetString()) : std::string();
    };
    std::string questions, answers;
    for (int i = 0; i < 3; ++i) {
        questions += (i ? "," : "") + cell(i, "QuestionName");
        answers += (i ? "," : "") + cell(i, "Option" + std::to_string(testkit::RightOption(cell(i, "QuestionId")) + 1));
    }
    ASSERT_TRUE(c->Ok(R"({"op":"call","api":"SetQuizPlayedEnumerator","args":[)" +
                      WindowClient::Quote(cell(0, "QuestionId")) + "," + WindowClient::Quote(questions) + "," +
                      WindowClient::Quote(answers) + ",true]}"));

    const auto claimWelcome = [&] {
        if (c->OnScreen("UIManager.welcomeBonusPanel")) tap("UIManager.welcomeBonusClaimButton");
    };
    claimWelcome();
    tap("UIManager.gamesTypeButtons[0]");
    claimWelcome();
    tap("UIManager.userAccountButton");
    ASSERT_TRUE(c->OnScreen("ProfileManager.accountPanel"));

    const auto tour = [&](const std::string& lang, bool english) {
        tap("ProfileManager.profileButton");
        ASSERT_TRUE(c->OnScreen("ProfileManager.profilePanel"));
        Shot(*c, "profile_" + lang + ".png", "/Root/profilePanels/profilePanel", english, true);
        tap("ProfileManager.profileBackButton");
        tap("ProfileManager.settingsButton");
        ASSERT_TRUE(c->OnScreen("ProfileManager.settingsPanel"));
        Shot(*c, "settings_" + lang + ".png", "/Root/profilePanels/settingsPanel", english, true);
        tap("ProfileManager.settingsBackButton");
        tap("ProfileManager.myTransactionButton");
        ASSERT_TRUE(c->OnScreen("ProfileManager.myTransactionPanel"));
        Shot(*c, "transactions_" + lang + ".png", "/Root/profilePanels/myTransactionPanel", english, true);
        // The Seen stake is the second row, under the quiz's cashback or reward.
        int seen = -1;
        for (int i = 0; i < 4 && seen < 0; ++i) {
            const std::string row = "MyTransactionsManager.tempTransacElements[" + std::to_string(i) + "]";
            if (c->Visible(row + "/freeGameSeenHeader") && c->TextOf(row + "/transactionAmountText") == "200") seen = i;
        }
        ASSERT_GE(seen, 0);
        tap("MyTransactionsManager.tempTransacElements[" + std::to_string(seen) + "]/moreDetailsButton");
        const std::string view = "/Root/profilePanels/myTransactionPanel/transactionItem";
        ASSERT_TRUE(c->Visible(view));
        EXPECT_EQ(c->TextOf(view + "/detailCard/amountText"), "100+2x");
        Shot(*c, "detail_" + lang + ".png", view, english, true);
        tap(view + "/backButton");
        tap("ProfileManager.myTransactionBackButton");
    };
    tour("en", true);

    // Sharing on the desktop: the link goes to the clipboard and a notice says so.
    tap("ProfileManager.shareAppButton");
    EXPECT_TRUE(c->Visible("UIManager.errorMessagesList[20]")) << "the copied notice";

    // The picture: the desktop's picker over the pictures folder, then the crop view.
    tap("ProfileManager.profileButton");
    tap("DPManager.dpEditButton");
    tap("DPManager.newImageButton");
    ASSERT_TRUE(c->OnScreen("PictureFolderPicker.entryContent")) << "the window's own picker";
    tap("PictureFolderPicker.entryContent/pickerEntryTemplate");
    c->Step(4);
    ASSERT_TRUE(c->Visible("CropView.cropImage")) << "the crop view opens on the picked picture";
    // Drag the picture by a real press, moves and release; zoom in with the wheel.
    const auto before = c->Send(R"({"op":"get","target":"CropView.cropImage"})");
    const float x0 = before["anchored"][0].GetFloat();
    ASSERT_TRUE(push(R"([{"type":"mousedown","at":[540,1040]},{"type":"mousemove","at":[600,1040]},)"
                     R"({"type":"mousemove","at":[680,1040]},{"type":"mouseup","at":[680,1040]}])"));
    c->Step(4);
    // Zoomed well in: the cut-out stays under the game server's request limit.
    ASSERT_TRUE(push(R"([{"type":"wheel","dy":8,"at":[540,1040]}])"));
    c->Step(4);
    const auto after = c->Send(R"({"op":"get","target":"CropView.cropImage"})");
    EXPECT_GT(after["anchored"][0].GetFloat(), x0) << "the drag moved the picture right";
    EXPECT_GT(after["rect"][2].GetFloat(), before["rect"][2].GetFloat()) << "the wheel zoomed in";
    Shot(*c, "crop_en.png", "/Root/profilePanels/cropPanel", true);
    tap("CropView.cropDoneButton");
    c->Settle();
    EXPECT_FALSE(c->Visible("CropView.cropImage"));
    EXPECT_FALSE(c->Visible("UIManager.errorMessagesList[21]")) << "the server took the picture";
    // The uploaded picture, or the server's copy of it when an entry fetched it since.
    EXPECT_NE(c->Send(R"({"op":"get","target":"DPManager.dpPicture"})")["sprite"].GetString(),
              std::string("defaultDPTexture"));
    tap("ProfileManager.profileBackButton");

    // Hindi, chosen on the settings panel.
    tap("ProfileManager.settingsButton");
    tap("ProfileManager.hiLanguageToggle");
    tap("ProfileManager.settingsBackButton");
    tour("hi", false);
    tap("ProfileManager.profileButton");
    tap("DPManager.dpEditButton");
    tap("DPManager.newImageButton");
    tap("PictureFolderPicker.entryContent/pickerEntryTemplate");
    c->Step(4);
    Shot(*c, "crop_hi.png", "/Root/profilePanels/cropPanel", false);
    tap("CropView.cropCancelButton");
    EXPECT_FALSE(c->Visible("CropView.cropImage"));
}

}  // namespace
}  // namespace testkit
