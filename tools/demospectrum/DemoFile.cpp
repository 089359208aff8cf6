/*
 * Turns a synthesised spectrum into a spectrum document, pairing fixed measurement and analyser
 * settings with values taken from the spectrum. Times and calibration are narrowed to float, and
 * counts are fitted to the document's size and signed type.
 */
#include "DemoFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace demospectrum {

SpectrumDocument DemoDocument(const DemoSpectrum& s) {
  SpectrumDocument d;
  d.spectrumID =
      "Demo spectrum: Am-241, Cs-137, Co-60 and K-40 on a 38 x 38 mm LaBr3(Ce) scintillator";
  d.measStart = {2026, 7, 14, 9, 30, 0};
  d.liveTime = static_cast<float>(s.liveTime);
  d.realTime = static_cast<float>(s.realTime);
  d.deviceName = "Ravlink-SIM";
  d.deviceSerial = "12345678";
  SpectrumSettings& st = d.settings;
  st.PresetFlags = 3;
  st.PresetTime = static_cast<float>(s.liveTime);
  // Channels count from 0, so 1024 of them end at 1023.
  st.CountsUpperChannel = s.channels - 1;
  st.AcqMode = 0;  // PHA
  st.HighVoltage = 850;
  st.CoarseGain = 2;
  st.FineGain = 2048;
  st.DigitalGain = 1;
  st.Threshold = s.lowerLevel;
  st.LLD = s.lowerLevel;
  st.ULD = s.channels - 1;
  st.RiseTime = 20;
  st.FlatTop = 4;
  st.PoleZero = 3200;
  st.BLREnable = 1;
  st.PUREnable = 1;
  // The file keeps the plot's 32-bit calibration.
  d.calibration = {static_cast<float>(s.cal.a0), static_cast<float>(s.cal.a1),
                   static_cast<float>(s.cal.a2)};
  d.channels = std::min<int32_t>(s.channels, static_cast<int32_t>(SpectrumDocument::kArraySize));
  // Source counts are unsigned: 3000000000 would not fit a signed 32-bit value and is stored as
  // 2147483647.
  constexpr uint32_t kMaxCount = std::numeric_limits<int32_t>::max();
  // Stops at the shorter of the two arrays; channels beyond `s.counts` keep their initial value.
  for (size_t i = 0; i < static_cast<size_t>(d.channels) && i < s.counts.size(); ++i)
    d.counts[i] = static_cast<int32_t>(std::min(s.counts[i], kMaxCount));
  return d;
}

}  // namespace demospectrum
