/*
 * Checks a per-product store of named strings, kept as a text file of name=value lines under the
 * configuration folder. The fixture redirects XDG_CONFIG_HOME into a scratch folder before a test
 * body runs and puts the old setting back afterwards. The tests write, read and delete through the
 * store's functions, then compare the answers with the raw file text, so line order, spacing and
 * line ends are pinned along with the values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "kernel/foundations/UserSettings.h"
#include "support/RandomTestSupport.h"

namespace {

// Points the store at a scratch folder so that no test touches the user's own
// configuration; the folder given does not exist yet.
class UserSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no store call is made before
    // the redirection is in place.
    ASSERT_FALSE(_dir.path().empty());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    _hadOld = old != nullptr;
    // Copied into a string before setenv runs, because that call may invalidate the pointer getenv
    // gave.
    if (_hadOld) _old = old;
    _config = _dir.file("config");
    setenv("XDG_CONFIG_HOME", _config.c_str(), 1);
  }
  void TearDown() override {
    if (_hadOld) {
      setenv("XDG_CONFIG_HOME", _old.c_str(), 1);
    } else {
      // An unset variable differs from an empty one, so the flag decides between restoring a value
      // and removing the variable.
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  std::string fileText() const {
    return testing_support::readFile(_config + "/ondal/settings.txt");
  }

  ScratchFolder _dir;
  std::string _config;
  std::string _old;
  bool _hadOld = false;
};

// Gives just the permission bits, or 0 when the path cannot be examined; 0 matches none of the
// modes expected below, so a missing file fails the test.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST_F(UserSettings, WriteReadOverwriteDelete) {
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_0"), "");

  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_0", "/data/projects/Default"));
  // The value holds the separator and outer blanks. Reading it back whole shows that the first =
  // ends the name and that the value is not trimmed.
  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_1", " a=b c "));
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_0"), "/data/projects/Default");
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_1"), " a=b c ");
  // Names match whole: this one is a prefix of two stored names and still finds nothing.
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT"), "");

  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_0", "/data/other"));
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_0"), "/data/other");
  // Overwriting replaces the line where it stands, so LAST_PROJECT_0 stays ahead of
  // LAST_PROJECT_1.
  EXPECT_EQ(fileText(), "LAST_PROJECT_0=/data/other\nLAST_PROJECT_1= a=b c \n");

  deleteRegistryValue("ondal", "LAST_PROJECT_0");
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_0"), "");
  deleteRegistryValue("ondal", "LAST_PROJECT_0");  // twice: harmless
  deleteRegistryValue("ondal", "NEVER_WRITTEN");
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_1"), " a=b c ");
  EXPECT_EQ(fileText(), "LAST_PROJECT_1= a=b c \n");

  // Products keep apart.
  EXPECT_EQ(readRegistryString("other", "LAST_PROJECT_1"), "");
}

TEST_F(UserSettings, LongValuesRoundTrip) {
  std::string text(2000, 'x');
  for (std::size_t i = 0; i < text.size(); i += 7) text[i] = '/';
  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_3", text));
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_3"), text);
}

TEST_F(UserSettings, StoreIsCreatedPrivateThroughARename) {
  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_0", "/p"));
  const std::string file = _config + "/ondal/settings.txt";
  EXPECT_EQ(modeOf(_config), 0700u);
  EXPECT_EQ(modeOf(_config + "/ondal"), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  // A leftover .tmp file would mean that the new text was not moved onto the final name.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  EXPECT_EQ(ondal::userSettingsFile("ondal"), file);
}

TEST_F(UserSettings, HandWrittenFileWithCrlfIsRead) {
  std::filesystem::create_directories(_config + "/ondal");
  testing_support::writeFile(_config + "/ondal/settings.txt",
                             "# kept\r\nLAST_PROJECT_0 =/a b\r\nno separator\r\n");
  // Neither the blank before = nor the carriage return at the line end counts: the name is
  // LAST_PROJECT_0 and the value "/a b".
  EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_0"), "/a b");
  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_2", "/c"));
  // A write carries over the comment and the line without a separator, keeps the odd blank before
  // =, and turns the CRLF ends into plain newlines.
  EXPECT_EQ(fileText(), "# kept\nLAST_PROJECT_0 =/a b\nno separator\nLAST_PROJECT_2=/c\n");
}

TEST_F(UserSettings, UnstorableNamesAndTextsAreRefused) {
  ASSERT_TRUE(writeRegistryString("ondal", "KEEP", "1"));
  const std::string before = fileText();
  for (const std::string& name : {std::string(), std::string("A=B"), std::string("A\nB"),
                                  std::string(" A"), std::string("A\r")}) {
    EXPECT_FALSE(writeRegistryString("ondal", name, "x")) << name;
  }
  EXPECT_FALSE(writeRegistryString("ondal", "LAST_PROJECT_0", "two\nlines"));
  // The explicit length of 4 keeps the NUL inside the string; without it the text would stop at
  // "nul" and be storable.
  EXPECT_FALSE(writeRegistryString("ondal", "LAST_PROJECT_0", std::string("nul\0", 4)));
  // The product name becomes a folder name, so an empty one, a parent reference or one with a
  // slash is refused in writing, reading and path building alike.
  for (const char* product : {"", "..", "a/b", "../ondal"}) {
    EXPECT_FALSE(writeRegistryString(product, "KEEP", "2")) << product;
    EXPECT_EQ(readRegistryString(product, "KEEP"), "") << product;
    EXPECT_EQ(ondal::userSettingsFile(product), "") << product;
  }
  EXPECT_EQ(fileText(), before);
}

TEST_F(UserSettings, RelativeOrMissingConfigHomeFallsBackToHome) {
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  const std::string home = _dir.file("home");
  setenv("HOME", home.c_str(), 1);
  const std::string expected = home + "/.config/ondal/settings.txt";
  // A relative XDG_CONFIG_HOME is ignored just like a missing one; both lead to .config below
  // HOME.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(ondal::userSettingsFile("ondal"), expected);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ondal::userSettingsFile("ondal"), expected);
  ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_0", "/h"));
  EXPECT_TRUE(std::filesystem::exists(expected));
  // HOME is put back here because the fixture looks after XDG_CONFIG_HOME alone.
  if (oldHome != nullptr) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}
