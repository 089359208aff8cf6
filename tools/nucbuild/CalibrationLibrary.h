#pragma once
// The nuclide library shipped beside the nuclear data ("Calibration.nli"): the lines of
// the common calibration and check sources, taken from the built nuclear data files so
// that the library always agrees with them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NucLibraryFile.h"

namespace vorn::nucbuild {

// A source of the library: its nuclide name as the nuclear data names it, and how many of
// its gamma lines, strongest first, the library takes.
struct LibrarySource {
  const char* nuclide;
  int32_t lines;
};

const std::vector<LibrarySource>& CalibrationSources();

// File name of the shipped library in the program folder.
inline constexpr const char* kCalibrationLibraryName = "Calibration.nli";

// The library items of the sources, read from the nuclear data files in programFolder,
// in ascending energy. Returns an empty text or the reason it failed (a missing nuclide,
// a nuclide with fewer gamma lines than asked for, unreadable data files).
std::string CalibrationItems(const std::filesystem::path& programFolder,
                             const std::vector<LibrarySource>& sources,
                             std::vector<LibraryItem>& items);

// Reads the sources' lines from programFolder and writes the library to file (built
// beside it, then renamed into place). Returns an empty text or the reason it failed.
std::string WriteCalibrationLibrary(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& file);

}  // namespace vorn::nucbuild
