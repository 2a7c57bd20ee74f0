/*
 * Takes the program from plugin registration to its exit code. The builder is filled first, then
 * the context is built, and Application::create consumes both before the window runs. A failure at
 * one of these later stages is written to stderr and returns kExitStartupFailure.
 */
#include "shell/app/run.hpp"

#include <iostream>

#include "printer/commands.hpp"
#include "shell/app/application.hpp"
#include "shell/core/app_command.hpp"
#include "shell/plugins/plugins.hpp"

namespace qv::shell {

// Must run before Application::create, which takes the plugins out of the builder and runs their
// set-up steps.
void register_plugins(ShellBuilder& builder) {
  builder.plugin(updater_plugin())
      .plugin(process_plugin())
      .plugin(shell_plugin())
      .plugin(store_plugin())
      .plugin(opener_plugin(LinkInterception::On))
      .plugin(printer::thermal_printer_init());
}

int run(const ShellParts& parts) {
  ShellBuilder builder;
  register_plugins(builder);
  builder.invoke_handler(app_invoke_handler);

  auto context = build_context_on_thread(parts.build_context);
  if (!context) {
    std::cerr << context.error() << "\n";
    return kExitStartupFailure;
  }

  auto application = Application::create(builder, std::move(context).value(), parts);
  if (!application) {
    std::cerr << "error while running the application: " << application.error() << "\n";
    return kExitStartupFailure;
  }
  if (auto ran = (*application)->run(); !ran) {
    std::cerr << "error while running the application: " << ran.error() << "\n";
    return kExitStartupFailure;
  }
  return kExitOk;
}

}  // namespace qv::shell
