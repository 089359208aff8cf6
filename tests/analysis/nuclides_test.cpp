// Searches of the nuclear data library over fixtures written by the builder's library.
#include <gtest/gtest.h>

#include "NuLibFixture.h"
#include "NuLibFormat.h"
#include "PumpEvents.h"
#include "ScriptedMsgBox.h"

using namespace fixture;
using vorn::clsNuclides;

namespace {

// Takes the bounds by value because lGetNucLines writes defaults back into its arguments. The
// copies absorb that, so callers can pass plain numbers. A bound of 0 means no limit.
int32_t NucLines(clsNuclides& lib, const std::string& name, int32_t mask, float minInt = 0,
                 float minHL = 0, float maxHL = 0) {
  return lib.lGetNucLines(name, mask, minInt, minHL, maxHL);
}

// Mask 31 sets the five lowest kind bits. The half-life bounds stay at 0, which leaves the
// half-life unrestricted.
int32_t Window(clsNuclides& lib, float minEn, float maxEn, int32_t mask = 31, float minInt = 0,
               float maxInt = 0) {
  float minHL = 0, maxHL = 0;
  return lib.lSearchEnergy(minEn, maxEn, mask, minInt, maxInt, minHL, maxHL);
}

// Counts the pump calls while installed.
struct PumpCounter {
  int calls = 0;
  // Runs inside the pump call, that is, in the middle of a running search. The reentrancy tests
  // use it to act on the library at that moment.
  std::function<void()> extra;
  // The hook keeps a pointer to this object, so the destructor has to remove it before the object
  // goes away.
  PumpCounter() {
    vorn::forms::setPumpEventsHook([this] {
      ++calls;
      if (extra) extra();
    });
  }
  ~PumpCounter() { vorn::forms::setPumpEventsHook({}); }
};

}  // namespace

TEST(GetNucLines, GammaLinesOfOneNuclideInAscendingEnergy) {
  Library fx(Standard());
  auto lib = fx.Open();
  ASSERT_EQ(NucLines(*lib, "Co-60", 2), 2);
  EXPECT_EQ(lib->lCount(), 2);
  // Positions count from 1.
  EXPECT_EQ(lib->Item(1)->sEnergy(), 1173.228f);
  EXPECT_EQ(lib->Item(2)->sEnergy(), 1332.492f);
  EXPECT_EQ(lib->Item(1)->szElemName(), "Co");
  EXPECT_EQ(lib->Item(1)->nAtNum(), 60);
  EXPECT_EQ(lib->Item(1)->szDecayRadEx(), "G");
  EXPECT_EQ(lib->Item(1)->eUnits(), 9);
  EXPECT_EQ(lib->Item(1)->sDHL(), 0.0005f);
  // -1 is the state without an error; 0 is not used for it.
  EXPECT_EQ(lib->lErr(), -1);
}

TEST(GetNucLines, KindMaskAndTypes) {
  struct Case {
    const char* nuclide;
    int32_t mask;
    int32_t lines;
  } cases[] = {
      {"Cs-137", 2, 1},
      {"Cs-137", 4, 1},
      {"Cs-137", 6, 2},
      {"Cs-137", 8, 1},
      {"Cs-137", 1, 1},
      {"Cs-137", 31, 4},
      {"Cs-137", 0, 0},
      {"Cs-137", 16, 0},
      // annihilation counts as gamma; beta plus and unknown types are never returned
      {"Na-22", 31, 2},
      {"Na-22", 0x7fffffff, 2},
      {"Na-22", 1, 0},
  };
  // Each case gets its own library, because results add up from search to search and a line found
  // twice makes the search fail.
  for (const Case& c : cases) {
    Library fx(Standard());
    auto lib = fx.Open();
    // The mask bits combine freely: for Cs-137 the masks 1, 2, 4 and 8 find one line each, so 6
    // finds two and 31 finds four.
    EXPECT_EQ(NucLines(*lib, c.nuclide, c.mask), c.lines) << c.nuclide << " mask " << c.mask;
    for (int i = 1; i <= lib->lCount(); ++i) EXPECT_NE(lib->Item(i)->eDecayRad(), vorn::drBetaPlus);
  }
}

TEST(GetNucLines, NameMatchesStoredCapitalsButCaseOfTheNameCounts) {
  auto nucs = Standard();
  nucs[0].symbol = "CS";
  Library fx(nucs);
  auto lib = fx.Open();
  // The name asked for must be spelled "Cs". Not even "CS" matches, although that is exactly how
  // the symbol is stored here, and the line found keeps the stored spelling.
  EXPECT_EQ(NucLines(*lib, "cs-137", 2), 0);
  EXPECT_EQ(NucLines(*lib, "CS-137", 2), 0);
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2), 1);
  EXPECT_EQ(lib->Item(1)->szElemName(), "CS");
  EXPECT_EQ(lib->Item(1)->sDHL(), 0.09f);    // NuLibZ holds the same stored symbol
  EXPECT_NE(lib->Item("cs137:4"), nullptr);  // collection keys ignore letter case
}

TEST(GetNucLines, IntensityAndHalfLifeBounds) {
  Library fx(Standard());
  auto lib = fx.Open();
  EXPECT_EQ(NucLines(*lib, "Cs-137", 31, 8.0f), 2);  // 85.1 and 94.4 %
  // Without this the next searches would meet the gamma line again and fail as duplicates.
  lib->DeleteAll();
  // Half-life bounds are in seconds, whatever unit the record uses. 30.08 years falls between 30
  // and 31 years, so only the search with both bounds finds the line. The two before it add
  // nothing and need no DeleteAll.
  const float year = 3.1557e7f;
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2, 0, 31 * year, 0), 0);
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2, 0, 0, 30 * year), 0);
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2, 0, 30 * year, 31 * year), 1);
  // The isomer pair under Ho-166: each state's lines, selected by half-life.
  lib->DeleteAll();
  EXPECT_EQ(NucLines(*lib, "Ho-166", 2, 0, 0, 2 * 86400.0f), 1);
  // Finds the lines of the other state, so they can join the first result without a clash.
  EXPECT_EQ(NucLines(*lib, "Ho-166", 2, 0, 100 * year, 0), 2);
}

TEST(GetNucLines, BoundsOfZeroTakeTheirDefaultsInTheCallersVariables) {
  Library fx(Standard());
  auto lib = fx.Open();
  // Named variables, because this test is about the values that the search writes back.
  float minInt = 0, minHL = 0, maxHL = 0;
  lib->lGetNucLines("Co-60", 2, minInt, minHL, maxHL);
  EXPECT_EQ(maxHL, 9.99e32f);
  EXPECT_EQ(minInt, 0.0f);
  float minEn = 0, maxEn = 10, maxInt = 0;
  // maxHL still holds 9.99e32 from the first call and now serves as an ordinary bound. Reusing
  // these variables therefore carries the earlier defaults along. Only maxInt is still 0 and gets
  // its own default, 200.
  lib->lSearchEnergy(minEn, maxEn, 2, minInt, maxInt, minHL, maxHL);
  EXPECT_EQ(maxInt, 200.0f);
}

TEST(GetNucLines, SecondSearchWithoutDeleteAllFailsOnTheSameLine) {
  Library fx(Standard());
  auto lib = fx.Open();
  ASSERT_EQ(NucLines(*lib, "Co-60", 2), 2);
  // A line's key consists of symbol, mass number and record number, as in "Cs137:1". The same
  // record gives the same key again, and the list takes a key only once.
  EXPECT_EQ(NucLines(*lib, "Co-60", 2), -99);
  EXPECT_EQ(lib->lErr(), 3004);
  EXPECT_EQ(lib->lCount(), 2);                // what the first search found stays
  // Success has to be read from the return value: lErr still shows the earlier failure until
  // DeleteAll sets it back to -1.
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2), 1);  // other lines still add; lErr is not reset
  EXPECT_EQ(lib->lErr(), 3004);
  lib->DeleteAll();
  EXPECT_EQ(lib->lErr(), -1);
  EXPECT_EQ(NucLines(*lib, "Co-60", 2), 2);
}

TEST(HalfLifeUncertainty, FoundMissingAndForOneLetterSymbols) {
  Library fx(Standard());
  auto lib = fx.Open();
  ASSERT_EQ(NucLines(*lib, "H-3", 1), 1);
  // The symbol keeps its blank from the file, and the lookup of the uncertainty has to match it in
  // that form.
  EXPECT_EQ(lib->Item(1)->szElemName(), "H ");
  EXPECT_EQ(lib->Item(1)->sDHL(), 0.02f);
  ASSERT_EQ(NucLines(*lib, "Ho-166", 2), 3);
  ASSERT_NE(lib->Item("Ho166:13"), nullptr);
  EXPECT_EQ(lib->Item("Ho166:13")->sDHL(), 0.012f);
  // Starts at 2 because position 1 is the H-3 line from the first search.
  for (int i = 2; i <= 4; ++i) {
    const auto& n = *lib->Item(i);
    // Both states share one symbol and mass number, so the half-life decides which state's
    // uncertainty a line receives: 0.012 for 26.824, otherwise 4.0.
    EXPECT_EQ(n.sDHL(), n.sHL() == 26.824f ? 0.012f : 4.0f) << n.sEnergy();
  }
}

TEST(HalfLifeUncertainty, ZeroWhenNuLibZIsMissingOrHoldsAnotherHalfLife) {
  Library fx(Standard());
  // The uncertainty is an extra: without this index the search still succeeds and reports 0 for
  // it.
  std::filesystem::remove(fx.dir().path() / "NuLibZ.idx");
  auto lib = fx.Open();
  ASSERT_EQ(NucLines(*lib, "Cs-137", 2), 1);
  EXPECT_EQ(lib->Item(1)->sDHL(), 0.0f);
  EXPECT_EQ(lib->Item(1)->sHL(), 30.08f);

  auto nucs = Standard();
  Library other(nucs);
  // Rewrite NuLib.dat's Co-60 half-life so that no state of Co-60 matches it.
  std::string dat = other.dir().read("NuLib.dat");
  // Steps through whole records only; the condition keeps DecodeLine from reading beyond the last
  // one.
  for (size_t at = 0; at + vorn::nulib::kLineSize <= dat.size(); at += vorn::nulib::kLineSize) {
    auto r = vorn::nulib::DecodeLine(reinterpret_cast<const uint8_t*>(dat.data() + at));
    if (r.massNumber == 60) {
      // The lookup compares the line's half-life with those of the states. 5.27 matches no state
      // of Co-60, so the uncertainty stays 0 and is not taken from the nearest one.
      r.halfLife = 5.27f;
      vorn::nulib::Encode(r, reinterpret_cast<uint8_t*>(dat.data() + at));
    }
  }
  other.dir().write("NuLib.dat", dat);
  auto lib2 = other.Open();
  ASSERT_EQ(NucLines(*lib2, "Co-60", 2), 2);
  EXPECT_EQ(lib2->Item(1)->sDHL(), 0.0f);
}

TEST(HalfLifeUncertainty, LookupNeverTakesTheNextNuclidesRecord) {
  // Cs-137's lines carry 30.08 y but its own state says 30.1 y; the next nuclide's state
  // holds 30.08 y. Reading one record too many would give Cs-137 that uncertainty.
  auto nucs = std::vector<Nuclide>{
      Nuc("Cs", 137, 30.08f, 9, 0.09f, {Line(kG, 661.657f, 85.1f)}),
      Nuc("Ba", 133, 30.08f, 9, 0.77f, {Line(kG, 356.0f, 62.0f)}),
  };
  Library fx(nucs);
  std::string zdat = fx.dir().read("NuLibZ.dat");
  // The first record in the file is the state of Cs-137. Its half-life is moved to 30.1 while the
  // Ba-133 state behind it keeps the matching 30.08.
  auto st = vorn::nulib::DecodeState(reinterpret_cast<const uint8_t*>(zdat.data()));
  st.halfLife = 30.1f;
  vorn::nulib::Encode(st, reinterpret_cast<uint8_t*>(zdat.data()));
  fx.dir().write("NuLibZ.dat", zdat);
  auto lib = fx.Open();
  ASSERT_EQ(NucLines(*lib, "Cs-137", 2), 1);
  // 0.77 here would mean that the search ran on into the record of Ba-133.
  EXPECT_EQ(lib->Item(1)->sDHL(), 0.0f);
}

namespace {
// Replaces bytes of one file of a built fixture.
void Patch(const Library& fx, const std::string& file, size_t at, const std::string& bytes) {
  std::string s = fx.dir().read(file);
  // Overwrites as many bytes as it writes, so the file keeps its size and the records behind keep
  // their offsets.
  s.replace(at, bytes.size(), bytes);
  fx.dir().write(file, s);
}
}  // namespace

TEST(NuclidesCorruptFiles, AreErrorCodesNeverReadsPastTheEnd) {
  // In a NuLibZ.idx record the first state's number is at byte 4 and the count at byte 8. Record
  // numbers start at 1, so 0 and negative numbers are invalid, and a count of 16 runs past the
  // only state.
  struct Case {
    const char* what;
    std::function<void(const Library&)> damage;
    int32_t lErr;
  } cases[] = {
      {"index count past NuLibZ.dat",
       [](const Library& fx) { Patch(fx, "NuLibZ.idx", 8, std::string("\x10\x00", 2)); }, 3005},
      {"negative count", [](const Library& fx) { Patch(fx, "NuLibZ.idx", 8, "\xff\xff"); }, 3005},
      {"first record 0",
       [](const Library& fx) { Patch(fx, "NuLibZ.idx", 4, std::string(4, '\0')); }, 3005},
      {"negative first record",
       [](const Library& fx) { Patch(fx, "NuLibZ.idx", 4, "\xf0\xff\xff\xff"); }, 3005},
      {"energy index names record 0",
       [](const Library& fx) {
         // Energy index records take 8 bytes, with the record number in the last four. Starting at
         // 4 and stepping by 8 touches only those numbers and leaves the energies in order.
         for (size_t at = 4; at < fx.dir().read("NuLibE.idx").size(); at += 8)
           Patch(fx, "NuLibE.idx", at, std::string(4, '\0'));
       },
       3005},
      {"energy index names a record past NuLib.dat",
       [](const Library& fx) {
         // The bytes 00 01 00 00 are 256, while the data file holds a single record. The explicit
         // length 4 is needed because the literal contains zero bytes.
         for (size_t at = 4; at < fx.dir().read("NuLibE.idx").size(); at += 8)
           Patch(fx, "NuLibE.idx", at, std::string("\x00\x01\x00\x00", 4));
       },
       3005},
      {"partial record in NuLib.dat",
       [](const Library& fx) { fx.dir().write("NuLib.dat", fx.dir().read("NuLib.dat") + "x"); },
       3005},
      {"partial record in NuLibZ.dat",
       [](const Library& fx) { fx.dir().write("NuLibZ.dat", fx.dir().read("NuLibZ.dat") + "x"); },
       3005},
      {"unit code 10",
       [](const Library& fx) {
         // The unit code is byte 9 of each 34-byte line record. With code 10 the error is 9, the
         // one dConvertTimeUnits reports for a unit out of range.
         std::string s = fx.dir().read("NuLib.dat");
         for (size_t at = 9; at < s.size(); at += 34) s[at] = 10;
         fx.dir().write("NuLib.dat", s);
       },
       9},
      {"unit code 0 passes the filter and cannot be added",
       [](const Library& fx) {
         // dConvertTimeUnits turns unit 0 into 0 seconds without an error, which the open
         // half-life bounds let through. bSetHL refuses that code, and the search ends with the
         // code for a line that cannot be added.
         std::string s = fx.dir().read("NuLib.dat");
         for (size_t at = 9; at < s.size(); at += 34) s[at] = 0;
         fx.dir().write("NuLib.dat", s);
       },
       3004},
  };
  for (const Case& c : cases) {
    // One nuclide with one line keeps the files to a single record each, so the damaged record is
    // the one that the search has to use.
    Library fx({Nuc("Cs", 137, 30.08f, 9, 0.09f, {Line(kG, 661.657f, 85.1f)})});
    // The damage is done before Open, so the library sees the files only in their damaged state.
    c.damage(fx);
    auto lib = fx.Open();
    EXPECT_EQ(NucLines(*lib, "Cs-137", 2), -99) << c.what;
    EXPECT_EQ(lib->lErr(), c.lErr) << c.what;
  }
}

TEST(NuclidesMissingFiles, EnergyIndexFirstThenDataFile) {
  Library fx(Standard());
  auto lib = fx.Open();
  // The setter trims blanks around the path, as the next check shows.
  lib->szIndexEnFile("  " + fx.dir().file("nothing.idx") + "  ");
  EXPECT_EQ(lib->szIndexEnFile(), fx.dir().file("nothing.idx"));
  lib->szDataFile(fx.dir().file("nothing.dat"));
  // Both paths are wrong now, and the index is reported first. Only after the index path is
  // repaired below does the missing data file show up as 3001.
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2), -99);
  EXPECT_EQ(lib->lErr(), 3002);
  lib->szIndexEnFile(fx.dir().file("NuLibE.idx"));
  EXPECT_EQ(Window(*lib, 0, 1000), -99);
  EXPECT_EQ(lib->lErr(), 3001);
  lib->szDataFile(fx.dir().path().string());  // a folder exists but is no data file
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2), -99);
  EXPECT_EQ(lib->lErr(), clsNuclides::kErrFileAccess);
  // Passing the folder to the constructor does not set the file paths; they have to be set before
  // a search can work.
  clsNuclides fresh(fx.dir().path());
  EXPECT_EQ(NucLines(fresh, "Cs-137", 2), -99);  // no paths set
  EXPECT_EQ(fresh.lErr(), 3002);
}

TEST(NuclidesItem, PositionsAndKeys) {
  Library fx(Standard());
  auto lib = fx.Open();
  EXPECT_EQ(lib->Item(1), nullptr);
  ASSERT_EQ(NucLines(*lib, "Cs-137", 31), 4);
  // Valid positions run from 1 to lCount(). Anything outside, and any unknown key, gives a null
  // pointer and no error.
  EXPECT_EQ(lib->Item(0), nullptr);
  EXPECT_EQ(lib->Item(-1), nullptr);
  EXPECT_EQ(lib->Item(5), nullptr);
  EXPECT_NE(lib->Item(4), nullptr);
  EXPECT_EQ(lib->Item("Cs137:1")->sEnergy(), 32.194f);  // record 1: lines sorted by energy
  EXPECT_EQ(lib->Item("Cs137:99"), nullptr);
  EXPECT_EQ(lib->Item(""), nullptr);
  auto kept = lib->Item(1);
  lib->DeleteAll();
  EXPECT_EQ(lib->Item(1), nullptr);
  EXPECT_EQ(lib->lCount(), 0);
  EXPECT_EQ(kept->sEnergy(), 32.194f);  // a line handed out stays valid
  // DeleteAll drops the lines but keeps the file paths, so the object can search again at once.
  EXPECT_EQ(lib->szDataFile(), fx.dir().file("NuLib.dat"));
  EXPECT_EQ(lib->lReadNuclides(), 0);
}

namespace {
// One nuclide with `count` gamma lines at 1, 2, 3 ... keV.
std::vector<Nuclide> Ladder(int count) {
  Nuclide n = Nuc("Eu", 152, 13.517f, 9, 0.014f, {});
  n.lines.reserve(static_cast<size_t>(count));
  // Line i has energy i, so energy and record number are the same figure and the pump counts below
  // can be worked out from the energies. A float holds these whole numbers exactly.
  for (int i = 1; i <= count; ++i) n.lines.push_back(Line(kG, static_cast<float>(i), 1.0f));
  return {n};
}
}  // namespace

TEST(SearchEnergy, WindowEdgesAreInclusive) {
  Library fx(Standard());
  auto lib = fx.Open();
  // Raising the lower edge or lowering the upper edge by 0.001 loses exactly the line that sits on
  // it. A window with its edges swapped is empty, not an error.
  struct Case {
    float minEn, maxEn;
    int32_t lines;
  } cases[] = {
      {1173.228f, 1332.492f, 3},
      {1173.229f, 1332.492f, 2},
      {1173.228f, 1332.491f, 2},
      {0, 5000, 12},
      {-10, 1, 0},
      {5000, 6000, 0},
      {661.657f, 661.657f, 1},
      {700, 600, 0},
  };
  for (const Case& c : cases) {
    // The windows overlap, so lines left from the case before would be refused as duplicates.
    lib->DeleteAll();
    EXPECT_EQ(Window(*lib, c.minEn, c.maxEn), c.lines) << c.minEn << ".." << c.maxEn;
  }
  lib->DeleteAll();
  EXPECT_EQ(Window(*lib, 0, 5000, 2, 80.0f, 100.0f), 4);  // 85.1, 99.85, 99.94, 99.98 %
}

TEST(SearchEnergy, JumpsThroughALargeIndexByThousands) {
  Library fx(Ladder(3000));
  auto lib = fx.Open();
  PumpCounter pumps;
  // Jumps read records 1, 1001 and 2001; the scan starts after 1001, at 1002. Records
  // 1002..1500 lie below the window (one pump each), then 11 lines are added (one each).
  EXPECT_EQ(Window(*lib, 1501.0f, 1511.0f), 11);
  // Records 1002 to 1500 make 499 pumps. The count proves the jump: a scan from the start would
  // reach the same 11 lines with many more calls.
  EXPECT_EQ(pumps.calls, 499 + 11);
  EXPECT_EQ(lib->Item(1)->sEnergy(), 1501.0f);
  EXPECT_EQ(lib->Item(11)->sEnergy(), 1511.0f);
  pumps.calls = 0;
  lib->DeleteAll();
  EXPECT_EQ(Window(*lib, 2999.5f, 4000.0f), 1);  // past the last jump target: from 2002
  // Records 2002 to 2999 lie below 2999.5 and make 998 pumps; record 3000 is the one added.
  EXPECT_EQ(pumps.calls, 998 + 1);
  pumps.calls = 0;
  lib->DeleteAll();
  EXPECT_EQ(Window(*lib, 0.5f, 1.0f), 1);  // below the first energy: from record 1
  // Record 1 is added with one pump. Record 2 already lies above the window and ends the scan
  // before another pump.
  EXPECT_EQ(pumps.calls, 1);
}

TEST(SearchEnergy, SmallIndexIsNeverJumpedInto) {
  for (int size : {1000, 1001}) {
    Library fx(Ladder(size));
    auto lib = fx.Open();
    PumpCounter pumps;
    EXPECT_EQ(Window(*lib, 900.0f, 900.0f), 1);
    // Records 2 to 899 lie below the window, which makes 898 pumps, and record 900 adds one. The
    // figure is the same for 1001 records, so a record 1001 alone does not yet lead to a jump.
    EXPECT_EQ(pumps.calls, (900 - 2) + 1) << size;  // scan from record 2
  }
}

TEST(SearchEnergy, StopsAtOneHundredThousandLinesWithOneWarning) {
  // Two lines more than the limit, so that the full window exceeds it and the window from 3 to
  // 100002 meets it exactly.
  Library fx(Ladder(100002));
  auto lib = fx.Open();
  vorn::forms::ScriptedMsgBox boxes;
  // Reaching the limit is not an error: the lines found so far are kept and their number is
  // returned.
  EXPECT_EQ(Window(*lib, 0, 1e9f), 100000);
  EXPECT_EQ(lib->lCount(), 100000);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Search results have excedeed the maximum allowed: 100000\n"
            "Please constrain your search criteria.");
  EXPECT_EQ(boxes.Shown()[0].title, "Search");
  EXPECT_EQ(boxes.Shown()[0].icon(), vorn::forms::vbExclamation);
  lib->DeleteAll();
  EXPECT_EQ(Window(*lib, 3, 100002), 100000);  // exactly 100000 accepted: no warning
  // The boxes are not cleared in between, so a count still at 1 means that the second search
  // showed none.
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(NuclidesReentrancy, SecondSearchWhileAScanPumpsIsRefused) {
  Library fx(Standard());
  auto lib = fx.Open();
  PumpCounter pumps;
  int32_t inner = 0, innerErr = 0;
  pumps.extra = [&] {
    // Lets the nested search run once only: its result is not 0, so later pumps of the outer
    // search skip this block.
    if (inner == 0) {
      inner = NucLines(*lib, "Co-60", 2);
      innerErr = lib->lErr();
    }
  };
  // The refused inner search must leave the outer one undisturbed, which still finds its line.
  EXPECT_EQ(NucLines(*lib, "Cs-137", 2), 1);
  EXPECT_EQ(inner, -99);
  EXPECT_EQ(innerErr, clsNuclides::kErrSearchRunning);
  pumps.extra = nullptr;
  // Clears the Cs-137 line and the error left by the refused search.
  lib->DeleteAll();
  EXPECT_EQ(NucLines(*lib, "Co-60", 2), 2);  // free again afterwards
}

TEST(NuclidesReentrancy, ObjectDestroyedWhileAScanPumps) {
  Library fx(Standard());
  auto lib = fx.Open();
  PumpCounter pumps;
  // Destroys the library while its own search is still on the call stack. After the pump returns,
  // the search has to notice this and end without touching its members.
  pumps.extra = [&] { lib.reset(); };
  // The call goes through a plain pointer because lib itself becomes null during the search.
  clsNuclides* raw = lib.get();
  EXPECT_EQ(NucLines(*raw, "Cs-137", 2), -99);
  EXPECT_EQ(lib, nullptr);
}

TEST(NuclidesReentrancy, DeleteAllWhileAScanPumpsLosesNothingUnsafe) {
  Library fx(Standard());
  auto lib = fx.Open();
  PumpCounter pumps;
  pumps.extra = [&] { lib->DeleteAll(); };
  // The result counts the lines as they are added, apart from the list that every pump empties.
  // Hence 8 is returned although nothing is left in the list at the end.
  EXPECT_EQ(Window(*lib, 0, 5000, 2), 8);
  EXPECT_EQ(lib->lCount(), 0);
}
