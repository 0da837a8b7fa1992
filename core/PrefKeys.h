#pragma once

#include <array>
#include <string_view>

namespace core {

// Every key of the preference store, in one place.
struct PrefKeys {
    static constexpr std::string_view userId = "userId";
    static constexpr std::string_view token = "token";
    static constexpr std::string_view userName = "userName";
    static constexpr std::string_view fullName = "fullName";
    static constexpr std::string_view mobileNo = "mobileNo";
    static constexpr std::string_view state = "state";
    static constexpr std::string_view emailId = "emailId";
    static constexpr std::string_view refCode = "refCode";
    static constexpr std::string_view age = "age";
    static constexpr std::string_view deviceType = "deviceType";
    static constexpr std::string_view deviceToken = "deviceToken";
    static constexpr std::string_view addedOn = "addedOn";
    static constexpr std::string_view updatedOn = "updatedOn";
    static constexpr std::string_view lastLogin = "lastLogin";
    static constexpr std::string_view sms = "sms";
    static constexpr std::string_view emailer = "emailer";
    static constexpr std::string_view isPlayStore = "isPlayStore";
    static constexpr std::string_view isDeleted = "isDeleted";
    static constexpr std::string_view UserMobNo = "UserMobNo";
    static constexpr std::string_view IsLoggedIn = "IsLoggedIn";
    static constexpr std::string_view PlayerType = "PlayerType";
    static constexpr std::string_view GameType = "GameType";
    static constexpr std::string_view GameTypeNo = "GameTypeNo";
    static constexpr std::string_view IsFromHome = "IsFromHome";
    static constexpr std::string_view IsReplay = "IsReplay";
    static constexpr std::string_view IsLanguageSet = "IsLanguageSet";
    static constexpr std::string_view game_language = "game_language";
    static constexpr std::string_view SoundState = "SoundState";
    // "False" silences the music only (Settings); SoundState "False" silences everything.
    static constexpr std::string_view MusicState = "MusicState";
    static constexpr std::string_view GamePlayCountForReview = "GamePlayCountForReview";
    static constexpr std::string_view ConsecutiveLostCount = "ConsecutiveLostCount";
    static constexpr std::string_view GuestGameCount = "GuestGameCount";
    static constexpr std::string_view GameCategory = "GameCategory";
    static constexpr std::string_view GamePrice = "GamePrice";
    static constexpr std::string_view GameplayAmount = "GameplayAmount";
    static constexpr std::string_view LastTopWinner = "LastTopWinner";
    static constexpr std::string_view LastTopWinnerAmount = "LastTopWinnerAmount";
    // Push messages: the player's answer to the game's question (1 allowed, 0 declined), the
    // last message handled, and the token switch (1 when registration at start is off).
    static constexpr std::string_view push_notifications_allowed = "push_notifications_allowed";
    static constexpr std::string_view push_last_event_id = "push_last_event_id";
    static constexpr std::string_view push_token_on_init_disabled = "push_token_on_init_disabled";
    // The accounts the joining day's welcome panel was shown to, comma-separated.
    static constexpr std::string_view WelcomeBonusShownTo = "WelcomeBonusShownTo";
    // "True" once this player accepted the terms on the details form; consent is sent only then.
    static constexpr std::string_view TermsAccepted = "TermsAccepted";

    // Stored booleans are these words.
    static constexpr std::string_view True = "True";
    // The match is by exact text: "false" in lower case equals neither word.
    static constexpr std::string_view False = "False";

    // The keys UserManager copies the session record to, in their order.
    static constexpr std::array<std::string_view, 18> userDetails = {
        userId, userName, fullName,  mobileNo,  state, refCode, age,         deviceType, deviceToken,
        token,  addedOn,  updatedOn, lastLogin, sms,   emailer, isPlayStore, isDeleted,  emailId};

    // Every key of the table, the type each holds (true: integer).
    struct Entry {
        // A view of a string literal, which lives as long as the program, so copies of an Entry
        // stay valid.
        std::string_view key;
        bool isInt;
    };
    static constexpr std::array<Entry, 42> all = {{
        {userId, false},
        {token, false},
        {userName, false},
        {fullName, false},
        {mobileNo, false},
        {state, false},
        {emailId, false},
        {refCode, false},
        {age, false},
        {deviceType, false},
        {deviceToken, false},
        {addedOn, false},
        {updatedOn, false},
        {lastLogin, false},
        {sms, false},
        {emailer, false},
        {isPlayStore, false},
        {isDeleted, false},
        {UserMobNo, false},
        {IsLoggedIn, true},
        {PlayerType, true},
        {GameType, true},
        {GameTypeNo, true},
        {IsFromHome, true},
        {IsReplay, true},
        {IsLanguageSet, true},
        {game_language, false},
        {SoundState, false},
        {MusicState, false},
        {GamePlayCountForReview, true},
        {ConsecutiveLostCount, true},
        {GuestGameCount, true},
        {GameCategory, true},
        {GamePrice, true},
        {GameplayAmount, true},
        {LastTopWinner, false},
        {LastTopWinnerAmount, false},
        {WelcomeBonusShownTo, false},
        {TermsAccepted, false},
        {push_notifications_allowed, true},
        {push_last_event_id, false},  // a 64-bit id as text
        {push_token_on_init_disabled, true},
    }};
};

}  // namespace core
