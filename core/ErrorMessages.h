#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/Event.h"

namespace core {

// The messages of the shell's error popup, in the popup's order.
enum class ErrorMessage : int {
    NumberLength = 0,   // the mobile number is not 10 characters
    UserNotExist = 1,   // sign-in: no such account
    UserExists = 2,     // sign-up: the number is registered
    OtpIncomplete = 3,  // the OTP is short, or its time ran out
    OtpRejected = 4,    // the server rejected the OTP
    UserNameEmpty = 5,
    FullNameEmpty = 6,
    StateEmpty = 7,
    AgeNotDeclared = 8,
    TncNotAccepted = 9,
    NoNetwork = 10,  // a call got no answer
    Refused = 11,    // the server refused
    ContestsComing = 12,
    HowCoinsCome = 13,  // coins are not sold: how they are added
    SomethingWrong = 14,
    NotEnoughCoins = 15,
    TryLater = 16,
    Guest = 17,               // guest play starts, or the guest limit is reached
    DocumentsComing = 18,     // KYC uploads
    ReferComing = 19,         // refer and earn
    LinkCopied = 20,          // the share text went to the clipboard
    PictureNotSaved = 21,     // the picture upload was refused; the old one stays
    EmailInvalid = 22,        // the details form's e-mail is not an address
    LinkUnavailable = 23,     // no browser could open a page
    Saved = 24,               // a change to the account was stored
    UserNameLength = 25,      // a user name of fewer than 3 or more than 30 characters
    UserNameCharacters = 26,  // a user name with invisible or control characters
    UserNameTaken = 27,       // another player has the name
    OtpExpired = 28,          // the OTP's time ran out before it was sent
    ServerDown = 29,          // no answer from the server: it is not running or not reachable
    ServerError = 30,         // the server answered with an error status or no readable answer
};

inline constexpr int kErrorMessageCount = static_cast<int>(ErrorMessage::ServerError) + 1;

// A notice tells of something that went right or is on its way; the rest are errors, and look it.
constexpr bool IsNotice(ErrorMessage message) {
    switch (message) {
        case ErrorMessage::ContestsComing:
        case ErrorMessage::HowCoinsCome:
        case ErrorMessage::Guest:
        case ErrorMessage::DocumentsComing:
        case ErrorMessage::ReferComing:
        case ErrorMessage::LinkCopied:
        case ErrorMessage::Saved:
            return true;
        default:
            return false;
    }
}

// The language key of each message; the popup builds one label per key.
inline constexpr std::array<std::string_view, kErrorMessageCount> kErrorMessageKeys = {
    "^err_0",  "^err_1",  "^err_2",  "^err_3",  "^err_4",  "^err_5",  "^err_6",  "^err_7",
    "^err_8",  "^err_9",  "^err_10", "^err_11", "^err_12", "^err_13", "^err_14", "^err_15",
    "^err_16", "^err_17", "^err_18", "^err_19", "^err_20", "^err_21", "^err_22", "^err_23",
    "^err_24", "^err_25", "^err_26", "^err_27", "^err_28", "^err_29", "^err_30",
};

constexpr std::string_view ErrorMessageKey(ErrorMessage message) {
    return kErrorMessageKeys[static_cast<std::size_t>(message)];
}

// What is wrong with a user name before the server is asked, by the server's own rules: 3 to 30
// characters, none of them invisible. Empty is the form's own message.
std::optional<ErrorMessage> UserNameProblem(std::string_view name);

// Shows a message of the error popup from any room. The shell connects the popup; until it
// does (or after it went), a message goes nowhere.
class ErrorPopup {
public:
    using Shower = std::function<void(ErrorMessage)>;
    // Held by the popup's owner: while it lives, Show reaches its receiver.
    using Connection = engine::ScopedConnection;

    static void Show(ErrorMessage message);
    [[nodiscard]] static Connection Connect(Shower show);
};

// A screen that needs the server could not get its answer: the shell shows a panel naming the
// cause (no network, server down, server error, refused) that stays until the player retries or
// closes it. `retry` runs on the Retry button; without one, the panel offers only Close.
class ServerTrouble {
public:
    using Shower = std::function<void(ErrorMessage cause, std::function<void()> retry)>;
    using Connection = engine::ScopedConnection;

    static void Show(ErrorMessage cause, std::function<void()> retry);
    [[nodiscard]] static Connection Connect(Shower show);
};

}  // namespace core
