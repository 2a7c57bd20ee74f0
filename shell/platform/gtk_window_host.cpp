// Supports GTK 3.24 and WebKitGTK 4.1 (2.40 or newer, for replies to script messages).
// With the start-up frame beside it, the only file of the shell that touches GTK and WebKit.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/asset_protocol.hpp"
#include "shell/core/script_dialog.hpp"
#include "shell/core/window_host.hpp"
#include "shell/platform/gobject_ptr.hpp"
#include "shell/platform/startup_frame.hpp"

namespace qv::shell {
namespace {

using platform::GObjectPtr;

constexpr const char* kBridgeHandlerName = "qvBridge";
// The script world of the bridge's own half: page scripts of no frame can reach its handler.
constexpr const char* kBridgeWorldName = "qv-bridge";

struct GFreeDeleter {
  void operator()(gchar* text) const noexcept { g_free(text); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

// Replies to one script message; an unanswered message is rejected when the reply object goes
// away, so a page promise never hangs because a handler forgot it. The reply value is made in
// the JavaScript context the message came with, also when a worker's result answers it later:
// a context created and dropped for each reply corrupts the main thread's string table and
// brings the process down.
class ScriptMessageReply final : public BridgeReply {
 public:
  ScriptMessageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ScriptMessageReply() override {
    if (reply_ != nullptr) finish_with_error("Bridge call dropped without a reply");
  }
  ScriptMessageReply(const ScriptMessageReply&) = delete;
  ScriptMessageReply& operator=(const ScriptMessageReply&) = delete;
  ScriptMessageReply(ScriptMessageReply&&) = delete;
  ScriptMessageReply& operator=(ScriptMessageReply&&) = delete;

  void resolve_json(std::string json_text) override {
    if (reply_ == nullptr) return;
    // The reply crosses as a string and the page parses it: data, never script.
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), json_text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
    release();
  }

  void reject(std::string text) override { finish_with_error(text); }

 private:
  void finish_with_error(const std::string& text) {
    webkit_script_message_reply_return_error_message(reply_, text.c_str());
    release();
  }
  void release() {
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }

  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

// Without a session bus address in the environment, WebKit runs `dbus-launch --autolaunch` to
// find the bus once per process it starts, each a new program before the page can load. Finding
// it once and handing the address down leaves a single lookup.
void share_session_bus_address() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  const GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (address) g_setenv("DBUS_SESSION_BUS_ADDRESS", address.get(), FALSE);
}

// The web view draws in software: the page is painted in the web process and this process
// only copies the picture to the window. OpenGL is still set up here twice, by GDK probing GLX
// when it opens the display and by WebKit making an EGL display when its context is created,
// and each loads Mesa with its LLVM, some 25 MiB of this process's memory for the whole day
// for nothing. GDK is told to leave GL alone, and EGL finds no driver while the context is
// created; the web process, started later, sees the environment as it was and makes the EGL
// display it cannot run without.
constexpr WebKitHardwareAccelerationPolicy kAccelerationPolicy =
    WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
constexpr bool kDrawsInSoftware = kAccelerationPolicy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;

void leave_out_gdk_opengl() {
  if constexpr (kDrawsInSoftware) g_setenv("GDK_GL", "disable", FALSE);
}

// Sets an environment variable for its lifetime and then puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* was = g_getenv(name); was != nullptr) saved_ = was;
    g_setenv(name, value, TRUE);
  }
  ~ScopedEnvironment() {
    if (saved_) {
      g_setenv(name_, saved_->c_str(), TRUE);
    } else {
      g_unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ScopedEnvironment(ScopedEnvironment&&) = delete;
  ScopedEnvironment& operator=(ScopedEnvironment&&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data_manager) {
  // libglvnd's list of EGL drivers, pointed at none.
  std::optional<ScopedEnvironment> without_egl;
  if constexpr (kDrawsInSoftware)
    without_egl.emplace("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent");
  return GObjectPtr<WebKitWebContext>(
      webkit_web_context_new_with_website_data_manager(data_manager));
}

class GtkWindowHost final : public WindowHost {
 public:
  GtkWindowHost(WindowCallbacks callbacks, WindowHostOptions options)
      : callbacks_(std::move(callbacks)), options_(std::move(options)) {}

  ~GtkWindowHost() override {
    // The window's own handlers still see a live host while it is destroyed; handlers on the
    // objects we keep references to are disconnected afterwards.
    if (window_ != nullptr) gtk_widget_destroy(window_);
    for (const auto& [instance, handler] : owned_signal_handlers_)
      g_signal_handler_disconnect(instance, handler);
  }
  GtkWindowHost(const GtkWindowHost&) = delete;
  GtkWindowHost& operator=(const GtkWindowHost&) = delete;
  GtkWindowHost(GtkWindowHost&&) = delete;
  GtkWindowHost& operator=(GtkWindowHost&&) = delete;

  Status create(const WindowConfig& config) {
    show_window(config);
    if (window_ == nullptr) return fail("the window was closed while it was starting");
    // Only the web processes need the bus: looking for it waits until the window shows.
    share_session_bus_address();
    GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
        "base-data-directory", options_.data_directory.c_str(), "base-cache-directory",
        (options_.data_directory + "/cache").c_str(), nullptr));
    context_ = new_web_context(data_manager.get());

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
    const std::string scheme(kAssetScheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(),
                                           &GtkWindowHost::on_asset_request, this, nullptr);

    content_manager_ = GObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content_manager_.get(), kBridgeHandlerName, kBridgeWorldName);
    connect_owned(content_manager_.get(), "script-message-with-reply-received::qvBridge",
                  G_CALLBACK(&GtkWindowHost::on_script_message));

    // One document that stays open all day: no cache of other pages' resources, no page kept
    // for going back, none of a browser's media or 3D features.
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(),
                                                options_.developer_tools ? TRUE : FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_enable_page_cache(settings.get(), FALSE);
    webkit_settings_set_enable_webgl(settings.get(), FALSE);
    webkit_settings_set_enable_webaudio(settings.get(), FALSE);
    webkit_settings_set_enable_media(settings.get(), FALSE);
    // Flat forms and lists draw as fast in software; setting up the GPU path delays the first
    // paint and keeps its buffers and threads in the web process.
    webkit_settings_set_hardware_acceleration_policy(settings.get(), kAccelerationPolicy);

    const bool automated = options_.automation == Automation::On;
    if (automated) {
      webkit_web_context_set_automation_allowed(context_.get(), TRUE);
      connect_owned(context_.get(), "automation-started",
                    G_CALLBACK(&GtkWindowHost::on_automation_started));
    }
    // Floating reference: the window's container takes it over.
    web_view_ =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings",
                                settings.get(), "user-content-manager", content_manager_.get(),
                                "is-controlled-by-automation", automated ? TRUE : FALSE, nullptr));
    connect_widget(web_view_, "decide-policy", G_CALLBACK(&GtkWindowHost::on_decide_policy));
    connect_widget(web_view_, "close", G_CALLBACK(&GtkWindowHost::on_view_close));
    connect_widget(web_view_, "load-changed", G_CALLBACK(&GtkWindowHost::on_load_changed));
    connect_widget(web_view_, "web-process-terminated",
                   G_CALLBACK(&GtkWindowHost::on_web_process_terminated));
    connect_widget(web_view_, "script-dialog", G_CALLBACK(&GtkWindowHost::on_script_dialog));
    // Clear until the page paints its own opaque background over the start-up frame beneath.
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(web_view_), &clear);

    gtk_overlay_add_overlay(GTK_OVERLAY(gtk_bin_get_child(GTK_BIN(window_))), web_view_);
    gtk_widget_show(web_view_);
    gtk_widget_grab_focus(web_view_);
    return {};
  }

  void add_user_script(std::string source, ScriptFrames frames) override {
    const std::string app_pages = std::string(kAssetOrigin) + "/*";
    const std::array<const gchar*, 2> app_only{app_pages.c_str(), nullptr};
    const bool app_pages_only =
        frames == ScriptFrames::AppTopFrame || frames == ScriptFrames::AppTopFrameBridgeWorld;
    const WebKitUserContentInjectedFrames injected = frames == ScriptFrames::AllFrames
                                                         ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES
                                                         : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    const gchar* const* allow_list = app_pages_only ? app_only.data() : nullptr;
    WebKitUserScript* script =
        frames == ScriptFrames::AppTopFrameBridgeWorld
            ? webkit_user_script_new_for_world(source.c_str(), injected,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               kBridgeWorldName, allow_list, nullptr)
            : webkit_user_script_new(source.c_str(), injected,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list,
                                     nullptr);
    webkit_user_content_manager_add_script(content_manager_.get(), script);
    webkit_user_script_unref(script);
  }

  void load(std::string_view url) override {
    start_url_ = url;
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view_), start_url_.c_str());
  }

  void evaluate(std::string script) override {
    if (web_view_ == nullptr) return;
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view_), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  void destroy() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
  }

  [[nodiscard]] bool is_visible() const override {
    return window_ != nullptr && gtk_widget_get_visible(window_) == TRUE;
  }

  [[nodiscard]] std::optional<WindowGeometry> geometry() const override {
    if (window_ == nullptr) return std::nullopt;
    const int scale = gtk_widget_get_scale_factor(window_);
    WindowGeometry geometry;
    geometry.scale_factor = scale;
    gtk_window_get_size(GTK_WINDOW(window_), &geometry.inner_width, &geometry.inner_height);
    geometry.inner_width *= scale;
    geometry.inner_height *= scale;
    geometry.outer_width = geometry.inner_width;
    geometry.outer_height = geometry.inner_height;
    if (GdkWindow* surface = gtk_widget_get_window(window_); surface != nullptr) {
      GdkRectangle frame{};
      gdk_window_get_frame_extents(surface, &frame);
      geometry.outer_width = frame.width * scale;
      geometry.outer_height = frame.height * scale;
    }
    return geometry;
  }

  void post_to_main(std::function<void()> task) override {
    auto* heap_task = new std::function<void()>(
        std::move(task));  // NOLINT(cppcoreguidelines-owning-memory): owned by the idle source
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        heap_task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  Status run() override {
    if (window_ != nullptr) gtk_main();
    return {};
  }

 private:
  // For objects this host holds a reference to; they may outlive it.
  void connect_owned(gpointer instance, const char* signal, GCallback callback) {
    owned_signal_handlers_.emplace_back(instance,
                                        g_signal_connect(instance, signal, callback, this));
  }
  // For widgets, whose handlers go with them when the window is destroyed.
  void connect_widget(GtkWidget* widget, const char* signal, GCallback callback) {
    g_signal_connect(widget, signal, callback, this);
  }

  // The window comes first, with the start-up frame painted, before the web context and its
  // processes, which take a second or more to show the page.
  void show_window(const WindowConfig& config) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
    title_ = config.title;
    gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<gint>(config.width),
                                static_cast<gint>(config.height));
    gtk_window_set_resizable(GTK_WINDOW(window_), config.resizable ? TRUE : FALSE);
    set_icon();
    GtkWidget* layers = gtk_overlay_new();
    startup_frame_ = platform::startup_frame_new();
    gtk_container_add(GTK_CONTAINER(layers), startup_frame_);
    gtk_container_add(GTK_CONTAINER(window_), layers);
    connect_widget(window_, "delete-event", G_CALLBACK(&GtkWindowHost::on_delete_event));
    connect_widget(window_, "destroy", G_CALLBACK(&GtkWindowHost::on_window_destroyed));
    gtk_widget_show_all(window_);
    wait_for_first_frame();
  }

  // Runs the event loop until the window has drawn once, so the frame is on screen while the
  // web context starts; a window manager that never shows it costs at most a short wait.
  void wait_for_first_frame() {
    constexpr guint kLongestWaitMs = 500;
    bool drawn = false;
    bool waited = false;
    const gulong on_draw = g_signal_connect_after(
        window_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return FALSE;
        }),
        &drawn);
    const guint timeout = g_timeout_add(
        kLongestWaitMs,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &waited);
    while (!drawn && !waited && window_ != nullptr) g_main_context_iteration(nullptr, TRUE);
    if (!waited) g_source_remove(timeout);
    if (window_ != nullptr) {
      g_signal_handler_disconnect(window_, on_draw);
      gdk_display_flush(gtk_widget_get_display(window_));
    }
  }

  void set_icon() {
    const auto size = static_cast<std::size_t>(options_.icon_width) *
                      static_cast<std::size_t>(options_.icon_height) * 4U;
    if (size == 0 || options_.icon_rgba.size() != size) return;
    GBytes* pixels = g_bytes_new(options_.icon_rgba.data(), options_.icon_rgba.size());
    GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8,
                                                         options_.icon_width, options_.icon_height,
                                                         options_.icon_width * 4));
    g_bytes_unref(pixels);
    gtk_window_set_icon(GTK_WINDOW(window_), icon.get());
  }

  // A dead web process leaves a frozen picture that ignores every click: the app starts again
  // from its first address, and the start-up gate sends the terminal where it belongs.
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason,
                                        gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    const char* cause = reason == WEBKIT_WEB_PROCESS_CRASHED ? "it crashed"
                        : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                            ? "it ran out of memory"
                            : "it was ended";
    g_warning("The web view's process ended (%s); reloading %s", cause, self->start_url_.c_str());
    if (self->startup_frame_ != nullptr) gtk_widget_show(self->startup_frame_);
    webkit_web_view_load_uri(view, self->start_url_.c_str());
  }

  static ScriptDialogKind dialog_kind(WebKitScriptDialogType type) {
    switch (type) {
      case WEBKIT_SCRIPT_DIALOG_ALERT:
        return ScriptDialogKind::Alert;
      case WEBKIT_SCRIPT_DIALOG_PROMPT:
        return ScriptDialogKind::Prompt;
      case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        return ScriptDialogKind::BeforeUnload;
      case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      default:
        return ScriptDialogKind::Confirm;
    }
  }

  // The page's alert, confirm and prompt boxes as the program's own dialogs, modal to the
  // window, in place of WebKit's English ones titled with the page's address.
  static gboolean on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog,
                                   gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    const ScriptDialogKind kind = dialog_kind(webkit_script_dialog_get_dialog_type(dialog));
    const ScriptDialogLayout layout = script_dialog_layout(kind, self->title_);
    GtkWidget* box = gtk_message_dialog_new(
        self->window_ != nullptr ? GTK_WINDOW(self->window_) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        kind == ScriptDialogKind::Alert ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
        "%s", webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(box), layout.title.c_str());
    for (const auto& button : layout.buttons) {
      gtk_dialog_add_button(GTK_DIALOG(box), button.label.c_str(),
                            button.accepts ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    GtkWidget* entry = nullptr;
    if (layout.has_text_field) {
      entry = gtk_entry_new();
      gtk_entry_set_text(GTK_ENTRY(entry), webkit_script_dialog_prompt_get_default_text(dialog));
      gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
      gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))), entry,
                       FALSE, FALSE, 0);
      gtk_widget_show(entry);
    }
    const bool accepted = gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_OK;
    if (entry != nullptr) {
      // A cancelled prompt answers null, as a browser's does.
      if (accepted)
        webkit_script_dialog_prompt_set_text(dialog, gtk_entry_get_text(GTK_ENTRY(entry)));
    } else if (kind != ScriptDialogKind::Alert) {
      webkit_script_dialog_confirm_set_confirmed(dialog, accepted ? TRUE : FALSE);
    }
    gtk_widget_destroy(box);
    return TRUE;
  }

  static void on_asset_request(WebKitURISchemeRequest* request, gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    AssetResponse response =
        self->callbacks_.serve_asset(webkit_uri_scheme_request_get_uri(request));
    auto* body = new std::vector<std::uint8_t>(std::move(
        response.body));  // NOLINT(cppcoreguidelines-owning-memory): owned by the GBytes below
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer data) {
          auto* done = static_cast<std::vector<std::uint8_t>*>(data);
          recycle_asset_buffer(std::move(*done));  // the next response reuses the memory
          delete done;
        },
        body);
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);
    GObjectPtr<WebKitURISchemeResponse> reply(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status),
                                          nullptr);
    webkit_uri_scheme_response_set_content_type(reply.get(), response.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                                response.allow_origin.c_str());
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
  }

  static void on_script_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    auto replier = std::make_unique<ScriptMessageReply>(reply, jsc_value_get_context(value));
    if (jsc_value_is_string(value) == FALSE || !self->callbacks_.on_bridge_message) {
      replier->reject("Bridge messages must be JSON text");
      return;
    }
    const GCharPtr text(jsc_value_to_string(value));
    const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(self->web_view_));
    self->callbacks_.on_bridge_message(text.get(), uri != nullptr ? uri : "", std::move(replier));
  }

  // Keeps the view on the application: a file dropped on the window would otherwise replace
  // the point of sale with the file's contents.
  static gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer /*self*/) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && g_str_has_prefix(uri, "file:") == TRUE) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  static void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event,
                              gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    if (event == WEBKIT_LOAD_COMMITTED && self->callbacks_.on_page_changed)
      self->callbacks_.on_page_changed();
    // The page covers it by now: its animation need not run behind the page all day.
    if (event == WEBKIT_LOAD_FINISHED && self->startup_frame_ != nullptr)
      gtk_widget_hide(self->startup_frame_);
  }

  // window.close() from the page or a WebDriver "close window" ends the window like destroy.
  static void on_view_close(WebKitWebView* /*view*/, gpointer self_pointer) {
    static_cast<GtkWindowHost*>(self_pointer)->destroy();
  }

  static gboolean on_delete_event(GtkWidget* /*widget*/, GdkEvent* /*event*/,
                                  gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    const bool hold = self->callbacks_.on_close_requested && self->callbacks_.on_close_requested();
    return hold ? TRUE : FALSE;
  }

  static void on_window_destroyed(GtkWidget* /*widget*/, gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    self->window_ = nullptr;
    self->web_view_ = nullptr;
    self->startup_frame_ = nullptr;
    // The only window is gone: the event loop ends and the process exits normally.
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  static void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                                    gpointer self_pointer) {
    auto* self = static_cast<GtkWindowHost*>(self_pointer);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "quelvora-ventas");
    webkit_application_info_set_version(info, 0, 3, 1);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The driver's new browsing context is the window that is already open.
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                       auto* host = static_cast<GtkWindowHost*>(data);
                       return host->web_view_ != nullptr ? WEBKIT_WEB_VIEW(host->web_view_)
                                                         : nullptr;
                     }),
                     self);
  }

  WindowCallbacks callbacks_;
  WindowHostOptions options_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  std::string title_;
  std::string start_url_;
  GtkWidget* window_ = nullptr;         // owned by GTK's toplevel list until destroyed
  GtkWidget* web_view_ = nullptr;       // owned by the window
  GtkWidget* startup_frame_ = nullptr;  // owned by the window
  std::vector<std::pair<gpointer, gulong>> owned_signal_handlers_;
};

// A session without a session bus address in the environment (a kiosk session, a virtual
// display) has no screen reader either (one would have registered on the session's bus), so
// GTK's accessibility bridge, which would look for the bus, start an accessibility bus and wait
// for it, is left off.
void leave_out_accessibility_without_session_bus() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  g_setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent-a11y-bus", FALSE);
}

}  // namespace

Result<std::unique_ptr<WindowHost>> create_window_host(const WindowConfig& config,
                                                       WindowCallbacks callbacks,
                                                       const WindowHostOptions& options) {
  leave_out_accessibility_without_session_bus();
  leave_out_gdk_opengl();
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return fail("cannot open a display: the window system is not available");
  }
  auto host = std::make_unique<GtkWindowHost>(std::move(callbacks), options);
  QV_TRY(host->create(config));
  return std::unique_ptr<WindowHost>(std::move(host));
}

}  // namespace qv::shell
