/*
 * Drives the application's start-up with replaceable parts. Tests hand run a context builder and a
 * window factory through ShellParts, then compare the exit code with what the fakes recorded. A
 * good start ends by itself because the fake window's event loop returns at once; a failing
 * context or window must end with the start-up failure code and a report on stderr. The remaining
 * tests call the plugin registration, the context thread and the greet command directly.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/app/run.hpp"
#include "shell/core/app_command.hpp"

namespace qv::shell {
// Declared by hand, so the name, namespace and noexcept must match the definition linked into the
// test program.
const AssetTable& test_assets() noexcept;
}  // namespace qv::shell

namespace {

using qv::shell::AppContext;
using qv::shell::Json;

// A window that records what start-up did to it and ends its event loop at once.
class RecordingWindow final : public qv::shell::WindowHost {
 public:
  // The log belongs to the test and must outlive the window, because run receives the window and
  // the test reads the log afterwards.
  explicit RecordingWindow(std::vector<std::string>& log) : log_(log) {}
  void add_user_script(std::string source, qv::shell::ScriptFrames /*frames*/) override {
    // Keeps the first 20 characters, or the whole source if it is shorter, so log entries stay
    // brief.
    log_.push_back("script:" + source.substr(0, 20));
  }
  void load(std::string_view url) override { log_.push_back("load:" + std::string(url)); }
  void evaluate(std::string /*script*/) override {}
  void destroy() override {}
  [[nodiscard]] bool is_visible() const override { return true; }
  // Runs the task at once instead of queueing it, as this window has no loop that could run it
  // later.
  void post_to_main(std::function<void()> task) override { task(); }
  qv::Status run() override {
    log_.emplace_back("run");
    return {};
  }

 private:
  std::vector<std::string>& log_;
};

AppContext test_context() {
  return AppContext{qv::shell::app_config(), &qv::shell::test_assets(),
                    qv::shell::default_window_icon()};
}

TEST(Startup, RegistersThePluginsInTheFixedOrder) {
  qv::shell::ShellBuilder builder;
  qv::shell::register_plugins(builder);
  // The lists are compared in order, so a moved registration fails just as a missing one does.
  EXPECT_EQ(builder.plugin_names(),
            (std::vector<std::string>{"updater", "process", "shell", "store", "opener",
                                      "thermal-printer"}));
}

TEST(Startup, OpensTheMainWindowOnTheStartPageAndEndsWithZero) {
  std::vector<std::string> log;
  std::vector<std::string> window_titles;
  qv::shell::ShellParts parts;
  parts.build_context = test_context;
  parts.create_window = [&](const qv::shell::WindowConfig& config,
                            const qv::shell::WindowCallbacks& /*callbacks*/,
                            const qv::shell::WindowHostOptions&)
      -> qv::Result<std::unique_ptr<qv::shell::WindowHost>> {
    // std::to_string prints a floating-point number with six decimals, which is why 800 is
    // expected as 800.000000.
    window_titles.push_back(config.label + " " + config.title + " " + std::to_string(config.width) +
                            "x" + std::to_string(config.height));
    return std::unique_ptr<qv::shell::WindowHost>(std::make_unique<RecordingWindow>(log));
  };
  EXPECT_EQ(qv::shell::run(parts), qv::shell::kExitOk);
  EXPECT_EQ(window_titles,
            (std::vector<std::string>{"main Quelvora Ventas 800.000000x600.000000"}));
  ASSERT_FALSE(log.empty());
  // The page may be loaded at any point before this last entry; once the event loop has started,
  // nothing more may be done to the window.
  EXPECT_EQ(log.back(), "run");
  EXPECT_NE(std::find(log.begin(), log.end(), "load:quelvora://app/"), log.end());
}

TEST(Startup, EndsWith101AndNoWindowWhenTheContextCannotBeBuilt) {
  bool window_created = false;
  qv::shell::ShellParts parts;
  // The exception must come out of run as an exit code and a message, not end the test program.
  parts.build_context = []() -> AppContext { throw std::runtime_error("no configuration"); };
  parts.create_window = [&](const qv::shell::WindowConfig&,
                            const qv::shell::WindowCallbacks& /*callbacks*/,
                            const qv::shell::WindowHostOptions&)
      -> qv::Result<std::unique_ptr<qv::shell::WindowHost>> {
    window_created = true;
    // Only satisfies the return type; window_created tells whether the factory was called.
    return qv::fail("unused");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(qv::shell::run(parts), qv::shell::kExitStartupFailure);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(window_created);
  EXPECT_NE(report.find("no configuration"), std::string::npos);
  EXPECT_NE(report.find("application context panicked during creation"), std::string::npos);
}

TEST(Startup, EndsWith101WhenTheWindowCannotBeCreated) {
  qv::shell::ShellParts parts;
  parts.build_context = test_context;
  parts.create_window = [](const qv::shell::WindowConfig&,
                           const qv::shell::WindowCallbacks& /*callbacks*/,
                           const qv::shell::WindowHostOptions&)
      -> qv::Result<std::unique_ptr<qv::shell::WindowHost>> {
    return qv::fail("cannot open a display");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(qv::shell::run(parts), qv::shell::kExitStartupFailure);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open a display"),
            std::string::npos);
}

TEST(Startup, BuildsTheContextOnANamedThreadWithAnEightMebibyteStack) {
  std::string thread_name;
  std::size_t stack_size = 0;
  // The lambda runs on the new thread, so pthread_self gives that thread. It has finished once its
  // context is returned, and the captured variables can then be read without a lock.
  auto context = qv::shell::build_context_on_thread([&] {
    // Linux limits a thread name to 15 characters and a closing zero, so 16 bytes suffice;
    // build-context takes 13.
    std::array<char, 16> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    thread_name = name.data();
    pthread_attr_t attributes;
    // Reads the running thread's real attributes and initialises the object, which therefore has
    // to be destroyed below.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    return test_context();
  });
  ASSERT_TRUE(context.ok());
  EXPECT_EQ(thread_name, "build-context");
  EXPECT_EQ(stack_size, 8U * 1024U * 1024U);
  // 4096 bytes at four per pixel are 1024 pixels, as in an icon of 32 by 32.
  EXPECT_EQ(context->icon.rgba.size(), 4096U);
}

TEST(AppCommand, GreetsAndRejectsBadArguments) {
  // The optional tells whether the command is known and the result inside whether it succeeded.
  // Bad arguments to greet thus give an error, while farewell gives no value at all.
  const auto greeting = qv::shell::app_invoke_handler("greet", Json{{"name", "Ana"}});
  ASSERT_TRUE(greeting.has_value() && greeting->ok());
  EXPECT_TRUE(greeting->value().get<std::string>().starts_with("Hello, Ana!"));

  // Covers a missing name, a name of the wrong type and arguments that are no object. Only the
  // start of the message is compared.
  for (const Json& args : {Json::object(), Json{{"name", 7}}, Json(nullptr)}) {
    const auto rejected = qv::shell::app_invoke_handler("greet", args);
    ASSERT_TRUE(rejected.has_value());
    ASSERT_FALSE(rejected->ok());
    EXPECT_TRUE(rejected->error().starts_with("invalid args `name` for command `greet`: "))
        << rejected->error();
  }
  EXPECT_FALSE(qv::shell::app_invoke_handler("farewell", Json::object()).has_value());
}

}  // namespace
