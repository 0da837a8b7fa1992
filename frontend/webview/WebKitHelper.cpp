// The browser of the game's web views, in a process of its own: one window with a WebKitGTK view,
// driven by one JSON object a line on standard input, answering the same way on standard output.
#include "frontend/webview/WebKitHelper.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace frontend {

namespace {

// Tested as a prefix in OnDecidePolicy; the address is passed on whole, with this part still in
// front.
constexpr const char* kMessageScheme = "vandrel:";

// The state shared by the signal handlers, timers and command handling. It lives on the stack of
// RunWebKitHelper and is passed around by address, so nothing may use it after that function
// returns. A fadeTimer of 0 means no fade is running.
struct Helper {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    WebKitUserStyleSheet* noScrollBars = nullptr;
    bool externalLinks = false;
    double opacity = 1;
    double fadeStep = 1;
    guint fadeTimer = 0;
    std::string lastUri;
    GMainLoop* loop = nullptr;
};

void Emit(const rapidjson::Document& event) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    event.Accept(writer);
    std::fputs(out.GetString(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is buffered in blocks, so without the flush the game would not see the
    // event until much later.
    std::fflush(stdout);
}

// Builds an event whose fields are all strings, copied into the document. An event with a number,
// like "finished", has to be built by hand.
void Emit(const char* kind, std::initializer_list<std::pair<const char*, std::string>> fields) {
    rapidjson::Document event(rapidjson::kObjectType);
    auto& a = event.GetAllocator();
    event.AddMember("event", rapidjson::Value(kind, a), a);
    for (const auto& [key, value] : fields)
        event.AddMember(rapidjson::Value(key, a),
                        rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), a), a);
    Emit(event);
}

void EmitUri(Helper& h) {
    const char* uri = webkit_web_view_get_uri(h.view);
    const std::string now = uri != nullptr ? uri : "";
    // Both the load and the address signals lead here, so one change of address is reported once.
    if (now == h.lastUri) return;
    h.lastUri = now;
    Emit("url", {{"url", now}});
}

gboolean FadeIn(gpointer data) {
    auto& h = *static_cast<Helper*>(data);
    // Show sets the step to 0.016 / seconds for a tick every 16 ms. A fade of 0.5 s steps by 0.032
    // and reaches 1 on the 32nd tick, where min cuts off the excess.
    h.opacity = std::min(1.0, h.opacity + h.fadeStep);
    gtk_widget_set_opacity(h.window, h.opacity);
    if (h.opacity < 1) return G_SOURCE_CONTINUE;
    // The source ends with this return, so its id must be forgotten, or the next "show" would try
    // to remove a timer that no longer exists.
    h.fadeTimer = 0;
    return G_SOURCE_REMOVE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& h = *static_cast<Helper*>(data);
    // Comes first so that lastUri is current for the test below and the game hears the new address
    // before "finished".
    EmitUri(h);
    if (event != WEBKIT_LOAD_FINISHED) return;
    int status = 0;
    if (WebKitWebResource* main = webkit_web_view_get_main_resource(h.view)) {
        if (WebKitURIResponse* response = webkit_web_resource_get_response(main))
            status = static_cast<int>(webkit_uri_response_get_status_code(response));
    }
    // Local files and HTML texts have no HTTP status: a page that loaded counts as 200.
    const std::string& uri = h.lastUri;
    if (status == 0 && (uri.rfind("file:", 0) == 0 || uri.rfind("about:", 0) == 0 || uri.rfind("data:", 0) == 0))
        status = 200;
    rapidjson::Document finished(rapidjson::kObjectType);
    auto& a = finished.GetAllocator();
    finished.AddMember("event", "finished", a);
    finished.AddMember("status", status, a);
    finished.AddMember("url", rapidjson::Value(uri.c_str(), a), a);
    Emit(finished);
}

void OnUriChanged(GObject*, GParamSpec*, gpointer data) { EmitUri(*static_cast<Helper*>(data)); }

// Addresses in our message scheme are messages for the game, never pages; new windows open in
// the desktop's browser when the game asked for that.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto& h = *static_cast<Helper*>(data);
    // Only these two kinds carry a navigation action, which the cast below relies on. Returning
    // FALSE leaves the decision to WebKit; TRUE means it was settled here.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri != nullptr ? uri : "";
    if (address.rfind(kMessageScheme, 0) == 0) {
        Emit("message", {{"text", address}});
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // A second browser window is not opened: the address goes to the desktop's browser if that is
    // on and it is http or https, and otherwise replaces the page in this view.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        if (h.externalLinks && (address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0))
            g_app_info_launch_default_for_uri(address.c_str(), nullptr, nullptr);
        else
            webkit_web_view_load_uri(h.view, address.c_str());
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // A page's script posts these through the "vandrel" message handler. Strings reach the game as
    // the same "message" event as addresses in the message scheme; other values are dropped.
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    Emit("message", {{"text", text}});
    g_free(text);
}

// Allocated by the "script" command and deleted in OnScriptDone, it carries the id that lets the
// game match the reply to its callback.
struct ScriptCall {
    Helper* helper;
    std::string id;
};

void OnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<ScriptCall*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::string code = "0", text;
    if (value == nullptr) {
        code = "1";
        text = error != nullptr ? error->message : "the script failed";
        if (error != nullptr) g_error_free(error);
    } else {
        // A script that yields undefined or null succeeded without a result: code "0" with empty
        // data. Code "1" puts the error text in data instead.
        if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
            char* s = jsc_value_to_string(value);
            text = s;
            g_free(s);
        }
        g_object_unref(value);
    }
    Emit("script", {{"id", call->id}, {"code", code}, {"data", text}});
    delete call;
}

// The pointer belongs to the parsed command and is good only while that document lives, so
// whatever must last longer, such as a script id, is copied.
const char* Str(const rapidjson::Value& v, const char* key) {
    return v.HasMember(key) && v[key].IsString() ? v[key].GetString() : "";
}
double Num(const rapidjson::Value& v, const char* key, double otherwise = 0) {
    return v.HasMember(key) && v[key].IsNumber() ? v[key].GetDouble() : otherwise;
}
bool Flag(const rapidjson::Value& v, const char* key) {
    return v.HasMember(key) && v[key].IsBool() && v[key].GetBool();
}

void Handle(Helper& h, const rapidjson::Document& c) {
    const std::string op = Str(c, "op");
    if (op == "frame") {
        // GTK accepts only sizes above zero, so a missing, zero or negative size becomes 1.
        const int w = std::max(1, static_cast<int>(Num(c, "w", 1))),
                  hgt = std::max(1, static_cast<int>(Num(c, "h", 1)));
        gtk_window_move(GTK_WINDOW(h.window), static_cast<int>(Num(c, "x")), static_cast<int>(Num(c, "y")));
        gtk_window_resize(GTK_WINDOW(h.window), w, hgt);
    } else if (op == "load") {
        webkit_web_view_load_uri(h.view, Str(c, "url"));
    } else if (op == "html") {
        const char* base = Str(c, "base");
        // An empty base is passed as null, which makes WebKit use about:blank; OnLoadChanged then
        // reports such a page as 200.
        webkit_web_view_load_html(h.view, Str(c, "html"), *base != '\0' ? base : nullptr);
    } else if (op == "scrollbars") {
        // Bars are hidden only when both directions are off; with either one on, both stay
        // available. Sheets are removed first so that repeated commands do not pile them up.
        const bool hide = !Flag(c, "h") && !Flag(c, "v");
        webkit_user_content_manager_remove_all_style_sheets(h.content);
        if (hide) webkit_user_content_manager_add_style_sheet(h.content, h.noScrollBars);
    } else if (op == "external_links") {
        h.externalLinks = Flag(c, "on");
    } else if (op == "show") {
        const double seconds = Num(c, "fade");
        // A fade still under way is stopped first, or two timers would raise the same opacity and
        // the new fade would run too fast.
        if (h.fadeTimer != 0) g_source_remove(h.fadeTimer);
        h.fadeTimer = 0;
        gtk_widget_show_all(h.window);
        gtk_window_present(GTK_WINDOW(h.window));
        if (seconds > 0) {
            h.opacity = 0;
            h.fadeStep = 0.016 / seconds;
            gtk_widget_set_opacity(h.window, 0);
            h.fadeTimer = g_timeout_add(16, FadeIn, &h);
        } else {
            gtk_widget_set_opacity(h.window, 1);
        }
    } else if (op == "hide") {
        gtk_widget_hide(h.window);
    } else if (op == "background") {
        const auto& rgba = c["rgba"];
        if (rgba.IsArray() && rgba.Size() == 4) {
            GdkRGBA colour{rgba[0].GetDouble(), rgba[1].GetDouble(), rgba[2].GetDouble(), rgba[3].GetDouble()};
            webkit_web_view_set_background_color(h.view, &colour);
        }
    } else if (op == "reload") {
        webkit_web_view_reload(h.view);
    } else if (op == "stop") {
        webkit_web_view_stop_loading(h.view);
    } else if (op == "clear_cache") {
        WebKitWebsiteDataManager* data =
            webkit_web_context_get_website_data_manager(webkit_web_view_get_context(h.view));
        // Clears the memory and disk caches only, so cookies stay and a signed-in page remains
        // signed in. The time span of 0 means entries of any age.
        webkit_website_data_manager_clear(
            data,
            static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE), 0,
            nullptr, nullptr, nullptr);
    } else if (op == "script") {
        auto* call = new ScriptCall{&h, Str(c, "id")};
        // The length of -1 tells WebKit that the script ends at its null byte. The call returns at
        // once and the reply is sent from OnScriptDone.
        webkit_web_view_evaluate_javascript(h.view, Str(c, "js"), -1, nullptr, nullptr, nullptr, OnScriptDone, call);
    } else if (op == "quit") {
        g_main_loop_quit(h.loop);
    }
}

gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
    auto& h = *static_cast<Helper*>(data);
    if ((condition & G_IO_IN) != 0) {
        // One wake-up may bring several commands, so lines are read until the channel has no
        // complete one left. The line keeps its newline, which the parser accepts as trailing
        // space.
        for (;;) {
            gchar* line = nullptr;
            gsize length = 0;
            const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
            if (status == G_IO_STATUS_NORMAL && line != nullptr) {
                rapidjson::Document command;
                command.Parse(line, length);
                if (!command.HasParseError() && command.IsObject())
                    Handle(h, command);
                else
                    Emit("error", {{"text", "not a JSON object"}});
                g_free(line);
                continue;
            }
            g_free(line);
            if (status == G_IO_STATUS_EOF) {
                g_main_loop_quit(h.loop);
                return G_SOURCE_REMOVE;
            }
            break;
        }
    }
    // The game went away: so does its browser.
    if ((condition & (G_IO_HUP | G_IO_ERR)) != 0 && (condition & G_IO_IN) == 0) {
        g_main_loop_quit(h.loop);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

int RunWebKitHelper() {
    // No GPU under a virtual display, and a plain X11 window that can be placed over the game's.
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    g_setenv("GDK_BACKEND", "x11", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) {
        // The game compares this exact text and gives up on the view when it matches, so change
        // both together.
        Emit("error", {{"text", "no display"}});
        return 3;
    }
    Helper h;
    h.loop = g_main_loop_new(nullptr, FALSE);
    h.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(h.window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(h.window), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(h.window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(h.window), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_title(GTK_WINDOW(h.window), "vandrel-webview");

    h.content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(h.content, "vandrel");
    g_signal_connect(h.content, "script-message-received::vandrel", G_CALLBACK(OnScriptMessage), &h);
    h.noScrollBars = webkit_user_style_sheet_new("::-webkit-scrollbar{display:none}html,body{scrollbar-width:none}",
                                                 WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
                                                 nullptr, nullptr);
    // Nothing the pages store outlives the view: a payment page's cookies go with it.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    h.view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", h.content, nullptr));
    g_object_unref(context);
    g_signal_connect(h.view, "load-changed", G_CALLBACK(OnLoadChanged), &h);
    g_signal_connect(h.view, "notify::uri", G_CALLBACK(OnUriChanged), &h);
    g_signal_connect(h.view, "decide-policy", G_CALLBACK(OnDecidePolicy), &h);
    gtk_container_add(GTK_CONTAINER(h.window), GTK_WIDGET(h.view));
    // Only the view is shown here. The window itself stays hidden until "show", by which time a
    // frame can have placed it.
    gtk_widget_show(GTK_WIDGET(h.view));

    GIOChannel* input = g_io_channel_unix_new(0);
    // No encoding means the bytes pass through unconverted, leaving the JSON parser to read the
    // UTF-8.
    g_io_channel_set_encoding(input, nullptr, nullptr);
    // Makes the read loop in OnInput end when the pipe is empty instead of blocking, which would
    // freeze the page as well.
    g_io_channel_set_flags(input, G_IO_FLAG_NONBLOCK, nullptr);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, &h);
    Emit("ready", {});
    // Runs until "quit" or the end of the input. Both only stop the loop, so the window and the
    // rest are released below, in one place.
    g_main_loop_run(h.loop);
    g_io_channel_unref(input);
    webkit_user_style_sheet_unref(h.noScrollBars);
    gtk_widget_destroy(h.window);
    g_main_loop_unref(h.loop);
    return 0;
}

}  // namespace frontend
