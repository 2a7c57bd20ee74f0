#pragma once
// The renderer: one print job in, one ESC/POS byte document out, or the text of the first
// failure. Pure: it reads the request and state of its own that lives for this one call,
// so jobs may render at the same time on any threads.

#include "common/result.hpp"
#include "printer/commands_esc_pos/bytes.hpp"
#include "printer/job.hpp"

namespace qv::printer {

Result<Bytes> generate_document(const PrintJobRequest& request);

// The simple sections, each by itself.
Result<Bytes> render_feed(const Feed& section);
Bytes render_cut(const Cut& section, bool cut_paper);
Bytes render_beep(const Beep& section, bool beep);
Bytes render_drawer(const Drawer& section);
Bytes render_logo(const Logo& section);

}  // namespace qv::printer
