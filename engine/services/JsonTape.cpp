/*
 * Turns JSON text into the flat node array in one forward pass. JsonTape::Parse copies the text
 * into source and runs Document, which goes down through Value; Value picks a branch by the first
 * byte, and Container calls it back for each child. They share the read position i and append
 * nodes through Add, so node order is source order. A container's node therefore goes in before
 * its children and gets its count and end afterwards. The first false travels straight up, and a
 * refused text leaves no nodes.
 */
#include "engine/services/JsonTape.h"

#include <cstring>

namespace engine {

namespace {

// The largest length or child count that fits in the low 29 bits of Node::bits; a larger one would
// spill into the kind above it.
constexpr std::uint32_t kMaxLength = 0x1FFFFFFFu;

class Parser {
public:
    // Keeps references to the tape and its source, so both must outlive the parser and the source
    // must not change while it runs.
    Parser(JsonTape& tape, int depthLimit) : t(tape), s(tape.source), maxDepth(depthLimit) {}

    bool Document() {
        SkipSpace();
        if (!Value(0)) return false;
        SkipSpace();
        // Only white space may follow the value: "1 2" stops at the 2 and is refused.
        return i == s.size();
    }

private:
    void SkipSpace() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }

    // Appends a node and returns its index, or UINT32_MAX when the 32-bit index space is used up;
    // that value is never a real index. The preset next, one past the node, is already right for a
    // value without children; Container overwrites it.
    std::uint32_t Add(JsonTape::Kind kind, std::size_t start, std::size_t length) {
        if (t.nodes.size() >= UINT32_MAX - 1) return UINT32_MAX;
        JsonTape::Node n;
        n.start = static_cast<std::uint32_t>(start);
        n.bits = static_cast<std::uint32_t>(kind) << 29 | static_cast<std::uint32_t>(length);
        t.nodes.push_back(n);
        const auto at = static_cast<std::uint32_t>(t.nodes.size() - 1);
        t.nodes[at].next = at + 1;
        return at;
    }

    bool Literal(std::string_view word, JsonTape::Kind kind) {
        // Near the end of the text compare takes just the bytes that are left, so "tru" is unequal
        // and nothing is read past the end. What follows the word is left to the caller: "truex"
        // fails there on the x.
        if (s.compare(i, word.size(), word) != 0) return false;
        i += word.size();
        return Add(kind, 0, 0) != UINT32_MAX;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // The grammar of a JSON number; its text is kept as it stands, whatever its magnitude.
    bool Number() {
        const std::size_t start = i;
        if (i < s.size() && s[i] == '-') ++i;
        if (i >= s.size()) return false;
        // A leading zero is the whole integer part. In "012" the number ends after the 0, and the
        // caller then fails on the 1, where it expects a comma, a closing bracket or the end.
        if (s[i] == '0') {
            ++i;
        } else if (Digit(s[i])) {
            while (i < s.size() && Digit(s[i])) ++i;
        } else {
            return false;
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            if (i >= s.size() || !Digit(s[i])) return false;
            while (i < s.size() && Digit(s[i])) ++i;
        }
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            if (i >= s.size() || !Digit(s[i])) return false;
            while (i < s.size() && Digit(s[i])) ++i;
        }
        return Add(JsonTape::Kind::Number, start, i - start) != UINT32_MAX;
    }

    // Reads four hex digits and moves i past them; the result is 0 to 0xFFFF, or -1 for a short or
    // malformed group. "00e9" gives 0xE9.
    int Hex4() {
        if (i + 4 > s.size()) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[i++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return -1;
        }
        return v;
    }

    // Appends one code point in one to four bytes. 0xE9 takes the two-byte branch: 0xC0 | 3 and
    // 0x80 | 0x29 give C3 A9. String has joined surrogate pairs before it calls this, so no half
    // of a pair arrives here.
    void Utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A string without escapes stays in the source; one with escapes is decoded once. Control
    // characters must be escaped and surrogates must pair, as the JSON grammar says; other bytes
    // are taken as they come.
    // Eight bytes at a time: whether any is a quote, a backslash or a control character.
    static bool Plain8(const char* p) {
        std::uint64_t x;
        // Copying the bytes avoids an unaligned read through a cast pointer. Byte order does not
        // matter, because only the presence of a special byte is asked for.
        std::memcpy(&x, p, 8);
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        // Sets the high bit of a byte that is zero. A borrow may also mark a byte above a real
        // zero, but never without one, so testing the whole result against 0 is exact.
        auto zero = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
        // The XOR turns a matching byte into zero. In the last term a byte below 0x20 wraps round
        // and gets its high bit: 0x0A - 0x20 is 0xEA. The ~x mask drops bytes from 0x80 up, so
        // UTF-8 text such as 0xC3 stays on the fast path.
        const std::uint64_t special =
            zero(x ^ (ones * '"')) | zero(x ^ (ones * '\\')) | ((x - ones * 0x20) & ~x & highs);
        return special == 0;
    }

    bool String() {
        ++i;  // the opening quote
        const std::size_t start = i;
        while (i + 8 <= s.size() && Plain8(s.data() + i)) i += 8;
        // Finishes the bytes the eight-byte steps left over: a tail shorter than eight, or the
        // block that holds the special byte.
        while (i < s.size() && s[i] != '"' && s[i] != '\\') {
            if (static_cast<unsigned char>(s[i]) < 0x20) return false;
            ++i;
        }
        if (i >= s.size()) return false;
        if (s[i] == '"') {
            if (i - start > kMaxLength) return false;
            ++i;
            // i is already past the closing quote, hence the - 1. For "ab" at offset 0, start is 1
            // and i is 4, so the length is 2.
            return Add(JsonTape::Kind::String, start, i - 1 - start) != UINT32_MAX;
        }
        // The first backslash switches to decoding. All decoded strings share one buffer, so begin
        // marks where this one starts, and the plain part already scanned is copied in first.
        const std::size_t begin = t.decoded.size();
        t.decoded.append(s, start, i - start);
        while (true) {
            if (i >= s.size()) return false;
            const char c = s[i];
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                t.decoded += c;
                ++i;
                continue;
            }
            if (++i >= s.size()) return false;
            const char e = s[i++];
            switch (e) {
                case '"':
                    t.decoded += '"';
                    break;
                case '\\':
                    t.decoded += '\\';
                    break;
                case '/':
                    t.decoded += '/';
                    break;
                case 'b':
                    t.decoded += '\b';
                    break;
                case 'f':
                    t.decoded += '\f';
                    break;
                case 'n':
                    t.decoded += '\n';
                    break;
                case 'r':
                    t.decoded += '\r';
                    break;
                case 't':
                    t.decoded += '\t';
                    break;
                case 'u': {
                    int cp = Hex4();
                    // A low surrogate with no high one before it is refused.
                    if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (i + 2 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return false;
                        i += 2;
                        const int low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF) return false;
                        // Each half carries ten bits. For D83D and DE00: 0x3D << 10 is 0xF400, and
                        // 0x10000 + 0xF400 + 0x200 is 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    Utf8(t.decoded, static_cast<std::uint32_t>(cp));
                    break;
                }
                default:
                    return false;
            }
        }
        ++i;  // the closing quote
        const std::size_t length = t.decoded.size() - begin;
        if (length > kMaxLength || begin > UINT32_MAX) return false;
        return Add(JsonTape::Kind::Decoded, begin, length) != UINT32_MAX;
    }

    bool Container(int depth, bool object) {
        // The outermost container has depth 0, so a limit of 512 admits 512 nested containers and
        // refuses the next. This bounds the recursion here and in any later walk over the nodes.
        if (depth >= maxDepth) return false;
        ++i;
        const std::uint32_t at = Add(object ? JsonTape::Kind::Object : JsonTape::Kind::Array, 0, 0);
        if (at == UINT32_MAX) return false;
        std::uint32_t count = 0;
        const char close = object ? '}' : ']';
        SkipSpace();
        // Only an empty container may close here. After a comma the loop demands another member or
        // element, so "[1,]" is refused.
        if (i < s.size() && s[i] == close) {
            ++i;
        } else {
            while (true) {
                if (object) {
                    SkipSpace();
                    // The key becomes a string node directly in front of its value's node. Readers
                    // rely on that pairing, and count goes up once for the two.
                    if (i >= s.size() || s[i] != '"' || !String()) return false;
                    SkipSpace();
                    if (i >= s.size() || s[i] != ':') return false;
                    ++i;
                }
                SkipSpace();
                if (!Value(depth + 1)) return false;
                if (++count > kMaxLength) return false;
                SkipSpace();
                if (i < s.size() && s[i] == ',') {
                    ++i;
                    continue;
                }
                if (i < s.size() && s[i] == close) {
                    ++i;
                    break;
                }
                return false;
            }
        }
        // Count and end are known only now. The node is reached by index because adding children
        // may move the vector. {"a":[1,2]} gives object 0, key 1, array 2 and numbers 3 and 4; the
        // array gets count 2, the object count 1, and both get next 5.
        t.nodes[at].bits =
            static_cast<std::uint32_t>(object ? JsonTape::Kind::Object : JsonTape::Kind::Array) << 29 | count;
        t.nodes[at].next = static_cast<std::uint32_t>(t.nodes.size());
        return true;
    }

    bool Value(int depth) {
        if (i >= s.size()) return false;
        switch (s[i]) {
            case '{':
                return Container(depth, true);
            case '[':
                return Container(depth, false);
            case '"':
                return String();
            case 't':
                return Literal("true", JsonTape::Kind::True);
            case 'f':
                return Literal("false", JsonTape::Kind::False);
            case 'n':
                return Literal("null", JsonTape::Kind::Null);
            default:
                // Any other first byte lands here, and Number refuses what is not a minus sign or
                // a digit.
                return Number();
        }
    }

    JsonTape& t;
    const std::string& s;
    int maxDepth;
    // The next unread byte; the methods move it forward only.
    std::size_t i = 0;
};

}  // namespace

bool JsonTape::Parse(std::string_view text, int maxDepth) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    nodes.clear();
    decoded.clear();
    // Node offsets are 32 bits wide, so a longer text could not be addressed.
    if (text.size() > UINT32_MAX) return false;
    source.assign(text);
    // Room for the most values the text can hold (one per two bytes): the vector never regrows,
    // and the pages it does not fill are never touched, so they cost no memory.
    nodes.reserve(source.size() / 2 + 2);
    Parser parser(*this, maxDepth);
    const bool ok = parser.Document();
    if (!ok) {
        nodes.clear();
        decoded.clear();
        source.clear();
    }
    return ok;
}

}  // namespace engine
