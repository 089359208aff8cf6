// Program folder and the folder for written files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppPaths.h"
#include "TempDir.h"

namespace {

// Checks how AppPaths finds the executable's folder and chooses a folder for written files, with
// the fixture's temporary folder as the writable one.
class AppPathsTest : public TempDirTest {};

TEST_F(AppPathsTest, ProgramFolderIsTheExecutablesFolder) {
  std::string folder = AppPaths::programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "core_tests"));
}

TEST_F(AppPathsTest, ProgramFolderFollowsTheTestOverride) {
  const std::string exeFolder = AppPaths::programFolder();
  AppPaths::setProgramFolder(dir_.string());
  EXPECT_EQ(AppPaths::programFolder(), dir_.string());
  AppPaths::setProgramFolder("");
  // The override is static and outlives the fixture, so the executable's folder must be back
  // before other tests run.
  EXPECT_EQ(AppPaths::programFolder(), exeFolder);
}

TEST_F(AppPathsTest, WritableProgramFolderIsUsedElseXdgConfig) {
  EXPECT_EQ(AppPaths::writableFolder(dir_.string()), dir_.string());
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
  // whether the variable existed.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
  std::string folder = AppPaths::writableFolder(path("missing-program-folder"));
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(folder, path("config") + "/Vorn");
  // The call itself creates the folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
