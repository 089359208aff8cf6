/*
 * Supplies known nuclide records and a library on disk made from them. Line and Nuc fill in the
 * records, Standard combines them into a common set, and Library writes a set into its own folder
 * on construction, after which Open returns readers for the three files. Keep the Library alive
 * while its readers are in use, since it owns their folder.
 */
#pragma once
// Small nuclear data libraries written by the builder's library into a temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NuLibWriter.h"
#include "clsNuclides.h"
#include "vorn_test/TempDir.h"

namespace fixture {

using vorn::nucbuild::Emission;
using vorn::nucbuild::Nuclide;

// The letters are codes and not initials: 'B' marks annihilation, while kBMinus is 'E'.
constexpr uint8_t kG = 'C', kXKA1 = 'J', kBPlus = '@', kBPlusTotal = 'A', kBMinus = 'E',
                  kElectron = 'H', kAlpha = 'R', kAnnihilation = 'B', kNoType = 'T';

// The two values come first and their uncertainties last, unlike the order of the assignments.
// Line(kG, 661.657f, 85.1f) has energy 661.657 ± 0.01 and intensity 85.1 ± 0.1.
inline Emission Line(uint8_t type, float e, float i, float de = 0.01f, float di = 0.1f) {
  Emission x;
  x.radType = type;
  x.energy = e;
  x.dEnergy = de;
  x.intensity = i;
  x.dIntensity = di;
  return x;
}

// isomer separates records that share symbol and mass number, as the two Ho-166 entries do with 0
// and 1.
inline Nuclide Nuc(const std::string& sym, int16_t a, float hl, uint8_t unit, float dhl,
                   std::vector<Emission> lines, int32_t isomer = 0) {
  Nuclide n;
  n.symbol = sym;
  n.massNumber = a;
  n.halfLife = hl;
  n.unit = unit;
  n.dHalfLife = dhl;
  n.isomer = isomer;
  n.lines = std::move(lines);
  return n;
}

// Cs-137 with X and gamma lines, Co-60, H-3 (one-letter symbol), a positron emitter and
// an isomer pair under one key.
inline std::vector<Nuclide> Standard() {
  return {
      Nuc("Cs", 137, 30.08f, 9, 0.09f,
          {Line(kG, 661.657f, 85.1f), Line(kXKA1, 32.194f, 3.64f), Line(kElectron, 624.2f, 7.7f),
           Line(kBMinus, 174.3f, 94.4f)}),
      Nuc("Co", 60, 5.2714f, 9, 0.0005f,
          {Line(kG, 1332.492f, 99.98f), Line(kG, 1173.228f, 99.85f)}),
      Nuc("H", 3, 12.32f, 9, 0.02f, {Line(kBMinus, 5.7f, 100.0f)}),
      Nuc("Na", 22, 2.6018f, 9, 0.0022f,
          {Line(kAnnihilation, 511.0f, 179.8f), Line(kG, 1274.537f, 99.94f),
           Line(kBPlus, 215.5f, 90.3f), Line(kBPlusTotal, 215.5f, 90.3f), Line(kNoType, 300, 5)}),
      Nuc("Ho", 166, 26.824f, 7, 0.012f, {Line(kG, 80.574f, 6.7f)}),
      Nuc("Ho", 166, 1132.6f, 9, 4.0f, {Line(kG, 184.41f, 72.5f), Line(kG, 810.29f, 57.3f)}, 1),
  };
}

class Library {
 public:
  explicit Library(const std::vector<Nuclide>& nuclides) {
    // dir_ is already constructed when the body runs, so its path can be used. A constructor
    // cannot use ASSERT_EQ, so a failed write is recorded and the test carries on.
    std::string err = vorn::nucbuild::WriteNuLib(nuclides, dir_.path());
    EXPECT_EQ(err, "");
  }
  // Each call builds a new reader, so a test can hold several over the same files.
  std::unique_ptr<vorn::clsNuclides> Open() const {
    auto n = std::make_unique<vorn::clsNuclides>(dir_.path());
    n->szDataFile(dir_.file("NuLib.dat"));
    n->szIndexFile(dir_.file("NuLib.idx"));
    n->szIndexEnFile(dir_.file("NuLibE.idx"));
    return n;
  }
  const vorn_test::TempDir& dir() const { return dir_; }

 private:
  vorn_test::TempDir dir_;
};

}  // namespace fixture
