/*
 * Picks the strongest gamma lines of each listed source from the nuclear data and writes them as
 * one library sorted by energy. CalibrationItems does the choosing and reports the first source
 * that fails. WriteCalibrationLibrary passes it the built-in list and writes a file only when no
 * error text came back.
 */
#include "CalibrationLibrary.h"

#include <algorithm>
#include <memory>

#include "clsNuclides.h"
#include "modNuclear.h"

namespace vorn::nucbuild {

const std::vector<LibrarySource>& CalibrationSources() {
  // Check sources first, then the natural background lines seen in every spectrum.
  static const std::vector<LibrarySource> sources = {
      {"Am-241", 1}, {"Ba-133", 2}, {"Na-22", 2},  {"Co-57", 1},  {"Cs-137", 1}, {"Mn-54", 1},
      {"Co-60", 2},  {"K-40", 1},   {"Tl-208", 1}, {"Pb-214", 1}, {"Bi-214", 1},
  };
  return sources;
}

std::string CalibrationItems(const std::filesystem::path& programFolder,
                             const std::vector<LibrarySource>& sources,
                             std::vector<LibraryItem>& items) {
  clsNuclides lib(programFolder);
  SetNuLibPaths(lib, programFolder);
  std::vector<std::shared_ptr<clsNuclide>> chosen;
  for (const LibrarySource& src : sources) {
    // One lib object serves all sources, so its list is emptied before the next query.
    lib.DeleteAll();
    float minInt = 0, minHL = 0, maxHL = 0;
    const int32_t found = lib.lGetNucLines(src.nuclide, drGamma, minInt, minHL, maxHL);
    // Only a negative result is a read error. A nuclide with no lines gets past this and is caught
    // by the count check below.
    if (found < 0)
      return std::string("cannot read the lines of ") + src.nuclide + " (error " +
             std::to_string(lib.lErr()) + ")";
    std::vector<std::shared_ptr<clsNuclide>> lines;
    // Items are numbered from 1. The shared pointers keep the chosen lines alive after the next
    // DeleteAll.
    for (int32_t i = 1; i <= lib.lCount(); ++i) lines.push_back(lib.Item(i));
    if (static_cast<int32_t>(lines.size()) < src.lines)
      return std::string(src.nuclide) + " has " + std::to_string(lines.size()) +
             " gamma lines, " + std::to_string(src.lines) + " wanted";
    // Equal intensities keep the lower energy first, so the choice never depends on the
    // order the data files happen to hold.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
      return a->sIntensity() > b->sIntensity();
    });
    // The count check above keeps this range inside the vector.
    chosen.insert(chosen.end(), lines.begin(), lines.begin() + src.lines);
  }
  // Lines were gathered source by source; this merges them into one energy order, so the lines of
  // a source need not stay together.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const auto& a, const auto& b) { return a->sEnergy() < b->sEnergy(); });
  // The caller's vector is touched only now, so a failure above leaves its old content.
  items.clear();
  for (const auto& line : chosen) items.push_back({szNucTag(*line), line->sDHL()});
  return {};
}

std::string WriteCalibrationLibrary(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& file) {
  std::vector<LibraryItem> items;
  std::string err = CalibrationItems(programFolder, CalibrationSources(), items);
  if (!err.empty()) return err;
  std::string problem;
  if (!bWriteLibrary(file.string(), items, &problem)) return problem;
  return {};
}

}  // namespace vorn::nucbuild
