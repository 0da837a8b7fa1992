/*
 * Turns the JSON settings text into a checked Settings value, and stops at the first fault with a
 * SettingsError that names the file and the setting. A player's file can be laid over the packaged
 * one before the merged document goes through the same checks. The server address has stricter
 * rules of its own, shared by loading, by the command-line override and by the code that writes a
 * new address into the player's file. Constraints receives copies, so ApplyToConstraints has to
 * run after loading and after any override.
 */
#include "core/Settings.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Constraints.h"
#include "core/EnumNames.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/HttpClient.h"

namespace core {

namespace {

// The length is in bytes, 1 to 900. The loop variable is unsigned because std::isalnum is
// undefined for negative char values.
bool IsTopicName(const std::string& topic) {
    if (topic.empty() || topic.size() > 900) return false;
    for (unsigned char c : topic)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '~' && c != '%') return false;
    return true;
}

using rapidjson::Value;

// Reads one section, naming each setting in its errors, and refusing keys
// it does not know (a misspelt setting would otherwise pass unnoticed).
class Section {
public:
    // Keeps a pointer into the document and a reference to the source name, so both must outlive
    // the section. Fail is usable here already, since prefix and source are set before the body
    // runs.
    Section(const Value& root, const char* name, const std::string& sourceName)
        : prefix(std::string(name) + "."), source(sourceName) {
        auto it = root.FindMember(name);
        if (it == root.MemberEnd()) Fail(name, "is missing");
        if (!it->value.IsObject()) Fail(name, "must be an object");
        object = &it->value;
    }

    const Value& Get(const char* key) {
        // Noted before the lookup, for RefuseUnknown: a key counts as known because the code asked
        // for it, not because of a separate list.
        seen.insert(key);
        auto it = object->FindMember(key);
        if (it == object->MemberEnd()) Fail(prefix + key, "is missing");
        return it->value;
    }

    std::string Text(const char* key) {
        const Value& v = Get(key);
        if (!v.IsString()) Fail(prefix + key, "must be a text");
        return std::string(v.GetString(), v.GetStringLength());
    }

    // A setting that may be left out.
    std::string TextOr(const char* key, std::string fallback) {
        // Marks the key as known, as this path may return without reaching Get. A value that is
        // present but not a text still fails; the fallback covers absence only.
        seen.insert(key);
        if (object->FindMember(key) == object->MemberEnd()) return fallback;
        return Text(key);
    }

    // Looks at the scheme alone, in lower case. Unlike the service address, these pages may carry
    // a path and a query.
    std::string Url(const char* key) {
        std::string url = Text(key);
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
            Fail(prefix + key, "must be an http(s) address");
        return url;
    }

    std::int32_t Int(const char* key, std::int32_t min) {
        const Value& v = Get(key);
        // IsInt holds for whole numbers in the signed 32-bit range, so 3.5, 3.0 and 3000000000 are
        // all refused here.
        if (!v.IsInt()) Fail(prefix + key, "must be a whole number");
        if (v.GetInt() < min) Fail(prefix + key, "must be at least " + std::to_string(min));
        return v.GetInt();
    }

    float Float(const char* key, double min, double max) {
        const Value& v = Get(key);
        if (!v.IsNumber()) Fail(prefix + key, "must be a number");
        const double d = v.GetDouble();
        // Both bounds are allowed values. The test is done on the double, before narrowing to
        // float can round it.
        if (!std::isfinite(d) || d < min || d > max)
            Fail(prefix + key, "must be between " + Num(min) + " and " + Num(max));
        return static_cast<float>(d);
    }

    // The caller's array must have room for count floats. The list must have exactly that length:
    // a colour of three numbers is refused, not filled up.
    void Floats(const char* key, float* out, std::size_t count, double min, double max) {
        const Value& v = Get(key);
        if (!v.IsArray() || v.Size() != count)
            Fail(prefix + key, "must be a list of " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i) {
            const Value& e = v[static_cast<rapidjson::SizeType>(i)];
            if (!e.IsNumber() || !std::isfinite(e.GetDouble()) || e.GetDouble() < min || e.GetDouble() > max)
                Fail(prefix + key, "must be a list of " + std::to_string(count) + " numbers between " + Num(min) +
                                       " and " + Num(max));
            out[i] = static_cast<float>(e.GetDouble());
        }
    }

    engine::Vec2 Position(const char* key) {
        float xy[2];
        // The wide bounds leave room for positions far off the screen while refusing absurd
        // values.
        Floats(key, xy, 2, -1e6, 1e6);
        engine::Vec2 v{};
        v.x = xy[0];
        v.y = xy[1];
        return v;
    }

    engine::Color Colour(const char* key) {
        float c[4];
        // Four parts from 0 to 1 in the order red, green, blue, alpha; alpha cannot be left out.
        Floats(key, c, 4, 0.0, 1.0);
        engine::Color colour{};
        colour.r = c[0];
        colour.g = c[1];
        colour.b = c[2];
        colour.a = c[3];
        return colour;
    }

    template <typename E>
    E Enum(const char* key) {
        const Value& v = Get(key);
        std::optional<E> e;
        if (v.IsString()) e = EnumFromName<E>(std::string_view(v.GetString(), v.GetStringLength()));
        // Still empty for a value that is not a text as well as for an unknown name, so both get
        // the list of choices, such as "must be one of None, x2". Names match by exact case, and
        // an enumeration's number is not accepted.
        if (!e) {
            std::string names;
            for (auto n : EnumNames<E>::names) names += (names.empty() ? "" : ", ") + std::string(n);
            Fail(prefix + key, "must be one of " + names);
        }
        return *e;
    }

    // Call this last: a setting read after it would be reported as unknown.
    void RefuseUnknown() {
        for (auto it = object->MemberBegin(); it != object->MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            if (!seen.count(key)) Fail(prefix + key, "is not a known setting");
        }
    }

    // Never returns, which lets the readers above use a value right after its check. A message
    // reads: settings file a.json: setting "quickData.duration" must be a number.
    [[noreturn]] void Fail(const std::string& setting, const std::string& why) const {
        throw SettingsError("settings file " + source + ": setting \"" + setting + "\" " + why);
    }

private:
    static std::string Num(double d) {
        std::ostringstream out;
        // Stream output keeps the limits short in messages: 3600 stays "3600", where
        // std::to_string would give "3600.000000".
        out << d;
        return out.str();
    }

    const Value* object = nullptr;
    std::string prefix;
    // A reference, not a copy: the string passed to the constructor has to stay alive.
    const std::string& source;
    std::set<std::string> seen;
};

}  // namespace

// Tests run from the scheme inwards and the first fault is returned with the part it concerns. An
// acceptable address gives a default UrlProblem, whose empty text CheckServiceBaseUrl's callers
// take as success.
Settings::UrlProblem Settings::ServiceBaseUrlProblem(const std::string& url) {
    using Part = UrlProblem::Part;
    const bool https = url.rfind("https://", 0) == 0;
    const bool http = url.rfind("http://", 0) == 0;
    if (!https && !http) return {Part::Scheme, "must be an https address (or http to a loopback host)"};
    const std::string rest = url.substr(https ? 8 : 7);
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty()) return {Part::Host, "has no host"};
    // One closing slash is let through, as loading removes it. Anything longer, or a query or
    // fragment, is refused.
    if (rest.size() > host.size() && rest.substr(host.size()) != "/")
        return {Part::Path, "must be a scheme and host only, without a path"};
    // host, host:port, [v6] or [v6]:port; names of letters, digits, dots and hyphens.
    const std::size_t close = host.front() == '[' ? host.find(']') : std::string::npos;
    if (host.front() == '[' && close == std::string::npos) return {Part::Host, "has an unclosed [ in its host"};
    // A bracketed IPv6 host has colons inside, so the port is looked for after the bracket. In
    // "[::1]:8080" close is 4 and colon is 5. Whatever follows the bracket is taken as the
    // separator, and the port check then refuses it unless it is a colon.
    const std::size_t colon =
        host.front() == '[' ? (host.size() > close + 1 ? close + 1 : std::string::npos) : host.find(':');
    const std::string name = host.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = host.substr(colon + 1);
        // The order matters: the length and digit tests come before std::stoi, which would throw
        // on an empty, non-numeric or overlong text. At most 99999 reaches it.
        if (host[colon] != ':' || port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 || std::stoi(port) > 65535)
            return {Part::Port, "has a bad port: it must be a number from 1 to 65535"};
    }
    const char* allowed = name.front() == '[' ? "[]:.0123456789abcdefABCDEF"
                                              : ".-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (name.empty() || name.find_first_not_of(allowed) != std::string::npos)
        return {Part::Host, "has a bad host name"};
    // The name is passed without its port, though an IPv6 name keeps its brackets. The fault is
    // put on the scheme, because the same host would pass with https.
    if (http) {
        if (!engine::HttpClient::IsLoopbackHost(name))
            return {Part::Scheme, "may use plain http only for a loopback host"};
    }
    return {};
}

std::string Settings::CheckServiceBaseUrl(const std::string& url) { return ServiceBaseUrlProblem(url).why; }

bool Settings::IsPlaceholderServer(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos) return false;
    std::string host = url.substr(start + 3);
    host = host.substr(0, host.find_first_of(":/?#"));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!host.empty() && host.back() == '.') host.pop_back();
    for (std::string_view reserved : {"example", "invalid", "test"}) {
        if (host == reserved) return true;
        // The dot test keeps the match to whole labels: "api.example" has a dot before "example"
        // and matches, while "myexample" has a "y" there and does not.
        if (host.size() > reserved.size() && host.ends_with(reserved) && host[host.size() - reserved.size() - 1] == '.')
            return true;
    }
    return host == "example.com" || host == "example.net" || host == "example.org";
}

// Changes the one setting in the player's file and keeps the others. Returns an empty text on
// success and the reason otherwise; the address is checked before the file is touched.
std::string Settings::SavePlayerServer(const std::filesystem::path& playerFile, const std::string& url) {
    if (playerFile.empty()) return "no settings folder";
    if (std::string why = CheckServiceBaseUrl(url); !why.empty()) return why;
    rapidjson::Document doc;
    // Starts as an empty object, so a missing file is simply created with this one setting.
    doc.SetObject();
    std::error_code ec;
    if (std::filesystem::exists(playerFile, ec)) {
        std::ifstream in(playerFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        doc.Parse(text.str().c_str());
        // A file that is not a JSON object is the player's to mend, never overwritten.
        if (doc.HasParseError() || !doc.IsObject()) return playerFile.string() + " is not a JSON object";
    }
    auto& a = doc.GetAllocator();
    // A "deployment" that is absent or not an object is replaced by an empty one; RemoveMember
    // does nothing when there is no such member.
    if (!doc.HasMember("deployment") || !doc["deployment"].IsObject()) {
        doc.RemoveMember("deployment");
        doc.AddMember("deployment", rapidjson::Value(rapidjson::kObjectType), a);
    }
    // Looked up only now, since adding a member can move the others in memory.
    rapidjson::Value& deployment = doc["deployment"];
    deployment.RemoveMember("serviceBaseURL");
    // Passing the allocator makes the value copy the text rather than point into url.
    deployment.AddMember("serviceBaseURL", rapidjson::Value(url.c_str(), a), a);
    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    // The error code is not looked at: the result of the write decides what is reported.
    std::filesystem::create_directories(playerFile.parent_path(), ec);
    if (!engine::AtomicFile::Write(playerFile, std::string(out.GetString()) + "\n"))
        return playerFile.string() + " cannot be written";
    return "";
}

namespace {

// Declared ahead because Parse and Load call it before its definition.
Settings FromDocument(const rapidjson::Document& doc, const std::string& source);

rapidjson::Document ParseObject(std::string_view text, const std::string& source) {
    rapidjson::Document doc;
    // Takes the length explicitly, as a string_view need not end in a null character.
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError())
        throw SettingsError("settings file " + source + ": not valid JSON at offset " +
                            std::to_string(doc.GetErrorOffset()) + ": " +
                            rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) throw SettingsError("settings file " + source + ": must hold a JSON object");
    return doc;
}

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode leaves line ends alone, so the offset in a parse error matches the file's bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError("settings file " + path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lays the player's settings over the packaged ones, section by section. Only settings the
// packaged file has may be named, so a misspelt one is reported against the player's file.
void Overlay(rapidjson::Document& base, const rapidjson::Document& player, const std::string& source) {
    // Copied values must belong to the base document, which outlives the player's.
    auto& alloc = base.GetAllocator();
    for (auto section = player.MemberBegin(); section != player.MemberEnd(); ++section) {
        const std::string name(section->name.GetString(), section->name.GetStringLength());
        auto target = base.FindMember(section->name);
        if (target == base.MemberEnd() || !target->value.IsObject())
            throw SettingsError("settings file " + source + ": setting \"" + name + "\" is not a known setting");
        if (!section->value.IsObject())
            throw SettingsError("settings file " + source + ": setting \"" + name + "\" must be an object");
        for (auto entry = section->value.MemberBegin(); entry != section->value.MemberEnd(); ++entry) {
            auto slot = target->value.FindMember(entry->name);
            if (slot == target->value.MemberEnd())
                throw SettingsError("settings file " + source + ": setting \"" + name + "." + entry->name.GetString() +
                                    "\" is not a known setting");
            // Replaces the value whole, so a list is swapped rather than merged item by item. Its
            // type and range are left to FromDocument. If the player's file names a setting twice,
            // the later one wins.
            slot->value.CopyFrom(entry->value, alloc);
        }
    }
}

}  // namespace

Settings Settings::Parse(std::string_view text, const std::string& source) {
    // The temporary document lives until FromDocument returns, and the result holds copies, not
    // references into it.
    return FromDocument(ParseObject(text, source), source);
}

// Both files must be readable, since ReadText throws for a missing one; without a player's file,
// use the overload that takes one path.
Settings Settings::Load(const std::filesystem::path& path, const std::filesystem::path& playerFile) {
    const std::string baseText = ReadText(path);
    Parse(baseText, path.string());  // the packaged file must stand on its own
    // Parsed afresh because Overlay changes the document it is given.
    rapidjson::Document merged = ParseObject(baseText, path.string());
    Overlay(merged, ParseObject(ReadText(playerFile), playerFile.string()), playerFile.string());
    // The packaged values have passed by now, so a fault found here comes from the player's file
    // and is reported under its name.
    return FromDocument(merged, playerFile.string());
}

namespace {

// Reads both sections in full, then the top level. The first fault throws, so a half-filled
// Settings never reaches the caller.
Settings FromDocument(const rapidjson::Document& doc, const std::string& source) {
    Settings s;
    {
        Section d(doc, "deployment", source);
        auto& o = s.deployment;
        o.serviceBaseURL = d.Text("serviceBaseURL");
        // Text accepts any string, so the address rules are applied here, with the full setting
        // name spelled out for the message.
        if (auto why = Settings::CheckServiceBaseUrl(o.serviceBaseURL); !why.empty())
            d.Fail("deployment.serviceBaseURL", why);
        if (o.serviceBaseURL.back() == '/') o.serviceBaseURL.pop_back();
        o.privacyPolicyURL = d.Url("privacyPolicyURL");
        o.tncURL = d.Url("tncURL");
        o.advisoryURL = d.Url("advisoryURL");
        o.refundPolicyURL = d.Url("refundPolicyURL");
        o.faqURL = d.Url("faqURL");
        o.storeURL = d.Url("storeURL");
        o.vandrelMainURL = d.Url("vandrelMainURL");
        o.pemmoMainURL = d.Url("pemmoMainURL");
        o.applicationIdentifier = d.Text("applicationIdentifier");
        if (o.applicationIdentifier.empty()) d.Fail("deployment.applicationIdentifier", "must not be empty");
        o.applicationVersion = d.Text("applicationVersion");
        if (o.applicationVersion.empty()) d.Fail("deployment.applicationVersion", "must not be empty");
        o.versionCode = d.Int("versionCode", 0);
        // The lower bound rules out a timeout of zero.
        o.requestTimeoutSeconds = d.Float("requestTimeoutSeconds", 0.1, 3600);
        o.culture = d.Text("culture");
        o.trustedCertificates = d.TextOr("trustedCertificates", "");
        // The fallback is the default Settings already holds. It goes through the same test as a
        // given value, so an empty text in the file is refused, not replaced by the default.
        o.howToVideoId = d.TextOr("howToVideoId", o.howToVideoId);
        // It ends up in a page address and a script: letters, digits, '-' and '_' as the service's are.
        if (o.howToVideoId.empty() || o.howToVideoId.size() > 32 ||
            o.howToVideoId.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") !=
                std::string::npos)
            d.Fail("deployment.howToVideoId", "must be 1 to 32 letters, digits, '-' or '_'");
        // Works as for the video id: leaving it out keeps the default, while an empty text fails.
        o.pushTopic = d.TextOr("pushTopic", o.pushTopic);
        if (!IsTopicName(o.pushTopic)) d.Fail("deployment.pushTopic", "must be 1 to 900 letters, digits or -_.~%");
        d.RefuseUnknown();
    }
    {
        Section q(doc, "quickData", source);
        auto& o = s.quickData;
        // The shared upper limit of the times in this section; each may also be 0.
        constexpr double kLong = 3600;
        o.appVersionCode = q.Int("appVersionCode", 0);
        o.inPos = q.Position("inPos");
        o.outPos = q.Position("outPos");
        o.duration = q.Float("duration", 0, kLong);
        // Negative offsets are allowed, so an edge can also be moved outwards.
        q.Floats("hindiOffset", o.hindiOffset, 4, -1e4, 1e4);
        o.game = q.Enum<QuickData::Games>("game");
        o.gameStage = q.Enum<QuickData::Stage>("gameStage");
        o.otpExpireDuration = q.Float("otpExpireDuration", 0, kLong);
        o.gameType = q.Enum<QuickData::GamepType>("gameType");
        o.gameplayType = q.Enum<QuickData::GameplayType>("gameplayType");
        o.gameplayTurn = q.Enum<QuickData::GameplayTurn>("gameplayTurn");
        o.gameplayPrice = q.Enum<QuickData::GameplayPrice>("gameplayPrice");
        o.priceMultiplier = q.Enum<QuickData::PriceMultiplier>("priceMultiplier");
        o.contestPrice = q.Enum<QuickData::ContestPrice>("contestPrice");
        o.checkColor = q.Colour("checkColor");
        o.uncheckColor = q.Colour("uncheckColor");
        o.disabledColor = q.Colour("disabledColor");
        o.disabledRedColor = q.Colour("disabledRedColor");
        o.enabledRedColor = q.Colour("enabledRedColor");
        o.winShowTime = q.Float("winShowTime", 0, kLong);
        o.lostShowTime = q.Float("lostShowTime", 0, kLong);
        // These limits may be 0 but not negative.
        o.guestGameCountLimit = q.Int("guestGameCountLimit", 0);
        o.consecutiveLostCountLimit = q.Int("consecutiveLostCountLimit", 0);
        o.storeReviewCountLimit = q.Int("storeReviewCountLimit", 0);
        o.popupActiveTime = q.Float("popupActiveTime", 0, kLong);
        o.quizDuration = q.Float("quizDuration", 0, kLong);
        o.quizShowTime = q.Float("quizShowTime", 0, kLong);
        o.quizStayTime = q.Float("quizStayTime", 0, kLong);
        o.delayBetweenQuiz = q.Float("delayBetweenQuiz", 0, kLong);
        // Placed after the last read, as it refuses whatever has not been asked for by then.
        q.RefuseUnknown();
    }
    // RefuseUnknown looks inside one section; this finds stray keys beside the sections, such as a
    // misspelt section name.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (key != "deployment" && key != "quickData")
            throw SettingsError("settings file " + source + ": setting \"" + key + "\" is not a known setting");
    }
    return s;
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& path) { return Parse(ReadText(path), path.string()); }

// Call before ApplyToConstraints, which copies the address. A refused one throws before anything
// is changed, and the message names the command-line option instead of a file.
void Settings::OverrideServer(const std::string& url) {
    if (auto why = CheckServiceBaseUrl(url); !why.empty()) throw SettingsError("--server " + url + ": " + why);
    deployment.serviceBaseURL = url;
    if (deployment.serviceBaseURL.back() == '/') deployment.serviceBaseURL.pop_back();
}

// Copies the values once; later changes to this object do not follow. The identifier, version,
// timeout, culture and certificates are not passed on here and stay in deployment.
void Settings::ApplyToConstraints() const {
    Constraints::serviceBaseURL = deployment.serviceBaseURL;
    Constraints::privacyPolicyURL = deployment.privacyPolicyURL;
    Constraints::tncURL = deployment.tncURL;
    Constraints::advisoryURL = deployment.advisoryURL;
    Constraints::refundPolicyURL = deployment.refundPolicyURL;
    Constraints::faqURL = deployment.faqURL;
    Constraints::storeURL = deployment.storeURL;
    Constraints::vandrelMainURL = deployment.vandrelMainURL;
    Constraints::pemmoMainURL = deployment.pemmoMainURL;
    Constraints::howToVideoId = deployment.howToVideoId;
    Constraints::pushTopic = deployment.pushTopic;
}

}  // namespace core
