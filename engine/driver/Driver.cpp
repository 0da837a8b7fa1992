/*
 * Lets an outside program operate the engine through lines of JSON. Run reads a line, Handle
 * parses it and looks up the op by name, and the op reads its arguments through DriverRequest and
 * fills a DriverReply, which Handle writes out as a single line. Ops that act on an object find it
 * through Resolve, from either a Controller.field or a /path target. Bad arguments and impossible
 * actions are thrown as DriverError and come back as error replies. Several ops only queue input
 * or set values, so the caller has to advance frames to see the effect.
 */
#include "engine/driver/Driver.h"

#include "engine/services/Device.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/NetworkPump.h"
#include "engine/services/CleanText.h"
#include "engine/services/JsonWriter.h"
#include "engine/services/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

namespace {

// The returned reference points into the request document, so it is good only while that request
// lives.
const rapidjson::Value& Field(const rapidjson::Value& json, const char* field) {
    if (!json.IsObject() || !json.HasMember(field)) throw DriverError(std::string("missing field '") + field + "'");
    return json[field];
}

std::string Quoted(const std::string& target) { return target; }

}  // namespace

// ---- requests ----

bool DriverRequest::Has(const char* field) const { return json.IsObject() && json.HasMember(field); }

const rapidjson::Value& DriverRequest::Value(const char* field) const { return Field(json, field); }

std::string DriverRequest::String(const char* field) const {
    const auto& v = Field(json, field);
    if (!v.IsString()) throw DriverError(std::string("field '") + field + "' must be a string");
    // The explicit length keeps text that contains a zero character whole.
    return std::string(v.GetString(), v.GetStringLength());
}

std::optional<std::string> DriverRequest::OptionalString(const char* field) const {
    // An explicit null counts the same as a missing field, while a value of another type still
    // throws in String.
    if (!Has(field) || json[field].IsNull()) return std::nullopt;
    return String(field);
}

int64_t DriverRequest::Int(const char* field) const {
    const auto& v = Field(json, field);
    if (v.IsInt64()) return v.GetInt64();
    // Accepts whole numbers written as fractions: 3.0 gives 3 and 3.5 is refused. Below 9e15 a
    // double still holds every integer exactly, so the cast loses nothing.
    if (v.IsNumber() && std::floor(v.GetDouble()) == v.GetDouble() && std::abs(v.GetDouble()) < 9e15) {
        return static_cast<int64_t>(v.GetDouble());
    }
    throw DriverError(std::string("field '") + field + "' must be an integer");
}

double DriverRequest::Number(const char* field) const {
    const auto& v = Field(json, field);
    // Integers pass as well, so 2 and 2.0 read the same.
    if (!v.IsNumber()) throw DriverError(std::string("field '") + field + "' must be a number");
    return v.GetDouble();
}

bool DriverRequest::Bool(const char* field) const {
    const auto& v = Field(json, field);
    if (!v.IsBool()) throw DriverError(std::string("field '") + field + "' must be true or false");
    return v.GetBool();
}

std::pair<float, float> DriverRequest::Pair(const char* field) const {
    const auto& v = Field(json, field);
    // The size is tested before the elements are read, since indexing past the end of a rapidjson
    // array is not allowed.
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
        throw DriverError(std::string("field '") + field + "' must be [x, y]");
    }
    return {static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble())};
}

GameObject& DriverRequest::Target() const { return Driver::Resolve(engine, String("target")); }

// ---- replies ----

DriverReply::DriverReply() { doc.SetObject(); }

DriverReply& DriverReply::Set(const char* name, rapidjson::Value value) {
    rapidjson::Value key(name, Alloc());
    // AddMember does not look for an existing name, so without this a second Set would leave the
    // key in the object twice.
    if (doc.HasMember(name)) doc.RemoveMember(name);
    // The value is moved in, not copied. Strings, arrays and objects passed to Set must therefore
    // be built with this reply's allocator.
    doc.AddMember(key, value, Alloc());
    return *this;
}
DriverReply& DriverReply::Bool(const char* name, bool v) { return Set(name, rapidjson::Value(v)); }
DriverReply& DriverReply::Int(const char* name, int64_t v) { return Set(name, rapidjson::Value(v)); }
namespace {
// Six decimals, rounded: what was set as 0.1f reads back as 0.1.
double Tidy(double v) { return std::isfinite(v) ? std::round(v * 1e6) / 1e6 : 0.0; }
// Every fractional number of an answer, however an op put it there.
void TidyNumbers(rapidjson::Value& v) {
    // Integers are not doubles to rapidjson and stay exact, which matters for counters such as
    // frame and next. Arrays and objects are walked to their full depth.
    if (v.IsDouble()) {
        v.SetDouble(Tidy(v.GetDouble()));
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) TidyNumbers(e);
    } else if (v.IsObject()) {
        for (auto& m : v.GetObject()) TidyNumbers(m.value);
    }
}
}  // namespace

// A float 0.1 widens to about 0.1000000015, and six decimals bring it back to 0.1. Infinity and
// NaN, which JSON cannot express, become 0.
DriverReply& DriverReply::Number(const char* name, double v) { return Set(name, rapidjson::Value(Tidy(v))); }
DriverReply& DriverReply::String(const char* name, const std::string& v) { return Set(name, Text(v)); }
DriverReply& DriverReply::Null(const char* name) { return Set(name, rapidjson::Value()); }
DriverReply& DriverReply::Strings(const char* name, const std::vector<std::string>& v) {
    rapidjson::Value a(rapidjson::kArrayType);
    for (auto& s : v) a.PushBack(Text(s), Alloc());
    return Set(name, std::move(a));
}
DriverReply& DriverReply::Floats(const char* name, const std::vector<float>& v) {
    rapidjson::Value a(rapidjson::kArrayType);
    for (float f : v) a.PushBack(rapidjson::Value(Tidy(static_cast<double>(f))), Alloc());
    return Set(name, std::move(a));
}

// ---- targets ----

namespace {

// Like GameObject::Find, and a part "name[i]" names the i-th (from 0) of the children so named:
// rows copied from one template share their name.
GameObject* FindPath(GameObject& from, const std::string& path) {
    GameObject* o = &from;
    std::size_t start = 0;
    // The last part moves start to one past the size, which ends the loop. A start equal to the
    // size means a trailing slash, whose empty part is skipped.
    while (o != nullptr && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        // Empty parts are ignored, so "a//b" equals "a/b" and an empty path gives the starting
        // object itself.
        if (part.empty()) continue;
        // The literal name is tried first, so a child really called "row[1]" wins over the second
        // child called "row".
        GameObject* next = o->Find(part);
        const std::size_t bracket = part.rfind('[');
        if (next == nullptr && bracket != std::string::npos && bracket > 0 && part.back() == ']') {
            // For "row[2]" the bracket is at 3 and the size is 6, which leaves one character, "2".
            const std::string digits = part.substr(bracket + 1, part.size() - bracket - 2);
            // Nine digits at most keep stoul from overflowing, so a long index ends in this error
            // and not in an out_of_range exception.
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
                throw DriverError("bad index in '" + part + "'");
            }
            const std::size_t wanted = std::stoul(digits);
            const std::string name = part.substr(0, bracket);
            std::size_t seen = 0;
            for (std::size_t i = 0; i < o->ChildCount() && next == nullptr; ++i) {
                // The name is compared first, so seen counts only the children with that name. For
                // "row[1]" the first match raises seen from 0 to 1 and the second is taken.
                if (o->GetChild(i)->name == name && seen++ == wanted) next = o->GetChild(i);
            }
        }
        o = next;
    }
    // Null means that some part had no match, an index past the last such child included. The
    // callers turn it into an error naming the whole target.
    return o;
}

}  // namespace

// Turns a target text into an object or throws, so callers never handle a null. A leading slash
// searches from the screen root; otherwise the text is Controller.field, with an optional [index]
// and an optional child path behind a slash.
GameObject& Driver::Resolve(Engine& engine, const std::string& target) {
    Screen& screen = engine.MainScreen();
    if (target.empty()) throw DriverError("empty target");
    if (target[0] == '/') {
        std::string path = target.substr(1);
        const std::string rootName = screen.Root().name;
        if (path == rootName) return screen.Root();
        // The root's own name may be given or left out: with a root called "Main", "/Main/Top" and
        // "/Top" lead to the same object. The slash in the comparison keeps "/Mainland" from being
        // cut.
        if (path.rfind(rootName + "/", 0) == 0) path = path.substr(rootName.size() + 1);
        GameObject* o = FindPath(screen.Root(), path);
        if (!o) throw DriverError("no screen object at " + target);
        return *o;
    }
    // "Shop.rows[2]/Icon" splits into the head "Shop.rows[2]" and the rest "Icon". Cutting at the
    // slash first means that dots and brackets in child names do not disturb the parsing of the
    // field.
    const size_t slash = target.find('/');
    const std::string head = target.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string{} : target.substr(slash + 1);
    const size_t dot = head.find('.');
    if (dot == std::string::npos) throw DriverError("target '" + target + "' is neither Controller.field nor /path");
    const std::string controller = head.substr(0, dot);
    std::string field = head.substr(dot + 1);
    std::optional<size_t> index;
    if (const size_t bracket = field.find('['); bracket != std::string::npos) {
        if (field.back() != ']') throw DriverError("bad index in target '" + target + "'");
        const std::string digits = field.substr(bracket + 1, field.size() - bracket - 2);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
            throw DriverError("bad index in target '" + target + "'");
        }
        index = static_cast<size_t>(std::stoul(digits));
        field = field.substr(0, bracket);
    }
    const FieldRegistry& fields = screen.Fields();
    // Checked apart from the field, so the error tells whether the controller or the field name
    // was wrong.
    if (!fields.HasController(controller)) throw DriverError("unknown controller '" + controller + "'");
    std::vector<GameObject*> entries;
    if (!fields.Get(controller, field, entries)) throw DriverError("unknown field '" + controller + "." + field + "'");
    GameObject* o = nullptr;
    if (index) {
        if (*index >= entries.size()) {
            throw DriverError(head + " is out of range (" + std::to_string(entries.size()) + " entries)");
        }
        o = entries[*index];
    } else {
        // Without an index there must be exactly one entry. An empty list is refused here too,
        // which keeps entries[0] valid.
        if (entries.size() != 1) throw DriverError(head + " is a list: give an index");
        o = entries[0];
    }
    // A registered field can hold a null entry, which is reported differently from an unknown
    // field.
    if (!o) throw DriverError(head + " is not set");
    if (!rest.empty()) {
        GameObject* child = FindPath(*o, rest);
        if (!child) throw DriverError("no child '" + rest + "' under " + head);
        o = child;
    }
    return *o;
}

// Throws unless a press at the object's centre would reach it. The checks run from the plainest
// cause to the last one, so the message names the first reason that applies: inactive, off the
// screen, not interactable, no pointer input, or covered.
void Driver::CheckClickable(Engine& engine, GameObject& object, const std::string& target) {
    if (!object.ActiveInHierarchy()) throw DriverError(Quoted(target) + " is not shown (inactive)");
    const Rect r = object.rect.ScreenRect();
    const Vec2 c = r.Center();
    const Rect screenRect{{0, 0}, {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight}};
    // Only the centre has to be on the screen, because that is the point Click presses. An object
    // partly over the edge still passes.
    if (!screenRect.Contains(c) || r.Width() <= 0 || r.Height() <= 0) {
        throw DriverError(Quoted(target) + " is not shown (off the screen)");
    }
    PointerHandler* want = EventSystem::HandlerFor(&object);
    // An object without a handler gets past this check; the hit test below then decides.
    if (want && !want->IsInteractable()) throw DriverError(Quoted(target) + " is not interactable");
    GameObject* hit = engine.Events().HitTest(engine.MainScreen(), c);
    if (!hit) throw DriverError(Quoted(target) + " takes no pointer input");
    // A hit on a child counts, as when a button's caption lies on top of the button.
    if (hit == &object || hit->IsDescendantOf(&object)) return;
    // The object hit may also lie outside this one and still pass its input to the same handler,
    // in which case the press has the wanted effect.
    if (want && EventSystem::HandlerFor(hit) == want) return;
    throw DriverError(Quoted(target) + " is covered by " + hit->name);
}

void Driver::Click(Engine& engine, GameObject& object, const std::string& target) {
    // Comes before any input is queued, so a refused click leaves nothing behind for the next
    // frame.
    CheckClickable(engine, object, target);
    const Vec2 c = object.rect.ScreenRect().Center();
    Input::QueuePointerDown(c);
    Input::QueuePointerUp(c);
    // Press and release are both queued before this one frame, so the click has been delivered
    // when the call returns.
    engine.Frame();
}

// Runs frames until no network request is in flight and no task waits on something external, or
// until maxSeconds have been played. Running out of time is not an error; the caller only gets the
// seconds played. An idle engine returns 0 without running a frame.
double Driver::Settle(Engine& engine, double maxSeconds) {
    double elapsed = 0;
    auto busy = [&] {
        return (engine.services.network && engine.services.network->InFlight()) || engine.Tasks().AnyWaitingExternal();
    };
    // The small margin absorbs rounding in the sum of frame times, which could otherwise fall just
    // short of the limit and cost an extra frame.
    while (busy() && elapsed + 1e-9 < maxSeconds) {
        engine.Frame();
        // Adds up engine time per frame, not time on the wall clock.
        elapsed += engine.FrameSeconds();
    }
    return elapsed;
}

// ---- the loop ----

Driver::Driver(Engine& engine_) : engine(engine_) { RegisterBuiltins(); }

// A name registered again replaces the earlier op. The constructor registers the built-in ones
// first, so a later call can override them.
void Driver::RegisterOp(const std::string& name, DriverOp op) { ops[name] = std::move(op); }

// Answers one request line. Parse failures, unknown ops and standard exceptions from an op all
// become a reply with ok false and an error text, so one bad request does not end the session.
std::string Driver::Handle(const std::string& line) {
    rapidjson::Document request;
    request.Parse(line.c_str(), line.size());
    DriverReply reply;
    rapidjson::Value id;
    std::string error;
    bool ok = false;
    if (request.HasParseError() || !request.IsObject()) {
        error = "request is not a JSON object";
    } else {
        // Copied before anything can fail, so error replies carry the id too. It stays null when
        // the request has none or cannot be parsed.
        if (request.HasMember("id")) id.CopyFrom(request["id"], reply.Alloc());
        try {
            if (!request.HasMember("op") || !request["op"].IsString()) throw DriverError("missing field 'op'");
            const std::string op = request["op"].GetString();
            auto it = ops.find(op);
            if (it == ops.end()) throw DriverError("unknown op '" + op + "'");
            DriverRequest req(request, engine);
            it->second(req, reply);
            // Reached only if the op returned normally. Fields set by an op that then threw are
            // dropped, because the error branch writes none of them.
            ok = true;
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    JsonWriter w;
    w.BeginObject().Key("id").Value(id).Field("ok", ok);
    if (ok) {
        // Number and Floats have rounded already; this catches doubles that an op placed through
        // Set or inside a nested value.
        TidyNumbers(reply.doc);
        for (auto& m : reply.doc.GetObject()) {
            const std::string_view key(m.name.GetString(), m.name.GetStringLength());
            // Both keys are already written, so an op's own field of that name is left out to keep
            // the keys unique.
            if (key == "id" || key == "ok") continue;
            w.Key(key).Value(m.value);
        }
    } else {
        w.Field("error", error);
    }
    w.EndObject();
    // One valid JSON line, even when a value holds bytes that are no UTF-8 (an answer's body).
    return CleanText::ValidUtf8(w.Text());
}

int Driver::Run(std::istream& in, std::ostream& out) {
    // Tells the other side that requests can be sent. The flush matters because a piped stream is
    // usually buffered and the reader would wait for it.
    out << "{\"event\":\"ready\"}\n" << std::flush;
    std::string line;
    // quit is tested before reading, so the quit request still gets its answer and no further line
    // is taken from the input. End of input ends the loop as well.
    while (!quit && std::getline(in, line)) {
        // getline removes only the newline, so input with Windows line ends keeps a carriage
        // return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines get no answer, so a client that counts replies must not count them.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        out << Handle(line) << '\n' << std::flush;
    }
    return 0;
}

// ---- built-in ops ----

namespace {

// Fills the reply for the get op. Fields that depend on a component appear only when the object
// has it, so a missing key means that the component is absent and not that its value is empty.
void Describe(GameObject& o, DriverReply& r) {
    r.String("name", o.name);
    r.String("tag", o.tag);
    r.Bool("active", o.ActiveSelf());
    r.Bool("visible", o.ActiveInHierarchy());
    // The handler found may belong to another object, so the flag is given only when it sits on
    // this one.
    if (auto* h = EventSystem::HandlerFor(&o); h && h->gameObject == &o) r.Bool("interactable", h->IsInteractable());
    if (EventSystem* es = EventSystem::Current()) r.Bool("focused", es->currentSelectedGameObject == &o);
    // An input field comes first so that text is what was typed. Next comes the object's own
    // label, and only then a label further down.
    if (auto* input = o.GetComponent<InputField>()) {
        r.String("text", input->Text());
        r.Int("caret", static_cast<int64_t>(input->CaretPosition()));
        r.Floats("selection", {static_cast<float>(input->SelectionStart()), static_cast<float>(input->SelectionEnd())});
    } else if (auto* label = o.GetComponent<Label>()) {
        r.String("text", label->text);
    } else if (auto* inner = o.GetComponentInChildren<Label>(true)) {
        r.String("text", inner->text);  // a button's caption
    }
    if (auto* t = o.GetComponent<Toggle>()) r.Bool("isOn", t->IsOn());
    r.Floats("anchored", {o.rect.anchoredPosition.x, o.rect.anchoredPosition.y});
    r.Floats("scale", {o.localScale.x, o.localScale.y, o.localScale.z});
    r.Floats("localPosition", {o.localPosition.x, o.localPosition.y, o.localPosition.z});
    const Vec3 w = o.WorldPosition();
    r.Floats("worldPosition", {w.x, w.y, w.z});
    const Rect sr = o.rect.ScreenRect();
    // Given as the lower corner and the size, not as two corners.
    r.Floats("rect", {sr.min.x, sr.min.y, sr.Width(), sr.Height()});
    auto color = [&](Color c) { r.Floats("color", {c.r, c.g, c.b, c.a}); };
    // Only one colour is reported: the image's, else the raw image's, else the label's.
    if (auto* img = o.GetComponent<Image>()) {
        r.String("sprite", img->sprite);
        color(img->color);
    } else if (auto* raw = o.GetComponent<RawImage>()) {
        r.String("sprite", raw->source);
        color(raw->color);
    } else if (auto* label = o.GetComponent<Label>()) {
        color(label->color);
    }
    // Looked up apart from the colour chain, so font and size are given even when an image
    // supplied the colour.
    if (auto* label = o.GetComponent<Label>()) {
        r.String("font", label->font);
        r.Number("fontSize", label->fontSize);
    }
    if (auto* anim = o.GetComponent<Animator>()) {
        // Built by hand because the reply's helpers add only top-level fields. All its parts use
        // the reply's allocator, as Set requires.
        rapidjson::Value a(rapidjson::kObjectType);
        a.AddMember("state", r.Text(anim->State()), r.Alloc());
        rapidjson::Value triggers(rapidjson::kArrayType);
        for (auto& t : anim->firedTriggers) triggers.PushBack(r.Text(t), r.Alloc());
        a.AddMember("triggers", triggers, r.Alloc());
        r.Set("animator", std::move(a));
    }
    if (auto* p = o.GetComponent<ParticleSystem>()) r.Bool("particles", p->IsPlaying());
    if (auto* s = o.GetComponent<ScrollView>())
        r.Floats("scroll", {s->NormalizedPosition().x, s->NormalizedPosition().y});
    std::vector<std::string> children;
    // Names can repeat. Two entries "Row" are told apart in a target as "Row[0]" and "Row[1]".
    for (size_t i = 0; i < o.ChildCount(); ++i) children.push_back(o.GetChild(i)->name);
    r.Strings("children", children);
}

// Names must match exactly, in lower case. "shift+tab" does not arrive here as such, because the
// key op cuts it down to "tab" first.
Key ParseKey(const std::string& k) {
    if (k == "escape") return Key::Escape;
    if (k == "space") return Key::Space;
    if (k == "tab") return Key::Tab;
    if (k == "return") return Key::Return;
    if (k == "shift") return Key::Shift;
    if (k == "up") return Key::Up;
    if (k == "down") return Key::Down;
    if (k == "pageup") return Key::PageUp;
    if (k == "pagedown") return Key::PageDown;
    if (k == "home") return Key::Home;
    if (k == "end") return Key::End;
    throw DriverError("unknown key '" + k + "' (escape, space, tab, shift+tab, return, shift, up or down)");
}

void CheckShown(GameObject& o, const std::string& target) {
    // Tests only whether the object is active, not where it lies or what covers it. Type, toggle
    // and scroll can therefore act on a row that is scrolled out of view, which click would
    // refuse.
    if (!o.ActiveInHierarchy()) throw DriverError(target + " is not shown (inactive)");
}

}  // namespace

// The ops capture this driver by pointer and are stored in its own map, so a copy of the driver
// would still run them against the first one.
void Driver::RegisterBuiltins() {
    // Shared by step and advance, which capture it by value because this local is gone when they
    // run. It is called after the frames, so it reports the new time.
    auto timeFields = [this](DriverReply& r) {
        r.Int("frame", Time::frameCount);
        r.Number("time", Time::time);
    };
    RegisterOp("step", [this, timeFields](DriverRequest& q, DriverReply& r) {
        const int64_t frames = q.Has("frames") ? q.Int("frames") : 1;
        // Zero is allowed and only reads the clock. The upper limit also keeps the cast to int
        // within range.
        if (frames < 0 || frames > 10'000'000) throw DriverError("frames must be between 0 and 10000000");
        engine.Step(static_cast<int>(frames));
        timeFields(r);
    });
    RegisterOp("advance", [this, timeFields](DriverRequest& q, DriverReply& r) {
        const double s = q.Number("seconds");
        // Written as a negation so that NaN, for which every comparison is false, is refused too.
        if (!(s >= 0) || s > 1e6) throw DriverError("seconds must be between 0 and 1000000");
        engine.Advance(s);
        timeFields(r);
    });
    RegisterOp("settle", [this](DriverRequest& q, DriverReply& r) {
        const double s = q.Has("max_seconds") ? q.Number("max_seconds") : 10.0;
        if (!(s >= 0) || s > 1e6) throw DriverError("max_seconds must be between 0 and 1000000");
        // A result that reaches max_seconds suggests that something was still pending; less than
        // that means the engine became idle.
        r.Number("seconds", Settle(engine, s));
    });
    RegisterOp("click", [this](DriverRequest& q, DriverReply&) {
        const std::string target = q.String("target");
        Click(engine, Resolve(engine, target), target);
    });
    RegisterOp("type", [this](DriverRequest& q, DriverReply& r) {
        const std::string target = q.String("target");
        GameObject& o = Resolve(engine, target);
        auto* input = o.GetComponent<InputField>();
        if (!input) throw DriverError(target + " is not a text input");
        const std::string text = q.String("text");
        // All checks come before the selection changes, so a refused request leaves focus and text
        // as they were.
        CheckShown(o, target);
        if (!input->IsInteractable()) throw DriverError(target + " is not interactable");
        engine.Events().SetSelectedGameObject(&o);
        // Sets the whole text at once in place of sending single keys. EndEdit then closes the
        // edit, as when the user leaves the field.
        input->SetText(text);
        input->EndEdit();
        // Read back from the field, so the reply shows what it holds now and not merely what was
        // sent.
        r.String("text", input->Text());
    });
    RegisterOp("toggle", [this](DriverRequest& q, DriverReply& r) {
        const std::string target = q.String("target");
        GameObject& o = Resolve(engine, target);
        auto* t = o.GetComponent<Toggle>();
        if (!t) throw DriverError(target + " is not a toggle");
        const bool on = q.Bool("on");
        CheckShown(o, target);
        if (!t->IsInteractable()) throw DriverError(target + " is not interactable");
        // A tap cannot switch off the one toggle of a group that must keep one on.
        if (on != t->IsOn() && !(t->IsOn() && t->group && !t->group->allowSwitchOff)) t->SetIsOn(on);
        // A switch-off refused by the group is not an error, so the caller must read isOn to learn
        // the outcome.
        r.Bool("isOn", t->IsOn());
    });
    RegisterOp("key", [](DriverRequest& q, DriverReply&) {
        std::string name = q.String("key");
        // "shift+tab" is Tab pressed while Shift is held, in one frame.
        const bool shifted = name == "shift+tab";
        if (shifted) name = "tab";
        // Resolved before the action is looked at, so an unknown key queues nothing. This op runs
        // no frame itself; the caller has to step for the input to take effect.
        const Key key = ParseKey(name);
        const std::string action = q.Has("action") ? q.String("action") : "press";
        if (shifted && action != "press") throw DriverError("shift+tab is a press only");
        if (action == "press") {
            // Shift goes down first and comes up last, so it encloses the whole Tab press.
            if (shifted) Input::QueueKeyDown(Key::Shift);
            Input::QueueKeyDown(key);
            Input::QueueKeyUp(key);
            if (shifted) Input::QueueKeyUp(Key::Shift);
        } else if (action == "hold") {
            // No key-up is queued, so the key stays down until a request with action release.
            Input::QueueKeyDown(key);
        } else if (action == "release") {
            Input::QueueKeyUp(key);
        } else {
            throw DriverError("unknown action '" + action + "' (press, hold or release)");
        }
    });
    RegisterOp("swipe", [this](DriverRequest& q, DriverReply&) {
        const auto [fx, fy] = q.Pair("from");
        const auto [tx, ty] = q.Pair("to");
        Input::QueuePointerDown({fx, fy});
        // The press gets a frame of its own, so it is handled at the start point before the
        // pointer moves. The move and the release share the second frame.
        engine.Frame();
        Input::QueuePointerMove({tx, ty});
        Input::QueuePointerUp({tx, ty});
        engine.Frame();
    });
    RegisterOp("scroll", [this](DriverRequest& q, DriverReply& r) {
        const std::string target = q.String("target");
        GameObject& o = Resolve(engine, target);
        auto* s = o.GetComponent<ScrollView>();
        if (!s) throw DriverError(target + " is not a scroll view");
        const auto [x, y] = q.Pair("to");
        CheckShown(o, target);
        s->SetNormalizedPosition({x, y});
        // Read back after setting, so the reply holds the position the view took.
        r.Floats("scroll", {s->NormalizedPosition().x, s->NormalizedPosition().y});
    });
    RegisterOp("get", [this](DriverRequest& q, DriverReply& r) {
        GameObject& o = q.Target();
        Describe(o, r);
        const Rect sr = o.rect.ScreenRect();
        // A pageRect callback, if one is set, maps the rectangle to the page. Otherwise y is
        // flipped on a height of 1920: a rectangle from y 100 to 300 gets a top of 1620.
        const auto page = pageRect ? pageRect(sr.min.x, sr.min.y, sr.Width(), sr.Height())
                                   : std::array<float, 4>{sr.min.x, 1920.0f - sr.max.y, sr.Width(), sr.Height()};
        r.Floats("pageRect", {page[0], page[1], page[2], page[3]});
    });
    // What a finger at a point would press: the object hit, or null.
    RegisterOp("hit", [this](DriverRequest& q, DriverReply& r) {
        const auto [x, y] = q.Pair("at");
        GameObject* hit = engine.Events().HitTest(engine.MainScreen(), {x, y});
        if (hit) {
            // The leading slash gives it the form of a path target for Resolve.
            r.String("path", "/" + hit->Path());
        } else {
            r.Null("path");
        }
    });
    RegisterOp("logs", [this](DriverRequest& q, DriverReply& r) {
        const int64_t since = q.Has("since") ? q.Int("since") : 0;
        uint64_t next = 0;
        // A negative since is raised to 0 first, because the cast would turn it into a huge
        // unsigned number.
        r.Strings("lines", engine.services.log->Since(static_cast<uint64_t>(std::max<int64_t>(0, since)), next));
        r.Int("next", static_cast<int64_t>(next));
    });
    RegisterOp("sounds", [this](DriverRequest& q, DriverReply& r) {
        HeadlessAudio* rec = engine.Recorder();
        if (!rec) throw DriverError("sounds are not recorded with this audio backend");
        const int64_t since = std::max<int64_t>(0, q.Has("since") ? q.Int("since") : 0);
        const auto& all = rec->Sounds();
        std::vector<std::string> out;
        // With five sounds and since 3 this returns entries 3 and 4, and next is 5. A since beyond
        // the end gives an empty list. Passing next back as since fetches only what was added in
        // between.
        for (size_t i = static_cast<size_t>(since); i < all.size(); ++i) out.push_back(all[i]);
        r.Strings("sounds", out);
        r.Int("next", static_cast<int64_t>(all.size()));
    });
    RegisterOp("music", [this](DriverRequest&, DriverReply& r) {
        HeadlessAudio* rec = engine.Recorder();
        if (!rec) throw DriverError("music is not recorded with this audio backend");
        const auto m = rec->Music();
        r.Bool("playing", m.playing);
        r.Bool("paused", m.paused);
        r.Bool("muted", m.muted);
    });
    RegisterOp("urls", [this](DriverRequest&, DriverReply& r) { r.Strings("urls", engine.OpenedUrls()); });
    // Whether the device has a browser; setting it false plays a machine without one.
    RegisterOp("browser", [this](DriverRequest& q, DriverReply& r) {
        Device* device = engine.services.device;
        if (device == nullptr) throw DriverError("this run has no device service");
        // Without the field the op only reports the current state.
        if (q.Has("available")) device->SetBrowserAvailable(q.Bool("available"));
        r.Bool("available", device->BrowserAvailable());
    });
    RegisterOp("screen", [this](DriverRequest&, DriverReply& r) {
        r.Int("reloads", engine.MainScreen().reloads);
        // This is the engine's own quit request. The quit op below sets the driver's flag and does
        // not touch it.
        r.Bool("quit", engine.QuitRequested());
    });
    RegisterOp("ops", [this](DriverRequest&, DriverReply& r) {
        std::vector<std::string> names;
        // Read when the op runs, so ops registered after construction are listed too.
        for (auto& [k, v] : ops) names.push_back(k);
        r.Strings("ops", names);
    });
    // Only sets the flag; Run still writes this reply and stops before the next line.
    RegisterOp("quit", [this](DriverRequest&, DriverReply&) { quit = true; });
}

}  // namespace engine
