#include "engine/services/Redaction.h"

namespace engine {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsSecretKey(std::string_view key) {
    // A quiz question's right option is as much a secret as a credential while the quiz runs,
    // whichever server sends it; a one-time password or a password in an answer too.
    for (std::string_view secret : {"token", "authorization", "devicesecret", "answer", "otp", "password"})
        if (EqualsIgnoreCase(key, secret)) return true;
    return false;
}

// End of the JSON string that opens at `open` (the index after its closing
// quote), or npos when it does not close.
std::size_t StringEnd(std::string_view s, std::size_t open) {
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\') {
            // Steps over the escaped character as well, so \" does not end the string.
            ++i;
        } else if (s[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Masks the values of secret JSON keys, quoted or bare.
std::string MaskJsonKeys(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '"') {
            out += s[i++];
            continue;
        }
        const std::size_t end = StringEnd(s, i);
        if (end == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        // end lies one past the closing quote: for "token" at i = 0, end is 7 and the name is 7 -
        // 0 - 2 = 5 long.
        const std::string_view name = s.substr(i + 1, end - i - 2);
        out.append(s.substr(i, end - i));
        i = end;
        if (!IsSecretKey(name)) continue;
        std::size_t j = i;
        while (j < s.size() && IsSpace(s[j])) ++j;
        // Without a colon the word is a value, as in {"kind":"token"}, and stays as it is.
        if (j >= s.size() || s[j] != ':') continue;
        ++j;
        while (j < s.size() && IsSpace(s[j])) ++j;
        out.append(s.substr(i, j - i));
        if (j < s.size() && s[j] == '"') {
            const std::size_t valueEnd = StringEnd(s, j);
            out += '"';
            out.append(Redaction::kMask);
            out += '"';
            // A value that never closes is dropped up to the end of the text, so a line cut off
            // inside a secret does not show its first part.
            i = valueEnd == std::string_view::npos ? s.size() : valueEnd;
        } else {
            std::size_t k = j;
            while (k < s.size() && s[k] != ',' && s[k] != '}' && s[k] != ']' && !IsSpace(s[k])) ++k;
            // A bare value gets a quoted mask, so {"token":12} becomes {"token":"***"} and is
            // still JSON. Nothing is written when no value follows the colon.
            if (k > j) {
                out += '"';
                out.append(Redaction::kMask);
                out += '"';
            }
            i = k;
        }
    }
    return out;
}

}  // namespace

std::string Redaction::Apply(std::string_view line, std::string_view storedToken) {
    std::string text = MaskJsonKeys(line);

    // Header form: Authorization: value / Authorization=value, to the end of the line.
    static constexpr std::string_view kHeader = "authorization";
    for (std::size_t i = 0; i + kHeader.size() <= text.size(); ++i) {
        if (!EqualsIgnoreCase(std::string_view(text).substr(i, kHeader.size()), kHeader)) continue;
        std::size_t j = i + kHeader.size();
        if (j < text.size() && text[j] == '"') continue;  // a JSON key, already masked
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        if (j >= text.size() || (text[j] != ':' && text[j] != '=')) continue;
        ++j;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        std::size_t end = text.find_first_of("\r\n", j);
        if (end == std::string::npos) end = text.size();
        text.replace(j, end - j, kMask);
        // Lands on the mask's last character; the loop's ++i then continues behind it.
        i = j + kMask.size() - 1;
    }

    // An empty search text matches at every position, so without this test masks would be inserted
    // without end.
    if (!storedToken.empty()) {
        // Searching on from behind the mask lets the loop finish even for a token such as "*",
        // which the mask itself contains.
        for (std::size_t pos = text.find(storedToken); pos != std::string::npos;
             pos = text.find(storedToken, pos + kMask.size()))
            text.replace(pos, storedToken.size(), kMask);
    }
    return text;
}

}  // namespace engine
