// The directory spool through the same listing and printing logic the service uses.

#include "printer/desktop_printers/directory_spooler.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printer/desktop_printers/printers.hpp"

namespace qv::printer {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty spool folder, in which printers.json lists the printers and jobs/
// receives the jobs of printers without a target.
class DirectorySpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-spool-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds the
    // real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void write_file(const fs::path& path, const std::string& text) {
    // Replaces earlier contents. The temporary stream closes at the end of the statement, so the
    // text is on disk before a spooler reads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  void write_printers(const std::string& json) const {
    write_file(folder_ / "printers.json", json);
  }

  static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty or missing file both read as "", so a test that expects "" must learn from
    // elsewhere that the file exists.
    text << in.rdbuf();
    return text.str();
  }

  // Every file in jobs/, hidden ones included: a leftover temporary file is a fault too.
  [[nodiscard]] std::vector<fs::path> jobs() const {
    std::vector<fs::path> found;
    // Iterating a missing folder would throw; here it simply means that nothing was spooled.
    if (!fs::exists(folder_ / "jobs")) return found;
    for (const auto& entry : fs::directory_iterator(folder_ / "jobs"))
      found.push_back(entry.path());
    return found;
  }

  Status print(std::string_view printer, const std::string& bytes,
               std::chrono::milliseconds write_timeout = kDefaultWriteTimeout) {
    // Each job gets a new spooler, as in the service's own calls, so jobs share nothing but what
    // is on disk.
    DirectorySpooler spooler(folder_, write_timeout);
    return print_raw_data(
        spooler, printer,
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  fs::path folder_;
};

// The explicit length keeps the zero bytes: without it the string would end after 7 of its 12
// bytes. They show that jobs are treated as binary data, not text.
const std::string kReceipt("\x1B@Hola\n\x00\xFF\x1DV\x00", 12);

TEST_F(DirectorySpoolTest, WithoutAPrintersFileThereAreNoPrinters) {
  DirectorySpooler spooler(folder_);
  const auto printers = get_printers_info(spooler);
  ASSERT_TRUE(printers.ok()) << printers.error();
  EXPECT_TRUE(printers->empty());
}

TEST_F(DirectorySpoolTest, ListsThePrintersFileInItsOrder) {
  write_printers(
      R"([{"name": "Caja \u00f1", "port": "USB001", "status": 128, "target": "/dev/null", "extra": 1},
                     {"name": "Cocina"}])");
  DirectorySpooler spooler(folder_);
  const auto printers = get_printers_info(spooler);
  ASSERT_TRUE(printers.ok()) << printers.error();
  ASSERT_EQ(printers->size(), 2U);
  EXPECT_EQ((*printers)[0].name, "Caja \xC3\xB1");
  EXPECT_EQ((*printers)[0].interface_type, "USB");
  EXPECT_EQ((*printers)[0].identifier, "USB001");
  EXPECT_EQ((*printers)[0].status, "Offline");
  EXPECT_EQ((*printers)[1].name, "Cocina");
  EXPECT_EQ((*printers)[1].interface_type, "Other");
  EXPECT_EQ((*printers)[1].identifier, "");
  EXPECT_EQ((*printers)[1].status, "Idle");
}

TEST_F(DirectorySpoolTest, ABrokenPrintersFileFailsListingAndPrinting) {
  // Each entry breaks one rule: not JSON, not an array, an element that is no object, a missing or
  // non-string name, a non-string port, a status that is negative, fractional or one past the
  // largest 32-bit value (4294967296), and an empty target.
  const auto files = std::to_array<const char*>({
      "not json",
      R"({"name": "Caja"})",
      R"([1])",
      R"([{"port": "USB001"}])",
      R"([{"name": 7}])",
      R"([{"name": "Caja", "port": 1}])",
      R"([{"name": "Caja", "status": -1}])",
      R"([{"name": "Caja", "status": 4294967296}])",
      R"([{"name": "Caja", "status": 1.5}])",
      R"([{"name": "Caja", "target": ""}])",
  });
  for (const char* file : files) {
    write_printers(file);
    DirectorySpooler spooler(folder_);
    const auto listed = get_printers_info(spooler);
    ASSERT_FALSE(listed.ok()) << file;
    EXPECT_TRUE(listed.error().starts_with("Invalid printers file " +
                                           (folder_ / "printers.json").string() + ": "))
        << listed.error();
    // 13 is kErrorInvalidData.
    EXPECT_TRUE(listed.error().ends_with(" (os error 13)")) << listed.error();
    // Printing must report the broken file too, not claim that the printer is unknown.
    EXPECT_EQ(print("Caja", kReceipt).error(), listed.error());
  }
  EXPECT_TRUE(jobs().empty());
}

TEST_F(DirectorySpoolTest, SpoolsEachJobWholeIntoTheJobsFolder) {
  write_printers(R"([{"name": "Caja"}])");
  ASSERT_TRUE(print("Caja", kReceipt).ok());
  ASSERT_TRUE(print("Caja", "").ok());  // an empty document is still a job

  auto spooled = jobs();
  ASSERT_EQ(spooled.size(), 2U);
  // Directory order is unspecified, so sort by size: the 12-byte receipt comes first, the empty
  // job second.
  std::sort(spooled.begin(), spooled.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) > fs::file_size(b);
  });
  EXPECT_EQ(read_file(spooled[0]), kReceipt);
  EXPECT_EQ(read_file(spooled[1]), "");
  for (const fs::path& job : spooled) {
    EXPECT_EQ(job.extension(), ".prn");
    // A leading dot marks a file still being written, so a finished job must not have one.
    EXPECT_NE(job.filename().string().front(), '.');
  }
}

TEST_F(DirectorySpoolTest, AppendsToAnExistingTarget) {
  write_file(folder_ / "device", "earlier job|");
  write_printers(R"([{"name": "Caja", "target": "device"}])");  // relative: inside the folder
  ASSERT_TRUE(print("Caja", kReceipt).ok());
  // The earlier content stays in front, and a printer with a target leaves no copy in jobs/.
  EXPECT_EQ(read_file(folder_ / "device"), "earlier job|" + kReceipt);
  EXPECT_TRUE(jobs().empty());
}

TEST_F(DirectorySpoolTest, ATargetThatCannotTakeTheJobFailsWithTheSystemsText) {
  // A missing device is not created: the receipt would land in a file nobody prints.
  write_printers(
      R"([{"name": "Gone", "target": "unplugged"}, {"name": "Full", "target": "/dev/full"}])");
  EXPECT_EQ(print("Gone", kReceipt).error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder_ / "unplugged"));
  // /dev/full opens normally and refuses every write, so this failure comes from writing, where
  // the one above comes from opening.
  EXPECT_EQ(print("Full", kReceipt).error(), "No space left on device (os error 28)");
  EXPECT_TRUE(jobs().empty());
}

TEST_F(DirectorySpoolTest, AStuckTargetFailsInsteadOfBlocking) {
  // A FIFO stands in for a device that stops taking data. Opening its write end without blocking
  // fails with error 6 while there is no reader.
  ASSERT_EQ(mkfifo((folder_ / "stuck").c_str(), 0600), 0);
  write_printers(R"([{"name": "Caja", "target": "stuck"}])");
  // Nobody reads the pipe: opening it alone would block forever.
  EXPECT_EQ(print("Caja", kReceipt).error(), "No such device or address (os error 6)");

  // Someone holds it open but never reads: the job fills the pipe and then waits in vain.
  const int reader = ::open((folder_ / "stuck").c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the read end open although no writer exists yet.
  ASSERT_GE(reader, 0);
  // 1 MiB is far more than a pipe holds by default, so the job is sure to stall partway.
  const std::string job(1 << 20, 'x');
  // The short timeout keeps the test quick, and its value appears in the message.
  EXPECT_EQ(print("Caja", job, std::chrono::milliseconds(200)).error(),
            "The printer accepted no data for 200 ms; it may be off, jammed or out of paper "
            "(os error 1460)");
  ::close(reader);
}

// The process may write no file longer than `limit` bytes while it lives: a full disk for
// this process only, with no mount needed.
class FileSizeLimit {
 public:
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with "File too large" instead, which is the error the test wants to
  // see.
  explicit FileSizeLimit(rlim_t limit) : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Only the soft limit drops. Lowering the hard one could not be undone by an unprivileged
    // process.
    const rlimit lowered{.rlim_cur = limit, .rlim_max = saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // A copy would restore the limit and the handler a second time, so the guard can be neither
  // copied nor moved.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  FileSizeLimit(FileSizeLimit&&) = delete;
  FileSizeLimit& operator=(FileSizeLimit&&) = delete;
  ~FileSizeLimit() {
    // The limit goes back first, so the signal is still ignored for as long as the lowered limit
    // applies.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(DirectorySpoolTest, AJobThatDoesNotFitLeavesTheTargetAsItWas) {
  const std::string earlier = "earlier job|";
  write_file(folder_ / "device", earlier);
  write_printers(R"([{"name": "Caja", "target": "device"}, {"name": "Spool"}])");
  const std::string big(std::size_t{64} * 1024, 'x');
  {
    // The limit is 12 + 8192 = 8204 bytes, so the target can take 8192 of the job's 65536 bytes
    // before writing fails. The block ends the limit before the checks and the last print.
    const FileSizeLimit full_after_8_kib(earlier.size() + std::size_t{8} * 1024);
    EXPECT_EQ(print("Caja", big).error(), "File too large (os error 27)");
    // Without a target the job goes to a new file in jobs/, whose partial content must disappear
    // as well.
    EXPECT_EQ(print("Spool", big).error(), "File too large (os error 27)");
  }
  EXPECT_EQ(read_file(folder_ / "device"), earlier);
  EXPECT_TRUE(jobs().empty());

  // The next receipt must follow the earlier job directly, with no remains of the failed one
  // between them.
  ASSERT_TRUE(print("Caja", kReceipt).ok());
  EXPECT_EQ(read_file(folder_ / "device"), earlier + kReceipt);
}

TEST_F(DirectorySpoolTest, AKilledProcesssSpoolFilesAreRemovedAtTheNextStart) {
  write_printers(R"([{"name": "Caja"}])");
  ASSERT_TRUE(print("Caja", kReceipt).ok());
  const fs::path jobs_folder = folder_ / "jobs";
  // A process id that no running process has: beyond the kernel's largest.
  const std::vector<std::string> leftovers = {".job-4194305-aB3dE5", ".job-Qx81Lm"};
  // The parent process is certainly running and is not this one, so its file stands for a job that
  // another live process is still writing. Of the leftovers above, one names a dead process and
  // the other names none; both count as abandoned.
  const std::string live = ".job-" + std::to_string(::getppid()) + "-Zz9yX8";
  for (const std::string& name : leftovers) write_file(jobs_folder / name, "half a rec");
  write_file(jobs_folder / live, "being written");

  // Must remove both leftovers yet keep the live process's file and the finished job.
  remove_abandoned_spool_files(folder_);

  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(jobs_folder / name)) << name;
  EXPECT_TRUE(fs::exists(jobs_folder / live));
  // Removed by hand so that the count below covers the finished job alone.
  fs::remove(jobs_folder / live);
  ASSERT_EQ(jobs().size(), 1U);
  EXPECT_EQ(read_file(jobs().front()), kReceipt);
}

TEST_F(DirectorySpoolTest, OnlyAListedNameOpensAPrinter) {
  write_printers(R"([{"name": "Caja"}])");
  // Near misses of "Caja" in case, trailing space and an embedded zero byte, which would match if
  // the name were cut there, plus names of things that do exist in the spool folder. The length 9
  // keeps the part after the zero byte.
  const auto names =
      std::to_array<std::string>({"caja", "Caja ", "", "printers.json", "../printers.json", "jobs",
                                  std::string("Caja\0junk", 9)});
  for (const std::string& name : names) {
    EXPECT_EQ(print(name, kReceipt).error(), "The printer name is invalid. (os error 1801)")
        << name;
  }
  EXPECT_TRUE(jobs().empty());
}
}  // namespace
}  // namespace qv::printer
