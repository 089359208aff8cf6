#pragma once
// What the simulated analyser takes from a full spectrum file, and its reader.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ravlink {

struct SimRecord {
  static constexpr int32_t kChannels = 16384;
  static constexpr std::size_t kMaxText = 254;

  std::string spectrumId;   // "$SPEC_ID:" (kept only)
  std::string measureDate;  // "$DATE_MEA:"; first 8 characters answer the date parameters
  float fileLiveTime = 0;   // "$MEAS_TIM:" first number
  float fileRealTime = 0;   // second number; scales the replay
  int32_t acqMode = 0;      // "$HRDW_PARAMS:" line 1: 0 for "PHA", else 1
  float highVoltage = 0;    // line 2
  int32_t coarseGain = 0, fineGain = 0, digitalGain = 0;  // line 3
  int32_t threshold = 0, lowerLevel = 0, upperLevel = 0;  // line 4
  int32_t riseTime = 0, flatTop = 0, poleZero = 0;        // line 5
  int32_t blrEnable = 0, purEnable = 0;                   // line 6
  float a0 = 0, a1 = 0, a2 = 0;                           // "$SPEC_CAL:"
  int32_t firstChannel = 0, lastChannel = 0;              // "$DATA:" range
  std::array<uint32_t, kChannels> counts{};
};

// Reads the blocks the simulator knows from a file's text into record. Every field keeps
// its value until the text gives a new one; a malformed number leaves its field alone.
// A "$DATA:" range outside 0..16383 (or reversed) ends the reading, the earlier range and
// counts kept. Lines may end in CR LF or LF.
void ReadSimText(std::string_view text, SimRecord& record);

// Reads a whole regular file (never a FIFO or device, which could block). False when the
// path names no readable regular file.
bool ReadRegularFile(const std::string& path, std::string& contents);

// ReadRegularFile + ReadSimText; false (record untouched) when the file cannot be read.
bool ReadSimFile(const std::string& path, SimRecord& record);

}  // namespace ravlink
