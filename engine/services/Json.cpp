#include "engine/services/Json.h"

#include <algorithm>

#include "engine/services/JsonReading.h"

namespace engine {

namespace {

// The parsed answer, read in place: its strings and numbers stay in `source` (decoded there), and
// the pool of its values is sized to the answer so that a small answer does not hold RapidJSON's
// default 64 KiB chunk for as long as a value of it is kept.
struct Parsed {
    explicit Parsed(std::string_view text)
        : source(text), pool(std::clamp<std::size_t>(text.size(), 1024, 1 << 20)), doc(&pool) {}
    std::string source;
    rapidjson::MemoryPoolAllocator<> pool;
    rapidjson::Document doc;
};

// Forwards RapidJSON's events to the document, refusing a level deeper than the limit before the
// parser descends into it.
struct DepthLimit {
    rapidjson::Document& doc;
    int limit;
    int depth = 0;

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(std::int64_t i) { return doc.Int64(i); }
    bool Uint64(std::uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return ++depth <= limit && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return --depth, doc.EndObject(n); }
    bool StartArray() { return ++depth <= limit && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return --depth, doc.EndArray(n); }
};

bool Read(Parsed& parsed) {
    std::string& text = parsed.source;
    const std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    bool ok = false;
    auto generate = [&](rapidjson::Document& d) {
        DepthLimit handler{d, Json::kMaxDepth};
        rapidjson::InsituStringStream in(text.data() + start);
        rapidjson::Reader reader;
        if (reader.Parse<kJsonReadFlags | rapidjson::kParseInsituFlag>(in, handler).IsError()) return false;
        // The reader stops after the value, or at a NUL byte, which its stream takes for the end:
        // only white space may follow, up to the real end.
        ok = IsJsonSpaceOnly(std::string_view(text).substr(start + in.Tell()));
        return ok;
    };
    parsed.doc.Populate(generate);
    return ok;
}

}  // namespace

JsonValue Json::Parse(std::string_view text) {
    auto parsed = std::make_shared<Parsed>(text);
    // Not JSON: an empty object, so every caller takes its failure route.
    if (!Read(*parsed)) parsed->doc.SetObject();
    return JsonValue(std::shared_ptr<const rapidjson::Value>(parsed, &parsed->doc));
}

bool Json::IsJson(std::string_view text) {
    Parsed parsed(text);
    return Read(parsed);
}

}  // namespace engine
