// The profile functions on real files: missing files, integer reads, atomic rewrites.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "profile/Profile.h"
#include "vorn_test/FileSizeLimit.h"
#include "vorn_test/TempDir.h"

namespace fs = std::filesystem;
using profile::Status;

namespace {

class ProfileFile : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next call reads it. Binary mode keeps LF and CRLF as given.
  void put(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string content() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts the directory entries, which exposes a temporary file left behind by a rewrite.
  size_t filesInDir() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  // Must stay first: dir_ and file_ are initialised from it, and members are initialised in order
  // of declaration.
  vorn_test::TempDir tmp_{"profile"};
  const fs::path dir_ = tmp_.path();
  const std::string file_ = tmp_.file("test.ini");
};

TEST_F(ProfileFile, MissingFileReadsDefaults) {
  EXPECT_EQ(profile::getString(file_, "S", "k", "def"), "def");
  EXPECT_EQ(profile::getInt(file_, "S", "k", 42), 42);
  EXPECT_TRUE(profile::sectionNames(file_).empty());
  EXPECT_TRUE(profile::keyNames(file_, "S").empty());
  EXPECT_TRUE(profile::sectionLines(file_, "S").empty());
  EXPECT_EQ(profile::deleteKey(file_, "S", "k"), Status::Ok);
  EXPECT_EQ(profile::deleteSection(file_, "S"), Status::Ok);
  EXPECT_FALSE(fs::exists(file_)) << "deleting from a missing file must not create it";
}

TEST_F(ProfileFile, IntegerReads) {
  put("[S]\r\nm1=-1\r\nf=1.9\r\nabc=abc\r\nempty=\r\nplus=+7\r\nbig=99999999999\r\n"
      "small=-99999999999\r\nlead= 12xyz\r\n");
  // Reading stops at the first character that is no digit, so "1.9" gives 1 and "12xyz" gives 12.
  // Text without digits gives 0, but an empty value gives the default 55, just like a missing key.
  // Numbers out of range stop at the limits of int32_t.
  struct Case {
    const char* key;
    int32_t expected;
  } cases[] = {{"m1", -1},           {"f", 1},     {"abc", 0},
               {"empty", 55},        {"plus", 7},  {"big", 2147483647},
               {"small", INT32_MIN}, {"lead", 12}, {"missing", 55}};
  for (const auto& c : cases)
    EXPECT_EQ(profile::getInt(file_, "S", c.key, 55), c.expected) << c.key;
}

TEST_F(ProfileFile, WritesCreateAndReplaceWithCrLf) {
  ASSERT_EQ(profile::writeString(file_, "PROGRAM", "Key", "1"), Status::Ok);
  ASSERT_EQ(profile::writeString(file_, "DISPLAY", "Color", "255"), Status::Ok);
  // "program" finds the existing [PROGRAM], so Other lands below Key and no second section
  // appears. The next write then replaces Key=1 in its place with KEY=2.
  ASSERT_EQ(profile::writeString(file_, "program", "Other", "x"), Status::Ok);
  ASSERT_EQ(profile::writeString(file_, "PROGRAM", "KEY", "2"), Status::Ok);
  EXPECT_EQ(content(), "[PROGRAM]\r\nKEY=2\r\nOther=x\r\n[DISPLAY]\r\nColor=255\r\n");
  ASSERT_EQ(profile::writeSection(file_, "DISPLAY", {"a=1", "b=2"}), Status::Ok);
  EXPECT_EQ(profile::sectionLines(file_, "display"), (std::vector<std::string>{"a=1", "b=2"}));
  ASSERT_EQ(profile::deleteSection(file_, "Program"), Status::Ok);
  EXPECT_EQ(content(), "[DISPLAY]\r\na=1\r\nb=2\r\n");
  EXPECT_EQ(filesInDir(), 1u) << "no temporary file may stay behind";
}

TEST_F(ProfileFile, RefusedArgumentLeavesFileUntouched) {
  put("[S]\nk=v\n");
  EXPECT_EQ(profile::writeString(file_, "S", "k", "a\r\n[T]"), Status::InvalidArgument);
  // The bare LF line ends show that the file was not even rewritten with the same content.
  EXPECT_EQ(content(), "[S]\nk=v\n");
}

TEST_F(ProfileFile, KeepsModeAndWritesThroughLinks) {
  put("[S]\r\nk=v\r\n");
  ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
  std::string link = (dir_ / "link.ini").string();
  fs::create_symlink(file_, link);
  // The write goes through the link path. Renaming a new file onto that path would replace the
  // link itself and leave the real file old.
  ASSERT_EQ(profile::writeString(link, "S", "k", "w"), Status::Ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(content(), "[S]\r\nk=w\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ProfileFile, UnreadableTargetIsNotReplaced) {
  // A directory at the path exists but cannot be read as text. A read falls back to the default,
  // but a write must stop instead of taking the old content as empty, as it does for a missing
  // file.
  fs::create_directory(file_);
  EXPECT_EQ(profile::getString(file_, "S", "k", "d"), "d");
  EXPECT_EQ(profile::writeString(file_, "S", "k", "v"), Status::ReadFailed);
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(ProfileFile, MissingFolderIsAWriteFailure) {
  std::string inMissing = (dir_ / "no" / "such.ini").string();
  // The missing parent folder is not created. Reading finds no file, which is no error, so the
  // failure appears only at the write.
  EXPECT_EQ(profile::writeString(inMissing, "S", "k", "v"), Status::WriteFailed);
  EXPECT_EQ(profile::writeString("", "S", "k", "v"), Status::WriteFailed);
}

TEST_F(ProfileFile, FailedWriteKeepsTheOldFile) {
  // A file size limit makes the write of the new text fail part-way, as a full disk would.
  const std::string old = "[S]\r\nk=old\r\n";
  put(old);
  Status s;
  {
    // The new text needs 1009 bytes (5 for the header line, 1004 for the key line), well over the
    // limit of 64. The limit lives only in this block, so the checks below run without it.
    vorn_test::FileSizeLimit limit(64);
    ASSERT_TRUE(limit.active());
    s = profile::writeString(file_, "S", "k", std::string(1000, 'x'));
  }
  EXPECT_EQ(s, Status::WriteFailed);
  EXPECT_EQ(content(), old);
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(ProfileFile, RepeatedReadsSeeEveryChange) {
  put("[S]\r\nk=1\r\n");
  ::sleep(3);  // old enough to be served from the read cache
  EXPECT_EQ(profile::getString(file_, "S", "k", ""), "1");
  EXPECT_EQ(profile::getString(file_, "S", "k", ""), "1");
  // Neither inode nor size gives this change away, so a cache relying on those two would still
  // answer "1".
  put("[S]\r\nk=2\r\n");  // rewritten in place: same inode, same size
  EXPECT_EQ(profile::getString(file_, "S", "k", ""), "2");
  ASSERT_EQ(profile::writeString(file_, "S", "k", "3"), Status::Ok);
  EXPECT_EQ(profile::getString(file_, "S", "k", ""), "3");
  fs::remove(file_);
  EXPECT_EQ(profile::getString(file_, "S", "k", "gone"), "gone");
}

}  // namespace
