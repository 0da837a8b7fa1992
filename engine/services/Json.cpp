#include "engine/services/Json.h"

#include <rapidjson/reader.h>

namespace engine {

namespace {

// Forwards SAX events to the document and refuses nesting deep enough to
// exhaust the stack of anything that later walks the tree recursively.
template <typename Handler>
class DepthLimit {
public:
    explicit DepthLimit(Handler& h) : inner(h) {}
    bool Null() { return inner.Null(); }
    bool Bool(bool b) { return inner.Bool(b); }
    bool Int(int i) { return inner.Int(i); }
    bool Uint(unsigned i) { return inner.Uint(i); }
    bool Int64(std::int64_t i) { return inner.Int64(i); }
    bool Uint64(std::uint64_t i) { return inner.Uint64(i); }
    bool Double(double d) { return inner.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return inner.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return inner.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return inner.Key(s, n, copy); }
    bool StartObject() { return ++depth <= Json::kMaxDepth && inner.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth;
        return inner.EndObject(n);
    }
    bool StartArray() { return ++depth <= Json::kMaxDepth && inner.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth;
        return inner.EndArray(n);
    }

private:
    Handler& inner;
    int depth = 0;
};

constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;

struct Generator {
    std::string_view text;
    bool ok = false;
    template <typename Handler>
    bool operator()(Handler& handler) {
        rapidjson::MemoryStream memory(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        DepthLimit<Handler> limited(handler);
        rapidjson::Reader reader;
        ok = !reader.Parse<kFlags>(stream, limited).IsError();
        return ok;
    }
};

std::string_view StripBom(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

JsonValue Json::Parse(std::string_view text) {
    auto doc = std::make_shared<rapidjson::Document>();
    Generator generator{StripBom(text)};
    doc->Populate(generator);
    if (!generator.ok) {
        doc = std::make_shared<rapidjson::Document>();
        doc->SetObject();
    }
    const rapidjson::Value* root = doc.get();
    return JsonValue(std::move(doc), root);
}

bool Json::IsJson(std::string_view text) {
    rapidjson::Document doc;
    Generator generator{StripBom(text)};
    doc.Populate(generator);
    return generator.ok;
}

}  // namespace engine
