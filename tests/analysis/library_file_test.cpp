// The nuclide library file: exact text, section names, refusals, locale independence.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <locale>

#include "CPrivateINI.h"
#include "NoBlockingRead.h"
#include "NucLibraryFile.h"
#include "NucNumbers.h"
#include "ScriptedMsgBox.h"
#include "modNuclear.h"
#include "vorn_test/TempDir.h"

using vorn_test::TempDir;

using namespace vorn;

namespace {

// The unit and the type go in as characters whose code carries the value: unit 9 is the character
// with code 9, not the digit '9'. The half-life uncertainty stays 0 here because it travels beside
// the tag, in LibraryItem.
clsNuclide Line(const std::string& sym, int16_t a, float hl, int unit, float e, float de, float i,
                float di, char type) {
  clsNuclide n;
  n.szElemName(sym);
  n.nAtNum(a);
  n.bSetHL(hl, 0, std::string(1, static_cast<char>(unit)));
  n.sEnergy(e);
  n.sDEnergy(de);
  n.sIntensity(i);
  n.sDIntensity(di);
  n.bSetRadType(std::string(1, type));
  return n;
}

// The tag text has no field for the half-life uncertainty, so dhl is passed as the second member
// of the item.
LibraryItem Item(const clsNuclide& n, float dhl, char decimal = '.') {
  return {szNucTag(n, decimal), dhl};
}

// One two-letter and one one-letter symbol. "I " keeps its blank, which must survive into both the
// section name and NucName in kGolden.
std::vector<LibraryItem> Sample(char decimal = '.') {
  return {Item(Line("Cs", 137, 30.08f, 9, 661.657f, 0.003f, 85.1f, 0.2f, 'C'), 0.09f, decimal),
          Item(Line("I ", 131, 8.0252f, 8, 364.49f, 0.005f, 81.2f, 0.8f, 'C'), 0.0006f, decimal)};
}

// The section name carries the energy rounded to two decimals, while En keeps the full value:
// 661.657 gives "661.66" in the name. The blank after "HLUnits=" is part of the unit text. The
// comparison is byte for byte, so line ends and key order count too.
const char* kGolden =
    "[Info]\r\n"
    "FileID=Vorn Nuclide Library\r\n"
    "[Cs137:661.66:G]\r\n"
    "NucName=Cs\r\n"
    "AtNo=137\r\n"
    "NucTypes=TYPE\r\n"
    "NucDecayMode=DECAYMODE\r\n"
    "NucDecayBranch=0.0\r\n"
    "HL=30.08\r\n"
    "DHL=0.09\r\n"
    "HLUnits= years\r\n"
    "En=661.657\r\n"
    "DEn=0.003\r\n"
    "Int=85.1\r\n"
    "DInt=0.2\r\n"
    "RadID=G\r\n"
    "[I 131:364.49:G]\r\n"
    "NucName=I \r\n"
    "AtNo=131\r\n"
    "NucTypes=TYPE\r\n"
    "NucDecayMode=DECAYMODE\r\n"
    "NucDecayBranch=0.0\r\n"
    "HL=8.0252\r\n"
    "DHL=0.0006\r\n"
    "HLUnits= days\r\n"
    "En=364.49\r\n"
    "DEn=0.005\r\n"
    "Int=81.2\r\n"
    "DInt=0.8\r\n"
    "RadID=G\r\n";

}  // namespace

TEST(LibraryFile, ExactText) {
  TempDir dir;
  ASSERT_TRUE(bWriteLibrary(dir.file("a.nli"), Sample()));
  EXPECT_EQ(dir.read("a.nli"), kGolden);
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.nli.tmp")));
  size_t files = 0;
  // Adds one for each directory entry that exists, so a leftover under any name would raise the
  // count, not just one called a.nli.tmp.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.exists();
  EXPECT_EQ(files, 1u) << "no temporary file stays beside the library";
}

TEST(LibraryFile, AFileThatHappensToHaveTheTemporaryNameIsLeftAlone) {
  TempDir dir;
  dir.write("a.nli.tmp", "the user's own file");
  ASSERT_TRUE(bWriteLibrary(dir.file("a.nli"), Sample()));
  EXPECT_EQ(dir.read("a.nli"), kGolden);
  EXPECT_EQ(dir.read("a.nli.tmp"), "the user's own file");
  // A failed write removes only what it made itself.
  std::string why;
  // "not a tag" does not split into the fields of an emission tag, so the write fails after a path
  // has been given. The count of 2 below shows that neither b.nli nor a helper file remains.
  EXPECT_FALSE(bWriteLibrary(dir.file("b.nli"), {{"not a tag", 0}}, &why));
  EXPECT_EQ(dir.read("a.nli.tmp"), "the user's own file");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.exists();
  EXPECT_EQ(files, 2u);
}

TEST(LibraryFile, ReadsBackThroughTheIniStore) {
  TempDir dir;
  ASSERT_TRUE(bWriteLibrary(dir.file("a.nli"), Sample()));
  CPrivateINI ini;
  ini.INIFile(dir.file("a.nli"));
  auto sections = ini.GetSections();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0], "Info");
  // The file holds "NucName=I " with its blank, but the INI store trims values on reading. The
  // same happens to the blank before "years". Code that needs the two-character symbol cannot take
  // it from GetValue as it is.
  EXPECT_EQ(ini.GetValue("I 131:364.49:G", "NucName", ""), "I");
  EXPECT_EQ(ini.GetValue("Cs137:661.66:G", "HLUnits", ""), "years");
  EXPECT_TRUE(bIsNuclideLibrary(dir.file("a.nli")));
}

TEST(LibraryFile, SectionNames) {
  struct Case {
    float energy;
    char type;
    const char* section;
  } cases[] = {
      {661.657f, 'C', "Cs137:661.66:G"},   {1460.820f, 'C', "Cs137:1460.82:G"},
      {100.0f, 'C', "Cs137:100:G"},        {88.031f, 'C', "Cs137:88.03:G"},
      {32.194f, 'J', "Cs137:32.19:X KA1"}, {0.005f, 'C', "Cs137:0:G"},
      {1332.492f, 'C', "Cs137:1332.49:G"},
  };
  // Trailing zeros go after rounding, so 100.00 becomes "100". 0.005f is slightly less than 0.005
  // as a float and therefore rounds down to "0". Type 'J' has code 74, whose low five bits are 10,
  // which gives "X KA1".
  for (const Case& c : cases) {
    clsNuclide n = Line("Cs", 137, 30.08f, 9, c.energy, 0, 1, 0, c.type);
    EXPECT_EQ(szLibrarySection(n, n.szDecayRadEx()), c.section);
  }
}

namespace {
// The C++ global locale with "," as decimal point (always), and a C locale with ","
// when one can be had: an installed one, or one made with localedef.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};
// Holds the comma locales for the length of a scope: the constructor switches the global C++ and C
// locales, and the destructor puts both back. cLocale() tells whether the C half could be
// switched.
class CommaLocale {
 public:
  // The new locale owns the facet and deletes it. A locale built with an added facet has no name,
  // so making it global cannot be relied on to change the C locale; that needs setlocale as well.
  CommaLocale()
      : oldCxx_(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {
    // Copied into a string at once, because later setlocale calls may overwrite the buffer that
    // the returned pointer refers to.
    oldC_ = std::setlocale(LC_ALL, nullptr);
    for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (TryC(n)) return;
    // Last resort when none of the named locales is installed: compile one into the temporary
    // folder and point LOCPATH at it, so that setlocale finds it there.
    std::string cmd =
        "localedef -i de_DE -f UTF-8 " + dir_.file("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      setenv("LOCPATH", dir_.path().c_str(), 1);
      TryC("de_DE.UTF-8");
    }
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, oldC_.c_str());
    unsetenv("LOCPATH");
    std::locale::global(oldCxx_);
  }
  bool cLocale() const { return c_; }

 private:
  bool TryC(const char* name) {
    // A null result means that the locale is not available. The decimal point is checked too,
    // since a name that is accepted does not prove that numbers use a comma. On success the locale
    // stays switched.
    c_ = std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',';
    return c_;
  }
  TempDir dir_;
  std::locale oldCxx_;
  std::string oldC_;
  bool c_ = false;
};
}  // namespace

TEST(LibraryFile, CommaLocaleAndCommaTagsStillWritePoints) {
  TempDir dir;
  bool cLocale = false;
  bool ok = false;
  {
    // The inner block limits the comma locale to the write and the number check. The old locales
    // are back before the file is read and compared.
    CommaLocale comma;
    cLocale = comma.cLocale();
    // Tags as a window in a comma locale builds them.
    ok = bWriteLibrary(dir.file("a.nli"), Sample(','));
    // Even with a comma as the global decimal point, the number text keeps its point.
    EXPECT_EQ(szGeneralNum(661.657f), "661.657");
  }
  ASSERT_TRUE(ok);
  EXPECT_EQ(dir.read("a.nli"), kGolden);
  // Placed last, so the C++ locale part is checked on every machine and only then is the test
  // marked as skipped.
  if (!cLocale) GTEST_SKIP() << "no C locale with a decimal comma could be made";
}

TEST(LibraryFile, TwoLinesOfOneSectionNameNeverOverwriteEachOther) {
  TempDir dir;
  // 88.031 and 88.034 both round to 88.03, so near1 and near2 compete for one section name. The
  // X-ray line has the energy of near1 but stays apart through its type text.
  auto near1 = Line("Cd", 109, 461.4f, 8, 88.031f, 0, 3.6f, 0, 'C');
  auto near2 = Line("Cd", 109, 461.4f, 8, 88.034f, 0, 1.0f, 0, 'C');
  auto xray = Line("Cd", 109, 461.4f, 8, 88.031f, 0, 2.0f, 0, 'J');
  ASSERT_TRUE(bWriteLibrary(dir.file("a.nli"), {Item(near1, 0), Item(near2, 0), Item(xray, 0)}));
  CPrivateINI ini;
  ini.INIFile(dir.file("a.nli"));
  // The first line keeps the usual name, and the second one falls back to three decimals.
  EXPECT_EQ(ini.GetSections(), (std::vector<std::string>{"Info", "Cd109:88.03:G", "Cd109:88.034:G",
                                                         "Cd109:88.03:X KA1"}));
  EXPECT_EQ(ini.GetValue("Cd109:88.03:G", "Int", ""), "3.6");
  EXPECT_EQ(ini.GetValue("Cd109:88.034:G", "Int", ""), "1");

  // Its energy equals that of near2, so the name with three decimals is taken as well. The whole
  // write is then refused and no file appears, rather than one line replacing another.
  auto same = Line("Cd", 109, 461.4f, 8, 88.034f, 0, 5.0f, 0, 'C');
  std::string why;
  EXPECT_FALSE(
      bWriteLibrary(dir.file("b.nli"), {Item(near1, 0), Item(near2, 0), Item(same, 0)}, &why));
  EXPECT_NE(why.find("Cd109:88.03:G"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.nli")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.nli.tmp")));
}

TEST(SaveLibrary, WritesANewFileAndRefusesAnExistingOne) {
  TempDir dir;
  forms::ScriptedMsgBox boxes;
  std::string target = dir.file("lib.nli");
  // Plays the part of the file dialog: it fills in the path and returns true for "chosen". It
  // captures target by reference, so assigning target later redirects the next save.
  auto choose = [&](std::string& p) {
    p = target;
    return true;
  };
  EXPECT_TRUE(SaveLibrary(Sample(), choose));
  EXPECT_TRUE(boxes.Shown().empty());
  std::string before = dir.read("lib.nli");
  // Saving again, to the library just written, leaves it as it was.
  EXPECT_FALSE(SaveLibrary({Sample()[0]}, choose));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Error saving or updating nuclide library " + target);
  EXPECT_EQ(boxes.Shown()[0].title, "Vorn");
  EXPECT_EQ(boxes.Shown()[0].icon(), forms::vbExclamation);
  EXPECT_EQ(dir.read("lib.nli"), before);
  // A file with a spaced identification is not written either, and says so.
  dir.write("spaced.nli", "[Info]\r\nFileId = Vorn Nuclide Library\r\n");
  target = dir.file("spaced.nli");
  // bIsNuclideLibrary does not recognise this file because of the blanks around "=", yet
  // SaveLibrary still leaves it untouched and shows a box.
  EXPECT_FALSE(SaveLibrary(Sample(), choose));
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(dir.read("spaced.nli"), "[Info]\r\nFileId = Vorn Nuclide Library\r\n");
}

TEST(SaveLibrary, CancelAndWriteFailures) {
  TempDir dir;
  forms::ScriptedMsgBox boxes;
  auto cancel = [](std::string&) { return false; };
  // Cancelling is no error: the result is false and no box appears.
  EXPECT_FALSE(SaveLibrary(Sample(), cancel));
  EXPECT_TRUE(boxes.Shown().empty());
  // An empty list is reported even though the chooser would cancel, so the list is checked before
  // a cancelled choice can end the save silently.
  EXPECT_FALSE(SaveLibrary({}, cancel));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "The list of emissions is empty.\nPlease populate the list of nuclear emissions to be "
            "saved into the library file.");
  EXPECT_EQ(boxes.Shown()[0].title, "List Empty");
  boxes.Clear();
  // A folder that does not exist: the failure is reported, not taken for success.
  std::string target = dir.file("missing/lib.nli");
  EXPECT_FALSE(SaveLibrary(Sample(), [&](std::string& p) {
    p = target;
    return true;
  }));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // rfind with position 0 tests for a prefix, which lets the message go on with a reason after the
  // path.
  EXPECT_EQ(boxes.Shown()[0].prompt.rfind("Error saving or updating nuclide library " + target, 0),
            0u);
}

TEST(LibraryFile, Identification) {
  TempDir dir;
  struct Case {
    const char* text;
    bool library;
  } cases[] = {
      {"[Info]\r\nFileID=Vorn Nuclide Library\r\n", true},
      {"[x]\nfileid=VORN NUCLIDE LIBRARY and more\n", true},
      {"; FileId=Vorn Nuclide Library in a comment\n", true},
      {"[Info]\r\nFileId = Vorn Nuclide Library\r\n", false},
      {"[Info]\r\nFileID=Vorn Nuclide Categories File\r\n", false},
      {"", false},
  };
  // The check looks for the text anywhere in the file and ignores letter case, so even a comment
  // line counts. Blanks around "=" break the match.
  for (const Case& c : cases) {
    dir.write("f.nli", c.text);
    EXPECT_EQ(bIsNuclideLibrary(dir.file("f.nli")), c.library) << c.text;
  }
  EXPECT_FALSE(bIsNuclideLibrary(dir.file("none.nli")));
}

TEST(LibraryFile, AFifoIsNoLibraryAndDoesNotBlock) {
  TempDir dir;
  // Opening a FIFO for reading normally waits until a writer opens it, and there is none here. The
  // check therefore runs through ReadWithoutBlocking, whose empty result stands for a call that
  // did not return.
  ASSERT_EQ(::mkfifo(dir.file("pipe.nli").c_str(), 0600), 0);
  const auto library = ReadWithoutBlocking(dir.file("pipe.nli"),
                                           [&] { return bIsNuclideLibrary(dir.file("pipe.nli")); });
  ASSERT_TRUE(library) << "the identification check blocked on a FIFO";
  EXPECT_FALSE(*library);
}
