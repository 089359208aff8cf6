#pragma once
// The status-bar and info-bar texts of the acquisition polling, as pure functions of the
// values read from the analyser and of the settings record. Numbers with a pattern are
// rounded to that many decimals with the user's decimal separator.
#include <cstdint>
#include <optional>
#include <string>

#include "NumberLocale.h"

// Marks after the live or real time: "*" on the time the preset counts (flags 3: live,
// 2: real); every other value marks neither.
struct AcqPresetMarks {
  std::string live, real;
};
AcqPresetMarks AcqMarks(int32_t presetFlags);

// Panel 3: the state. Only model "10" shows its high-voltage states (inhibit before
// ramping, both before the acquisition state). In a batch the text is prefixed "(Batch) ",
// and reads "Waiting" between measurements.
std::string AcqStateText(int32_t status, int32_t hvStatus, const std::string& modelCode,
                         bool batchRunning, bool batchWaiting);
// Panel 4: "PHA" for mode 0, else "MCS".
std::string AcqModeText(int32_t mode);
// Panel 5: the preset from the program's own PresetFlags.
std::string AcqPresetText(int32_t presetFlags, float presetTime, int32_t presetCounts,
                          const NumberLocale& loc = NumberLocale::user());

// 1 - live/real while the real time is positive, else 0.
double AcqDeadFraction(float liveTime, float realTime);
// Panel 6. MCS mode carries the current channel and always marks the real time.
std::string AcqElapsedText(float liveTime, float realTime, int32_t presetFlags, bool mcs,
                           int32_t mcsChannel, const NumberLocale& loc = NumberLocale::user());
// lblTotalCPS: "12.3 cps".
std::string AcqTotalRateText(double rate, const NumberLocale& loc = NumberLocale::user());
// Panel 2: "ICR 12.3 cps", the input counts per second of real time (0 without real time).
std::string AcqInputRateText(int32_t inputCounts, float realTime,
                             const NumberLocale& loc = NumberLocale::user());

// One status poll as read: each result code and value.
struct AcqStatusReading {
  int32_t statusResult = 0, status = 0;
  int32_t modeResult = 0, mode = 0;
  int32_t hvResult = 0, hv = 0;
};
// What the status poll shows: nothing (the texts and the acquiring flag stay) when any of
// the three reads failed.
struct AcqStatusTexts {
  std::string state, mode, preset;
  bool acquiring = false;
};
std::optional<AcqStatusTexts> AcqStatusView(const AcqStatusReading& r,
                                            const std::string& modelCode, int32_t presetFlags,
                                            float presetTime, int32_t presetCounts,
                                            bool batchRunning, bool batchWaiting,
                                            const NumberLocale& loc = NumberLocale::user());
