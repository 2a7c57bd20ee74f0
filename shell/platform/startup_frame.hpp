#pragma once
// Supports GTK 3.24.
// The window's first frame, drawn by GTK: the start-up look the front end shows first (its
// spinner and "Iniciando sistema POS..."), so the window has it at once instead of staying blank
// while the web processes start and the page loads.

#include <gtk/gtk.h>

namespace qv::shell::platform {

// A new floating widget that fills its space with the start-up look and animates it while it
// is shown.
GtkWidget* startup_frame_new();

}  // namespace qv::shell::platform
