// nuclib <program folder>: writes the shipped calibration library into the program folder
// from the nuclear data files already built there.
#include <cstdio>
#include <filesystem>

#include "CalibrationLibrary.h"

int main(int argc, char** argv) {
  using namespace vorn::nucbuild;
  if (argc != 2) {
    std::fprintf(stderr, "usage: nuclib <program folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string err = WriteCalibrationLibrary(folder, folder / kCalibrationLibraryName);
  if (!err.empty()) {
    std::fprintf(stderr, "nuclib: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
