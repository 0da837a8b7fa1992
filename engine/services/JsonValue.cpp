/*
 * Answers reads from the parsed tape. A JsonValue is a shared tape pointer and a node index, and a
 * lookup returns another such pair, with kAbsent as the index when nothing matches. Scalars are
 * read through TextView and converted from that text, while containers are rebuilt as text by
 * Write. Throughout, a member's value sits one node after its key, and next jumps over a value
 * with everything inside it. Lookup by index also moves a cursor kept in the tape, so this const
 * read writes state that all values of the tape share.
 */
#include "engine/services/JsonValue.h"

#include <charconv>
#include <cstdlib>

#include "engine/services/JsonTape.h"

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Accepts the same number grammar as the parser, so text that passes can be written without quotes
// and still be valid JSON. "-0.5e3" passes; "007", "+5" and "1." do not.
bool LooksLikeNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == intStart || (s[intStart] == '0' && i - intStart > 1)) return false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t f = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == f) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t e = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == e) return false;
    }
    return i == s.size();
}

using Kind = JsonTape::Kind;

// The compact text of a container. Strings that have the form of a number are written back as
// numbers (numbers were always read as their text, so a quoted "12" and 12 read the same), the
// way the reader has always written containers. Depth is bounded by the parser's limit.
void WriteString(std::string_view text, std::string& out) {
    static const char* hex = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Appends the value at node n and calls itself for children. {"a": "12", "b": [true]} comes out as
// {"a":12,"b":[true]}.
void Write(const JsonTape& t, std::uint32_t n, std::string& out) {
    const JsonTape::Node& node = t.nodes[n];
    switch (node.kind()) {
        case Kind::Object:
        case Kind::Array: {
            const bool object = node.kind() == Kind::Object;
            out += object ? '{' : '[';
            std::uint32_t c = n + 1;
            for (std::uint32_t k = 0; k < node.length(); ++k) {
                if (k) out += ',';
                if (object) {
                    // Keys do not go through the number test, since JSON needs them quoted: a key
                    // "12" keeps its quotes.
                    WriteString(t.Text(t.nodes[c]), out);
                    out += ':';
                    ++c;
                }
                Write(t, c, out);
                // Steps over the whole child, however deeply nested, to the next element or key.
                c = t.nodes[c].next;
            }
            out += object ? '}' : ']';
            break;
        }
        case Kind::String:
        case Kind::Decoded: {
            const std::string_view text = t.Text(node);
            if (LooksLikeNumber(text)) {
                out += text;
            } else {
                WriteString(text, out);
            }
            break;
        }
        default:
            out += t.Text(node);
    }
}

// The index-th child of a container (for an object, the index-th member's key), walking on from
// the last child reached when that is nearer, so reading rows in order costs one step each.
std::uint32_t Child(const JsonTape& t, std::uint32_t parent, std::uint32_t index) {
    const bool object = t.nodes[parent].kind() == Kind::Object;
    std::uint32_t at = parent + 1, i = 0;
    // The cursor helps only for the same container and an index not before the last one. After
    // index 5, index 7 takes two steps, but index 2 starts again from the first child.
    if (t.cursorParent == parent && t.cursorIndex <= index) {
        at = t.cursorNode;
        i = t.cursorIndex;
    }
    // In an object at is a key, so the jump is taken from the value after it. The index must be
    // below the child count, or the walk leaves the container; operator[] checks that first.
    for (; i < index; ++i) at = t.nodes[object ? at + 1 : at].next;
    t.cursorParent = parent;
    t.cursorIndex = index;
    t.cursorNode = at;
    return at;
}

}  // namespace

// A JSON null is a present value, so an absent one answers false here.
bool JsonValue::IsNull() const { return Tape() && tape->nodes[node].kind() == Kind::Null; }
bool JsonValue::IsObject() const { return Tape() && tape->nodes[node].kind() == Kind::Object; }
bool JsonValue::IsArray() const { return Tape() && tape->nodes[node].kind() == Kind::Array; }
// Numbers are read as their text, so they are strings to the reader's callers, as they have
// always been.
bool JsonValue::IsString() const {
    if (!Tape()) return false;
    const Kind k = tape->nodes[node].kind();
    return k == Kind::String || k == Kind::Decoded || k == Kind::Number;
}

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!IsObject()) return JsonValue(tape, kAbsent);
    // Linear and first-match: answers keep their keys few, and a repeated key
    // reads as its first occurrence.
    const JsonTape& t = *tape;
    std::uint32_t c = node + 1;
    for (std::uint32_t k = 0; k < t.nodes[node].length(); ++k) {
        const JsonTape::Node& name = t.nodes[c];
        // Comparing lengths first skips most keys cheaply. Text gives the decoded key, so a key
        // written with escapes matches its plain spelling.
        if (name.length() == key.size() && t.Text(name) == key) return JsonValue(tape, c + 1);
        c = t.nodes[c + 1].next;
    }
    return JsonValue(tape, kAbsent);
}

JsonValue JsonValue::operator[](std::size_t index) const {
    // The kind tests come first because they also establish that there is a tape; only then may it
    // be dereferenced for the length.
    if ((!IsArray() && !IsObject()) || index >= tape->nodes[node].length()) return JsonValue(tape, kAbsent);
    const std::uint32_t c = Child(*tape, node, static_cast<std::uint32_t>(index));
    // Child returns a key for an object, so the value is one further: index 1 in {"a":5,"b":6}
    // gives 6.
    return JsonValue(tape, IsObject() ? c + 1 : c);
}

std::size_t JsonValue::Count() const { return IsArray() || IsObject() ? tape->nodes[node].length() : 0; }

// Gives no text for both absent values and containers, so callers that must tell them apart test
// Tape() as well. The view points into the tape and must not outlive it.
std::optional<std::string_view> JsonValue::TextView() const {
    if (!Tape() || IsArray() || IsObject()) return std::nullopt;
    return tape->Text(tape->nodes[node]);
}

std::optional<std::string> JsonValue::AsText() const {
    if (!Tape()) return std::nullopt;
    if (auto view = TextView()) return std::string(*view);
    std::string out;
    Write(*tape, node, out);
    return out;
}

void JsonValue::ReadText(std::optional<std::string>& into) const {
    if (!Tape()) {
        into.reset();
    } else if (auto view = TextView()) {
        // Assigning into the existing string can reuse its capacity, while a new optional has to
        // build one.
        if (into) {
            into->assign(*view);
        } else {
            into.emplace(*view);
        }
    } else {
        into = AsText();
    }
}

std::int32_t JsonValue::AsInt() const {
    auto view = TextView();
    if (!view) return 0;
    std::string_view s = Trim(*view);
    // from_chars takes a minus sign but no plus, so one leading plus is removed: " +42 " gives 42.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return 0;
    std::int32_t result = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), result);
    // The number must fill the text and fit in 32 bits, so "12px", "1.0" and "2147483648" all give
    // 0.
    if (error != std::errc() || end != s.data() + s.size()) return 0;
    return result;
}

double JsonValue::AsFloat() const {
    auto view = TextView();
    if (!view) return 0.0;
    std::string_view s = Trim(*view);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double result = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), result);
    // Trailing characters and values out of range give 0.0, but an exponent is read: "1e3" gives
    // 1000.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return 0.0;
    return result;
}

bool JsonValue::AsFlag() const {
    if (!Tape()) return false;
    auto view = TextView();
    if (!view) return true;  // objects and arrays are non-empty texts
    if (view->empty()) return false;
    // The test is on the text alone, so "0" and a JSON null, whose text is "null", both count as
    // true.
    return !EqualsIgnoreCase(*view, "false");
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    // The keys are copied, so the list stays valid after the tape is gone. Anything but an object
    // iterates as empty and gives no keys.
    for (const auto& [key, value] : *this) keys.emplace_back(key);
    return keys;
}

std::pair<std::string_view, JsonValue> JsonValue::Iterator::operator*() const {
    // The key is a view into the tape, while the value shares ownership of it; keeping the value
    // keeps the key readable.
    return {tape->Text(tape->nodes[node]), JsonValue(tape, node + 1)};
}

JsonValue::Iterator& JsonValue::Iterator::operator++() {
    // Moves from this key over its value to the next key. After the last member node may lie past
    // the object, so it must not be read once remaining is 0.
    node = tape->nodes[node + 1].next;
    --remaining;
    return *this;
}

JsonValue::Iterator JsonValue::begin() const {
    // Iterators compare by remaining alone, so starting at 0 for a non-object equals end() at
    // once, even without a tape.
    return Iterator(tape, IsObject() ? node + 1 : 0, static_cast<std::uint32_t>(IsObject() ? Count() : 0));
}

JsonValue::Iterator JsonValue::end() const { return Iterator(tape, 0, 0); }

}  // namespace engine
