/*
 * Runs the file functions against the real file system and a real pipe. The tests that need files
 * work in a fresh folder of their own, deleted with its contents at the end. Failures are provoked
 * by a missing folder, a folder read as a file and an invalid descriptor, whose system errors are
 * known beforehand.
 */
#include "common/file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace qv {
namespace {

namespace fs = std::filesystem;

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "qv-common-XXXXXX").string();
    // mkdtemp fills in the X's inside `pattern` and returns a pointer into it; `path_` takes a
    // copy before `pattern` goes away.
    path_ = ::mkdtemp(pattern.data());
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  TemporaryFolder(TemporaryFolder&&) = delete;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;
  ~TemporaryFolder() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ReplaceFileAtomically, WritesTheWholeContentsWithTheModeAndLeavesNoTemporaryFile) {
  const TemporaryFolder folder;
  const fs::path target = folder.path() / "settings.json";
  const std::string contents(200000, 'x');  // more than one write's worth on a pipe or socket
  // The first call leaves other contents and another mode, so the checks below show that the
  // second replaced both.
  ASSERT_TRUE(replace_file_atomically(target, "old", 0644));
  const Status replaced = replace_file_atomically(target, contents, 0600);
  ASSERT_TRUE(replaced) << replaced.error();

  const auto read = read_file_if_present(target);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->value_or(""), contents);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777U, 0600U);
  // The iterator lists hidden files too, so a leftover temporary file would make this 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(ReplaceFileAtomically, FailsWithTheSystemsReasonWhenTheFolderIsMissing) {
  const TemporaryFolder folder;
  // Creating the temporary file is the first step to fail, so the message names the folder and not
  // the target.
  const Status replaced = replace_file_atomically(folder.path() / "gone" / "file", "x", 0600);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), "could not create a file in " + (folder.path() / "gone").string() +
                                  ": No such file or directory");
}

TEST(ReadFileIfPresent, TellsAMissingFileFromAnUnreadableOne) {
  const TemporaryFolder folder;
  const auto missing = read_file_if_present(folder.path() / "none");
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_FALSE(missing->has_value());

  // Opening a folder read-only succeeds; it is the read that fails, so this covers the second
  // error path.
  const auto folder_read = read_file_if_present(folder.path());
  ASSERT_FALSE(folder_read);
  EXPECT_EQ(folder_read.error(), "could not read " + folder.path().string() + ": Is a directory");
}

TEST(WriteAll, ReportsTheSystemsErrorOfAFailedWrite) {
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  const UniqueFd read_end(pipe_ends[0]);
  UniqueFd write_end(pipe_ends[1]);
  EXPECT_FALSE(write_all(write_end.get(), std::string_view("ok")));
  std::string received;
  // read_all returns only at end of file, which a pipe gives once its write end is closed; without
  // this close the read below would wait forever.
  ASSERT_TRUE(write_end.close());
  EXPECT_FALSE(read_all(read_end.get(), received));
  EXPECT_EQ(received, "ok");
  EXPECT_EQ(write_all(-1, std::string_view("x")), std::error_code(EBADF, std::system_category()));
}

}  // namespace
}  // namespace qv
