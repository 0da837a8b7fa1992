#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// The session record. The static fields are process-wide: null (absent) on
// every run until a server answer fills them, and null differs from empty.
// An object carries the consent switches of one form.
class UserDetails {
public:
    using Text = std::optional<std::string>;

    static inline Text loginStatus;
    static inline Text signUpStatus;
    static inline Text otpStatus;
    static inline Text otpResendStatus;
    static inline Text updateStatus;
    static inline Text quizQuesStatus;
    static inline Text userNumberId;
    static inline Text userId;
    static inline Text userName;
    static inline Text fullName;
    static inline Text mobileNo;
    static inline Text state;
    static inline Text refCode;
    static inline Text age;
    static inline Text deviceType;
    static inline Text deviceToken;
    static inline Text token;
    static inline Text addedOn;
    static inline Text updatedOn;
    static inline Text lastLogin;
    static inline Text sms;
    static inline Text emailer;
    static inline Text isPlayStore;
    static inline Text isDeleted;
    static inline Text profilePic;
    static inline Text emailId;
    static inline bool isGuest = false;
    static inline Text coins;
    static inline Text currentDateTime;
    static inline Text signUpToken;
    static inline Text logInToken;
    static inline Text otpVerifiedToken;
    static inline bool serverStatus = false;

    bool isSMSAllowed = false;
    bool isEmailAllowed = false;
    bool isAgeDeclared = false;
    bool isTCDeclared = false;

    struct TextField {
        std::string_view name;
        Text* field;
    };
    // Every text field with its name, in declaration order.
    static std::span<const TextField> TextFields();

    // Back to the state of a fresh process: for tests, and at logout.
    static void ResetAll();
};

}  // namespace core
