/*
 * Checks the choice of folder by changing HOME and XDG_DATA_HOME in the test process itself. Each
 * test first saves both variables in objects whose destructors put them back, even when an ASSERT
 * returns early, so the next test starts from the same environment.
 */
#include "common/app_data.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Puts an environment variable back as it was when the test ends.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    // The value is copied because a later setenv may invalidate getenv's pointer. An unset
    // variable leaves `value_` empty, so the destructor can tell it from one set to "".
    if (const char* value = std::getenv(name); value != nullptr) value_ = value;
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;
  SavedVariable(SavedVariable&&) = delete;
  SavedVariable& operator=(SavedVariable&&) = delete;
  ~SavedVariable() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept: the name must outlive this object, as the string literals passed
  // here do.
  const char* name_;
  std::optional<std::string> value_;
};

TEST(AppDataFolder, FollowsXdgDataHomeElseHome) {
  const SavedVariable saved_home("HOME");
  const SavedVariable saved_data_home("XDG_DATA_HOME");
  ASSERT_EQ(::setenv("HOME", "/home/cajero", 1), 0);
  struct Case {
    const char* data_home;
    const char* folder;
  };
  const auto cases = std::to_array<Case>({
      {"/srv/data", "/srv/data/com.quelvora.pos"},
      {"relative/data", "/home/cajero/.local/share/com.quelvora.pos"},  // not absolute: ignored
      {"", "/home/cajero/.local/share/com.quelvora.pos"},
      {nullptr, "/home/cajero/.local/share/com.quelvora.pos"},
  });
  for (const auto& [data_home, folder] : cases) {
    // A null `data_home` stands for an unset variable, a different case from the empty string.
    if (data_home != nullptr) {
      ::setenv("XDG_DATA_HOME", data_home, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(app_data_folder(), fs::path(folder))
        << (data_home != nullptr ? data_home : "(unset)");
  }
}

// Settings and printers.json must not part ways, nor land in a folder other users can write.
TEST(AppDataFolder, WithoutHomeUsesTheUsersHomeFromThePasswordDatabase) {
  const SavedVariable saved_home("HOME");
  const SavedVariable saved_data_home("XDG_DATA_HOME");
  ::unsetenv("XDG_DATA_HOME");
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // Built before app_data_folder() runs, since `entry` points to storage that a later password
  // lookup may overwrite.
  const fs::path expected = fs::path(entry->pw_dir) / ".local" / "share" / "com.quelvora.pos";
  ::unsetenv("HOME");
  EXPECT_EQ(app_data_folder(), expected);
  ::setenv("HOME", "", 1);
  EXPECT_EQ(app_data_folder(), expected);
}

}  // namespace
}  // namespace qv
