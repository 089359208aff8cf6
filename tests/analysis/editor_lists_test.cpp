// The nuclide library editor's lists without widgets: symbol forms, the element box, the
// search, row texts and keys, adding without duplicates, deleting, loading and editing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "NoBlockingRead.h"
#include "NuLibFixture.h"
#include "NucDatabase.h"
#include "NucEditorLists.h"
#include "NucLibraryFile.h"
#include "modNuclear.h"

using namespace fixture;
using namespace vorn;
using vorn_test::TempDir;

namespace {

// A line as the nuclear data gives it; `type` and `unit` are the stored characters.
clsNuclide MakeLine(const std::string& sym, int16_t a, float hl, char unit, float e, float i,
                    char type = 'C', float dhl = 0.5f) {
  clsNuclide n;
  n.szElemName(sym);
  n.nAtNum(a);
  n.sEnergy(e);
  n.sDEnergy(0.01f);
  n.sIntensity(i);
  // The fixed uncertainties 0.01 and 0.1 turn up again in the tag text expected by the search
  // test.
  n.sDIntensity(0.1f);
  n.bSetRadType(std::string(1, type));
  // The unit is a small number stored in a char, not a letter: 9 means years, 8 days and 7 hours.
  n.bSetHL(hl, dhl, std::string(1, unit));
  return n;
}

// The usual sample line. Its energy 661.657 is shown as 661.66, so a test can tell the stored
// value from the shown one, and its half-life uncertainty differs from MakeLine's default of 0.5.
clsNuclide Cs661() { return MakeLine("Cs", 137, 30.08f, 9, 661.657f, 85.1f, 'C', 0.09f); }

std::vector<std::string> Keys(const NucLibraryList& list) {
  std::vector<std::string> v;
  for (const auto& r : list.rows()) v.push_back(r.szKey);
  return v;
}

// Returns the stored floats, not the rounded row texts, so the comparisons are exact.
std::vector<float> Energies(const std::vector<SearchRow>& rows) {
  std::vector<float> v;
  for (const auto& r : rows) v.push_back(r.line.sEnergy());
  return v;
}

}  // namespace

TEST(NucEditorSymbols, DatabaseAndDisplayForms) {
  struct Case {
    const char* text;
    bool toDisplay;
    const char* expected;
  } cases[] = {
      {"CS", true, "Cs"}, {"cs", true, "Cs"},          {"CSX", true, "Cs"},
      {"NN", true, "n"},  {"10", true, "Element110"},  {"18", true, "Element118"},
      {"H", true, "H"},   {"Cs", false, "CS"},         {" cs ", false, "CS"},
      {"n", false, "NN"}, {"Element110", false, "10"}, {"ELEMENT118", false, "18"},
      {"H", false, "H"},  {" H", false, "H"},
  };
  // The function trims and ignores letter case on the way to the database form, so " cs " gives CS
  // and "ELEMENT118" gives 18. A one-letter symbol such as H is the same in both forms.
  for (const Case& c : cases)
    EXPECT_EQ(szSymbolForm(c.text, c.toDisplay), c.expected)
        << c.text << (c.toDisplay ? " to display" : " to database");
}

TEST(NucEditorSymbols, ElementsAscendingOnceEachAndTheirIsotopes) {
  TempDir dir("nuced");
  const auto db = dir.path() / "NuclWalletCards.db";
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  // The table holds 'CS' 137 twice and ' CS ' with 134, to separate what the element box merges
  // from what the isotope query matches.
  ASSERT_EQ(sqlite3_exec(h,
                         "CREATE TABLE NuclearWalletCards (Symbol TEXT, Z INTEGER, At TEXT);"
                         "INSERT INTO NuclearWalletCards VALUES ('10', 110, '281'),"
                         " ('CS', 55, '137'), ('H', 1, '3'), (' CS ', 55, '134'), ('NN', 0, '1'),"
                         " ('H', 1, '1'), ('CS', 55, '137'), ('10', 110, '282');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(h);
  std::vector<std::string> names;
  std::vector<int32_t> zs;
  for (const ElementEntry& e : ElementList(db)) {
    names.push_back(e.szDisplay);
    zs.push_back(e.lZ);
  }
  // Duplicates are judged by display form: 'CS' and ' CS ' give a single Cs, though bQueryElements
  // returns stored spellings separately. The order follows Z, not the alphabet.
  EXPECT_EQ(names, (std::vector<std::string>{"n", "H", "Cs", "Element110"}));
  EXPECT_EQ(zs, (std::vector<int32_t>{0, 1, 55, 110}));
  // The display name must be turned back into the stored "10" before the query can match.
  EXPECT_EQ(IsotopeNames(db, "Element110"),
            (std::vector<std::string>{"Element110-281", "Element110-282"}));
  // 134 is absent because its symbol is stored with blanks, which count in the isotope query even
  // though the element box merges them.
  EXPECT_EQ(IsotopeNames(db, "Cs"), (std::vector<std::string>{"Cs-137"}));  // once
  EXPECT_TRUE(ElementList(dir.path() / "missing.db").empty());
}

TEST(NucEditorSearch, MaskMinimumAndNames) {
  Library fx(Standard());
  auto lib = fx.Open();
  struct Case {
    const char* isotope;
    bool gamma, xray;
    // Minimum intensity in percent, as typed. " 5 " is read as 5, which keeps the 661.657 line at
    // 85.1 % and drops the weak one at 32.194.
    const char* minimum;
    int32_t result;
    std::vector<float> energies;
  } cases[] = {
      {"Cs-137", true, false, "0.0", 1, {661.657f}},
      {"Cs-137", true, true, "0.0", 2, {32.194f, 661.657f}},
      {"Cs-137", false, false, "0.0", 0, {}},  // mask 0 finds nothing
      {"Cs-137", true, true, "", 0, {}},       // no search at all
      {"Cs-137", true, true, "   ", 0, {}},
      {"Cs-137", true, true, " 5 ", 1, {661.657f}},
      {"Cs-137", true, true, "x", 2, {32.194f, 661.657f}},  // unreadable: from 0 %
      {"Co-60", true, false, "99.9", 1, {1332.492f}},
      {"Element110-281", true, true, "0.0", 0, {}},
      {"cs-137", true, true, "0.0", 0, {}},
  };
  // One library object throughout: every search starts from an empty collection.
  for (const Case& c : cases) {
    // Starts with a row already present, so a search that finds nothing, or is not made because
    // the minimum is blank, must still clear the list.
    std::vector<SearchRow> rows{MakeSearchRow(Cs661())};
    const int32_t n = SearchNuclideLines(*lib, c.isotope, SearchMask(c.gamma, c.xray), c.minimum,
                                         rows, NumberLocale::point());
    const std::string what = std::string(c.isotope) + " '" + c.minimum + "' mask " +
                             std::to_string(SearchMask(c.gamma, c.xray));
    EXPECT_EQ(n, c.result) << what;
    EXPECT_EQ(Energies(rows), c.energies) << what;
    // The library's own collection must agree with the rows, also after a blank minimum, when the
    // previous result must not linger.
    EXPECT_EQ(lib->lCount(), static_cast<int32_t>(c.energies.size())) << what;
  }
  // Gamma and X-ray are separate bits, 2 and 4, so a mask can hold one without the other.
  EXPECT_EQ(SearchMask(true, false), 2);
  EXPECT_EQ(SearchMask(false, true), 4);
}

TEST(NucEditorSearch, RowTextsAndTagInEitherLocale) {
  Library fx(Standard());
  auto lib = fx.Open();
  std::vector<SearchRow> rows;
  // The minimum is typed with the decimal separator of the locale passed in, and the row texts
  // come back with the same separator.
  ASSERT_EQ(SearchNuclideLines(*lib, "Cs-137", 2, "0,0", rows, NumberLocale::comma()), 1);
  EXPECT_EQ(rows[0].szHalfLife, "30,08 years");
  EXPECT_EQ(rows[0].szEnergy, "661,66");
  EXPECT_EQ(rows[0].szIntensity, "85,10");
  EXPECT_EQ(rows[0].szRadType, "G");
  // 80.5 lies below the line's 85.1 %, so the line is still found.
  ASSERT_EQ(SearchNuclideLines(*lib, "Cs-137", 2, "80.5", rows, NumberLocale::point()), 1);
  const SearchRow& r = rows[0];
  EXPECT_EQ(r.szHalfLife, "30.08 years");
  EXPECT_EQ(r.szEnergy, "661.66");
  EXPECT_EQ(r.szIntensity, "85.10");
  // The tag carries the full values, 661.657 where the row shows 661.66. The two blanks before
  // "years" are the separator's and the one that begins the unit text.
  EXPECT_EQ(r.szTag,
            "Cs : 137 : Cs137 : 30.08 : 30.08 years : 9 :  years : 661.657 : 0.01 : 85.1 : 0.1 : 2 "
            ": G");
  // The tag has no field for the half-life uncertainty, so it can only come from the line kept in
  // the row.
  EXPECT_EQ(r.line.sDHL(), 0.09f);
  lib->DeleteAll();
  EXPECT_EQ(r.line.sEnergy(), 661.657f) << "a row keeps its line after the next search";
}

TEST(NucEditorRows, LibraryRowTextsAndKeys) {
  struct Case {
    clsNuclide line;
    const char* nuclide;
    const char* key;
    const char* energy;
    const char* type;
  } cases[] = {
      {Cs661(), "Cs137", "Cs137 : 661.657 : 85.1", "661.66", "G"},
      {MakeLine("I ", 131, 8.0228f, 8, 364.489f, 81.2f), "I131", "I131 : 364.489 : 81.2", "364.49",
       "G"},
      {MakeLine("Ba", 133, 10.551f, 9, 30.973f, 62.2f, 'J'), "Ba133", "Ba133 : 30.973 : 62.2",
       "30.97", "X KA1"},
      {MakeLine("Tc", 99, 6.0072f, 7, 140.511f, 89.06f, 'C'), "Tc99", "Tc99 : 140.511 : 89.06",
       "140.51", "G"},
  };
  // The symbol "I " is padded to two characters; the blank must not reach the nuclide name or the
  // key.
  for (const Case& c : cases) {
    LibraryRow r = MakeLibraryRow(c.line);
    EXPECT_EQ(r.szNuclide, c.nuclide);
    // The key is built from nuclide, full energy and full intensity. Two lines that look alike
    // after rounding to two decimals can therefore still have different keys.
    EXPECT_EQ(r.szKey, c.key);
    EXPECT_EQ(r.szEnergy, c.energy) << c.key;
    EXPECT_EQ(r.szRadType, c.type) << c.key;
    EXPECT_EQ(r.szTag, szNucTag(c.line)) << c.key;
    // Kept beside the tag because the tag does not contain it; without this field it would be lost
    // when the library is saved.
    EXPECT_EQ(r.sDHL, c.line.sDHL()) << c.key;
  }
  // Half-lives are shown with their full digits, unlike energies, which are rounded to two
  // decimals.
  EXPECT_EQ(MakeLibraryRow(cases[1].line).szHalfLife, "8.0228 days");
  EXPECT_EQ(MakeLibraryRow(cases[3].line).szHalfLife, "6.0072 hrs");
}

TEST(NucLibraryList, AddsEachLineOnce) {
  NucLibraryList list;
  const clsNuclide gamma = MakeLine("Cs", 137, 30.08f, 9, 100.0f, 5.0f, 'C');
  // Differs from the gamma line only in its type, which is part of the tag but not of the key.
  const clsNuclide xray = MakeLine("Cs", 137, 30.08f, 9, 100.0f, 5.0f, 'J');  // same key
  const clsNuclide other = MakeLine("Cs", 137, 30.08f, 9, 100.0f, 5.5f, 'C');
  EXPECT_EQ(list.Add(gamma), AddOutcome::Added);
  // An identical line matches in both tag and key; the tag is what gets reported.
  EXPECT_EQ(list.Add(gamma), AddOutcome::SameTag);
  EXPECT_EQ(list.Add(xray), AddOutcome::SameKey);
  EXPECT_EQ(list.Add(other), AddOutcome::Added);
  ASSERT_EQ(list.size(), 2u);
  // The line that came first stays; the refused X-ray does not replace it.
  EXPECT_EQ(list.rows()[0].szRadType, "G");
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"Cs137 : 100 : 5", "Cs137 : 100 : 5.5"}));
  const auto items = list.Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].szTag, list.rows()[1].szTag);
  // An item pairs the tag with the half-life uncertainty, here MakeLine's default, since the tag
  // alone would not carry it into the file.
  EXPECT_EQ(items[1].sDHL, 0.5f);
}

TEST(NucLibraryList, DeleteRemovesOnlyTheFirstSelected) {
  struct Case {
    const char* what;
    // Row indices from 0, in the order given. {2, 0, 1} removes row 0, so "first" means the
    // topmost row, not the first entry of the vector.
    std::vector<size_t> selected;
    bool removed;
    std::vector<std::string> left;
  } cases[] = {
      {"row 2 of three", {1}, true, {"A", "C"}},
      {"three selected", {2, 0, 1}, true, {"B", "C"}},
      {"the last", {2}, true, {"A", "B"}},
      {"nothing selected", {}, false, {"A", "B", "C"}},
      {"past the end", {3}, false, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    NucLibraryList list;
    list.Add(MakeLine("A ", 1, 1, 9, 1, 1));
    list.Add(MakeLine("B ", 1, 1, 9, 1, 1));
    list.Add(MakeLine("C ", 1, 1, 9, 1, 1));
    EXPECT_EQ(list.DeleteFirst(c.selected), c.removed) << c.what;
    std::vector<std::string> left;
    // The nuclide text is "A1", symbol plus mass number; its first letter is enough to name the
    // row.
    for (const auto& r : list.rows()) left.push_back(r.szNuclide.substr(0, 1));
    EXPECT_EQ(left, c.left) << c.what;
  }
}

TEST(NucLibraryList, LoadReadsASavedLibraryBackAndSkipsListedLines) {
  TempDir dir("nuced");
  NucLibraryList saved;
  // The four lines cover years, days and hours, a gamma and an X-ray type, and uncertainties as
  // small as 0.0005, all of which must survive being written as text.
  saved.Add(Cs661());
  saved.Add(MakeLine("I ", 131, 8.0228f, 8, 364.489f, 81.2f, 'C', 0.0005f));
  saved.Add(MakeLine("Ba", 133, 10.551f, 9, 30.973f, 62.2f, 'J'));
  saved.Add(MakeLine("Tc", 99, 6.0072f, 7, 140.511f, 89.06f, 'C', 0.0009f));
  ASSERT_TRUE(bWriteLibrary(dir.file("a.nli"), saved.Items()));

  NucLibraryList fresh;
  // Starting at -1 shows whether Load really sets both counts, as neither can be negative.
  int added = -1, bad = -1;
  ASSERT_TRUE(fresh.Load(dir.file("a.nli"), '.', &added, &bad));
  EXPECT_EQ(added, 4);
  EXPECT_EQ(bad, 0);
  ASSERT_EQ(fresh.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(fresh.rows()[i].szTag, saved.rows()[i].szTag) << i;
    EXPECT_EQ(fresh.rows()[i].szKey, saved.rows()[i].szKey) << i;
    // Compared exactly: the float must come back from the file unchanged.
    EXPECT_EQ(fresh.rows()[i].sDHL, saved.rows()[i].sDHL) << i;
    EXPECT_EQ(fresh.rows()[i].szHalfLife, saved.rows()[i].szHalfLife) << i;
  }

  // Loading into a list that holds some of the lines adds only the others.
  NucLibraryList partial;
  // This is also the first line of the file, so after loading the other three the order equals
  // that of the saved list.
  partial.Add(Cs661());
  ASSERT_TRUE(partial.Load(dir.file("a.nli"), '.', &added, &bad));
  EXPECT_EQ(added, 3);
  EXPECT_EQ(Keys(partial), Keys(saved));
  // A file whose lines are all listed already still loads successfully, with nothing added.
  ASSERT_TRUE(partial.Load(dir.file("a.nli"), '.', &added, &bad));
  EXPECT_EQ(added, 0);
  EXPECT_EQ(partial.size(), 4u);
}

TEST(NucLibraryList, LoadRefusesOtherFilesAndSkipsUnreadableLines) {
  TempDir dir("nuced");
  // The sections look like a library, but FileID names something else, and that alone must refuse
  // the file.
  dir.write("other.nli", "[Info]\r\nFileID=Something else\r\n[Cs137:661.66:G]\r\nEn=661\r\n");
  // After the header come one good section and four with a single defect each: type Q, unit
  // "aeons", mass "sixty" and no energy.
  dir.write("mixed.nli",
            "[INFO]\r\nFileID=Vorn Nuclide Library\r\n"
            "[Cs137:661.66:G]\r\nNucName=Cs\r\nAtNo=137\r\nHL=30.08\r\nDHL=0.09\r\n"
            "HLUnits= years\r\nEn=661,657\r\nDEn=0.003\r\nInt=85.1\r\nDInt=0.2\r\nRadID=G\r\n"
            "[no type]\r\nNucName=Co\r\nAtNo=60\r\nHLUnits=years\r\nEn=1332.5\r\nRadID=Q\r\n"
            "[no unit]\r\nNucName=Co\r\nAtNo=60\r\nHLUnits=aeons\r\nEn=1332.5\r\nRadID=G\r\n"
            "[no mass]\r\nNucName=Co\r\nAtNo=sixty\r\nHLUnits=years\r\nEn=1332.5\r\nRadID=G\r\n"
            "[no energy]\r\nNucName=Co\r\nAtNo=60\r\nHLUnits=years\r\nRadID=G\r\n");
  NucLibraryList list;
  list.Add(Cs661());
  std::string why;
  // Both counters may be null when the caller needs only the result and the reason.
  EXPECT_FALSE(list.Load(dir.file("other.nli"), '.', nullptr, nullptr, &why));
  EXPECT_FALSE(list.Load(dir.file("missing.nli"), '.', nullptr, nullptr, &why));
  EXPECT_NE(why.find("missing.nli"), std::string::npos);
  // A refused file leaves the list as it was.
  EXPECT_EQ(list.size(), 1u);

  NucLibraryList fresh;
  int added = 0, bad = 0;
  ASSERT_TRUE(fresh.Load(dir.file("mixed.nli"), '.', &added, &bad));
  EXPECT_EQ(added, 1);
  // 1 added and 4 bad make up the five sections after the header; a bad one is counted and skipped
  // without failing the load.
  EXPECT_EQ(bad, 4);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh.rows()[0].szKey, "Cs137 : 661.657 : 85.1");  // "," read as the separator
  // "HLUnits= years" has a blank after the equals sign, yet the text shows a single blank before
  // the unit.
  EXPECT_EQ(fresh.rows()[0].szHalfLife, "30.08 years");
  EXPECT_EQ(fresh.rows()[0].sDHL, 0.09f);
}

TEST(NucLibraryList, LoadRefusesAFifoOrADeviceAtOnce) {
  // Picked in the file dialog by mistake: neither may block the window or read forever.
  TempDir dir("nuced");
  ASSERT_EQ(::mkfifo(dir.file("pipe.nli").c_str(), 0600), 0);
  // The braced list lives until the loop ends, so the reference stays valid in the body and in the
  // lambda.
  for (const std::string& path : {dir.file("pipe.nli"), std::string("/dev/null")}) {
    NucLibraryList list;
    list.Add(Cs661());
    std::string why;
    const auto loaded =
        ReadWithoutBlocking(path, [&] { return list.Load(path, '.', nullptr, nullptr, &why); });
    // Must stop here on failure, because the next line dereferences the result.
    ASSERT_TRUE(loaded) << "Load blocked on " << path;
    EXPECT_FALSE(*loaded) << path;
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_EQ(list.size(), 1u) << path;
  }
}

TEST(NucLibraryList, ApplyEditStoresEnergyIntensityAndType) {
  struct Case {
    const char* what;
    const char *energy, *intensity, *type;
    bool ok;
    // Exact floats expected after the edit; the rows that must be refused leave them at 0, since
    // they are not compared.
    float wantEnergy, wantIntensity;
    const char* wantType;
    int32_t wantKind;
  } cases[] = {
      {"unchanged boxes keep the full values", "661.66", "85.10", "G", true, 661.657f, 85.1f, "G",
       2},
      {"blanks around unchanged boxes", " 661.66 ", "85.10 ", " G ", true, 661.657f, 85.1f, "G", 2},
      {"new energy with a comma", "662,5", "85.10", "G", true, 662.5f, 85.1f, "G", 2},
      {"intensity in exponent form", "661.66", "1E+1", "G", true, 661.657f, 10.0f, "G", 2},
      {"type in any letter case", "661.66", "85.10", "x ka1", true, 661.657f, 85.1f, "X KA1", 4},
      {"energy not a number", "abc", "85.10", "G", false, 0, 0, "", 0},
      {"empty intensity", "661.66", "", "G", false, 0, 0, "", 0},
      {"intensity too large for a float", "661.66", "1E+39", "G", false, 0, 0, "", 0},
      {"unknown type", "661.66", "85.10", "GAMMA", false, 0, 0, "", 0},
      {"empty type", "661.66", "85.10", "", false, 0, 0, "", 0},
      {"the same as the other row", "100", "5", "G", false, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    NucLibraryList list;
    // The other row, with key "Cs137 : 100 : 5". The last case edits row 1 to the same values,
    // which must be refused as a duplicate.
    list.Add(MakeLine("Cs", 137, 30.08f, 9, 100.0f, 5.0f, 'C'));
    list.Add(Cs661());
    // A copy, not a reference, because ApplyEdit changes the row in place and the old texts are
    // needed afterwards.
    const LibraryRow before = list.rows()[1];
    std::string why;
    // The texts shown before the edit are passed along, so an untouched box can be recognised.
    // "661.66" equals the shown text and keeps 661.657; parsing it would round the stored energy.
    EXPECT_EQ(list.ApplyEdit(1, c.energy, c.intensity, c.type, before.szEnergy, before.szIntensity,
                             '.', &why),
              c.ok)
        << c.what;
    const LibraryRow& after = list.rows()[1];
    if (!c.ok) {
      // A refusal must give a reason and change nothing, so the tag and the key are both compared
      // with the copy. 1E+39 is such a case: a float ends near 3.4E+38.
      EXPECT_FALSE(why.empty()) << c.what;
      EXPECT_EQ(after.szTag, before.szTag) << c.what;
      EXPECT_EQ(after.szKey, before.szKey) << c.what;
      continue;
    }
    clsNuclide line;
    // Reads the line back from the new tag, because the tag is what gets saved.
    ASSERT_TRUE(LineOfTag(after.szTag, line)) << c.what;
    EXPECT_EQ(line.sEnergy(), c.wantEnergy) << c.what;
    EXPECT_EQ(line.sIntensity(), c.wantIntensity) << c.what;
    EXPECT_EQ(line.szDecayRadEx(), c.wantType) << c.what;
    // The kind follows the type text: 2 for G and 4 for X KA1, the same numbers as the search mask
    // bits.
    EXPECT_EQ(line.eDecayRad(), c.wantKind) << c.what;
    EXPECT_EQ(line.sHL(), 30.08f) << c.what;
    EXPECT_EQ(line.eUnits(), 9) << c.what;
    // The uncertainty is not in the tag, so rebuilding the tag must not reset it.
    EXPECT_EQ(after.sDHL, 0.09f) << c.what;
    // The key must be rebuilt from the edited values, or later duplicate checks would compare
    // against the old ones.
    EXPECT_EQ(after.szKey, szLibraryKey(line)) << c.what;
    EXPECT_EQ(after.szEnergy, szFixed2(c.wantEnergy)) << c.what;
    EXPECT_EQ(after.szRadType, c.wantType) << c.what;
  }
  NucLibraryList empty;
  // Row 0 does not exist in an empty list; the index is refused, not read.
  EXPECT_FALSE(empty.ApplyEdit(0, "1", "1", "G", "", ""));
}

TEST(NucEditorRows, TypeAndUnitTexts) {
  EXPECT_EQ(RadTypeCode("G"), 3);
  // 0 is a valid code here, so an unknown type is reported as -1.
  EXPECT_EQ(RadTypeCode("B+"), 0);
  EXPECT_EQ(RadTypeCode("A"), 18);
  EXPECT_EQ(RadTypeCode("E CE M"), 16);
  // The start of a known type is not enough; the whole text must match.
  EXPECT_EQ(RadTypeCode("E CE"), -1);
  EXPECT_EQ(UnitCode(" years"), 9);
  EXPECT_EQ(UnitCode("psec"), 1);
  // For units 0 means unknown. Letter case counts, so "Years" is not recognised, while the leading
  // blank of " years" is accepted.
  EXPECT_EQ(UnitCode(""), 0);
  EXPECT_EQ(UnitCode("Years"), 0);
  EXPECT_EQ(szFixed2(0.005f), "0.00");  // the float lies just below 0.005
  EXPECT_EQ(szFixed2(1460.826f, ','), "1460,83");
  EXPECT_EQ(szFixed2(0.0f), "0.00");
}
