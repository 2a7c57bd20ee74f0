// The directory spool through the same listing and printing logic the service uses.

#include "printer/desktop_printers/directory_spooler.hpp"

#include <gtest/gtest.h>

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

class DirectorySpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-spool-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  void write_printers(const std::string& json) const {
    write_file(folder_ / "printers.json", json);
  }

  static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Every file in jobs/, hidden ones included: a leftover temporary file is a fault too.
  [[nodiscard]] std::vector<fs::path> jobs() const {
    std::vector<fs::path> found;
    if (!fs::exists(folder_ / "jobs")) return found;
    for (const auto& entry : fs::directory_iterator(folder_ / "jobs"))
      found.push_back(entry.path());
    return found;
  }

  Status print(std::string_view printer, const std::string& bytes) {
    DirectorySpooler spooler(folder_);
    return print_raw_data(
        spooler, printer,
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  fs::path folder_;
};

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
    EXPECT_TRUE(listed.error().ends_with(" (os error 13)")) << listed.error();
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
  std::sort(spooled.begin(), spooled.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) > fs::file_size(b);
  });
  EXPECT_EQ(read_file(spooled[0]), kReceipt);
  EXPECT_EQ(read_file(spooled[1]), "");
  for (const fs::path& job : spooled) {
    EXPECT_EQ(job.extension(), ".prn");
    EXPECT_NE(job.filename().string().front(), '.');
  }
}

TEST_F(DirectorySpoolTest, AppendsToAnExistingTarget) {
  write_file(folder_ / "device", "earlier job|");
  write_printers(R"([{"name": "Caja", "target": "device"}])");  // relative: inside the folder
  ASSERT_TRUE(print("Caja", kReceipt).ok());
  EXPECT_EQ(read_file(folder_ / "device"), "earlier job|" + kReceipt);
  EXPECT_TRUE(jobs().empty());
}

TEST_F(DirectorySpoolTest, ATargetThatCannotTakeTheJobFailsWithTheSystemsText) {
  // A missing device is not created: the receipt would land in a file nobody prints.
  write_printers(
      R"([{"name": "Gone", "target": "unplugged"}, {"name": "Full", "target": "/dev/full"}])");
  EXPECT_EQ(print("Gone", kReceipt).error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder_ / "unplugged"));
  EXPECT_EQ(print("Full", kReceipt).error(), "No space left on device (os error 28)");
  EXPECT_TRUE(jobs().empty());
}

TEST_F(DirectorySpoolTest, OnlyAListedNameOpensAPrinter) {
  write_printers(R"([{"name": "Caja"}])");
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
