#include "shell/plugins/updater/minisign.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "shell/plugins/updater/release.hpp"
#include "shell/tests/bridge_fakes.hpp"

namespace qv::shell {
namespace {

using testing::read_file;

void write_file(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
}

// Key pairs and signatures made by Debian's minisign for this run: no fixture is checked in.
class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<testing::TemporaryFolder>();
    const auto run = [](const std::string& arguments) {
      const std::string command = std::string(QV_MINISIGN) + " " + arguments + " > /dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    };
    write_file(file("package"), "the new program\n");
    run("-G -W -p " + file("key.pub").string() + " -s " + file("key.sec").string());
    run("-G -W -p " + file("other.pub").string() + " -s " + file("other.sec").string());
    run("-S -l -s " + file("key.sec").string() + " -m " + file("package").string() + " -x " +
        file("legacy.minisig").string() + " -t 'release 0.3.2'");
    run("-S -s " + file("key.sec").string() + " -m " + file("package").string() + " -x " +
        file("prehashed.minisig").string() + " -t 'release 0.3.2'");
    ASSERT_EQ(std::system(
                  ("base64 -w0 " + file("key.pub").string() + " > " + file("key.pub.b64").string())
                      .c_str()),
              0);
    ASSERT_EQ(std::system(("base64 -w0 " + file("prehashed.minisig").string() + " > " +
                           file("prehashed.minisig.b64").string())
                              .c_str()),
              0);
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static std::filesystem::path file(std::string_view name) { return folder_->path() / name; }
  static MinisignPublicKey key(std::string_view name) {
    return parse_minisign_public_key(read_file(file(name))).value();
  }

  static std::unique_ptr<testing::TemporaryFolder> folder_;
};

std::unique_ptr<testing::TemporaryFolder> Minisign::folder_;

TEST_F(Minisign, ReadsThePublicKeyInEveryConfiguredForm) {
  const std::string file_text = read_file(file("key.pub"));
  const std::string key_line = file_text.substr(file_text.find('\n') + 1, 56);
  const MinisignPublicKey expected = key("key.pub");
  for (const std::string& form : {file_text, read_file(file("key.pub.b64")), key_line}) {
    const auto parsed = parse_minisign_public_key(form);
    ASSERT_TRUE(parsed.ok()) << form;
    EXPECT_EQ(parsed->key, expected.key);
    EXPECT_EQ(parsed->key_id, expected.key_id);
  }
  EXPECT_EQ(parse_minisign_public_key("").error(), "no update public key is configured");
  EXPECT_EQ(parse_minisign_public_key("bm90IGEga2V5").error(), "invalid update public key");
}

TEST_F(Minisign, VerifiesBothSignatureFormsAsTextOrBase64) {
  const std::string package = read_file(file("package"));
  for (const std::string& signature :
       {read_file(file("legacy.minisig")), read_file(file("prehashed.minisig")),
        read_file(file("prehashed.minisig.b64"))}) {
    const auto verified = verify_minisign(key("key.pub"), signature, package);
    ASSERT_TRUE(verified.ok()) << verified.error();
    EXPECT_EQ(*verified, "release 0.3.2");
  }
}

TEST_F(Minisign, RefusesTamperedDataOtherKeysAndForgedComments) {
  std::string flipped = read_file(file("package"));
  flipped[3] = static_cast<char>(flipped[3] ^ 0x01);
  const std::string prehashed = read_file(file("prehashed.minisig"));
  std::string forged_comment = read_file(file("legacy.minisig"));
  forged_comment.replace(forged_comment.find("release 0.3.2"), 13, "release 9.9.9");

  const std::vector<std::tuple<std::string, std::string, std::string, std::string_view>> cases = {
      {"key.pub", read_file(file("legacy.minisig")), flipped,
       "invalid signature: the package does not match its signature"},
      {"key.pub", prehashed, flipped,
       "invalid signature: the package does not match its signature"},
      {"other.pub", prehashed, read_file(file("package")),
       "invalid signature: the package was signed with another key"},
      {"key.pub", forged_comment, read_file(file("package")),
       "invalid signature: the trusted comment does not match its signature"},
      {"key.pub", "", read_file(file("package")), "invalid signature: not a minisign signature"},
      {"key.pub", "untrusted comment: x\nAAAA\n", read_file(file("package")),
       "invalid signature: not a minisign signature"},
  };
  for (const auto& [key_file, signature, data, text] : cases) {
    const auto verified = verify_minisign(key(key_file), signature, data);
    ASSERT_FALSE(verified.ok()) << text;
    EXPECT_EQ(verified.error(), text);
  }
}

TEST_F(Minisign, InstallsOnlyAVerifiedPackageKeepingTheExecutablesMode) {
  const std::filesystem::path target = file("quelvora-ventas");
  write_file(target, "the old program\n");
  ASSERT_EQ(::chmod(target.c_str(), 0751), 0);
  const std::string package = read_file(file("package"));

  const Status refused = install_package(target, package + "tampered",
                                         read_file(file("prehashed.minisig")), key("key.pub"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(read_file(target), "the old program\n");

  ASSERT_TRUE(
      install_package(target, package, read_file(file("prehashed.minisig.b64")), key("key.pub"))
          .ok());
  EXPECT_EQ(read_file(target), "the new program\n");
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0751U);
  // No temporary file is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(folder_->path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".quelvora-ventas")) << entry.path();
  }

  EXPECT_EQ(update_public_key("").error(),
            "the update cannot be verified: no update public key is configured");
}

}  // namespace
}  // namespace qv::shell
