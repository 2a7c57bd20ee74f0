/*
 * Checks the layout of the alert, confirm, before-unload and prompt dialogs: the program's name as
 * title, Spanish button labels, and a text field for the prompt alone.
 */
#include "shell/core/script_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qv::shell {
namespace {

using Buttons = std::vector<std::pair<std::string, bool>>;

// Keeps the buttons' order, so the comparison also fails when Cancelar and Aceptar change places.
Buttons buttons_of(const ScriptDialogLayout& layout) {
  Buttons out;
  for (const auto& button : layout.buttons) out.emplace_back(button.label, button.accepts);
  return out;
}

TEST(ScriptDialogLayout, SpeaksSpanishUnderTheProgramsName) {
  // Shared by the three kinds that can be declined; an alert can only be accepted.
  const Buttons answer{{"Cancelar", false}, {"Aceptar", true}};
  for (const auto& [kind, buttons, field] :
       {std::tuple{ScriptDialogKind::Alert, Buttons{{"Aceptar", true}}, false},
        std::tuple{ScriptDialogKind::Confirm, answer, false},
        std::tuple{ScriptDialogKind::BeforeUnload, answer, false},
        std::tuple{ScriptDialogKind::Prompt, answer, true}}) {
    const ScriptDialogLayout layout = script_dialog_layout(kind, "Quelvora Ventas");
    EXPECT_EQ(layout.title, "Quelvora Ventas");
    EXPECT_EQ(buttons_of(layout), buttons);
    EXPECT_EQ(layout.has_text_field, field);
  }
}

}  // namespace
}  // namespace qv::shell
