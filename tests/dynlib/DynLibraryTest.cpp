// The loader: decorated names, the program folder, opening on first use, errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "dynlib/DynFunction.h"
#include "dynlib/DynLibrary.h"
#include "dynlib/SymbolName.h"
#include "fileio/ProgramFolder.h"
#include "vorn_test/TempDir.h"

namespace {

namespace fs = std::filesystem;
using dynlib::DynError;
using dynlib::DynFunction;
using dynlib::DynLibrary;

const fs::path kFixtureDir = DYNLIB_TEST_LIBRARY_DIR;
// Exports Answer and Add under their undecorated names, so decorated lookups below succeed only
// through the fallback.
const char* const kFixture = "libdyntest.so";

// A decorated name is one underscore, a non-empty name, one @ and decimal digits. Only the first
// underscore is removed, so __x@4 gives _x. Any other text gives no value rather than the text
// unchanged, so a caller can tell that there is no second name to try.
TEST(PlainSymbolName, Table) {
  const struct {
    const char* decorated;
    std::optional<std::string> plain;
  } cases[] = {
      {"_FindPeaks1@28", "FindPeaks1"},
      {"_FindPeaks2ndDiff@32", "FindPeaks2ndDiff"},
      {"_Answer@0", "Answer"},
      {"__x@4", "_x"},
      {"FindPeaks1", std::nullopt},      // not decorated
      {"_FindPeaks1", std::nullopt},     // no @N
      {"FindPeaks1@28", std::nullopt},   // no underscore
      {"_FindPeaks1@", std::nullopt},    // no digits
      {"_FindPeaks1@2x", std::nullopt},  // not digits
      {"_@4", std::nullopt},             // no name
      {"_a@b@4", std::nullopt},          // a second @
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dynlib::plainSymbolName(c.decorated), c.plain) << c.decorated;
}

class DynLibraryFolder : public testing::Test {
 protected:
  // The program folder is shared by the whole process. Resetting it keeps one test's temporary
  // folder from reaching the next.
  void TearDown() override { fileio::setProgramFolder({}); }
  vorn_test::TempDir tmp_{"dynlib"};
  // Initialised from tmp_, so it must stay declared after it.
  const fs::path dir = tmp_.path();
};

TEST_F(DynLibraryFolder, ProgramFolderIsExecutableFolderUnlessSet) {
  EXPECT_EQ(fileio::programFolder(), fs::read_symlink("/proc/self/exe").parent_path());
  fileio::setProgramFolder(dir);
  EXPECT_EQ(fileio::programFolder(), dir);
  // An empty path removes the override and brings back the executable's own folder.
  fileio::setProgramFolder({});
  EXPECT_EQ(fileio::programFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(DynLibraryFolder, LibraryIsLookedForInTheProgramFolder) {
  // Without a folder argument, the library asks for the program folder at lookup time, so a later
  // setProgramFolder still takes effect.
  DynLibrary lib(kFixture);  // created before the folder is chosen: nothing opened yet
  fileio::setProgramFolder(dir);
  const auto missing = lib.resolve("Answer");
  EXPECT_EQ(missing.error, DynError::LibraryMissing);
  // The message gives the full path that was tried, not just the file name.
  EXPECT_EQ(missing.text, "File not found: " + (dir / kFixture).string());
  fileio::setProgramFolder(kFixtureDir);
  EXPECT_TRUE(lib.resolve("Answer")) << "a failed open is tried again";
}

TEST_F(DynLibraryFolder, OpensAtFirstLookupNotBefore) {
  DynLibrary lib(kFixture, dir);
  EXPECT_FALSE(lib.isLoaded());
  // The file appears only after the object was made, so an open in the constructor would have
  // failed.
  fs::copy_file(kFixtureDir / kFixture, dir / kFixture);
  EXPECT_FALSE(lib.isLoaded());
  DynFunction<int32_t()> answer(lib, "_Answer@0");
  ASSERT_NE(answer.get(), nullptr) << answer.errorText();
  EXPECT_TRUE(lib.isLoaded());
  EXPECT_EQ(answer.get()(), 42);
}

TEST(DynLibrary, DecoratedNameFallsBackToPlainName) {
  DynLibrary lib(kFixture, kFixtureDir);
  // The signature is the caller's promise: a symbol lookup yields a bare address, so nothing
  // compares these types with the exported function.
  DynFunction<int32_t(int32_t, int32_t)> add(lib, "_Add@8");
  ASSERT_NE(add.get(), nullptr) << add.errorText();
  EXPECT_EQ(add.get()(40, 2), 42);
  EXPECT_TRUE(lib.resolve("Add"));
  // Both spellings must lead to one function, so their addresses are equal.
  EXPECT_EQ(lib.resolve("Add").address, lib.resolve("_Add@8").address);
  // Only the full decoration is taken off.
  EXPECT_EQ(lib.resolve("_Add").error, DynError::FunctionMissing);
  EXPECT_EQ(lib.resolve("Add@8").error, DynError::FunctionMissing);
}

TEST(DynLibrary, MissingFunctionIsAnErrorWithItsName) {
  DynLibrary lib(kFixture, kFixtureDir);
  DynFunction<int32_t()> missing(lib, "_Missing@4");
  EXPECT_EQ(missing.get(), nullptr);
  EXPECT_EQ(missing.error(), DynError::FunctionMissing);
  // The library itself loads here; the text names the function as it was asked for, decoration
  // included, not the plain name tried after it.
  EXPECT_EQ(missing.errorText(), "Can't find library entry point _Missing@4 in libdyntest.so");
  EXPECT_EQ(missing.get(), nullptr) << "asking again gives the same error";
  EXPECT_EQ(missing.error(), DynError::FunctionMissing);
}

TEST(DynLibrary, FunctionIsResolvedOnceAndKept) {
  DynLibrary lib(kFixture, kFixtureDir);
  DynFunction<int32_t()> answer(lib, "_Answer@0");
  const auto first = answer.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(answer.get(), first);
  // A direct lookup must find the address that the function object kept.
  EXPECT_EQ(lib.resolve("_Answer@0").address, reinterpret_cast<void*>(first));
}

TEST(DynLibrary, LibraryStaysLoadedAfterItsObjectIsGone) {
  // Declared outside the block, so the pointer outlives both the library object and the function
  // object.
  int32_t (*add)(int32_t, int32_t) = nullptr;
  {
    DynLibrary lib(kFixture, kFixtureDir);
    DynFunction<int32_t(int32_t, int32_t)> f(lib, "_Add@8");
    add = f.get();
  }
  ASSERT_NE(add, nullptr);
  // Destroying the objects must not unload the library; otherwise this call would jump into
  // unmapped code.
  EXPECT_EQ(add(1, 2), 3);
}

TEST_F(DynLibraryFolder, FileThatIsNoLibraryIsALoadError) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // library is opened.
  std::ofstream(dir / "libbroken.so") << "not a shared library\n";
  DynLibrary lib("libbroken.so", dir);
  DynFunction<int32_t()> f(lib, "_Answer@0");
  EXPECT_EQ(f.get(), nullptr);
  EXPECT_EQ(f.error(), DynError::LoadFailed);
  // Only the start of the message is compared, as a search limited to position 0 tests for a
  // prefix. What follows is left open.
  EXPECT_EQ(f.errorText().rfind("Error in loading library " + (dir / "libbroken.so").string(), 0),
            0u)
      << f.errorText();
  EXPECT_FALSE(lib.isLoaded());
}

// Something with the right name exists, but it is not a regular file, so the result is
// LibraryMissing and not LoadFailed.
TEST_F(DynLibraryFolder, FolderInsteadOfFileIsMissing) {
  fs::create_directory(dir / "libdir.so");
  DynLibrary lib("libdir.so", dir);
  EXPECT_EQ(lib.resolve("Answer").error, DynError::LibraryMissing);
}

TEST(DynLibrary, OnlyPlainFileNamesAreOpened) {
  for (const char* name :
       {"", ".", "..", "../libdyntest.so", "sub/libdyntest.so", "/usr/lib/libdyntest.so"}) {
    DynLibrary lib(name, kFixtureDir);
    const auto r = lib.resolve("Answer");
    // A name that is empty, a dot entry or contains a slash is turned down as a name, so a path
    // cannot lead out of the given folder. The error differs from LibraryMissing, which is about a
    // file that was looked for.
    EXPECT_EQ(r.error, DynError::BadFileName) << name;
    EXPECT_FALSE(r.text.empty());
  }
}

TEST(DynLibrary, ErrorNamesForDevelopers) {
  EXPECT_STREQ(dynlib::dynErrorName(DynError::None), "none");
  EXPECT_STREQ(dynlib::dynErrorName(DynError::FunctionMissing), "function missing");
  // A value outside the enumeration still gets a printable name.
  EXPECT_STREQ(dynlib::dynErrorName(static_cast<DynError>(99)), "unknown");
}

}  // namespace
