// The nuclear data in the program folder, read back through the library classes and
// checked against the reference data of other programs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "MiniJson.h"
#include "NucCategories.h"
#include "NucDatabase.h"
#include "Tables.h"
#include "clsNuclides.h"
#include "vorn_test/paths.h"

using vorn::clsNuclide;
using vorn::clsNuclides;

namespace {

// Binary mode keeps the CR LF pairs that the categories test looks for. A file that cannot be
// opened gives an empty text.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tables are read once, on the first call, and shared by all tests here. A read error is
// reported in whichever test comes first.
const vorn::nucbuild::Tables& SourceTables() {
  static vorn::nucbuild::Tables t = [] {
    vorn::nucbuild::Tables x;
    EXPECT_EQ(vorn::nucbuild::ReadTables(NUCBUILD_TABLES_DIR, x), "");
    return x;
  }();
  return t;
}

// Any isomer number other than 0 gives a plain m: Tc, 99, 1 becomes "Tc-99m".
std::string Name(const vorn::nucbuild::Nuclide& n) {
  return n.symbol + "-" + std::to_string(n.massNumber) + (n.isomer ? "m" : "");
}

// The shipped lines of one nuclide state ("Tc-99m" is Tc-99 with the isomer's half-life).
std::vector<std::shared_ptr<clsNuclide>> Shipped(const std::string& name) {
  const vorn::nucbuild::Nuclide* state = nullptr;
  for (const auto& n : SourceTables().nuclides)
    if (Name(n) == name) state = &n;
  // A name that is not in the source tables gives an empty list, which callers use to skip a
  // nuclide or to report it.
  if (!state) return {};
  clsNuclides lib(vorn_test::binDir());
  vorn::SetNuLibPaths(lib, vorn_test::binDir());
  EXPECT_EQ(lib.szIndexFile(), (vorn_test::binDir() / "NuLib.idx").string());
  float minInt = 0, minHL = 0, maxHL = 0;
  // The query has no m, so the library returns the lines of all states of that mass number. For
  // "Tc-99m" it is asked for "Tc-99", and the half-life then picks the isomer.
  std::string query = state->symbol + "-" + std::to_string(state->massNumber);
  int32_t n = lib.lGetNucLines(query, 31, minInt, minHL, maxHL);
  EXPECT_GT(n, 0) << name << " lErr " << lib.lErr();
  std::vector<std::shared_ptr<clsNuclide>> out;
  // Item() counts from 1. The half-lives are compared exactly, which works because the library
  // files are built from the same table values. Two states with equal half-lives could not be told
  // apart.
  for (int i = 1; i <= lib.lCount(); ++i)
    if (lib.Item(i)->sHL() == state->halfLife) out.push_back(lib.Item(i));
  // The shared pointers keep the lines alive after lib is gone.
  return out;
}

const clsNuclide* Find(const std::vector<std::shared_ptr<clsNuclide>>& lines, float energy,
                       float tol) {
  // Keeps the nearest line within the tolerance; on a tie the earlier one stays. The result points
  // into the caller's list and is valid only as long as that list holds the line. Null means no
  // line was close enough.
  const clsNuclide* best = nullptr;
  for (const auto& l : lines)
    if (std::fabs(l->sEnergy() - energy) <= tol &&
        (!best || std::fabs(l->sEnergy() - energy) < std::fabs(best->sEnergy() - energy)))
      best = l.get();
  return best;
}

}  // namespace

TEST(ShippedData, KnownLines) {
  auto cs = Shipped("Cs-137");
  // Neighbouring floats lie about 0.00006 apart near 661 and about 0.00012 above 1024, so this
  // tolerance asks for practically the exact value.
  const clsNuclide* l = Find(cs, 661.657f, 0.0001f);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->szDecayRadEx(), "G");
  EXPECT_NEAR(l->sIntensity(), 85.0, 0.2);
  EXPECT_EQ(l->eUnits(), 9);
  EXPECT_EQ(l->sHL(), 30.08f);
  EXPECT_EQ(l->sDHL(), 0.09f);
  auto co = Shipped("Co-60");
  EXPECT_NE(Find(co, 1173.228f, 0.0001f), nullptr);
  EXPECT_NE(Find(co, 1332.492f, 0.0001f), nullptr);
}

TEST(ShippedData, EveryNamedNuclideWithHalfLifeUncertainty) {
  const char* named[] = {
      "Am-241",  "Ba-133", "Cd-109", "Co-57",  "Co-60",  "Cs-137", "Eu-152", "Mn-54",   "Na-22",
      "Y-88",    "Zn-65",  "Sr-85",  "Ce-139", "Sn-113", "Hg-203", "Bi-207", "K-40",    "Th-234",
      "Pa-234m", "Ra-226", "Pb-214", "Bi-214", "Pb-210", "Ac-228", "Pb-212", "Bi-212",  "Tl-208",
      "U-235",   "Be-7",   "F-18",   "Ga-67",  "Ga-68",  "Tc-99m", "In-111", "I-123",   "I-125",
      "I-131",   "Xe-133", "Tl-201", "Lu-177", "Ir-192", "Se-75",  "Cs-134", "Ce-144",  "Ru-106",
      "Zr-95",   "Nb-95",  "Ba-140", "La-140", "Sb-125", "Eu-154", "Eu-155", "Ag-110m", "U-233",
      "Pu-239",  "Pu-240", "Np-237"};
  for (const char* n : named) {
    auto lines = Shipped(n);
    // Needed because the loop below checks nothing for an empty list.
    EXPECT_FALSE(lines.empty()) << n;
    for (const auto& l : lines) EXPECT_GT(l->sDHL(), 0.0f) << n << " " << l->sEnergy();
  }
  EXPECT_GE(SourceTables().nuclides.size(), 95u);
  // Every state of every nuclide finds its own half-life uncertainty.
  for (const auto& n : SourceTables().nuclides) {
    auto lines = Shipped(Name(n));
    // Equal counts show that no line was lost in the files and that no other state's lines slipped
    // in through the half-life filter.
    EXPECT_EQ(lines.size(), n.lines.size()) << Name(n);
    for (const auto& l : lines) EXPECT_EQ(l->sDHL(), n.dHalfLife) << Name(n);
  }
}

TEST(ShippedData, LinesAndHalfLivesAgreeWithTheIaeaReference) {
  VORN_REQUIRE_FIXTURES("nucdata/iaea-xgamma.json");
  minijson::Value root;
  std::string text = ReadText(vorn_test::fixturesDir() / "nucdata" / "iaea-xgamma.json");
  ASSERT_TRUE(minijson::Parser(text).Parse(root));
  // Intensities of Tl-208 in the reference are per decay of its parent chain (branch 0.3594).
  const std::map<std::string, double> scale = {{"Tl-208", 0.3594}};
  // Ra-226 in the reference is the nuclide with its short-lived progeny in equilibrium.
  const std::map<std::string, std::vector<std::string>> members = {
      {"Ra-226", {"Ra-226", "Pb-214", "Bi-214"}}};
  // Counts the intensities really compared. Entries and weak lines can be skipped, so without the
  // minimum at the end the test could pass having checked almost nothing.
  int compared = 0;
  for (const minijson::Value& entry : root.items) {
    std::string full = entry["nuclide"].text;
    // Cuts the name at a slash. Without one, find() returns npos and the whole name stays.
    std::string base = full.substr(0, full.find('/'));
    auto own = Shipped(base);
    if (own.empty()) continue;
    // Lines are searched in the pool, which may include progeny, while the half-life is taken from
    // own alone. Ra-226 is also in its own member list, so its lines occur twice; Find() just
    // keeps the first.
    std::vector<std::shared_ptr<clsNuclide>> pool = own;
    if (members.count(base))
      for (const std::string& m : members.at(base)) {
        auto more = Shipped(m);
        pool.insert(pool.end(), more.begin(), more.end());
      }
    double k = scale.count(base) ? scale.at(base) : 1.0;
    if (entry["halflife"].number != 1) {  // 1 marks a chain entry without a half-life
      // Argument 1 gives the half-life in seconds and 2 its uncertainty. The difference may be as
      // large as both uncertainties together.
      double mine = own[0]->dGetHLSec(1), sigma = own[0]->dGetHLSec(2);
      EXPECT_LE(std::fabs(mine - entry["halflife"].number),
                entry["halflife_uncertainty"].number + sigma)
          << base << " half-life";
    }
    for (const minijson::Value& t : entry["transitions"].items) {
      double e = t["energy"].number, de = t["energy_uncertainty"].number;
      // From a fraction per decay to percent, then from the parent's decay to the nuclide's own: a
      // Tl-208 value of 0.3594 becomes 100 %.
      double i = t["intensity"].number * 100 / k, di = t["intensity_uncertainty"].number * 100 / k;
      if (i < 0.5 && own.size() > 1) continue;  // below the shipped threshold
      // The small relative part allows for the energy being stored as a float; at 1000 keV it adds
      // 0.001 keV.
      const clsNuclide* l = Find(pool, static_cast<float>(e), static_cast<float>(de + 1e-6 * e));
      // Reached for a nuclide with a single shipped line: a weak reference line may be absent, but
      // one that is present is still compared.
      if (i < 0.5 && !l) continue;
      ASSERT_NE(l, nullptr) << base << " " << e << " keV";
      EXPECT_LE(std::fabs(l->sIntensity() - i), di + 0.0051) << base << " " << e << " keV";
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

namespace {
// The photopeak list: energy (keV) and yield (%) of each line, by source (Cs134).
std::map<std::string, std::vector<std::pair<double, double>>> PhotopeakList() {
  // A source can have many lines, so each name holds a list, in file order.
  std::map<std::string, std::vector<std::pair<double, double>>> ref;
  std::istringstream in(ReadText(vorn_test::fixturesDir() / "nucdata" / "PhotoPeak.lis"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    double e = 0, y = 0;
    std::string src, yield;
    // Headings and other lines that do not begin with a number and two more words are passed over.
    if (!(f >> e >> src >> yield)) continue;
    // Takes the number at the start of the word and ignores what follows it. A word without a
    // number drops the line.
    if (std::from_chars(yield.data(), yield.data() + yield.size(), y).ec != std::errc()) continue;
    ref[src].emplace_back(e, y);
  }
  return ref;
}
}  // namespace

TEST(ShippedData, LinesAgreeWithThePhotopeakList) {
  VORN_REQUIRE_FIXTURES("nucdata/PhotoPeak.lis");
  auto ref = PhotopeakList();
  // Shows that the list was really parsed before any result is drawn from it.
  ASSERT_GT(ref.size(), 200u);
  // Nuclides already checked against the IAEA standards are left out.
  std::set<std::string> skip;
  {
    minijson::Value root;
    std::string text = ReadText(vorn_test::fixturesDir() / "nucdata" / "iaea-xgamma.json");
    ASSERT_TRUE(minijson::Parser(text).Parse(root));
    for (const auto& entry : root.items) {
      std::string full = entry["nuclide"].text;
      skip.insert(full.substr(0, full.find('/')));
    }
  }
  // Known differences, each checked by hand: the list takes Cd-109's K x-rays from another
  // evaluation, gives La-140's two strongest lines under its parent Ba-140, and has older
  // energies for La-140 751.6 and 2521.4 keV and Sb-124 1325.5 keV.
  const std::set<std::pair<std::string, int>> known = {
      {"Cd-109", 21},   {"Cd-109", 22},  {"Cd-109", 24},   {"Cd-109", 25},  {"La-140", 487},
      {"La-140", 1596}, {"La-140", 751}, {"La-140", 2521}, {"Sb-124", 1325}};
  std::vector<std::string> disagree;
  int compared = 0;
  for (const auto& n : SourceTables().nuclides) {
    std::string name = Name(n);
    std::string src = name;
    // The list writes names without the hyphen: "Ag-110m" is looked up as "Ag110m".
    src.erase(std::remove(src.begin(), src.end(), '-'), src.end());
    // Testing with count() first matters, since ref[src] below would add an empty entry for an
    // unknown name.
    if (!ref.count(src) || skip.count(name)) continue;
    for (const auto& l : Shipped(name)) {
      if (l->sIntensity() < 1.0f || l->szDecayRadEx() == "G ANH") continue;
      // The key is the energy cut to whole keV, so the La-140 line at 751.6 is found as 751. The
      // exception covers every line of that nuclide within the same keV.
      if (known.count({name, static_cast<int>(l->sEnergy())})) continue;
      bool found = false;
      // Energy and yield must both fit the same entry. The yield may differ by 15 % of its value
      // but by at least 0.3: 7.5 for a yield of 50, and 0.3 for a yield of 1, where 15 % would be
      // only 0.15.
      for (auto [e, y] : ref[src])
        if (std::fabs(e - l->sEnergy()) <= 0.1 + l->sDEnergy() &&
            std::fabs(y - l->sIntensity()) <= std::max(0.15 * y, 0.3))
          found = true;
      ++compared;
      // Collected instead of failing at once, so one run names all the differences together.
      if (!found)
        disagree.push_back(name + " " + std::to_string(l->sEnergy()) + " keV " +
                           std::to_string(l->sIntensity()) + " %");
    }
  }
  std::string all;
  for (const auto& d : disagree) all += d + "\n";
  EXPECT_TRUE(disagree.empty()) << all;
  EXPECT_GT(compared, 150);
}

// The opposite direction to the test before: it starts from the list and looks for gaps in the
// shipped data.
TEST(ShippedData, NoLineOfOnePercentOrMoreInThePhotopeakListIsMissing) {
  VORN_REQUIRE_FIXTURES("nucdata/PhotoPeak.lis");
  auto ref = PhotopeakList();
  // The list gives Ra-226, Pb-212, U-235 and Np-237 with their progeny; Pa-234m, Pb-210
  // and Bi-212 are not in it.
  const char* checked[] = {"Am-241", "Ba-133", "Cd-109", "Co-57",   "Co-60",  "Cs-137", "Eu-152",
                           "Mn-54",  "Na-22",  "Y-88",   "Zn-65",   "Sr-85",  "Ce-139", "Sn-113",
                           "Hg-203", "Bi-207", "K-40",   "Th-234",  "Pb-214", "Bi-214", "Ac-228",
                           "Tl-208", "Be-7",   "F-18",   "Ga-67",   "Ga-68",  "Tc-99m", "In-111",
                           "I-123",  "I-125",  "I-131",  "Xe-133",  "Tl-201", "Lu-177", "Ir-192",
                           "Se-75",  "Cs-134", "Ce-144", "Ru-106",  "Zr-95",  "Nb-95",  "Ba-140",
                           "La-140", "Eu-154", "Eu-155", "Ag-110m", "U-233",  "Pu-239", "Pu-240"};
  std::string missing;
  for (const char* name : checked) {
    std::string src = name;
    src.erase(std::remove(src.begin(), src.end(), '-'), src.end());
    // Fatal, because ref[src] would otherwise create an empty list and the nuclide would pass
    // unchecked.
    ASSERT_TRUE(ref.count(src)) << src;
    auto lines = Shipped(name);
    for (auto [e, y] : ref[src]) {
      // Weak lines and energies below 20 keV are not required.
      if (y < 1.0 || e < 20.0) continue;
      // Only the energy has to fit here; the yield is not compared.
      if (!Find(lines, static_cast<float>(e), 0.4f))
        missing +=
            std::string(name) + " " + std::to_string(e) + " keV " + std::to_string(y) + " %\n";
    }
  }
  EXPECT_EQ(missing, "");
}

TEST(ShippedData, DatabaseListsEveryElementFromHydrogenToCaliforniumWithItsNuclides) {
  auto db = vorn::NuclideDatabasePath(vorn_test::binDir());
  std::vector<vorn::ElementRow> elements;
  ASSERT_TRUE(vorn::bQueryElements(db, elements));
  std::map<int32_t, std::string> byZ;
  // emplace() reports false for a number already present, so a repeated element fails with its
  // number.
  for (const auto& e : elements) EXPECT_TRUE(byZ.emplace(e.lZ, e.szSymbol).second) << e.lZ;
  // Looking up a missing number adds an empty symbol, which then fails the comparison. The symbols
  // are stored in capitals, and element 110 has only the digits "10".
  EXPECT_EQ(byZ[0], "NN");
  EXPECT_EQ(byZ[1], "H");
  EXPECT_EQ(byZ[55], "CS");
  EXPECT_EQ(byZ[98], "CF");
  EXPECT_EQ(byZ[110], "10");
  // No gap is allowed from 0 to 98; rows beyond that are permitted.
  for (int z = 0; z <= 98; ++z) EXPECT_TRUE(byZ.count(z)) << z;
  EXPECT_EQ(vorn::szSymbolForm(byZ[110], true), "Element110");
  for (const auto& n : SourceTables().nuclides) {
    auto names = vorn::IsotopeNames(db, n.symbol);
    // Built without the m, so both states of a nuclide look for the same entry.
    std::string want = n.symbol + "-" + std::to_string(n.massNumber);
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  }
  auto cs = vorn::IsotopeNames(db, "Cs");
  // The first and last names also show that the list runs upwards in mass number.
  EXPECT_EQ(cs.front(), "Cs-112");
  EXPECT_EQ(cs.back(), "Cs-152");
}

TEST(ShippedData, CategoriesFileHasItsIdentificationAndCategories) {
  std::string t = ReadText(vorn_test::binDir() / "Vorn.nct");
  EXPECT_EQ(t.rfind("[Info]\r\nFileId=Vorn Nuclide Categories File\r\n", 0), 0u);
  for (const char* c : {"[Calibration]", "[Medical]", "[Industrial]", "[NORM]",
                        "[Fission products]", "[Nuclear material]"})
    EXPECT_NE(t.find(std::string(c) + "\r\n"), std::string::npos) << c;
  // The position of the section heading. Searching from here finds the setting that follows it,
  // not one in an earlier section.
  size_t nm = t.find("[Nuclear material]");
  EXPECT_NE(t.find("IsThread=-1", nm), std::string::npos);
  // If the first match in the whole file is also the first after the heading, no earlier section
  // has the setting.
  EXPECT_EQ(t.find("IsThread=-1"), t.find("IsThread=-1", nm));  // the only threat
  // The first line feed must be the second half of the first CR LF pair, so the file does not open
  // with a bare LF line.
  EXPECT_EQ(t.find('\n'), t.find("\r\n") + 1);
  std::vector<vorn::NucCategory> cats;
  // Fatal, because the checks below read entry 5, the last of six.
  ASSERT_EQ(vorn::nReadNucCategories(cats, vorn_test::binDir().string()), 6);
  EXPECT_EQ(cats[0].szName, "Calibration");
  EXPECT_EQ(cats[5].szName, "Nuclear material");
  EXPECT_TRUE(cats[5].bThreat);
  EXPECT_EQ(cats[5].lColor, 255);
}
