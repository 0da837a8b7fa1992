#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/services/Utf8.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
// The byte offset of character n (the end when there are fewer).
size_t ByteOffset(const std::string& s, size_t n) { return Utf8::Prefix(s, n).size(); }

// Characters that change how a line reads or breaks rather than adding to it: C0 and C1
// controls, line and paragraph separators, and the bidirectional overrides.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}
}  // namespace

std::string Utf8Prefix(const std::string& s, size_t n) { return std::string(Utf8::Prefix(s, n)); }

size_t Utf8Length(const std::string& s) { return Utf8::Count(s); }

bool IsEmailAddress(const std::string& s) {
    const size_t at = s.find('@');
    if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) return false;
    if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        return false;
    const std::string domain = s.substr(at + 1);
    const size_t dot = domain.rfind('.');
    // A dot inside the domain, with something on both sides, and no empty label.
    return dot != std::string::npos && dot > 0 && dot + 1 < domain.size() && domain.front() != '.' &&
           domain.find("..") == std::string::npos;
}

std::string InputField::Filter(const std::string& t) const {
    std::string out;
    out.reserve(t.size());
    // One character at a time, its bytes kept as they came (a malformed byte reads as U+FFFD).
    for (std::string_view rest = t; !rest.empty();) {
        const std::string_view one = Utf8::Prefix(rest, 1);
        const std::u32string decoded = Utf8::Decode(one);
        const char32_t c = decoded.empty() ? U'\uFFFD' : decoded.front();
        bool keep = !IsControl(c);
        if (contentType == ContentType::IntegerNumber) keep = keep && c >= U'0' && c <= U'9';
        if (contentType == ContentType::EmailAddress) keep = keep && c != U' ' && c != 0xA0;
        if (keep) out.append(one);
        rest.remove_prefix(one.empty() ? 1 : one.size());
    }
    return out;
}

void InputField::Replace(std::string next, size_t caretAt) {
    if (characterLimit > 0) next = Utf8Prefix(next, static_cast<size_t>(characterLimit));
    caret = anchor = std::min(caretAt, Utf8Length(next));
    if (next == text) return;
    text = std::move(next);
    UpdatePlaceholder();
    onValueChanged.Invoke(text);
}

void InputField::SetText(const std::string& t) {
    std::string v = Filter(t);
    Replace(v, Utf8Length(v));
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text = Filter(t);
    if (characterLimit > 0) text = Utf8Prefix(text, static_cast<size_t>(characterLimit));
    caret = anchor = Utf8Length(text);
    UpdatePlaceholder();
}

void InputField::Insert(const std::string& typed) {
    std::string add = Filter(typed);
    const size_t from = SelectionStart(), to = SelectionEnd();
    const size_t kept = Utf8Length(text) - (to - from);
    // Only what fits goes in, so a paste never pushes the tail of the text out.
    if (characterLimit > 0) {
        const size_t room = static_cast<size_t>(characterLimit) > kept ? static_cast<size_t>(characterLimit) - kept : 0;
        add = Utf8Prefix(add, room);
    }
    if (add.empty() && from == to) return;
    const size_t a = ByteOffset(text, from), b = ByteOffset(text, to);
    Replace(text.substr(0, a) + add + text.substr(b), from + Utf8Length(add));
}

void InputField::DeleteBackward() {
    if (HasSelection()) return Insert("");
    if (caret == 0) return;
    const size_t a = ByteOffset(text, caret - 1), b = ByteOffset(text, caret);
    Replace(text.substr(0, a) + text.substr(b), caret - 1);
}

void InputField::DeleteForward() {
    if (HasSelection()) return Insert("");
    if (caret >= Utf8Length(text)) return;
    const size_t a = ByteOffset(text, caret), b = ByteOffset(text, caret + 1);
    Replace(text.substr(0, a) + text.substr(b), caret);
}

void InputField::MoveCaret(int characters, bool extend) {
    const long length = static_cast<long>(Utf8Length(text));
    if (!extend && HasSelection() && characters != 0) {
        // An arrow with a selection lands on the selection's side it points to.
        caret = anchor = characters < 0 ? SelectionStart() : SelectionEnd();
        return;
    }
    caret = static_cast<size_t>(std::clamp(static_cast<long>(caret) + characters, 0L, length));
    if (!extend) anchor = caret;
}

void InputField::MoveHome(bool extend) {
    caret = 0;
    if (!extend) anchor = caret;
}

void InputField::MoveEnd(bool extend) {
    caret = Utf8Length(text);
    if (!extend) anchor = caret;
}

void InputField::SelectAll() {
    anchor = 0;
    caret = Utf8Length(text);
}

std::string InputField::SelectedText() const {
    const size_t a = ByteOffset(text, SelectionStart()), b = ByteOffset(text, SelectionEnd());
    return text.substr(a, b - a);
}

bool InputField::Focused() const {
    EventSystem* es = EventSystem::Current();
    return es && es->currentSelectedGameObject == gameObject;
}

void InputField::UpdatePlaceholder() {
    if (placeholder) placeholder->SetActive(text.empty());
}

}  // namespace engine
