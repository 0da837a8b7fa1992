// A stand-in for the desktop portal's file chooser on a private session bus, for the picker's
// tests. Each OpenFile reads what to answer from the file named by its one argument: "pick PATH",
// "cancel" or "fail"; the title it was asked with goes to that file's name + ".title".
#include <gio/gio.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Set once in main, before the bus is reached, and opened again on each call, so a test can change
// the answer while this program runs.
std::string gModeFile;

// GDBus checks incoming calls against this description, so OnCall can unpack the three arguments
// without testing their types.
const char* const kIntrospection =
    "<node><interface name='org.freedesktop.portal.FileChooser'>"
    "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";

void OnCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (g_strcmp0(method, "OpenFile") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    const gchar* parent = nullptr;
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    // The "&s" strings are borrowed from parameters and must not be freed; "@a{sv}" gives a
    // reference of our own, released on both ways out.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    // Written before the mode is looked at, so the title is recorded for a failing call too.
    std::ofstream(gModeFile + ".title") << title;
    std::ifstream in(gModeFile);
    std::string mode, path;
    in >> mode;
    // Takes the rest of the line, so a path with spaces stays whole: "pick /a/cat 1.jpg" gives
    // "/a/cat 1.jpg". After "cancel" or "fail" the path stays empty.
    std::getline(in >> std::ws, path);
    if (mode == "fail") {
        g_variant_unref(options);
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                   "no file chooser here");
        return;
    }
    const gchar* token = "t";
    // Without the option the token remains "t". The string found is borrowed from options, which
    // therefore lives until the end.
    g_variant_lookup(options, "handle_token", "&s", &token);
    // The request's path is the caller's unique name (":1.5" as "1_5") and its token.
    std::string caller = sender + 1;
    for (char& c : caller)
        if (c == '.') c = '_';
    const std::string request = "/org/freedesktop/portal/desktop/request/" + caller + "/" + token;
    // The reply with the request's path is sent ahead of the signal, so the caller knows the path
    // when the response arrives. This call also uses up the invocation.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // In the portal's protocol 1 means the user cancelled and 0 success, so a mode other than
    // "pick" or "fail" counts as cancelled.
    guint32 response = 1;
    if (mode == "pick") {
        response = 0;
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        const gchar* uris[] = {uri, nullptr};
        // The variant copies the strings, so the URI can be freed right after.
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
        g_free(uri);
    }
    // Sent to the caller alone. Building the "a{sv}" value also finishes the builder and frees
    // what it held.
    g_dbus_connection_emit_signal(connection, sender, request.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", response, &results), nullptr);
    g_variant_unref(options);
}

GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer) {
    // The interface declares a single property, version, so the name needs no check.
    return g_variant_new_uint32(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    gModeFile = argv[1];
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) return 1;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    const GDBusInterfaceVTable vtable{OnCall, OnProperty, nullptr, {}};
    // The object is registered before the name is requested; whoever sees the name can already
    // call it.
    g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0], &vtable, nullptr,
                                      nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                 nullptr, nullptr);
    g_main_loop_run(loop);
    return 0;
}
