#include "printer/commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "printer/job_reader.hpp"

namespace qv::printer {
namespace {

using shell::CommandCall;
using shell::Json;

// The service object made by the plugin's set-up step, shared by the command handlers.
// Set once before any command runs and only read after that.
struct ServiceSlot {
  std::optional<ThermalPrinter> printer;
};

// Reads one named argument with a record reader; a missing or unreadable argument becomes
// the bridge's argument error and the service is not called.
template <typename T>
Result<T> read_argument(const CommandCall& call, std::string_view key,
                        Result<T> (*reader)(const Json&)) {
  const auto missing = [&] {
    return fail(
        shell::invalid_args_message(key, call.command, "missing required key " + std::string(key)));
  };
  if (!call.args.is_object()) return missing();
  const auto found = call.args.find(key);
  if (found == call.args.end()) return missing();
  Result<T> value = reader(*found);
  if (!value) return fail(shell::invalid_args_message(key, call.command, value.error()));
  return value;
}

Result<Json> null_reply(const Status& status) {
  if (!status) return status.failure();
  return Json(nullptr);
}

// The printer a call goes to, so that a printer that takes no data holds up only its own jobs.
// An unreadable argument names no printer: such a call fails before it reaches one.
shell::DeviceOf printer_named_at(std::string_view request, const char* printer_pointer) {
  return [request = std::string(request), printer_pointer](const Json& args) -> std::string {
    const Json::json_pointer pointer(std::string("/") + request + printer_pointer);
    if (!args.contains(pointer) || !args.at(pointer).is_string()) return "";
    return args.at(pointer).get<std::string>();
  };
}

Result<const ThermalPrinter*> service(const ServiceSlot& slot) {
  if (!slot.printer) return fail("The printer service is not set up");
  return &*slot.printer;
}

}  // namespace

shell::Plugin thermal_printer_init(std::function<SpoolerAccess()> spooler) {
  auto slot = std::make_shared<ServiceSlot>();
  shell::Plugin plugin;
  plugin.name = "thermal-printer";

  plugin.setup = [slot, spooler = std::move(spooler)]() -> Status {
    QV_TRY_ASSIGN(auto printer, create_thermal_printer(spooler()));
    slot->printer.emplace(std::move(printer));
    return {};
  };

  plugin.commands.push_back(
      {"print_thermal_printer", shell::Execution::Worker,
       [slot](const CommandCall& call) -> Result<Json> {
         QV_TRY_ASSIGN(auto request, read_argument(call, "printJobRequest", read_print_job));
         QV_TRY_ASSIGN(auto printer, service(*slot));
         return null_reply(printer->print_job(request));
       },
       printer_named_at("printJobRequest", "/printer")});

  plugin.commands.push_back({"list_thermal_printers", shell::Execution::Worker,
                             [slot](const CommandCall&) -> Result<shell::Reply> {
                               QV_TRY_ASSIGN(auto printer, service(*slot));
                               QV_TRY_ASSIGN(auto printers, printer->list_printers());
                               return shell::Reply(std::in_place_type<shell::OrderedJson>,
                                                   printers_to_json(printers));
                             },
                             // The spooler's list may wait on the system, never on a printer.
                             [](const Json&) { return std::string(); }});

  plugin.commands.push_back({"test_thermal_printer", shell::Execution::Worker,
                             [slot](const CommandCall& call) -> Result<Json> {
                               QV_TRY_ASSIGN(auto request, read_argument(call, "printTestRequest",
                                                                         read_test_print_request));
                               QV_TRY_ASSIGN(auto printer, service(*slot));
                               return null_reply(printer->print_test_page(request));
                             },
                             printer_named_at("printTestRequest", "/printer_info/printer")});

  return plugin;
}

shell::Plugin thermal_printer_init() { return thermal_printer_init(platform_spooler); }

}  // namespace qv::printer
