// The categories editor without widgets: changes by list position, new categories, and the
// success message only after a real write.
#include <gtest/gtest.h>

#include "CPrivateINI.h"
#include "NucCatEditor.h"
#include "ScriptedMsgBox.h"
#include "vorn_test/TempDir.h"

using namespace vorn;
using vorn_test::TempDir;

namespace {

// The third section has no SubCategory and an IsThread of 5, which exercises the "NA" default and
// the reading of a nonzero value other than -1 as true. The header carries its identifying text in
// a comment line and not in a key.
const char* kThree =
    "[Header]\r\n"
    "; written for the tests: Vorn Nuclide Categories File\r\n"
    "[First]\r\nSubCategory=one\r\nCatColor=1\r\nIsThread=0\r\n"
    "[Second]\r\nSubCategory=two\r\nCatColor=2\r\nIsThread=0\r\n"
    "[Third]\r\nCatColor=3\r\nIsThread=5\r\n";

// Compared for equality with the prompt, so its spelling must stay identical to the editor's. The
// case table below also uses it to mark a successful update.
constexpr const char* kSuccess = "The categories file for nuclides has been succesfully updated";

std::vector<std::string> Names(const std::vector<NucCategory>& cats) {
  std::vector<std::string> v;
  for (const auto& c : cats) v.push_back(c.szName);
  return v;
}

}  // namespace

TEST(NucCatEditor, DeleteTheSecondOfThreeThenChangeByPosition) {
  TempDir dir("nuced");
  dir.write("Vorn.nct", kThree);
  // The editor is not handed this object, yet its prompts appear in Shown(), so it is created
  // before the first call that could show one.
  forms::ScriptedMsgBox boxes;
  NucCatEditor ed(dir.path().string());
  ASSERT_EQ(ed.Load(), 3);
  EXPECT_EQ(Names(ed.categories()), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_TRUE(ed.categories()[2].bThreat);  // IsThread=5
  EXPECT_EQ(ed.categories()[2].szSubCategory, "NA");

  // Positions count from 0 and close up after a deletion: Third moves from 2 to 1, and the later
  // changes must reach it there.
  ASSERT_TRUE(ed.Delete(1));
  EXPECT_EQ(Names(ed.categories()), (std::vector<std::string>{"First", "Third"}));
  ASSERT_TRUE(ed.SetColor(0, 0x00FF00));  // position 0 is the first category
  ASSERT_TRUE(ed.SetThreat(0, true));
  ASSERT_TRUE(ed.SetColor(1, 0x123456));  // the third now follows position 1
  ASSERT_TRUE(ed.SetThreat(1, false));
  // With two categories left, 2 is just past the end. Bad positions are refused by the return
  // value alone, without a message box.
  EXPECT_FALSE(ed.SetColor(2, 7));
  EXPECT_FALSE(ed.SetThreat(-1, true));
  EXPECT_FALSE(ed.Delete(2));
  EXPECT_TRUE(boxes.Shown().empty());

  ASSERT_TRUE(ed.Update());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, kSuccess);
  EXPECT_EQ(boxes.Shown()[0].title, "Nuclides category file");
  EXPECT_EQ(boxes.Shown()[0].icon(), forms::vbExclamation);

  // A second editor reads the file afresh, so these checks see what was saved and not the first
  // editor's memory.
  NucCatEditor again(dir.path().string());
  ASSERT_EQ(again.Load(), 2);
  const auto& c = again.categories();
  EXPECT_EQ(Names(c), (std::vector<std::string>{"First", "Third"}));
  EXPECT_EQ(c[0].lColor, 0x00FF00);
  EXPECT_TRUE(c[0].bThreat);
  EXPECT_EQ(c[1].lColor, 0x123456);
  EXPECT_FALSE(c[1].bThreat);
  const std::string text = dir.read("Vorn.nct");
  // Colours are written in decimal: 0x123456 is 1193046 and 0x00FF00 is 65280. Third had no
  // SubCategory, so saving adds the default after its existing keys, whereas First keeps its
  // original key order.
  EXPECT_NE(text.find("[Third]\r\nCatColor=1193046\r\nIsThread=0\r\nSubCategory=NA\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[First]\r\nSubCategory=one\r\nCatColor=65280\r\nIsThread=-1\r\n"),
            std::string::npos)
      << text;
}

TEST(NucCatEditor, ThreatFiveIsWrittenBackAsMinusOne) {
  TempDir dir("nuced");
  dir.write("Vorn.nct", kThree);
  forms::ScriptedMsgBox boxes;
  NucCatEditor ed(dir.path().string());
  ASSERT_EQ(ed.Load(), 3);
  // Nothing was edited, yet saving still normalises the flag from 5 to -1.
  ASSERT_TRUE(ed.Update());
  CPrivateINI ini;
  ini.INIFile(dir.file("Vorn.nct"));
  EXPECT_EQ(ini.GetValue("Third", "IsThread", ""), "-1");
  // The fallback "none" comes back only if the key is absent. Had the header been treated as a
  // category, saving would have given it a SubCategory.
  EXPECT_EQ(ini.GetValue("Header", "SubCategory", "none"), "none");  // the header is no category
}

TEST(NucCatEditor, UpdateShowsSuccessOnlyAfterAWrite) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: none
    bool removeBeforeUpdate;
    // What Load returns: the number of categories, 0 for a file with only a header, and -1 when
    // there is no file.
    int16_t loaded;
    // The prompts expected over Load and Update together, in order. Those other than kSuccess are
    // beginnings to which the file's path is added below.
    std::vector<std::string> messages;
    bool readOnlyBeforeUpdate = false;  // the user marks the file read-only
  } cases[] = {
      {"header only",
       "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n",
       false,
       0,
       {"Error saving file: "}},
      {"no file", nullptr, false, -1, {"Error opening file: ", "Error saving file: "}},
      {"file gone before the write", kThree, true, 3, {"Error saving file: "}},
      {"written", kThree, false, 3, {kSuccess}},
      {"file marked read-only", kThree, false, 3, {"Error saving file: "}, true},
  };
  for (const Case& c : cases) {
    TempDir dir("nuced");
    if (c.file) dir.write("Vorn.nct", c.file);
    forms::ScriptedMsgBox boxes;
    NucCatEditor ed(dir.path().string());
    EXPECT_EQ(ed.Load(), c.loaded) << c.what;
    if (c.removeBeforeUpdate) std::filesystem::remove(dir.file("Vorn.nct"));
    // With a pending change, an unchanged file afterwards proves that the write was refused and
    // not merely that there was nothing new to save.
    if (c.readOnlyBeforeUpdate) ed.SetThreat(0, true);  // a change that would be written
    if (c.readOnlyBeforeUpdate)
      std::filesystem::permissions(dir.file("Vorn.nct"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
    // Update must return true exactly when the last expected message is the success text.
    EXPECT_EQ(ed.Update(), c.messages.back() == kSuccess) << c.what;
    // ASSERT stops the test on a wrong count, since the loop below indexes Shown() by the expected
    // messages.
    ASSERT_EQ(boxes.Shown().size(), c.messages.size()) << c.what;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      const std::string& want = c.messages[i];
      const std::string& got = boxes.Shown()[i].prompt;
      const std::string expected = want == kSuccess ? want : want + dir.file("Vorn.nct");
      EXPECT_EQ(got, expected) << c.what;
    }
    // A file that has disappeared must not be created again by a failed update.
    if (c.removeBeforeUpdate) {
      EXPECT_FALSE(std::filesystem::exists(dir.file("Vorn.nct"))) << c.what;
    }
    if (c.readOnlyBeforeUpdate) {
      EXPECT_EQ(dir.read("Vorn.nct"), c.file) << c.what;
    }
  }
}

TEST(NucCatEditor, AddNewCategories) {
  struct Case {
    const char* name;
    bool added;
    // Blanks around the name are trimmed, so "  Spaced out  " is stored as "Spaced out". It is
    // null for refused names, which are not listed.
    const char* stored;   // the name as listed
    const char* message;  // part of the refusal
  } cases[] = {
      {"Waste", true, "Waste", nullptr},
      {"  Spaced out  ", true, "Spaced out", nullptr},
      {"With [bracket", true, "With [bracket", nullptr},
      {"", false, nullptr, "enter a name"},
      {"   ", false, nullptr, "enter a name"},
      {"second", false, nullptr, "exists already"},  // letter case ignored
      {"HEADER", false, nullptr, "exists already"},  // the header section
      {"a]b", false, nullptr, "cannot be used"},
      {"tab\tinside", false, nullptr, "cannot be used"},
      {"two\nlines", false, nullptr, "cannot be used"},
  };
  TempDir dir("nuced");
  dir.write("Vorn.nct", kThree);
  forms::ScriptedMsgBox boxes;
  NucCatEditor ed(dir.path().string());
  ASSERT_EQ(ed.Load(), 3);
  // Grows only with accepted names, so comparing it after each case also shows that a refusal
  // leaves the list untouched.
  std::vector<std::string> want = Names(ed.categories());
  for (const Case& c : cases) {
    // Each case starts with no recorded boxes, so one refusal must account for exactly one.
    boxes.Clear();
    EXPECT_EQ(ed.Add(c.name), c.added) << c.name;
    if (c.added) {
      want.push_back(c.stored);
      EXPECT_TRUE(boxes.Shown().empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
      EXPECT_NE(boxes.Shown()[0].prompt.find(c.message), std::string::npos)
          << boxes.Shown()[0].prompt;
      EXPECT_EQ(boxes.Shown()[0].title, "Nuclides category file");
    }
    EXPECT_EQ(Names(ed.categories()), want) << c.name;
  }
  // The duplicate check covers unsaved additions and ignores letter case: "waste" collides with
  // the "Waste" added in the loop.
  EXPECT_FALSE(ed.Add("waste")) << "a category added a moment ago counts too";
  // Position 3 is the first addition, after the three loaded categories, and it shows the values a
  // new category starts with.
  const NucCategory& added = ed.categories()[3];
  EXPECT_EQ(added.szSubCategory, "NA");
  EXPECT_EQ(added.lColor, 0);
  EXPECT_FALSE(added.bThreat);

  ASSERT_TRUE(ed.Update());
  NucCatEditor again(dir.path().string());
  // Three loaded and three accepted names make six. The defaults must survive the round trip too:
  // position 4 is "Spaced out", still with "NA".
  ASSERT_EQ(again.Load(), 6);
  EXPECT_EQ(Names(again.categories()), want);
  EXPECT_EQ(again.categories()[4].szSubCategory, "NA");
}
