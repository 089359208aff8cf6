// The categories file: reading, writing back, removing deleted categories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "NoBlockingRead.h"
#include "NucCategories.h"
#include "ScriptedMsgBox.h"
#include "vorn_test/TempDir.h"

using vorn_test::TempDir;

using namespace vorn;

namespace {
// Checks how the categories file is read and written back, comparing return values, the filled
// vector, the message boxes shown and the bytes on disk. The text here is the shared sample: a
// test writes it into its own temporary folder, calls the reader or writer on that folder, then
// looks at what changed. Its first section only identifies the file, so it holds three categories,
// one of them without keys. Each ScriptedMsgBox stands before the call it watches, because it
// collects the boxes that call shows.
const char* kFile =
    "[Info]\r\n"
    "FileId=Vorn Nuclide Categories File\r\n"
    "[Calibration]\r\n"
    "SubCategory=Sources\r\n"
    "CatColor=32768\r\n"
    "IsThread=0\r\n"
    "[Bare]\r\n"
    "[Nuclear material]\r\n"
    "SubCategory=SNM\r\n"
    "CatColor=255\r\n"
    "IsThread=5\r\n";
}  // namespace

TEST(NucCategories, ReadSkipsTheHeaderAndTakesDefaults) {
  TempDir dir;
  dir.write("Vorn.nct", kFile);
  forms::ScriptedMsgBox boxes;
  std::vector<NucCategory> cats;
  ASSERT_EQ(nReadNucCategories(cats, dir.path().string()), 3);
  ASSERT_EQ(cats.size(), 3u);
  EXPECT_EQ(cats[0].szName, "Calibration");
  EXPECT_EQ(cats[0].szSubCategory, "Sources");
  // 32768 is one more than an int16_t can hold, so the colour needs a wider type.
  EXPECT_EQ(cats[0].lColor, 32768);
  EXPECT_FALSE(cats[0].bThreat);
  EXPECT_EQ(cats[1].szName, "Bare");
  // [Bare] has no keys, so the three values checked here are the reader's defaults: "NA", 0 and
  // false.
  EXPECT_EQ(cats[1].szSubCategory, "NA");
  EXPECT_EQ(cats[1].lColor, 0);
  EXPECT_FALSE(cats[1].bThreat);
  EXPECT_TRUE(cats[2].bThreat);  // IsThread=5
  EXPECT_TRUE(boxes.Shown().empty());
  // A folder that already ends in a slash must not get a second one.
  EXPECT_EQ(CategoriesFilePath(dir.path().string() + "/"), dir.file("Vorn.nct"));
}

TEST(NucCategories, ReadFailuresAndTheHeaderOnly) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    // Number of categories read, or -1 on failure. 0 counts as success: the file was identified
    // but holds only its header section.
    int16_t result;
  } cases[] = {
      {"missing", nullptr, -1},
      {"no identification", "[Info]\r\nFileId=Something\r\n[A]\r\n", -1},
      {"identification in a comment", "; vorn nuclide categories file\n[Info]\n[A]\n", 1},
      {"no section at all", "Vorn Nuclide Categories File\n", -1},
      {"header only", "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n", 0},
      {"LF lines", "[H]\nFileId=Vorn Nuclide Categories File\n[A]\n[B]\n", 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.text) dir.write("Vorn.nct", c.text);
    forms::ScriptedMsgBox boxes;
    // One entry is there beforehand, so both outcomes show: a failed read keeps it, while a good
    // read replaces it. The header-only case goes from 1 entry to 0, and the LF case ends with 2,
    // not 3.
    std::vector<NucCategory> cats{{"keep", "", 0, false}};
    EXPECT_EQ(nReadNucCategories(cats, dir.path().string()), c.result) << c.what;
    if (c.result < 0) {
      ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
      EXPECT_EQ(boxes.Shown()[0].prompt, "Error opening file: " + dir.file("Vorn.nct"));
      EXPECT_EQ(boxes.Shown()[0].title, "Vorn");
      EXPECT_EQ(cats.size(), 1u) << c.what;  // left as it was
    } else {
      EXPECT_TRUE(boxes.Shown().empty()) << c.what;
      EXPECT_EQ(cats.size(), static_cast<size_t>(c.result)) << c.what;
    }
  }
}

TEST(NucCategories, AFifoInTheFilesPlaceIsRefusedAtOnce) {
  TempDir dir;
  // Opening a FIFO for reading normally waits until a writer opens the other end, and no writer
  // comes here.
  ASSERT_EQ(::mkfifo(dir.file("Vorn.nct").c_str(), 0600), 0);
  forms::ScriptedMsgBox boxes;
  std::vector<NucCategory> cats;
  const auto read = ReadWithoutBlocking(
      dir.file("Vorn.nct"), [&] { return nReadNucCategories(cats, dir.path().string()); });
  // Must be an ASSERT, because the next check dereferences the result.
  ASSERT_TRUE(read) << "reading blocked on a FIFO";
  EXPECT_EQ(*read, -1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Error opening file: " + dir.file("Vorn.nct"));
}

TEST(NucCategories, WriteUpdatesKeepsTheHeaderAndRemovesDeletedCategories) {
  TempDir dir;
  dir.write("Vorn.nct", kFile);
  std::vector<NucCategory> cats;
  ASSERT_EQ(nReadNucCategories(cats, dir.path().string()), 3);
  cats.erase(cats.begin() + 1);  // "Bare" deleted in the editor
  // 0xFF00FF is 255 * 65536 + 255 = 16711935, the decimal number expected in the file below.
  cats[0].lColor = 0xFF00FF;
  cats[0].bThreat = true;
  forms::ScriptedMsgBox boxes;
  ASSERT_EQ(nWriteNucCategories(cats, dir.path().string()), 2);
  EXPECT_TRUE(boxes.Shown().empty());
  // The header survives although it is not in the vector, and [Bare] goes because it is missing
  // from it. True is written as -1, so the untouched last category changes from 5 to -1: the bool
  // keeps no trace of the number read.
  EXPECT_EQ(dir.read("Vorn.nct"),
            "[Info]\r\n"
            "FileId=Vorn Nuclide Categories File\r\n"
            "[Calibration]\r\n"
            "SubCategory=Sources\r\n"
            "CatColor=16711935\r\n"
            "IsThread=-1\r\n"
            "[Nuclear material]\r\n"
            "SubCategory=SNM\r\n"
            "CatColor=255\r\n"
            "IsThread=-1\r\n");
  std::vector<NucCategory> again;
  ASSERT_EQ(nReadNucCategories(again, dir.path().string()), 2);
  EXPECT_EQ(again[1].szName, "Nuclear material");
  EXPECT_FALSE(std::filesystem::exists(dir.file("Vorn.nct.tmp")));
}

TEST(NucCategories, WriteKeepsTheFilesPermissions) {
  TempDir dir;
  dir.write("Vorn.nct", kFile);
  namespace fs = std::filesystem;
  // Mode 0660. Under the common umask 022 a newly created file would get 0644, so this mode shows
  // that the old permissions were carried over.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::group_write;
  fs::permissions(dir.file("Vorn.nct"), mode);
  std::vector<NucCategory> cats{{"Calibration", "Sources", 1, false}};
  // The file held three categories and one is written, so the contents really are replaced.
  ASSERT_EQ(nWriteNucCategories(cats, dir.path().string()), 1);
  EXPECT_EQ(fs::status(dir.file("Vorn.nct")).permissions(), mode);
}

TEST(NucCategories, WriteAddsMissingKeysAndNewSections) {
  TempDir dir;
  dir.write("Vorn.nct", "[Info]\nFileId=Vorn Nuclide Categories File\n[Bare]\n");
  std::vector<NucCategory> cats{{"Bare", "NA", 0, false}, {"New", "x", 7, false}};
  ASSERT_EQ(nWriteNucCategories(cats, dir.path().string()), 2);
  std::vector<NucCategory> back;
  ASSERT_EQ(nReadNucCategories(back, dir.path().string()), 2);
  EXPECT_EQ(back[1].lColor, 7);
  // The file began with LF lines, yet the written section has CR LF, and the three missing keys
  // follow their section's name.
  EXPECT_NE(dir.read("Vorn.nct").find("[Bare]\r\nSubCategory=NA\r\nCatColor=0\r\nIsThread=0"),
            std::string::npos)
      << dir.read("Vorn.nct");
}

TEST(NucCategories, WriteFailuresAreReportedAndLeaveTheFile) {
  struct Case {
    const char* what;
    bool file;
    // In the third case the first category is valid and the second is not; the whole write must be
    // refused, not just the bad entry.
    std::vector<NucCategory> cats;
  } cases[] = {
      {"no file", false, {{"A", "NA", 0, false}}},
      {"nothing to write", true, {}},
      {"name the store refuses", true, {{"A", "NA", 0, false}, {"B]", "NA", 0, false}}},
      {"line break in a value", true, {{"A", "two\nlines", 0, false}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.file) dir.write("Vorn.nct", kFile);
    forms::ScriptedMsgBox boxes;
    // An empty list is a failure too, so it does not wipe the categories in the file.
    EXPECT_EQ(nWriteNucCategories(c.cats, dir.path().string()), -1) << c.what;
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
    EXPECT_EQ(boxes.Shown()[0].prompt, "Error saving file: " + dir.file("Vorn.nct"));
    // The writer updates an existing file but does not create a missing one.
    if (c.file)
      EXPECT_EQ(dir.read("Vorn.nct"), kFile) << c.what;
    else
      EXPECT_FALSE(std::filesystem::exists(dir.file("Vorn.nct"))) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Vorn.nct.tmp"))) << c.what;
  }
}
