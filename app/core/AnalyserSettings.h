#pragma once
// The mirror of the connected analyser's settings (gAnalyserSettings) and the bit set of
// optional parameters it answered (gDeviceCaps). 37 fields of 32 bits in a fixed order.
#include <cstdint>

struct AnalyserSettings {
  int32_t AcqMode = 0;  // 0 PHA, non-zero MCS
  float PresetTime = 0.0f;
  int32_t PresetCounts = 0;
  float DwellTime = 0.0f;
  int32_t PresetFlags = 0;
  int32_t DigitalGain = 0;
  int32_t CoarseGain = 0;
  int32_t FineGain = 0;
  int32_t FineGainMax = 0;
  int32_t LLD = 0;
  int32_t ULD = 0;
  int32_t SCALow = 0;
  int32_t SCAHigh = 0;
  int32_t CountsLowerChannel = 0;
  int32_t CountsUpperChannel = 0;
  int32_t Threshold = 0;
  int32_t RiseTime = 0;
  int32_t FlatTop = 0;
  int32_t PoleZero = 0;
  int32_t Polarity = 0;
  int32_t BLREnable = 0;
  int32_t PUREnable = 0;
  int32_t BLRRate = 0;
  int32_t PURGuard = 0;
  int32_t TRPGuard = 0;
  int32_t AnalogPZ = 0;
  int32_t LTTrim = 0;
  int32_t GPIO1Function = 0;
  int32_t GPIO1Negative = 0;
  int32_t GPIO2Function = 0;
  int32_t GPIO2Negative = 0;
  int32_t HVInhibitEnable = 0;
  int32_t HVInhibitNegative = 0;
  int32_t ClockFrequency = 0;
  float HighVoltage = 0.0f;
  float HVMax = 0.0f;
  int32_t HVOn = 0;  // bit 0: on; a read-back status may also carry 2 (ramping), 4 (inhibited)
  bool operator==(const AnalyserSettings&) const = default;
};
static_assert(sizeof(AnalyserSettings) == 37 * 4, "37 fields of 32 bits");

// DeviceCaps bits.
enum : int32_t {
  CAP_PRESET_FLAGS = 2,
  CAP_COUNTS_WINDOW = 4,
  CAP_LEGACY_GPIO = 8,
  CAP_INPUT_COUNTS = 0x10,
  CAP_BLR_RATE = 0x20,
  CAP_PUR_GUARD = 0x40,
  CAP_TRP_GUARD = 0x80,
  CAP_LT_TRIM = 0x100,
  CAP_GPIO = 0x200,
  CAP_ANALOG_PZ = 0x400,
  CAP_HV_INHIBIT = 0x800,
};

// PresetFlags bits.
enum : int32_t {
  PF_LIVE_TIME = 1,
  PF_TIME_PRESET = 2,
  PF_COUNTS_PRESET = 4,
  PF_EXTERNAL_CONTROL = 8,
};

// The acquisition status word and the high-voltage status.
enum : int32_t { ACQ_RUNNING = 1, ACQ_WAITING = 2, ACQ_SUSPENDED = 4 };
enum : int32_t { HV_ON = 1, HV_RAMPING = 2, HV_INHIBITED = 4 };
