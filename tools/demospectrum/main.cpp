// demospectrum OUTPUT.spe: writes the demo spectrum that the simulated analyser replays.
#include <cstdio>
#include <string>

#include "DemoFile.h"
#include "DemoSpectrum.h"
#include "SpectrumFile.h"

// Exit status 2 means a wrong number of arguments, 1 a failed save and 0 success. The seed is a
// constant, so each run asks MakeDemoSpectrum for the same draw.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.spe\n", argc > 0 ? argv[0] : "demospectrum");
    return 2;
  }
  const demospectrum::DemoSpectrum s = demospectrum::MakeDemoSpectrum(demospectrum::kDemoSeed);
  std::string error;
  if (!SpectrumFile::saveFull(argv[1], demospectrum::DemoDocument(s), error)) {
    std::fprintf(stderr, "demospectrum: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
