// printer-cli: the printer service's test and diagnostics tool (not shipped).
//   printer-cli render JOB.json            the job's bytes on standard output, or the error
//                                          text on standard error and exit status 1
//   printer-cli invoke COMMAND ARGS.json   one command through the plugin's command table
//                                          and argument reader: "OK <json>" or "ERR <text>"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "printer/commands.hpp"
#include "printer/commands_esc_pos/document.hpp"
#include "printer/job_reader.hpp"

namespace {

using qv::Result;
using Json = nlohmann::json;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

Result<std::string> read_text_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return qv::fail("cannot open " + path);
  std::stringstream text;
  text << file.rdbuf();
  return std::move(text).str();
}

Result<Json> read_json_file(const std::string& path) {
  Result<std::string> text = read_text_file(path);
  if (!text) return text.failure();
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return qv::fail(path + " is not valid JSON");
  return json;
}

int render(const std::string& job_path) {
  Result<std::string> text = read_text_file(job_path);
  if (!text) {
    std::cerr << text.error() << '\n';
    return kFailed;
  }
  Result<qv::printer::PrintJobRequest> job = qv::printer::read_print_job_text(*text);
  if (!job) {
    std::cerr << (job.error() == qv::printer::kJobNotJson ? job_path + " is not valid JSON"
                                                          : job.error())
              << '\n';
    return kFailed;
  }
  Result<qv::printer::Bytes> document = qv::printer::generate_document(*job);
  if (!document) {
    std::cerr << document.error() << '\n';
    return kFailed;
  }
  std::fwrite(document->data(), 1, document->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kFailed;
}

// Commands of this plugin open no channels.
class NoChannels : public qv::shell::ChannelSender {
 public:
  void send(std::uint32_t /*channel_id*/, std::uint64_t /*index*/,
            const Json& /*message*/) override {}
  void close(std::uint32_t /*channel_id*/, std::uint64_t /*end_index*/) override {}
};

int invoke(std::string_view command, const std::string& args_path) {
  Result<Json> args = read_json_file(args_path);
  if (!args) {
    std::cerr << args.error() << '\n';
    return kUsage;
  }
  qv::shell::Plugin plugin = qv::printer::thermal_printer_init();
  if (plugin.setup) {
    if (qv::Status ready = plugin.setup(); !ready) {
      std::cout << "ERR " << ready.error() << '\n';
      return kFailed;
    }
  }
  for (const qv::shell::Command& entry : plugin.commands) {
    if (entry.name != command) continue;
    NoChannels channels;
    const qv::shell::CommandCall call{entry.name, "main", *args, channels};
    Result<qv::shell::Reply> reply = entry.handler(call);
    if (!reply) {
      std::cout << "ERR " << reply.error() << '\n';
      return kFailed;
    }
    std::visit([](const auto& value) { std::cout << "OK " << value.dump() << '\n'; }, *reply);
    return 0;
  }
  std::cerr << "unknown command " << command << " of plugin " << plugin.name << '\n';
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  // A throw (out of memory, say) ends the tool with a message and a failure status, not an abort.
  try {
    if (mode == "render" && argc == 3) return render(argv[2]);
    if (mode == "invoke" && argc == 4) return invoke(argv[2], argv[3]);
  } catch (const std::exception& error) {
    std::cerr << "printer-cli: " << error.what() << '\n';
    return kFailed;
  }
  std::cerr << "usage: printer-cli render JOB.json\n"
               "       printer-cli invoke COMMAND ARGS.json\n";
  return kUsage;
}
