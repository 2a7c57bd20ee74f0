/*
 * Checks the store that keeps settings in a JSON file, using real files in a temporary folder. A
 * registry loads a store by name and gives an id, under which the resource table holds the
 * StoreFile; its save writes the values to disk. The tests look at both the object and the folder:
 * exact text, modes, corrupt files, leftovers and refused names. A second registry on the same
 * folder stands for a restart.
 */
#include "shell/plugins/store/store_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "shell/tests/bridge_fakes.hpp"

namespace qv::shell {
namespace {

using testing::read_file;

// EXPECT_EQ is used because ASSERT_EQ may stand only in a function returning void. If stat fails,
// the zeroed status makes the result 0.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class Store : public ::testing::Test {
 protected:
  std::shared_ptr<StoreFile> load(StoreRegistry& registry,
                                  std::string_view name = ".settings.dat") {
    auto rid = registry.load(resources_, folder(), name);
    EXPECT_TRUE(rid.ok()) << rid.error();
    return resources_.get<StoreFile>(rid.value()).value();
  }
  [[nodiscard]] std::filesystem::path folder() const {
    return temporary_.path() / "com.quelvora.pos";
  }

  testing::TemporaryFolder temporary_;
  ResourceTable resources_;
};

TEST_F(Store, SavedValuesSurviveARestartInTheExactFileFormat) {
  {
    // The block ends the first registry and its store pointer before the file is read and loaded
    // again.
    StoreRegistry registry;
    const auto store = load(registry);
    EXPECT_EQ(store->get("deviceToken"), (std::pair<Json, bool>{nullptr, false}));
    store->set("terminalData", Json{{"receiptPrinterSize", "80mm"}});
    store->set("deviceToken", "tok-1");
    store->set("gone", 1);
    EXPECT_TRUE(store->remove("gone"));
    EXPECT_FALSE(store->remove("gone"));
    ASSERT_TRUE(store->save().ok());
  }
  // The keys come out sorted although terminalData was set first, the indent is two spaces, and no
  // newline closes the file. The key removed before saving leaves no trace.
  EXPECT_EQ(read_file(folder() / ".settings.dat"),
            "{\n  \"deviceToken\": \"tok-1\",\n  \"terminalData\": {\n    \"receiptPrinterSize\": "
            "\"80mm\"\n  }\n}");
  // Folder and file are open to their owner alone, as the store may hold a device token.
  EXPECT_EQ(mode_of(folder()), 0700U);
  EXPECT_EQ(mode_of(folder() / ".settings.dat"), 0600U);

  StoreRegistry after_restart;
  const auto store = load(after_restart);
  EXPECT_EQ(store->get("deviceToken"), (std::pair<Json, bool>{"tok-1", true}));
  EXPECT_EQ(store->get("terminalData").first, (Json{{"receiptPrinterSize", "80mm"}}));
}

TEST_F(Store, LoadingTheSameNameGivesTheSameStoreUntilItsIdIsClosed) {
  StoreRegistry registry;
  const auto first = registry.load(resources_, folder(), ".settings.dat");
  const auto again = registry.load(resources_, folder(), ".settings.dat");
  const auto other = registry.load(resources_, folder(), "other.dat");
  ASSERT_TRUE(first.ok() && again.ok() && other.ok());
  EXPECT_EQ(*first, *again);
  EXPECT_NE(*first, *other);

  ASSERT_TRUE(resources_.close(*first).ok());
  EXPECT_EQ(resources_.get<StoreFile>(*first).error(),
            "resource id " + std::to_string(*first) + " is invalid");
  // The registry must notice that the id was closed and give a new one, since the table no longer
  // knows the old.
  const auto reopened = registry.load(resources_, folder(), ".settings.dat");
  ASSERT_TRUE(reopened.ok());
  EXPECT_NE(*reopened, *first);
}

TEST_F(Store, MovesACorruptFileAsideAndStartsEmpty) {
  std::filesystem::create_directories(folder());
  // The first text is JSON cut off midway; the second is well-formed JSON but not an object. Both
  // count as corrupt.
  for (const std::string_view corrupt : {R"({"deviceToken": "tok)", "[1, 2]"}) {
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // load reads it.
    std::ofstream(folder() / ".settings.dat") << corrupt;
    StoreRegistry registry;
    const auto store = load(registry);
    EXPECT_EQ(store->get("deviceToken").second, false);
    EXPECT_FALSE(std::filesystem::exists(folder() / ".settings.dat"));
  }
  // Nothing is deleted: the first corrupt file keeps its name, the second gets the next one.
  EXPECT_EQ(read_file(folder() / ".settings.dat.corrupt"), "{\"deviceToken\": \"tok");
  EXPECT_EQ(read_file(folder() / ".settings.dat.corrupt.1"), "[1, 2]");
}

TEST_F(Store, RemovesTheTemporaryFilesOfASaveKilledMidwayWhenLoaded) {
  std::filesystem::create_directories(folder());
  std::ofstream(folder() / ".settings.dat") << R"({"deviceToken": "tok-1"})";
  // A temporary name is a dot, the store's file name, a dot and six characters. Ab12Cd fits,
  // whereas corrupt has seven characters and Ab12C five, so those files must stay.
  const std::vector<std::string> leftovers = {"..settings.dat.Ab12Cd", "..settings.dat.zzzzzz"};
  // Another store's file, its own temporary files and names merely alike stay.
  const std::vector<std::string> others = {"..settings.dat.corrupt", ".other.dat.Ab12Cd",
                                           ".settings.dat.corrupt", "..settings.dat.Ab12C"};
  for (const auto& name : leftovers) std::ofstream(folder() / name) << R"({"deviceTo)";
  for (const auto& name : others) std::ofstream(folder() / name) << "x";

  StoreRegistry registry;
  // Loading does the clean-up, and the value shows that the finished file beside the leftovers is
  // still the one read.
  EXPECT_EQ(load(registry)->get("deviceToken").first, "tok-1");
  for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder() / name)) << name;
  for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(folder() / name)) << name;
}

TEST_F(Store, AcceptsOnlyAPlainFileName) {
  StoreRegistry registry;
  using namespace std::string_view_literals;
  // The sv suffix keeps the full length of "a\0b"; as a plain C string it would end at the zero
  // and pass as the name "a".
  for (const std::string_view name : {""sv, "."sv, ".."sv, "../.settings.dat"sv, "/etc/passwd"sv,
                                      "a/b"sv, R"(a\b)"sv, "a\0b"sv}) {
    const auto refused = registry.load(resources_, folder(), name);
    ASSERT_FALSE(refused.ok()) << name;
    EXPECT_EQ(refused.error(),
              "store path must be a plain file name inside the application-data folder: " +
                  std::string(name));
  }
  // Leading dots are allowed when more follows; only the names "." and ".." themselves are
  // refused.
  EXPECT_TRUE(registry.load(resources_, folder(), "..settings").ok());
}

}  // namespace
}  // namespace qv::shell
