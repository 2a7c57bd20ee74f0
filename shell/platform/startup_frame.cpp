#include "shell/platform/startup_frame.hpp"

#include <cmath>
#include <numbers>

namespace qv::shell::platform {
namespace {

// The front end's start-up screen: white page, gray text and spinner (Tailwind's gray-600),
// a 40 px spinner above the medium-weight text, 16 px apart, both in the middle.
constexpr const char* kStyle =
    "#qv-startup-frame { background-color: #ffffff; }"
    "#qv-startup-frame label { color: #4a5565; font-family: Inter, sans-serif;"
    " font-size: 16px; font-weight: 500; }";
constexpr int kSpinnerSize = 40;
constexpr int kGap = 16;
constexpr double kSpinnerRed = 0x4a / 255.0;
constexpr double kSpinnerGreen = 0x55 / 255.0;
constexpr double kSpinnerBlue = 0x65 / 255.0;
// The spinner's open circle drawn in a 24-unit box: radius 9, a 2-unit round-capped stroke,
// from three o'clock round to 288 degrees.
constexpr double kBox = 24.0;
constexpr double kRadius = 9.0;
constexpr double kStroke = 2.0;
constexpr double kArcEnd = 288.0 * std::numbers::pi / 180.0;
// One turn a second; the text fades to half and back every two seconds.
constexpr double kTurnMicroseconds = 1e6;
constexpr double kPulseMicroseconds = 2e6;

double frame_time(GtkWidget* widget) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
  return clock != nullptr ? static_cast<double>(gdk_frame_clock_get_frame_time(clock)) : 0.0;
}

gboolean draw_spinner(GtkWidget* widget, cairo_t* cr, gpointer /*data*/) {
  const double turn = std::fmod(frame_time(widget), kTurnMicroseconds) / kTurnMicroseconds;
  const double scale = kSpinnerSize / kBox;
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, kBox / 2, kBox / 2);
  cairo_rotate(cr, turn * 2 * std::numbers::pi);
  cairo_set_source_rgb(cr, kSpinnerRed, kSpinnerGreen, kSpinnerBlue);
  cairo_set_line_width(cr, kStroke);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, 0, 0, kRadius, 0, kArcEnd);
  cairo_stroke(cr);
  return TRUE;
}

gboolean spin(GtkWidget* spinner, GdkFrameClock* /*clock*/, gpointer /*data*/) {
  gtk_widget_queue_draw(spinner);
  return G_SOURCE_CONTINUE;
}

gboolean pulse(GtkWidget* label, GdkFrameClock* clock, gpointer /*data*/) {
  const double phase =
      std::fmod(static_cast<double>(gdk_frame_clock_get_frame_time(clock)), kPulseMicroseconds) /
      kPulseMicroseconds;
  gtk_widget_set_opacity(label, 0.75 + 0.25 * std::cos(phase * 2 * std::numbers::pi));
  return G_SOURCE_CONTINUE;
}

// A tick callback keeps the window's frame clock running every frame for as long as the widget
// is realized, hidden or not: once the page covers the frame, the window would otherwise wake
// sixty times a second all day. The animations run only while the frame is on screen.
constexpr const char* kTickKey = "qv-startup-frame-tick";

template <GtkTickCallback Tick>
void animate_while_mapped(GtkWidget* widget) {
  g_signal_connect(widget, "map", G_CALLBACK(+[](GtkWidget* mapped, gpointer /*data*/) {
                     const guint id = gtk_widget_add_tick_callback(mapped, Tick, nullptr, nullptr);
                     g_object_set_data(G_OBJECT(mapped), kTickKey, GUINT_TO_POINTER(id));
                   }),
                   nullptr);
  g_signal_connect(widget, "unmap", G_CALLBACK(+[](GtkWidget* unmapped, gpointer /*data*/) {
                     const guint id =
                         GPOINTER_TO_UINT(g_object_steal_data(G_OBJECT(unmapped), kTickKey));
                     if (id != 0) gtk_widget_remove_tick_callback(unmapped, id);
                   }),
                   nullptr);
}

}  // namespace

GtkWidget* startup_frame_new() {
  GtkWidget* frame = gtk_event_box_new();
  gtk_widget_set_name(frame, "qv-startup-frame");
  GtkCssProvider* style = gtk_css_provider_new();
  gtk_css_provider_load_from_data(style, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(frame), GTK_STYLE_PROVIDER(style),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(style);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, kGap);
  gtk_widget_set_halign(column, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
  GtkWidget* spinner = gtk_drawing_area_new();
  gtk_widget_set_size_request(spinner, kSpinnerSize, kSpinnerSize);
  gtk_widget_set_halign(spinner, GTK_ALIGN_CENTER);
  g_signal_connect(spinner, "draw", G_CALLBACK(draw_spinner), nullptr);
  animate_while_mapped<spin>(spinner);
  GtkWidget* label = gtk_label_new("Iniciando sistema POS...");
  animate_while_mapped<pulse>(label);
  gtk_box_pack_start(GTK_BOX(column), spinner, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(frame), column);
  gtk_widget_show_all(frame);
  return frame;
}

}  // namespace qv::shell::platform
