/*
 * Checks update verification and installation against keys and signatures that the minisign tool
 * makes during the run. The suite's set-up writes one package, two key pairs and several
 * signatures into a shared temporary folder, and the fixture's tests read them from there. They
 * cover reading a key, accepting good signatures, refusing altered input and finally an install
 * over a real file, whose contents and mode are compared. The last test needs no keys: it checks
 * the version rule on plain comment texts.
 */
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

// Truncating lets a test reuse a path, and binary mode keeps the bytes exactly as given, so the
// signed data equals what is read back later.
void write_file(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
}

// Key pairs and signatures made by Debian's minisign for this run: no fixture is checked in.
class Minisign : public ::testing::Test {
 protected:
  // gtest runs this once, before the suite's first test. The order matters: the package and
  // key.sec must exist before the signing commands, and prehashed.minisig before its base64 copy.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<testing::TemporaryFolder>();
    const auto run = [](const std::string& arguments) {
      const std::string command = std::string(QV_MINISIGN) + " " + arguments + " > /dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    };
    write_file(file("package"), "the new program\n");
    // -W leaves the secret key without a password, so no command waits for one on the terminal.
    run("-G -W -p " + file("key.pub").string() + " -s " + file("key.sec").string());
    // This pair signs nothing. Its public key serves to check a good signature against the wrong
    // key.
    run("-G -W -p " + file("other.pub").string() + " -s " + file("other.sec").string());
    // -l asks for the legacy form, which signs the file itself; the calls without it sign a hash
    // of the file. The -t text becomes the trusted comment, which verification must give back
    // unchanged.
    run("-S -l -s " + file("key.sec").string() + " -m " + file("package").string() + " -x " +
        file("legacy.minisig").string() + " -t 'timestamp:1765000000 version:0.3.2'");
    run("-S -s " + file("key.sec").string() + " -m " + file("package").string() + " -x " +
        file("prehashed.minisig").string() + " -t 'timestamp:1765000000 version:0.3.2'");
    // The signature is as good as the others, only the version in its comment is older. An install
    // of it can therefore be refused by the version check alone.
    run("-S -s " + file("key.sec").string() + " -m " + file("package").string() + " -x " +
        file("old.minisig").string() + " -t 'timestamp:1765000000 version:0.2.0'");
    // -w0 keeps base64 from breaking its output into lines, so the whole key file becomes one line
    // of text.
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

  // Usable only between set-up and tear-down of the suite, as folder_ is null outside them.
  static std::filesystem::path file(std::string_view name) { return folder_->path() / name; }
  static MinisignPublicKey key(std::string_view name) {
    return parse_minisign_public_key(read_file(file(name))).value();
  }

  // Static because gtest makes a new fixture object for each test. The files are shared, so
  // whatever one test changes stays changed for the next.
  static std::unique_ptr<testing::TemporaryFolder> folder_;
};

std::unique_ptr<testing::TemporaryFolder> Minisign::folder_;

TEST_F(Minisign, ReadsThePublicKeyInEveryConfiguredForm) {
  const std::string file_text = read_file(file("key.pub"));
  // The key stands on the second line of the file. It is 42 bytes long, which base64 turns into 42
  // / 3 * 4 = 56 characters without padding.
  const std::string key_line = file_text.substr(file_text.find('\n') + 1, 56);
  const MinisignPublicKey expected = key("key.pub");
  for (const std::string& form : {file_text, read_file(file("key.pub.b64")), key_line}) {
    const auto parsed = parse_minisign_public_key(form);
    ASSERT_TRUE(parsed.ok()) << form;
    EXPECT_EQ(parsed->key, expected.key);
    EXPECT_EQ(parsed->key_id, expected.key_id);
  }
  // An empty text has an error of its own, apart from the one for a text that holds no key.
  EXPECT_EQ(parse_minisign_public_key("").error(), "no update public key is configured");
  EXPECT_EQ(parse_minisign_public_key("bm90IGEga2V5").error(), "invalid update public key");
}

TEST_F(Minisign, VerifiesBothSignatureFormsAsTextOrBase64) {
  const std::string package = read_file(file("package"));
  for (const std::string& signature :
       {read_file(file("legacy.minisig")), read_file(file("prehashed.minisig")),
        read_file(file("prehashed.minisig.b64"))}) {
    // A successful check yields the trusted comment, the kind of text from which
    // check_signed_version takes the version.
    const auto verified = verify_minisign(key("key.pub"), signature, package);
    ASSERT_TRUE(verified.ok()) << verified.error();
    EXPECT_EQ(*verified, "timestamp:1765000000 version:0.3.2");
  }
}

TEST_F(Minisign, RefusesTamperedDataOtherKeysAndForgedComments) {
  std::string flipped = read_file(file("package"));
  // The package begins with "the new", so index 3 is a space (0x20) and becomes '!' (0x21). One
  // bit differs and the length stays the same.
  flipped[3] = static_cast<char>(flipped[3] ^ 0x01);
  const std::string prehashed = read_file(file("prehashed.minisig"));
  std::string forged_comment = read_file(file("legacy.minisig"));
  // Both texts are 13 characters long, so nothing else moves. The signature over the package stays
  // good, and the refusal has to come from the second signature, which covers the comment.
  forged_comment.replace(forged_comment.find("version:0.3.2"), 13, "version:9.9.9");

  // Each case holds the public key file, the signature, the package and the expected error.
  // Comparing the text makes a case fail when it is refused for the wrong reason.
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
  // A file created with the common modes 0644 or 0755 would fail the mode comparison below.
  ASSERT_EQ(::chmod(target.c_str(), 0751), 0);
  const std::string package = read_file(file("package"));

  const auto release = [](std::string_view version, const std::string& signature) {
    return Release{std::string(version), "", signature, nullptr, nullptr, nullptr};
  };
  // The added bytes break the signature. The target must still hold the old program, so nothing
  // may be written to it before verification has succeeded.
  const Status refused = install_package(target, package + "tampered",
                                         release("0.3.2", read_file(file("prehashed.minisig"))),
                                         key("key.pub"), "0.3.1");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(read_file(target), "the old program\n");
  // An old package with a good signature, announced as a new version.
  EXPECT_EQ(install_package(target, package, release("9.9.9", read_file(file("old.minisig"))),
                            key("key.pub"), "0.3.1")
                .error(),
            "the package is signed as version 0.2.0, not the announced 9.9.9");
  EXPECT_EQ(read_file(target), "the old program\n");

  ASSERT_TRUE(install_package(target, package,
                              release("0.3.2", read_file(file("prehashed.minisig.b64"))),
                              key("key.pub"), "0.3.1")
                  .ok());
  EXPECT_EQ(read_file(target), "the new program\n");
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
  // also holds.
  EXPECT_EQ(status.st_mode & 07777, 0751U);
  // No temporary file is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(folder_->path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".quelvora-ventas")) << entry.path();
  }

  EXPECT_EQ(update_public_key("").error(),
            "the update cannot be verified: no update public key is configured");
}

TEST(SignedVersion, MustBeTheAnnouncedOneAndNewer) {
  // Each case holds the trusted comment, the announced version and the error, empty for success;
  // the running version is 0.3.1. A field counts only if it begins with "version:", so
  // xversion:9.9.9 is passed over and 0.3.3 is read. The announced version is compared first:
  // 0.2.0 against 9.9.9 is reported as a mismatch, though it is also too old.
  const std::vector<std::tuple<std::string_view, std::string_view, std::string_view>> cases = {
      {"timestamp:1\tfile:p\tversion:0.3.2", "0.3.2", ""},
      {"version:0.3.2+build.7", "0.3.2", ""},
      {"timestamp:1\tfile:p", "0.3.2", "the package's signature names no version"},
      {"release 0.3.2", "0.3.2", "the package's signature names no version"},
      {"version:", "0.3.2", "the package's signature names no valid version"},
      {"version:0.2.0", "9.9.9", "the package is signed as version 0.2.0, not the announced 9.9.9"},
      {"xversion:9.9.9 version:0.3.3", "0.3.2",
       "the package is signed as version 0.3.3, not the announced 0.3.2"},
      {"version:0.3.1", "0.3.1", "the package is signed as version 0.3.1, not newer than 0.3.1"},
      {"version:0.3.0", "0.3.0", "the package is signed as version 0.3.0, not newer than 0.3.1"},
  };
  for (const auto& [comment, announced, error] : cases) {
    const Status checked = check_signed_version(comment, announced, "0.3.1");
    EXPECT_EQ(checked.ok() ? "" : checked.error(), error) << comment;
  }
}

}  // namespace
}  // namespace qv::shell
