/*
 * Checks the small file helpers of a batch run: cutting a path into name and directory, resolving
 * a path against the batch's directory, and probing or creating what it points to. The path
 * functions work on the text alone and accept both '/' and '\\'. The probes run on a scratch
 * folder and must leave it as they found it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/batch/BatchFiles.h"
#include "support/TestSupport.h"

using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

// The name starts after the last separator of either kind and ends at the last dot: "x.y.z" gives
// "x.y". A dot at the very start belongs to the name (".rc"), and one in a folder's name doesn't
// count ("dir.d/file").
TEST(BatchFiles, FileNameAndDirectoryOfAPath) {
  struct Row {
    std::string path;
    bool withExtension;
    std::string name;
  };
  const Row names[] = {
      {"a/b/c.txt", false, "c"},      {"a/b/c.txt", true, "c.txt"},  {"x.y.z", false, "x.y"},
      {".rc", false, ".rc"},          {"noext", false, "noext"},     {"a\\b\\c.txt", false, "c"},
      {"/batch.txt", false, "batch"}, {"dir.d/file", false, "file"}, {"a/b/", false, ""},
  };
  for (const Row& r : names)
    EXPECT_EQ(ondal::getFileName(r.path, r.withExtension), r.name) << r.path;

  // The directory keeps its last separator, so a file name can be appended directly.
  const std::pair<std::string, std::string> dirs[] = {
      {"a/b/c.txt", "a/b/"}, {"a\\b\\c.txt", "a\\b\\"}, {"c.txt", ""},
      {"/batch.txt", "/"},   {"a/b\\c", "a/b\\"},       {"", ""},
  };
  for (const auto& [path, dir] : dirs) EXPECT_EQ(ondal::getDirectory(path), dir) << path;
}

// A leading separator of either kind or a drive letter makes a path absolute, and it stays
// unchanged.
TEST(BatchFiles, RelativePathsAreTakenInTheBatchDirectory) {
  EXPECT_EQ(ondal::resolveBatchPath("/run/", "topo.tgx"), "/run/topo.tgx");
  EXPECT_EQ(ondal::resolveBatchPath("/run/", "sub/topo.tgx"), "/run/sub/topo.tgx");
  EXPECT_EQ(ondal::resolveBatchPath("/run/", "/data/topo.tgx"), "/data/topo.tgx");
  EXPECT_EQ(ondal::resolveBatchPath("/run/", "\\data\\topo.tgx"), "\\data\\topo.tgx");
  EXPECT_EQ(ondal::resolveBatchPath("/run/", "C:\\data\\topo.tgx"), "C:\\data\\topo.tgx");
  EXPECT_EQ(ondal::resolveBatchPath("", "topo.tgx"), "topo.tgx");
}

TEST(BatchFiles, ReadableIsAFileThatOpens) {
  const ScratchFolder scratch;
  writeFile(scratch.file("in.txt"), "x");
  EXPECT_TRUE(ondal::isReadable(scratch.file("in.txt")));
  EXPECT_FALSE(ondal::isReadable(scratch.file("missing.txt")));
  EXPECT_FALSE(ondal::isReadable(scratch.path()));
  EXPECT_FALSE(ondal::isReadable(""));
}

// The probe must not truncate a file with content, nor leave behind one it had to create.
TEST(BatchFiles, WritableKeepsAnExistingFileAndLeavesNoNewOne) {
  const ScratchFolder scratch;
  const std::string existing = scratch.file("kept.txt");
  writeFile(existing, "content\n");
  EXPECT_TRUE(ondal::isWritable(existing));
  EXPECT_EQ(readFile(existing), "content\n");

  const std::string fresh = scratch.file("fresh.txt");
  EXPECT_TRUE(ondal::isWritable(fresh));
  EXPECT_FALSE(std::filesystem::exists(fresh));

  EXPECT_FALSE(ondal::isWritable(scratch.file("no/such/folder.txt")));
  EXPECT_FALSE(ondal::isWritable(scratch.path()));
}

TEST(BatchFiles, CreateDirectoryMakesNoParentAndSaysWhy) {
  const ScratchFolder scratch;
  writeFile(scratch.file("file"), "x");
  const std::string fresh = scratch.file("snap");
  const std::string orphan = scratch.file("missing/snap");

  testing::internal::CaptureStdout();
  EXPECT_TRUE(ondal::createDirectory(scratch.path()));
  // Whatever already exists at the path counts as success, even a plain file.
  EXPECT_TRUE(ondal::createDirectory(scratch.file("file")));
  EXPECT_TRUE(ondal::createDirectory(fresh));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(std::filesystem::is_directory(fresh));

  // Googletest allows one capture at a time, so the first was read before this one starts.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ondal::createDirectory(orphan));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot create directory " + orphan + "\n");
  EXPECT_FALSE(std::filesystem::exists(scratch.file("missing")));
}
