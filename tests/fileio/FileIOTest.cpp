// Whole-file reads and atomic replacement on real files: what is kept, what is refused, and
// that a failure leaves the previous file and no stray file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/FileIO.h"
#include "vorn_test/FileSizeLimit.h"
#include "vorn_test/TempDir.h"

namespace fs = std::filesystem;

namespace {

class FileIOTest : public ::testing::Test {
 protected:
  // Names of everything in the folder, to see that no temporary file stays behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  }

  vorn_test::TempDir dir_{"fileio"};
};

// Runs `write` with the file size limited to 64 bytes, as a full disk would stop it.
template <typename Write>
auto withSmallFileLimit(Write write) {
  return vorn_test::withFileSizeLimit(64, write);
}

TEST_F(FileIOTest, ReplaceCreatesAndReplacesLeavingOnlyTheTarget) {
  const std::string file = dir_.file("a.txt");
  ASSERT_TRUE(fileio::replaceFile(file, "first"));
  EXPECT_EQ(dir_.read("a.txt"), "first");
  ASSERT_TRUE(fileio::replaceFile(file, std::string("sec\0ond", 7)));
  EXPECT_EQ(dir_.read("a.txt"), std::string("sec\0ond", 7));
  ASSERT_TRUE(fileio::replaceFile(file, ""));
  EXPECT_EQ(dir_.read("a.txt"), "");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(FileIOTest, ReplaceKeepsTheModeAndWritesThroughALink) {
  const std::string file = dir_.file("a.ini");
  dir_.write("a.ini", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  fs::create_symlink(file, dir_.path() / "link.ini");
  ASSERT_TRUE(fileio::replaceFile(dir_.file("link.ini"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.ini")) << "the link itself is kept";
  EXPECT_EQ(dir_.read("a.ini"), "new");
  EXPECT_EQ(modeOf(file), 0640u);
}

TEST_F(FileIOTest, TheNewFileIsNeverMoreOpenThanTheOldWhileBeingWritten) {
  // A private file's new contents must not be readable by others before commit().
  dir_.write("secret.ini", "old");
  ASSERT_EQ(::chmod(dir_.file("secret.ini").c_str(), 0600), 0);
  fileio::FileReplacement r;
  ASSERT_TRUE(r.begin(dir_.file("secret.ini")));
  ASSERT_TRUE(r.write("new secret"));
  EXPECT_EQ(modeOf(r.tempPath()) & 0077, 0u);
  ASSERT_TRUE(r.commit());
  EXPECT_EQ(modeOf(dir_.file("secret.ini")), 0600u);
}

TEST_F(FileIOTest, AFileMarkedReadOnlyIsNotReplaced) {
  // The folder would allow the rename; the file's own mark is what counts (for root too).
  dir_.write("a.nct", "old");
  ASSERT_EQ(::chmod(dir_.file("a.nct").c_str(), 0444), 0);
  int err = 0;
  EXPECT_FALSE(fileio::replaceFile(dir_.file("a.nct"), "new", &err));
  EXPECT_EQ(err, EACCES);
  EXPECT_EQ(dir_.read("a.nct"), "old");
  EXPECT_EQ(modeOf(dir_.file("a.nct")), 0444u);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.nct"});
}

TEST_F(FileIOTest, TheLongestFileNameCanBeReplaced) {
  // The temporary file has a short name of its own: a 255-byte target name still gets one.
  const std::string name(255, 'n');
  ASSERT_TRUE(fileio::replaceFile(dir_.file(name), "x"));
  ASSERT_TRUE(fileio::replaceFile(dir_.file(name), "y"));
  EXPECT_EQ(dir_.read(name), "y");
  EXPECT_EQ(entries(), std::vector<std::string>{name});
}

TEST_F(FileIOTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  dir_.write("a.txt", "old");
  int err = 0;
  const bool ok = withSmallFileLimit(
      [&] { return fileio::replaceFile(dir_.file("a.txt"), std::string(1000, 'x'), &err); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(dir_.read("a.txt"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(FileIOTest, AReplacementNotCommittedChangesNothing) {
  dir_.write("a.txt", "old");
  {
    fileio::FileReplacement r;
    ASSERT_TRUE(r.begin(dir_.file("a.txt")));
    ASSERT_TRUE(r.write("half of the new"));
    EXPECT_EQ(entries().size(), 2u) << "the new file lies beside the target";
    EXPECT_EQ(fs::path(r.tempPath()).parent_path(), dir_.path());
  }
  EXPECT_EQ(dir_.read("a.txt"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(FileIOTest, AWriterByNameMayReplaceTheNewFileBeforeCommit) {
  // The profile engine and SQLite write the new file by its name, replacing it: what they
  // wrote is what is put in place, with the target's mode.
  dir_.write("a.nct", "old");
  ASSERT_EQ(::chmod(dir_.file("a.nct").c_str(), 0600), 0);
  fileio::FileReplacement r;
  ASSERT_TRUE(r.begin(dir_.file("a.nct")));
  ASSERT_TRUE(fileio::replaceFile(r.tempPath(), "written by name"));
  ASSERT_TRUE(r.commit());
  EXPECT_EQ(dir_.read("a.nct"), "written by name");
  EXPECT_EQ(modeOf(dir_.file("a.nct")), 0600u);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.nct"});
}

struct RefusedTarget {
  const char* name;
  void (*make)(const vorn_test::TempDir&);  // sets up "target" in the folder
  const char* target;                       // the path written, inside the folder
  int err;
};

void PrintTo(const RefusedTarget& c, std::ostream* os) { *os << c.name; }

class FileIORefusedTarget : public FileIOTest,
                            public ::testing::WithParamInterface<RefusedTarget> {};

TEST_P(FileIORefusedTarget, IsAnErrorAndIsLeftAsItWas) {
  const RefusedTarget& c = GetParam();
  c.make(dir_);
  const auto before = entries();
  int err = 0;
  EXPECT_FALSE(fileio::replaceFile(dir_.file(c.target), "data", &err));
  EXPECT_EQ(err, c.err);
  EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileIORefusedTarget,
    ::testing::Values(
        RefusedTarget{"Folder",
                      [](const vorn_test::TempDir& d) { fs::create_directory(d.path() / "t"); },
                      "t", EISDIR},
        RefusedTarget{"DanglingLink",
                      [](const vorn_test::TempDir& d) {
                        fs::create_symlink(d.path() / "nowhere", d.path() / "t");
                      },
                      "t", ENOENT},
        RefusedTarget{"MissingFolder", [](const vorn_test::TempDir&) {}, "no/such/t", ENOENT},
        RefusedTarget{"Fifo",
                      [](const vorn_test::TempDir& d) { ::mkfifo(d.file("t").c_str(), 0600); }, "t",
                      EINVAL}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileIOTest, AnEmptyPathIsRefused) {
  int err = 0;
  EXPECT_FALSE(fileio::replaceFile("", "data", &err));
  EXPECT_EQ(err, ENOENT);
  std::string out = "kept";
  EXPECT_EQ(fileio::readWholeFile("", out, &err), fileio::ReadResult::Missing);
  EXPECT_EQ(out, "kept");
}

TEST_F(FileIOTest, ReadWholeFileTellsMissingFromUnreadable) {
  dir_.write("a.txt", std::string("a\0b\r\n", 5));
  std::string out;
  fileio::FileStamp stamp;
  ASSERT_EQ(fileio::readWholeFile(dir_.file("a.txt"), out, nullptr, &stamp),
            fileio::ReadResult::Ok);
  EXPECT_EQ(out, std::string("a\0b\r\n", 5));
  EXPECT_EQ(stamp.size, 5);

  out = "kept";
  int err = 0;
  EXPECT_EQ(fileio::readWholeFile(dir_.file("none"), out, &err), fileio::ReadResult::Missing);
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(fileio::readWholeFile(dir_.path().string(), out, &err), fileio::ReadResult::Failed);
  EXPECT_EQ(err, EISDIR);
  // A FIFO with no writer would block a plain read: it is refused at once.
  ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(fileio::readWholeFile(dir_.file("fifo"), out, &err), fileio::ReadResult::Failed);
  EXPECT_EQ(err, EINVAL);
  EXPECT_EQ(out, "kept") << "a failed read leaves the caller's text alone";
}

TEST_F(FileIOTest, ReadWholeFileRefusesAFileAboveTheLimit) {
  dir_.write("a.txt", std::string(100, 'x'));
  std::string out;
  int err = 0;
  EXPECT_EQ(fileio::readWholeFile(dir_.file("a.txt"), out, &err, nullptr, 99),
            fileio::ReadResult::Failed);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(fileio::readWholeFile(dir_.file("a.txt"), out, &err, nullptr, 100),
            fileio::ReadResult::Ok);
  EXPECT_EQ(out.size(), 100u);
}

TEST_F(FileIOTest, ReadWholeFileNeverCutsAFileThatTellsNoSize) {
  // Files of /proc report size 0 and hold more: above the limit they fail, not truncate.
  std::string out = "kept";
  int err = 0;
  EXPECT_EQ(fileio::readWholeFile("/proc/self/maps", out, &err, nullptr, 16),
            fileio::ReadResult::Failed);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(out, "kept");
  ASSERT_EQ(fileio::readWholeFile("/proc/self/maps", out, &err), fileio::ReadResult::Ok);
  EXPECT_GT(out.size(), 16u);
}

TEST_F(FileIOTest, StampChangesWhenTheFileIsReplaced) {
  dir_.write("a.txt", "one");
  fileio::FileStamp before, after;
  ASSERT_TRUE(fileio::statFile(dir_.file("a.txt"), before));
  ASSERT_TRUE(fileio::replaceFile(dir_.file("a.txt"), "two"));
  ASSERT_TRUE(fileio::statFile(dir_.file("a.txt"), after));
  EXPECT_NE(before, after) << "a replaced file is a new file, even with the same size";
  EXPECT_FALSE(fileio::statFile(dir_.path().string(), after)) << "a folder is no file";
}

}  // namespace
