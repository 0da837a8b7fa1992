/*
 * Lets a driver script play the part of the web page: one request can act on the newest fake view,
 * and the reply then describes the live views. The actions run in a fixed order, whatever the
 * order of the keys in the request. The description is written last, so it shows the state after
 * those actions. Failures are thrown as DriverError.
 */
#include "engage/WebViewDriverOp.h"

#include "engage/WebViewPlatform.h"

namespace {

using engine::DriverError;

// Adds one object per live view, plus the count of views created so far, to the reply. The values
// are built with the reply's own allocator, because they become part of its document.
void Describe(engine::DriverReply& reply, const engine::FakeWebViewFactory& views) {
    rapidjson::Value list(rapidjson::kArrayType);
    for (const engine::FakeWebView* v : views.live) {
        rapidjson::Value o(rapidjson::kObjectType);
        auto& a = reply.Alloc();
        o.AddMember("url", reply.Text(v->Url()), a);
        o.AddMember("shown", v->Shown(), a);
        rapidjson::Value frame(rapidjson::kArrayType);
        for (float f : {v->Frame().x, v->Frame().y, v->Frame().width, v->Frame().height}) frame.PushBack(f, a);
        o.AddMember("frame", frame, a);
        o.AddMember("loads", v->calls.loads, a);
        o.AddMember("html_loads", v->calls.htmlLoads, a);
        o.AddMember("reloads", v->calls.reloads, a);
        o.AddMember("stops", v->calls.stops, a);
        o.AddMember("cache_clears", v->calls.cacheClears, a);
        // One flag stands for both directions: it is true if either scroll bar is on.
        o.AddMember("scroll_bars", v->calls.scrollH || v->calls.scrollV, a);
        o.AddMember("external_links", v->calls.external, a);
        o.AddMember("fade_seconds", v->calls.fadeSeconds, a);
        rapidjson::Value scripts(rapidjson::kArrayType);
        for (const auto& s : v->calls.scripts) scripts.PushBack(reply.Text(s), a);
        o.AddMember("scripts", scripts, a);
        list.PushBack(o, a);
    }
    reply.Set("views", std::move(list));
    reply.Int("created", views.created);
}

}  // namespace

void RegisterWebViewOp(engine::Driver& driver, engine::FakeWebViewFactory& views) {
    // The handler keeps a reference to the factory, so the factory must outlive the driver.
    driver.RegisterOp("webview", [&views](engine::DriverRequest& request, engine::DriverReply& reply) {
        // "fail_next" is not counted here: it concerns a view still to be made, so it works with
        // no view open.
        const bool acts =
            request.Has("navigate") || request.Has("finish") || request.Has("message") || request.Has("script_result");
        engine::FakeWebView* view = views.Newest();
        if (acts && view == nullptr) throw DriverError("no web view is open");
        // Parsed before the first action, so a malformed message is refused while the view is
        // still untouched.
        std::optional<engine::WebViewMessage> message;
        if (request.Has("message")) {
            message = engine::WebViewMessage::Parse(request.String("message"));
            if (!message) throw DriverError("message must look like scheme://path?key=value");
        }
        if (request.Has("navigate")) view->Navigate(request.String("navigate"));
        if (request.Has("script_result")) {
            const auto& r = request.Value("script_result");
            if (!r.IsObject() || !r.HasMember("code") || !r["code"].IsString())
                throw DriverError("script_result must be {\"code\":TEXT,\"data\":TEXT}");
            // Set before "finish" is handled, so that a script run by the page-finished handler
            // can get this answer. Missing or non-text data becomes an empty string.
            view->scriptResult = {r["code"].GetString(),
                                  r.HasMember("data") && r["data"].IsString() ? r["data"].GetString() : ""};
        }
        if (request.Has("finish")) view->FinishPage(static_cast<int>(request.Int("finish")));
        if (message) view->Post(*message);
        if (request.Has("fail_next")) views.failNext = request.String("fail_next");
        Describe(reply, views);
    });
}

// Uses the same fakes that WebViewPlatform::Factory() hands out when no factory is installed.
void RegisterWebViewOp(engine::Driver& driver) { RegisterWebViewOp(driver, WebViewPlatform::Fake()); }
