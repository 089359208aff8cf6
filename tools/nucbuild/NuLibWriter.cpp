/*
 * Builds the four nuclear data files in memory and then writes them. The first pass over the
 * nuclides produces the line records and, from their record numbers, the energy index. The second
 * groups the states by symbol and mass number and produces the nuclide index together with the
 * state records it points to. Record numbers in both indexes start at 1, and no file is written
 * until all four buffers are complete.
 */
#include "NuLibWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "NuLibFormat.h"
#include "clsNuclide.h"
#include "fileio/FileIO.h"
#include "modNuclear.h"

namespace vorn::nucbuild {

// The position in the list of type texts becomes a character from '@' to 'R'. Code 3 gives 64 + 3
// = 67, which is 'C', and 67 modulo 32 is 3 again.
uint8_t RadTypeChar(const std::string& typeText, bool& ok) {
  for (int code = 0; code < 19; ++code) {
    if (typeText == RadTypeText(code)) {
      ok = true;
      return static_cast<uint8_t>(64 + code);  // '@', 'A', ... readable in a hex dump
    }
  }
  ok = false;
  return 0;
}

std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  int err = 0;
  if (fileio::replaceFile(path.string(), bytes, &err)) return {};
  return "cannot write " + path.string() + ": " + std::strerror(err);
}

namespace {
// N must be the encoded size of R. Encode fills the buffer field by field as bytes, and out grows
// by exactly N, which keeps record numbers proportional to file positions.
template <typename R, size_t N>
void Append(std::string& out, const R& r) {
  uint8_t b[N];
  nulib::Encode(r, b);
  out.append(reinterpret_cast<const char*>(b), N);
}
}  // namespace

std::string WriteNuLib(const std::vector<Nuclide>& nuclides, const std::filesystem::path& folder) {
  std::string dat, eidx, zidx, zdat;
  std::vector<nulib::EnergyIndexRecord> index;
  int32_t record = 0;
  for (const Nuclide& n : nuclides) {
    // The input is const, so a copy is sorted. The stable sort keeps lines of equal energy in
    // table order.
    std::vector<Emission> lines = n.lines;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Emission& a, const Emission& b) { return a.energy < b.energy; });
    for (const Emission& e : lines) {
      nulib::LineRecord r;
      r.symbol = nulib::PadSymbol(n.symbol);
      r.massNumber = n.massNumber;
      r.radType = e.radType;
      r.halfLife = n.halfLife;
      r.unit = n.unit;
      r.energy = e.energy;
      r.dEnergy = e.dEnergy;
      r.intensity = e.intensity;
      r.dIntensity = e.dIntensity;
      Append<nulib::LineRecord, nulib::kLineSize>(dat, r);
      // The number matches the record's place in dat. Lines of 100 and 300 keV in one nuclide and
      // 200 keV in the next are records 1, 2 and 3, and the sorted index lists them as 1, 3, 2.
      index.push_back({e.energy, ++record});
    }
  }
  std::stable_sort(index.begin(), index.end(),
                   [](const nulib::EnergyIndexRecord& a, const nulib::EnergyIndexRecord& b) {
                     return a.energy < b.energy;
                   });
  for (const auto& r : index) Append<nulib::EnergyIndexRecord, nulib::kEnergyIndexSize>(eidx, r);

  // States grouped by symbol and mass number, groups in order of first appearance.
  std::vector<std::string> order;
  // The map iterates in key order, so the separate vector keeps the order of first appearance. The
  // isomer is not in the key: Tc-99 and Tc-99m both go to "Tc99".
  std::map<std::string, std::vector<const Nuclide*>> groups;
  for (const Nuclide& n : nuclides) {
    std::string key =
        nulib::TrimmedSymbol(nulib::PadSymbol(n.symbol)) + std::to_string(n.massNumber);
    if (groups.find(key) == groups.end()) order.push_back(key);
    groups[key].push_back(&n);
  }
  int32_t state = 0;
  for (const std::string& key : order) {
    const auto& states = groups[key];
    // The count is stored less one in 16 signed bits, so 32768 states, stored as 32767, is the
    // most that fits.
    if (states.size() > 32768) return "too many states for " + key;
    nulib::NuclideIndexRecord zi;
    zi.symbol = nulib::PadSymbol(states.front()->symbol);
    zi.massNumber = states.front()->massNumber;
    // state counts the records already written. A group of two states followed by a group of one
    // gives first 1 with count 1, then first 3 with count 0.
    zi.first = state + 1;
    // The reader examines first .. first + count: count + 1 records, all of this nuclide.
    zi.count = static_cast<int16_t>(states.size() - 1);
    Append<nulib::NuclideIndexRecord, nulib::kNuclideIndexSize>(zidx, zi);
    for (const Nuclide* n : states) {
      nulib::StateRecord st;
      st.z = n->z;
      st.massNumber = n->massNumber;
      st.isomer = n->isomer;
      st.halfLife = n->halfLife;
      st.dHalfLife = n->dHalfLife;
      st.unit = n->unit;
      // Any isomer number other than 0 gives the same plain "m" suffix; the number itself is kept
      // in st.isomer.
      std::string name = nulib::TrimmedSymbol(nulib::PadSymbol(n->symbol)) + "-" +
                         std::to_string(n->massNumber) + (n->isomer ? "m" : "");
      // Stops at the shorter of field and name, so a long name is cut and never runs past the
      // field.
      for (size_t i = 0; i < st.name.size() && i < name.size(); ++i) st.name[i] = name[i];
      st.halfLifeSec = static_cast<float>(
          dConvertTimeUnits(n->halfLife, n->unit >= 1 && n->unit <= 9 ? n->unit : 0, huSecond));
      st.lines = static_cast<int32_t>(n->lines.size());
      Append<nulib::StateRecord, nulib::kStateSize>(zdat, st);
      ++state;
    }
  }
  const std::pair<const char*, const std::string*> files[] = {
      {"NuLib.dat", &dat}, {"NuLibE.idx", &eidx}, {"NuLibZ.idx", &zidx}, {"NuLibZ.dat", &zdat}};
  for (const auto& [name, bytes] : files) {
    std::string err = WriteFileAtomically(folder / name, *bytes);
    if (!err.empty()) return err;
  }
  return {};
}

}  // namespace vorn::nucbuild
