#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "profile/posix_profile_store.h"

namespace startgrid {
namespace {

namespace fs = std::filesystem;

class PosixProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sg_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }

  std::string root;
  PosixProfileStore store;
};

TEST_F(PosixProfileStoreTest, WritesANewFileCompletelyAndLeavesNoTemporaryFile) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  ASSERT_TRUE(store.CreateFolder(root + "\\abc").ok);
  EXPECT_TRUE(store.CreateFolder(root + "\\abc").ok);  // there already: fine
  const StoreResult written = store.WriteNewFile(root + "\\abc\\abc", bytes);
  ASSERT_TRUE(written.ok) << written.reason;
  EXPECT_EQ(Read(root + "/abc/abc"), bytes);
  EXPECT_EQ(Entries(root + "/abc"), std::vector<std::string>{"abc"});
  EXPECT_EQ(store.FileSize(root + "\\abc\\abc"), 5);
  EXPECT_TRUE(store.Exists(root + "\\abc"));
  EXPECT_FALSE(store.FileSize(root + "\\abc").has_value());
}

TEST_F(PosixProfileStoreTest, NeverReplacesAnExistingFile) {
  std::ofstream(root + "/old", std::ios::binary) << "keep";
  const StoreResult written = store.WriteNewFile(root + "\\old", std::vector<uint8_t>{9, 9});
  EXPECT_FALSE(written.ok);
  EXPECT_TRUE(written.alreadyExists);
  EXPECT_EQ(Read(root + "/old"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(Entries(root), std::vector<std::string>{"old"});
}

TEST_F(PosixProfileStoreTest, ReportsTheSystemsReason) {
  const StoreResult written = store.WriteNewFile(root + "\\missing\\abc", std::vector<uint8_t>{1});
  EXPECT_FALSE(written.ok);
  EXPECT_FALSE(written.alreadyExists);
  EXPECT_EQ(written.reason, "No such file or directory");
  std::ofstream(root + "/file") << "x";
  EXPECT_FALSE(store.CreateFolder(root + "\\file").ok);
  EXPECT_FALSE(store.CreateFolder(root + "\\missing\\abc").ok);
}

TEST_F(PosixProfileStoreTest, PatchesOnlyAnExistingFileWithinItsLength) {
  const PatchRecord patches[] = {{2, 0xAA}, {3, 0xBB}, {5, 0xCC}};
  const StoreResult missing = store.PatchFile(root + "\\none", patches);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(fs::exists(root + "/none"));  // never created

  ASSERT_TRUE(store.WriteNewFile(root + "\\f", std::vector<uint8_t>{0, 0, 0, 0, 0}).ok);
  ASSERT_TRUE(store.PatchFile(root + "\\f", patches).ok);
  EXPECT_EQ(Read(root + "/f"), (std::vector<uint8_t>{0, 0xAA, 0xBB, 0, 0xCC}));

  const PatchRecord outside[] = {{1, 1}, {6, 1}};
  const StoreResult refused = store.PatchFile(root + "\\f", outside);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(Read(root + "/f"), (std::vector<uint8_t>{0, 0xAA, 0xBB, 0, 0xCC}));  // nothing written
  const PatchRecord zero[] = {{0, 1}};
  EXPECT_FALSE(store.PatchFile(root + "\\f", zero).ok);
}

}  // namespace
}  // namespace startgrid
