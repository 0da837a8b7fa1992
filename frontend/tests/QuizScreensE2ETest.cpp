// The quiz in the real window under a private Xvfb, against the local game server: a question in
// English, then in Hindi, read back by tesseract (its Hindi data for the Hindi shot); the Hindi
// question again with the Krutidev decoder switched off, which shows Latin codes OCR cannot read
// as those words. With VANDREL_SCREENS_OUT set, the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testkit/QuizKey.h"
#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

constexpr const char* kQuestion0 = "QuizManager.quizQuestionsPanel[0]/Question0";

// Light letters on dark cards: tesseract reads dark on light far better, so it is given the
// frame in grey, inverted. Answers the path of that copy (empty when the frame does not load).
std::filesystem::path ForReading(const std::filesystem::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return {};
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) return {};
    for (int y = 0; y < rgb->h; ++y) {
        auto* row = static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x) {
            unsigned char* px = row + x * 3;
            const auto grey = static_cast<unsigned char>(255 - (px[0] * 30 + px[1] * 59 + px[2] * 11) / 100);
            px[0] = px[1] = px[2] = grey;
        }
    }
    const std::filesystem::path out = png.parent_path() / ("read_" + png.filename().string());
    const bool saved = IMG_SavePNG(rgb, out.c_str()) == 0;
    SDL_FreeSurface(rgb);
    return saved ? out : std::filesystem::path{};
}

// What tesseract reads in a picture with these options (language, page layout).
std::string Tesseract(const std::filesystem::path& png, const std::string& options) {
    const std::filesystem::path readable = ForReading(png);
    std::string out;
    if (readable.empty()) return out;
    if (FILE* p = popen(
            ("OMP_THREAD_LIMIT=1 tesseract '" + readable.string() + "' stdout " + options + " 2>/dev/null").c_str(),
            "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    std::filesystem::remove(readable);
    return out;
}

std::string OcrHindi(const std::filesystem::path& png) { return Tesseract(png, "-l hin"); }

// Sparse text: the option buttons are short lines in boxes, which the default layout may skip.
std::string OcrEnglish(const std::filesystem::path& png) {
    std::string read = Tesseract(png, "-l eng --psm 11");
    for (auto& ch : read) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return read;
}

// Words of two or more letters, split at spaces and punctuation (ASCII only: Devanagari bytes stay).
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u)) {
            word.push_back(c);
        } else {
            if (word.size() >= 2) words.push_back(word);
            word.clear();
        }
    }
    return words;
}

int Found(const std::vector<std::string>& words, const std::string& read) {
    int n = 0;
    for (const std::string& w : words) n += read.find(w) != std::string::npos;
    return n;
}

std::string Field(rapidjson::Document& d, const char* name) {
    return d.HasMember(name) && d[name].IsString() ? d[name].GetString() : "";
}

class QuizScreensE2E : public WindowFixture {
protected:
    QuizScreensE2E() : WindowFixture("quiz-screens", false) {}

    // A new player at home, in the language of home's language button `language`. Each player
    // has a server of its own: the sign-up takes the same user name.
    std::unique_ptr<WindowClient> AtHome(const std::string& name, const std::string& number, int language) {
        servers_.push_back(std::make_unique<GameServerProcess>(
            FreshFolder(name + "-server"), std::vector<std::string>{"--seed", "11", "--insecure-test-chance"}));
        const GameServerProcess& server = *servers_.back();
        auto c =
            std::make_unique<WindowClient>(FreshFolder(name), server.Url(), FreshFolder(name + "-log") / "vandrel.err");
        c->Settle();
        const std::string failure = SignUpToHome(*c, server, number);
        EXPECT_EQ(failure, "");
        if (language != 0) {
            EXPECT_TRUE(
                c->Ok(R"({"op":"click","target":"UIManager.homeLanguageButtons[)" + std::to_string(language) + "]\"}"));
            c->Settle();
        }
        return c;
    }

    // The space key asks for questions again; until the first one is no maths question (in Hindi
    // a maths question keeps its text and the Latin font), at most a few times.
    void FetchUntilOrdinaryFirst(WindowClient& c) {
        for (int tries = 0; tries < 12; ++tries) {
            auto d = c.Send(R"({"op":"record","name":"QuizDetails.questionsDict"})");
            if (d.HasMember("value") && d["value"].HasMember("0")) {
                const std::string hindi = d["value"]["0"]["QuestionNameHindi"].GetString();
                if (hindi.find_first_of("<>-*\\/=|") == std::string::npos) return;
            }
            ASSERT_TRUE(c.Ok(R"({"op":"sdl_push","events":[{"type":"key","key":"space"}]})"));
            c.Step(3);
            c.Settle();
        }
        FAIL() << "twelve deliveries without an ordinary first question";
    }

    // A new player's joining bonus greets the first home or game entry.
    void ClaimBonus(WindowClient& c) {
        if (!c.OnScreen("UIManager.welcomeBonusPanel")) return;
        ASSERT_TRUE(c.Ok(
            R"({"op":"sdl_push","events":[{"type":"click","target":"UIManager.welcomeBonusPanel/card/welcomeBonusClaimButton"}]})"));
        c.Step(4);
        c.Settle();
    }

    void EnterQuiz(WindowClient& c) {
        ClaimBonus(c);
        auto entered = c.Send(R"({"op":"click","target":"UIManager.gamesTypeButtons[0]"})");
        ASSERT_TRUE(entered["ok"].GetBool()) << Field(entered, "error");
        c.Settle();
        ClaimBonus(c);
        ASSERT_TRUE(c.Ok(R"({"op":"quiz_enter"})"));
        c.Step(90);  // the panel slides in; the countdown begins
        ASSERT_TRUE(c.OnScreen(kQuestion0));
    }

    std::vector<std::unique_ptr<GameServerProcess>> servers_;
};

TEST_F(QuizScreensE2E, AQuestionReadsInEnglishAndInDevanagari) {
    {
        auto c = AtHome("quiz-en", "9123456701", 0);
        FetchUntilOrdinaryFirst(*c);
        EnterQuiz(*c);
        const auto png = out / "quiz_en.png";
        ASSERT_TRUE(c->Screenshot(png));
        std::vector<std::string> words = WordsOf(c->TextOf(kQuestion0));
        for (int o = 0; o < 3; ++o) {
            for (auto& w :
                 WordsOf(c->TextOf("QuizManager.quizQuestionsPanel[0]/Option0" + std::to_string(o) + "/label"))) {
                words.push_back(w);
            }
        }
        const std::string read = OcrEnglish(png);
        for (auto& w : words) {
            for (auto& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        ASSERT_GE(words.size(), 3u);
        EXPECT_GE(Found(words, read) * 4, static_cast<int>(words.size()) * 3)
            << ::testing::PrintToString(words) << " read:\n"
            << read;

        // A tap through SDL on a wrong option: the server judges it, it turns red, and the
        // question is closed; the key stays with the server, so no option shows as the right one.
        auto table = c->Send(R"({"op":"record","name":"QuizDetails.questionsDict"})");
        const int right = testkit::RightOption(table["value"]["0"]["QuestionId"].GetString());
        const int wrong = (right + 1) % 3;
        const std::string option = "QuizManager.quizQuestionsPanel[0]/Option0" + std::to_string(wrong);
        auto tapped = c->Send(R"({"op":"sdl_push","events":[{"type":"click","target":")" + option + "\"}]}");
        ASSERT_TRUE(tapped["ok"].GetBool()) << Field(tapped, "error");
        c->Step(4);
        for (int o = 0; o < 3; ++o) {
            auto d = c->Send("{\"op\":\"get\",\"target\":\"QuizManager.quizQuestionsPanel[0]/Option0" +
                             std::to_string(o) + "\"}");
            EXPECT_EQ(Field(d, "sprite"), o == wrong ? "option_wrong" : "card") << o;
            EXPECT_FALSE(d["interactable"].GetBool()) << "option " << o;
        }
        ASSERT_TRUE(c->Screenshot(out / "quiz_answered_en.png"));
    }

    auto c = AtHome("quiz-hi", "9123456702", 1);
    FetchUntilOrdinaryFirst(*c);
    EnterQuiz(*c);
    // The label holds Krutidev; the words to find are the server's Unicode ones.
    auto question = c->Send(R"({"op":"record","name":"QuizDetails.questionsDict"})");
    ASSERT_TRUE(question.HasMember("value") && question["value"].HasMember("0")) << "no questions recorded";
    const std::string unicode = question["value"]["0"]["QuestionNameHindi"].GetString();
    // Words of three letters or more (short ones such as "का" turn up in any Hindi text).
    std::vector<std::string> words;
    for (const std::string& w : WordsOf(unicode)) {
        if (w.size() >= 9) words.push_back(w);
    }
    ASSERT_GE(words.size(), 2u) << unicode;
    EXPECT_NE(c->TextOf(kQuestion0), unicode) << "the label keeps the Krutidev text";

    const auto hindi = out / "quiz_hi.png";
    ASSERT_TRUE(c->Screenshot(hindi));
    const std::string readHindi = OcrHindi(hindi);
    EXPECT_GE(Found(words, readHindi) * 3, static_cast<int>(words.size()) * 2) << unicode << "\nread:\n" << readHindi;

    ASSERT_TRUE(c->Ok(R"({"op":"krutidev_decoding","on":false})"));
    const auto raw = FreshFolder("quiz-raw") / "quiz_hi_raw.png";
    ASSERT_TRUE(c->Screenshot(raw));
    const std::string readRaw = OcrHindi(raw);
    EXPECT_EQ(Found(words, readRaw), 0) << "without the decoder the codes show, not the words:\n" << readRaw;
}

}  // namespace
}  // namespace testkit
