// The driver's line reader: any line gets one answer, a single line of valid JSON with "ok",
// and never a crash, on a small screen with a button, a field, a toggle and a scroll view.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/driver/Driver.h"
#include "engine/services/CleanText.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

using namespace engine;

// A minimal controller whose pointers are filled by Bind through the field table. Start uses the
// button without a null test, so binding has to happen before it runs.
struct Shell : Behaviour {
    Button* requestOtpButton = nullptr;
    InputField* mobileNoInputField = nullptr;
    Toggle* ageToggle = nullptr;
    std::vector<GameObject*> messages;
    void Start() override {
        // Leaves a trace in the log, so a click that gets through changes what the following
        // "logs" request returns.
        requestOtpButton->onClick += [this] { Services().log->Info("pressed"); };
    }
};

const FieldTable<Shell>& Fields() {
    // Built once and kept for the whole process, so the table outlives the engines that are made
    // anew for the inputs.
    static const FieldTable<Shell> table = FieldTable<Shell>()
                                               .Field("requestOtpButton", &Shell::requestOtpButton)
                                               .Field("mobileNoInputField", &Shell::mobileNoInputField)
                                               .Field("ageToggle", &Shell::ageToggle)
                                               .List("messages", &Shell::messages, "popup/messages");
    return table;
}

void Build(Screen& s, Services&) {
    GameObject& root = s.Root();
    GameObject* button = root.CreateChild("requestOtpButton");
    button->rect.Place({0.5f, 0.5f}, {0, 0}, {300, 100});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    GameObject* field = root.CreateChild("mobileNoInputField");
    field->rect.Place({0.5f, 0.5f}, {0, 300}, {600, 100});
    field->AddComponent<Image>();
    // The limit gives "type" requests with longer text a boundary to run into.
    field->AddComponent<InputField>()->characterLimit = 10;
    field->CreateChild("Text")->AddComponent<Label>();
    auto* group = root.AddComponent<ToggleGroup>();
    GameObject* age = root.CreateChild("ageToggle");
    age->rect.Place({0.5f, 0}, {0, 100}, {80, 80});
    // Being in a group lets "toggle" requests reach the rule about groups that must keep one
    // toggle on.
    age->AddComponent<Toggle>()->group = group;
    GameObject* messages = root.CreateChild("popup")->CreateChild("messages");
    // Two entries make "UIManager.messages" a real list: it needs an index, 0 and 1 are valid, and
    // 2 is out of range.
    for (const char* m : {"noInternet", "wrongOtp"}) messages->CreateChild(m)->AddComponent<Label>()->text = m;
    GameObject* list = root.CreateChild("list");
    list->rect.Place({0.5f, 1}, {0, -100}, {800, 150});
    list->AddComponent<ScrollView>()->content = list->CreateChild("content");
    auto* shell = root.AddComponent<Shell>();
    // Comes after the children are created, since the fields are bound to objects under this root.
    Fields().Bind(*shell, root, "UIManager");
    s.Fields().Register("UIManager", *shell, Fields());
}

// Long runs of frames are valid requests, only slow: the fuzzer looks for faults, not patience.
bool Quick(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str(), line.size());
    // Broken input counts as quick: the driver's error answer is part of what is tested.
    if (d.HasParseError() || !d.IsObject()) return true;
    for (const char* key : {"frames", "seconds", "max_seconds"}) {
        // The key's first letter picks the limit: 120 for "frames", 2 for the two in seconds. So
        // {"frames":500} is skipped although the step op would take it, while negative numbers and
        // wrong types go through to be refused by the driver.
        if (d.HasMember(key) && d[key].IsNumber() && d[key].GetDouble() > (key[0] == 'f' ? 120.0 : 2.0)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes go to Handle whole, so a line may contain newlines or NULs that Run's getline
    // would have split or passed on.
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (!Quick(line)) return 0;
    static Log log;
    log.SetEcho(false);
    // The log is shared by all inputs, so it is emptied to keep one input's lines out of the next
    // one's answer.
    log.Clear();
    Services services;
    services.log = &log;
    // A fresh engine and driver for each input keep a failure reproducible from that input alone.
    Engine game(services, Build);
    Driver driver(game);
    // The line as a person's script would send it, then the log through the driver.
    for (const std::string& request : {line, std::string(R"({"op":"logs","since":0})")}) {
        const std::string reply = driver.Handle(request);
        // The answer must be one line and already valid UTF-8, meaning that cleaning it again
        // changes nothing. Aborting is how the fuzzer learns of a failure.
        if (reply.find('\n') != std::string::npos || CleanText::ValidUtf8(reply) != reply) std::abort();
        rapidjson::Document d;
        d.Parse(reply.c_str(), reply.size());
        // Either value of "ok" passes, since most random lines are rightly refused; only the shape
        // of the answer is tested.
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("ok") || !d["ok"].IsBool()) std::abort();
    }
    return 0;
}
