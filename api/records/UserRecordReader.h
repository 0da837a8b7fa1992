#pragma once
namespace engine {
class JsonValue;
}

namespace api {

// Copies the account in an answer's "Result" into UserDetails. The five
// calls that carry it read different subsets of the keys.
class UserRecordReader {
public:
    enum class Keys {
        WithoutEmail,  // the new-user-name call
        WithEmail,     // OTP check, details update, picture upload
        Complete,      // picture fetch: also "ProfilePic" and "IsGuest"
    };

    static void Read(const engine::JsonValue& result, Keys keys);
};

}  // namespace api
