#pragma once
// Writes a full spectrum file (.spe) the way the main program does: keyword blocks,
// 14-character columns, counts eight a line, CR LF line ends.
#include <cstdint>
#include <string>
#include <vector>

namespace demospectrum {

struct SpeContents {
  std::string spectrumId;
  std::string date;  // "mm-dd-yyyy  hh:mm:ss"
  float liveTime = 0, realTime = 0;
  std::string deviceName, deviceSerial;
  int32_t presetFlags = 3;
  float presetTime = 0;
  int32_t presetCounts = 0, countsLower = 0, countsUpper = 0;
  bool pha = true;
  float highVoltage = 0;
  int32_t coarseGain = 0, fineGain = 0, digitalGain = 0;
  int32_t threshold = 0, lld = 0, uld = 0;
  int32_t riseTime = 0, flatTop = 0, poleZero = 0;
  int32_t blr = 0, pur = 0;
  float offset = 0, slope = 0, quadratic = 0;
  std::vector<uint32_t> counts;
};

// Whole number: a blank (or "-"), the digits, a blank.
std::string NumberForm(int64_t v);
// Shortest text of at most seven significant digits, "." as point, no zero before the point,
// exponent form ("1E-05") outside 0.001..9999999; a leading blank when not negative.
std::string ShortFloat(float v);
// Values each starting a 14-character column.
std::string Columns(const std::vector<std::string>& values);

std::string SpeText(const SpeContents& c);

// Writes through a temporary file and a rename, so a failure leaves the old file whole.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace demospectrum
