// demospectrum OUTPUT.spe: writes the demo spectrum that the simulated analyser replays.
#include <cstdio>
#include <string>

#include "DemoSpectrum.h"
#include "SpeWriter.h"

namespace {

demospectrum::SpeContents DemoContents() {
  const demospectrum::DemoSpectrum s = demospectrum::MakeDemoSpectrum(demospectrum::kDemoSeed);
  demospectrum::SpeContents c;
  c.spectrumId =
      "Demo spectrum: Am-241, Cs-137, Co-60 and K-40 on a 38 x 38 mm LaBr3(Ce) scintillator";
  c.date = "07-14-2026  09:30:00";
  c.liveTime = static_cast<float>(s.liveTime);
  c.realTime = static_cast<float>(s.realTime);
  c.deviceName = "Ravlink-SIM";
  c.deviceSerial = "12345678";
  c.presetFlags = 3;
  c.presetTime = static_cast<float>(s.liveTime);
  c.countsUpper = s.channels - 1;
  c.pha = true;
  c.highVoltage = 850;
  c.coarseGain = 2;
  c.fineGain = 2048;
  c.digitalGain = 1;
  c.threshold = s.lowerLevel;
  c.lld = s.lowerLevel;
  c.uld = s.channels - 1;
  c.riseTime = 20;
  c.flatTop = 4;
  c.poleZero = 3200;
  c.blr = 1;
  c.pur = 1;
  c.offset = static_cast<float>(s.cal.a0);
  c.slope = static_cast<float>(s.cal.a1);
  c.quadratic = static_cast<float>(s.cal.a2);
  c.counts = s.counts;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.spe\n", argc > 0 ? argv[0] : "demospectrum");
    return 2;
  }
  std::string error;
  if (!demospectrum::WriteFileAtomically(argv[1], demospectrum::SpeText(DemoContents()), error)) {
    std::fprintf(stderr, "demospectrum: cannot write %s\n", error.c_str());
    return 1;
  }
  return 0;
}
