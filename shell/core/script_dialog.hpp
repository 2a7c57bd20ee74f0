#pragma once
// How the shell words a page's alert, confirm and prompt boxes: titled with the program's name,
// with the terminal's own button labels. The platform layer draws the dialog from this.

#include <string>
#include <string_view>
#include <vector>

namespace qv::shell {

enum class ScriptDialogKind { Alert, Confirm, Prompt, BeforeUnload };

struct ScriptDialogButton {
  std::string label;
  bool accepts = false;  // the page hears "yes" (true, or the typed text) from this button
};

struct ScriptDialogLayout {
  std::string title;
  std::vector<ScriptDialogButton> buttons;  // in reading order; the accepting one is the default
  bool has_text_field = false;
};

ScriptDialogLayout script_dialog_layout(ScriptDialogKind kind, std::string_view program_name);

}  // namespace qv::shell
