// The INI store over fixture texts: defaults, lists, placement of writes, refusals.
#include <gtest/gtest.h>

#include "CPrivateINI.h"
#include "RuntimeError.h"
#include "TempDir.h"

namespace {

// Runs CPrivateINI on real files in a temporary folder. A test puts text there with writeText or
// the store's own Put methods, then compares what the Get methods return or the exact bytes of the
// file. SetUp only sets the path, so a test starts without a file. Writes report through
// lastWriteStatus(), while a store without a path throws RuntimeError.
const char* const kLibrary =
    "Vorn nuclide library\r\n"
    "banner=lines before the first section are not keys\r\n"
    "[Info]\r\n"
    "Name=Calibration set\r\n"
    "; a comment\r\n"
    "Count = 2 \r\n"
    "Neg=-1\r\n"
    "Real=1.9\r\n"
    "Text=abc\r\n"
    "Empty=\r\n"
    "[Line1]\r\n"
    "a=1\r\n"
    "b=x=y\r\n"
    "bare\r\n"
    "[ Spaced Name ]\r\n"
    "Key=spaced\r\n"
    "[INFO]\r\n"
    "Name=duplicate section, never read\r\n";

class CPrivateINITest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    file_ = path("lib.nli");
    ini_.INIFile(file_);
  }
  std::string file_;
  CPrivateINI ini_;
};

// Names match without regard to case or surrounding blanks, and values are trimmed, so "Count = 2
// " gives "2". The first "=" splits the line: "b=x=y" gives "x=y". A key that is present but empty
// gives empty text, not the default.
TEST_F(CPrivateINITest, ValuesFromFixtureText) {
  writeText(file_, kLibrary);
  struct Case {
    const char *section, *key, *def, *expected;
  } cases[] = {
      {"Info", "Name", "d", "Calibration set"},
      {"info", "COUNT", "d", "2"},
      {"Info", "Empty", "d", ""},
      {"Info", "Missing", "d", "d"},
      {"Missing", "Name", "d", "d"},
      {"Info", "; a comment", "d", "d"},
      {"Info", "banner", "d", "d"},
      {"Spaced Name", "key", "d", "spaced"},
      {"Line1", "b", "d", "x=y"},
      {"Line1", "bare", "d", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini_.GetValue(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
  // Numbers are cut, not rounded (1.9 gives 1), and text that is no number gives 0. An empty value
  // gives the default 7 just as a missing key does, unlike GetValue.
  struct IntCase {
    const char* key;
    int32_t expected;
  } ints[] = {{"Count", 2}, {"Neg", -1}, {"Real", 1}, {"Text", 0}, {"Empty", 7}, {"None", 7}};
  for (const auto& c : ints) EXPECT_EQ(ini_.GetLongValue("Info", c.key, 7), c.expected) << c.key;
}

TEST_F(CPrivateINITest, ListsFromFixtureText) {
  writeText(file_, kLibrary);
  EXPECT_EQ(ini_.GetSections(), (CPrivateINI::Strings{"Info", "Line1", "Spaced Name"}));
  EXPECT_EQ(ini_.GetKeys("Info"),
            (CPrivateINI::Strings{"Name", "Count", "Neg", "Real", "Text", "Empty"}));
  EXPECT_EQ(ini_.GetEntries("line1"), (CPrivateINI::Strings{"a=1", "b=x=y", "bare"}));
  // A line without "=" comes back as a pair holding the name alone.
  EXPECT_EQ(ini_.GetPairs("Line1"),
            (std::vector<CPrivateINI::Pair>{{"a", "1"}, {"b", "x=y"}, {"bare"}}));
  EXPECT_TRUE(ini_.GetKeys("Missing").empty());
  EXPECT_TRUE(ini_.GetEntries("Missing").empty());
  EXPECT_TRUE(ini_.GetPairs("Missing").empty());
}

TEST_F(CPrivateINITest, MissingOrEmptyFileGivesDefaultsAndEmptyLists) {
  // The null entry means no file at all and must come first, because the later texts leave a file
  // behind.
  for (const char* text : {static_cast<const char*>(nullptr), "", "\r\n\r\n", "just a banner\n"}) {
    if (text) writeText(file_, text);
    EXPECT_EQ(ini_.GetValue("S", "k", "def"), "def");
    EXPECT_EQ(ini_.GetLongValue("S", "k", -5), -5);
    EXPECT_TRUE(ini_.GetSections().empty());
    EXPECT_TRUE(ini_.GetKeys("S").empty());
  }
}

TEST_F(CPrivateINITest, EmptyArgumentsAreWrittenAsOneSpace) {
  ini_.PutValue("", "Key", "");
  ini_.PutValue("S", "", "v");
  EXPECT_EQ(readText(file_), "[ ]\r\nKey= \r\n[S]\r\n =v\r\n");
  EXPECT_EQ(ini_.GetValue("", "Key", "d"), "");
  EXPECT_EQ(ini_.GetValue("S", "", "d"), "v");
  EXPECT_EQ(ini_.GetSections(), (CPrivateINI::Strings{"", "S"}));
  ini_.DeleteSection("S");
  EXPECT_TRUE(ini_.GetSections().empty()) << "a blank name alone is no list";
  // The section with the blank name is still in the file and can be read, although GetSections
  // lists nothing.
  EXPECT_EQ(ini_.GetKeys(""), (CPrivateINI::Strings{"Key"}));
}

// A replaced key takes the caller's spelling, so x=1 becomes X=10. The new key n goes after the
// last key of its section, ahead of the blank line, and a new section goes to the end. Bare line
// feeds become CR LF on writing.
TEST_F(CPrivateINITest, WritesKeepOtherLinesAndPlaceNewOnes) {
  writeText(file_, "; banner\n[A]\nx=1\n\n[B]\ny=2\n");
  ini_.PutValue("a", "X", "10");
  ini_.PutLongValue("A", "n", -42);
  ini_.PutValue("C", "z", "3");
  EXPECT_EQ(readText(file_),
            "; banner\r\n[A]\r\nX=10\r\nn=-42\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n");
  EXPECT_EQ(ini_.lastWriteStatus(), profile::Status::Ok);
  ini_.DeleteKey("A", "x");
  ini_.DeleteSection("b");
  EXPECT_EQ(readText(file_), "; banner\r\n[A]\r\nn=-42\r\n\r\n[C]\r\nz=3\r\n");
}

TEST_F(CPrivateINITest, WholeSectionWrites) {
  ini_.PutEntries("S", {"a=1", "b=2"});
  ini_.PutPairs("T", {{"k", "v"}, {"m", "x=y"}});
  EXPECT_EQ(readText(file_), "[S]\r\na=1\r\nb=2\r\n[T]\r\nk=v\r\nm=x=y\r\n");
  // An empty list removes the entries but keeps the [S] header.
  ini_.PutEntries("S", {});
  ini_.PutPairs("T", {{"k", "v"}, {"short"}});  // a short pair writes nothing
  EXPECT_EQ(ini_.lastWriteStatus(), profile::Status::InvalidArgument);
  EXPECT_EQ(readText(file_), "[S]\r\n[T]\r\nk=v\r\nm=x=y\r\n");
}

// The 400 names add up to 5490 characters, so a fixed buffer of 4096 would cut the list short.
TEST_F(CPrivateINITest, LongKeyListIsListedWhole) {
  std::string text = "[S]\r\n";
  CPrivateINI::Strings expected;
  for (int i = 0; i < 400; ++i) {
    expected.push_back("LongKeyName" + std::to_string(i));
    text += expected.back() + "=" + std::to_string(i) + "\r\n";
  }
  writeText(file_, text);
  EXPECT_EQ(ini_.GetKeys("S"), expected);
  EXPECT_EQ(ini_.GetEntries("S").size(), 400u);
}

TEST_F(CPrivateINITest, RefusedArgumentsChangeNothing) {
  writeText(file_, "[S]\r\nk=v\r\n");
  // Written as it is, this value would start a new section on its second line.
  ini_.PutValue("S", "k", "v\r\n[Evil]");
  EXPECT_EQ(ini_.lastWriteStatus(), profile::Status::InvalidArgument);
  ini_.PutValue("S]x", "k", "v");
  ini_.PutValue("S", "a=b", "v");
  // The explicit length 6 keeps the zero character inside the string. One bad entry refuses the
  // whole list, so ok=1 is not written either.
  ini_.PutEntries("S", {"ok=1", std::string("bad\0=1", 6)});
  EXPECT_EQ(readText(file_), "[S]\r\nk=v\r\n");
}

TEST_F(CPrivateINITest, PathIsTrimmedAndEmptyPathRaisesError52) {
  CPrivateINI ini;
  ini.INIFile("  " + file_ + "  ");
  EXPECT_EQ(ini.INIFile(), file_);
  CPrivateINI none;
  // Blanks are trimmed to nothing, which takes away the path set above; the loop then expects the
  // same error from this store as from one that never had a path.
  ini.INIFile("   ");
  for (CPrivateINI* store : {&none, &ini}) {
    try {
      store->GetValue("S", "k", "d");
      FAIL() << "no error raised";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 52);
    }
    EXPECT_THROW(store->PutValue("S", "k", "v"), RuntimeError);
    EXPECT_THROW(store->GetSections(), RuntimeError);
    EXPECT_THROW(store->DeleteSection("S"), RuntimeError);
    // The path is checked even when there is nothing to write.
    EXPECT_THROW(store->PutPairs("S", {}), RuntimeError);
  }
}

// Neither store may keep an old copy of the file: each read has to see what the other one wrote
// last.
TEST_F(CPrivateINITest, TwoInstancesSeeEachOthersWrites) {
  CPrivateINI other;
  other.INIFile(file_);
  ini_.PutValue("S", "k", "1");
  EXPECT_EQ(other.GetValue("S", "k", ""), "1");
  other.PutValue("S", "k", "2");
  EXPECT_EQ(ini_.GetValue("S", "k", ""), "2");
}

}  // namespace
