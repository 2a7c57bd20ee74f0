/*
 * Builds a dialog's description from its kind: Alert gets the accepting button alone, other kinds
 * a refusing one before it.
 */
#include "shell/core/script_dialog.hpp"

namespace qv::shell {

ScriptDialogLayout script_dialog_layout(ScriptDialogKind kind, std::string_view program_name) {
  ScriptDialogLayout layout;
  layout.title = std::string(program_name);
  if (kind != ScriptDialogKind::Alert) layout.buttons.push_back({"Cancelar", false});
  layout.buttons.push_back({"Aceptar", true});
  layout.has_text_field = kind == ScriptDialogKind::Prompt;
  return layout;
}

}  // namespace qv::shell
