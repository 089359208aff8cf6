// The program folder and the folder for written files: the one rule every part asks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "fileio/ProgramFolder.h"
#include "vorn_test/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable is changed, because setenv may
  // overwrite or free the text getenv returned. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // An empty old_ means the variable did not exist, so it is removed again; setting it to "" would
  // leave a different environment behind.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the
  // object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class ProgramFolderTest : public ::testing::Test {
 protected:
  // The program folder is a process-wide setting that would leak into the next test. An empty path
  // withdraws it, and the executable's folder counts again.
  void TearDown() override { fileio::setProgramFolder({}); }
  vorn_test::TempDir dir_{"programfolder"};
};

TEST_F(ProgramFolderTest, IsTheExecutablesFolderUnlessSet) {
  const fs::path exeFolder = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(fileio::programFolder(), exeFolder);
  fileio::setProgramFolder(dir_.path());
  EXPECT_EQ(fileio::programFolder(), dir_.path());
  fileio::setProgramFolder({});
  EXPECT_EQ(fileio::programFolder(), exeFolder);
}

TEST_F(ProgramFolderTest, ASetFolderIsMadeAbsoluteWhenSet) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_.path());
  // The relative path is resolved against the working folder of this moment, the test folder, and
  // "bin/.." is folded away although no bin exists there. Paths compare by their text, so a
  // leftover ".." would fail the test.
  fileio::setProgramFolder("bin/../data");
  // The working folder is put back before the question, so a path resolved only when asked for
  // would come out under the old folder and be noticed.
  fs::current_path(before);
  EXPECT_EQ(fileio::programFolder(), dir_.path() / "data")
      << "a later change of the working folder does not move it";
}

TEST_F(ProgramFolderTest, ModuleFolderFindsTheFileHoldingACodeAddress) {
  // This test's own code lies in the test program; std::sqrt's in the C library.
  static int here = 0;
  EXPECT_EQ(fileio::moduleFolder(&here), fs::read_symlink("/proc/self/exe").parent_path());
  const fs::path libm = fileio::moduleFolder(reinterpret_cast<const void*>(&::cbrt));
  EXPECT_TRUE(libm.is_absolute()) << libm;
  EXPECT_NE(libm, fs::read_symlink("/proc/self/exe").parent_path());
  // A null address belongs to no module and yields an empty path.
  EXPECT_TRUE(fileio::moduleFolder(nullptr).empty());
}

TEST_F(ProgramFolderTest, WritableProgramFolderHoldsTheWrittenFiles) {
  // The variable names a folder that does not exist yet, so the test can tell whether the fallback
  // was created needlessly.
  ScopedEnv xdg("XDG_CONFIG_HOME", dir_.file("config").c_str());
  EXPECT_EQ(fileio::writableFolder(dir_.path()), dir_.path());
  EXPECT_FALSE(fs::exists(dir_.path() / "config")) << "nothing is made when it is not needed";
}

struct FallbackCase {
  const char* name;
  // A leading '=' marks text taken as it stands: "config" becomes a path below the test folder,
  // while "=relative/config" sets the variable to relative/config.
  const char* xdg;       // XDG_CONFIG_HOME relative to the test folder ("" unset, "/" + x literal)
  const char* home;      // HOME likewise
  const char* expected;  // relative to the test folder; "" = the program folder itself
};

// GoogleTest finds this by argument lookup and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(ProgramFolderFallback, ReadOnlyProgramFolderWritesBesideTheUser) {
  const FallbackCase& c = GetParam();
  vorn_test::TempDir dir("programfolder");
  auto envValue = [&](const char* v) -> std::string {
    if (!*v) return {};
    if (*v == '=') return v + 1;  // literal, not under the test folder
    return dir.file(v);
  };
  const std::string xdgValue = envValue(c.xdg), homeValue = envValue(c.home);
  // An empty table entry has to arrive as nullptr, since "" would set the variable to an empty
  // text and not unset it.
  ScopedEnv xdg("XDG_CONFIG_HOME", *c.xdg ? xdgValue.c_str() : nullptr);
  ScopedEnv home("HOME", *c.home ? homeValue.c_str() : nullptr);
  // This folder is never created, so it cannot be written to whatever rights the test runs with;
  // permission bits would not stop root.
  const fs::path program = dir.path() / "missing-program-folder";
  const fs::path got = fileio::writableFolder(program);
  if (!*c.expected) {
    EXPECT_EQ(got, program);
  } else {
    EXPECT_EQ(got, dir.path() / c.expected);
    EXPECT_TRUE(fs::is_directory(got)) << "made when missing";
  }
}

// The order shown is XDG_CONFIG_HOME, then HOME with .config added, then the program folder. A
// relative value is passed over like an unset one: "=relative/config" with home gives
// home/.config/Vorn. The case names become part of the test names, so they must be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderFallback,
    ::testing::Values(FallbackCase{"XdgConfigHome", "config", "home", "config/Vorn"},
                      FallbackCase{"HomeConfigWhenXdgUnset", "", "home", "home/.config/Vorn"},
                      FallbackCase{"RelativeXdgIsIgnored", "=relative/config", "home",
                                   "home/.config/Vorn"},
                      FallbackCase{"NoHomeKeepsTheProgramFolder", "", "", ""},
                      FallbackCase{"RelativeHomeKeepsTheProgramFolder", "", "=relative", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ProgramFolderTest, AFolderThatCannotBeMadeKeepsTheProgramFolder) {
  // XDG_CONFIG_HOME names a file: no folder can be made below it.
  dir_.write("config", "a file");
  // HOME stays as the environment has it: the result is the program folder even when HOME is set,
  // so a failed XDG folder does not lead on to HOME.
  ScopedEnv xdg("XDG_CONFIG_HOME", dir_.file("config").c_str());
  const fs::path program = dir_.path() / "missing-program-folder";
  EXPECT_EQ(fileio::writableFolder(program), program);
}

}  // namespace
