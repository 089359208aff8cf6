/*
 * Moves settings between the analyser and the shared variables in g_. ReadParams fills
 * gAnalyserSettings, the channel count and the calibration, and notes in gDeviceCaps which
 * parameters the analyser answered. ApplyChanges and ApplyAdvanced consult those bits to choose
 * what to write, so a read has to come before an apply. Refused writes do not stop the run: they
 * collect as lines in an ApplyOutcome, which the two button methods show to the user.
 */
#include "AnalyserSettingsService.h"

#include <algorithm>
#include <cmath>

#include "DeviceParams.h"
#include "MsgBox.h"
#include "NumberText.h"

using vorn::forms::MsgBox;

// A serial shorter than two characters comes back whole, and an empty one gives an empty code,
// which matches neither model list below.
std::string ModelCode(const std::string& serial) { return serial.substr(0, 2); }

// Codes are compared as text, so the leading zero counts: "08" matches and "8" does not.
// ReadParams uses the answer to choose the fine gain limit.
bool bIsLargeModel(const std::string& code) {
  return code == "10" || code == "08" || code == "11";
}

// Decides whether ReadParams tries PAR_LEGACY_GPIO1 after PAR_GPIO1 has been refused.
bool bIsLegacyGpioModel(const std::string& code) {
  return code == "13" || code == "06" || code == "14";
}

// Refusals, which the program decided itself, come before failures, which the device library
// reported. The line break goes in front of every line but the first, so there is no trailing
// break, and two empty lists give an empty string.
std::string ApplyOutcome::Text() const {
  std::string s;
  for (const auto* list : {&refusals, &failures})
    for (const auto& line : *list) {
      if (!s.empty()) s += "\r\n";
      s += line;
    }
  return s;
}

// These words start the failure lines shown to the user. An id without a case still gets a usable
// name, such as "parameter 999" for 999.
std::string ParamDisplayName(int32_t id) {
  switch (id) {
    case PAR_ACQ_MODE: return "acquisition mode";
    case PAR_CHANNELS: return "number of channels";
    case PAR_LOWER_LEVEL: return "lower level";
    case PAR_UPPER_LEVEL: return "upper level";
    case PAR_PRESET_TIME: return "preset time";
    case PAR_LIVE_TIME_MODE: return "live time mode";
    case PAR_POLARITY: return "polarity";
    case PAR_DIGITAL_GAIN: return "digital gain";
    case PAR_COARSE_GAIN: return "coarse gain";
    case PAR_FINE_GAIN: return "fine gain";
    case PAR_RISE_TIME: return "rise time";
    case PAR_FLAT_TOP: return "flat top";
    case PAR_POLE_ZERO: return "pole/zero";
    case PAR_THRESHOLD: return "threshold";
    case PAR_BLR_ENABLE: return "base line restorer";
    case PAR_PUR_ENABLE: return "pile-up rejector";
    case PAR_HIGH_VOLTAGE: return "high voltage";
    case PAR_HV_ON: return "high voltage on/off";
    case PAR_ENERGY_CALIBRATION: return "energy calibration";
    case PAR_MCS_CHANNELS: return "MCS channels";
    case PAR_PRESET_COUNTS: return "preset counts";
    case PAR_PRESET_FLAGS: return "preset mode";
    case PAR_COUNTS_LOWER_CHANNEL: return "counts window low";
    case PAR_COUNTS_UPPER_CHANNEL: return "counts window high";
    case PAR_LEGACY_GPIO1: return "GPIO";
    case PAR_ANALOG_PZ: return "analog pole/zero";
    case PAR_PUR_GUARD: return "pile-up rejector guard";
    case PAR_TRP_GUARD: return "TRP guard";
    case PAR_LT_TRIM: return "live-time fine-tune";
    case PAR_GPIO1: return "GPIO 1";
    case PAR_GPIO2: return "GPIO 2";
    case PAR_BLR_RATE: return "base line restorer rate";
    case PAR_HV_INHIBIT: return "high voltage inhibit";
    default: return "parameter " + std::to_string(id);
  }
}

// Hands the library's code back unchanged, because ReadParams often takes a refusal to mean that
// the analyser lacks the feature.
int32_t AnalyserSettingsService::read(int32_t id, void* buffer, int32_t size) {
  return io_.GetParam(g_.gDeviceHandle, id, buffer, size);
}

// Builds the capability bits in a local and stores them at the end, since several later reads
// depend on what earlier ones found. Most plain settings are read without a check, while those
// needing a fallback test the result.
void AnalyserSettingsService::ReadParams() {
  AnalyserSettings& a = g_.gAnalyserSettings;
  const std::string model = ModelCode(g_.gDeviceSerial);
  int32_t caps = 7;
  int32_t v = 0;  // one scratch word: a read that writes nothing leaves the earlier value

  int32_t channels = g_.gChannels;
  if (read(PAR_CHANNELS, &channels) == ERR_NONE && channels >= 1 &&
      channels <= kMaxDeviceChannels) {
    // Counts of a longer earlier spectrum must not outlive it.
    if (channels < g_.gChannels)
      std::fill(g_.gSpectrum.begin() + channels, g_.gSpectrum.end(), 0);
    // Reached only for a count from 1 to kMaxDeviceChannels; otherwise the earlier count stays.
    // Going from 4096 to 1024 channels, for example, first zeroes the spectrum from index 1024 on.
    g_.gChannels = channels;
  }
  read(PAR_ACQ_MODE, &a.AcqMode);

  // An analyser that refuses the flags word is asked for its live time mode instead, and the time
  // preset bit is added to that. ApplyChanges mirrors this by sending only the live time bit when
  // the capability is missing.
  if (read(PAR_PRESET_FLAGS, &a.PresetFlags) != ERR_NONE) {
    caps &= ~CAP_PRESET_FLAGS;
    read(PAR_LIVE_TIME_MODE, &a.PresetFlags);
    a.PresetFlags |= PF_TIME_PRESET;
  }

  // Only the return code matters here; the count itself is not kept.
  if (read(PAR_INPUT_COUNTS, &v) == ERR_NONE) caps |= CAP_INPUT_COUNTS;

  // Ties a parameter to its settings field and its capability bit, so one loop can treat all the
  // optional ones alike.
  struct Optional {
    int32_t id;
    int32_t AnalyserSettings::*field;
    int32_t cap;
  };
  for (const Optional& o : {Optional{PAR_PUR_GUARD, &AnalyserSettings::PURGuard, CAP_PUR_GUARD},
                            Optional{PAR_TRP_GUARD, &AnalyserSettings::TRPGuard, CAP_TRP_GUARD},
                            Optional{PAR_LT_TRIM, &AnalyserSettings::LTTrim, CAP_LT_TRIM},
                            Optional{PAR_ANALOG_PZ, &AnalyserSettings::AnalogPZ, CAP_ANALOG_PZ},
                            Optional{PAR_BLR_RATE, &AnalyserSettings::BLRRate, CAP_BLR_RATE}}) {
    if (read(o.id, &v) == ERR_NONE) {
      caps |= o.cap;
      a.*o.field = v;
    } else {
      // Zeroed so that a value from a previously read analyser does not linger for a feature this
      // one refuses.
      a.*o.field = 0;
    }
  }

  // Cleared first because the branches below fill only what the analyser answers.
  a.GPIO1Function = a.GPIO1Negative = a.GPIO2Function = a.GPIO2Negative = 0;
  a.HVInhibitEnable = a.HVInhibitNegative = 0;
  // Any bit from 15 upwards marks negative polarity, and the low bits carry the function. A word
  // of 0x8005 gives function 5 and -1, while 0x0005 gives function 5 and 0. polarityWord does the
  // reverse.
  const auto negative = [](int32_t w) {
    return (static_cast<uint32_t>(w) & 0xFFFF8000u) != 0 ? -1 : 0;
  };
  if (read(PAR_GPIO1, &v) == ERR_NONE) {
    caps |= CAP_GPIO;
    a.GPIO1Function = v & 0x7F;
    a.GPIO1Negative = negative(v);
    if (read(PAR_GPIO2, &v) == ERR_NONE) {
      a.GPIO2Function = v & 0x7F;
      a.GPIO2Negative = negative(v);
    }
    // Asked only once PAR_GPIO1 has been answered, so CAP_HV_INHIBIT is never set without
    // CAP_GPIO.
    if (read(PAR_HV_INHIBIT, &v) == ERR_NONE) {
      caps |= CAP_HV_INHIBIT;
      a.HVInhibitEnable = v & 1;
      a.HVInhibitNegative = negative(v);
    }
  } else if (bIsLegacyGpioModel(model)) {
    if (read(PAR_LEGACY_GPIO1, &v) == ERR_NONE) {
      caps |= CAP_LEGACY_GPIO;
      a.GPIO1Function = v != 0 ? 1 : 0;
    }
  }

  // One device parameter fills both the preset time and the dwell time. ApplyChanges later writes
  // back only the one that belongs to the current acquisition mode; the level pairs LLD/ULD and
  // SCALow/SCAHigh work the same way.
  read(PAR_PRESET_TIME, &a.PresetTime);
  read(PAR_PRESET_TIME, &a.DwellTime);

  read(PAR_PRESET_COUNTS, &a.PresetCounts);
  read(PAR_COARSE_GAIN, &a.CoarseGain);
  read(PAR_FINE_GAIN, &a.FineGain);
  read(PAR_DIGITAL_GAIN, &a.DigitalGain);
  read(PAR_RISE_TIME, &a.RiseTime);
  read(PAR_FLAT_TOP, &a.FlatTop);
  read(PAR_POLE_ZERO, &a.PoleZero);
  read(PAR_THRESHOLD, &a.Threshold);
  read(PAR_LOWER_LEVEL, &a.LLD);
  read(PAR_UPPER_LEVEL, &a.ULD);
  read(PAR_LOWER_LEVEL, &a.SCALow);
  read(PAR_UPPER_LEVEL, &a.SCAHigh);

  if (caps & CAP_PRESET_FLAGS) {
    read(PAR_COUNTS_LOWER_CHANNEL, &a.CountsLowerChannel);
    if (read(PAR_COUNTS_UPPER_CHANNEL, &a.CountsUpperChannel) != ERR_NONE) {
      caps &= ~CAP_COUNTS_WINDOW;
      read(PAR_LOWER_LEVEL, &a.CountsLowerChannel);
      read(PAR_UPPER_LEVEL, &a.CountsUpperChannel);
    }
  } else {
    a.CountsLowerChannel = a.CountsUpperChannel = 0;
  }

  read(PAR_POLARITY, &a.Polarity);
  read(PAR_BLR_ENABLE, &a.BLREnable);
  read(PAR_PUR_ENABLE, &a.PUREnable);
  read(PAR_HIGH_VOLTAGE, &a.HighVoltage);
  // The analyser answers an HVStatus (ramping, inhibited); only the on bit is a setting, so
  // a later write never turns a status into a command.
  int32_t hv = a.HVOn;
  if (read(PAR_HV_ON, &hv) == ERR_NONE) a.HVOn = hv & HV_ON;

  // A refused read keeps the coefficients: zeros would later go back to the analyser.
  float cal[3] = {0.0f, 0.0f, 0.0f};
  // The 12 bytes are three 4-byte floats, in the order a0, a1, a2.
  if (read(PAR_ENERGY_CALIBRATION, cal, 12) == ERR_NONE) {
    g_.gCalibration.a0 = cal[0];
    g_.gCalibration.a1 = cal[1];
    g_.gCalibration.a2 = cal[2];
  }

  // A refused read and an answer of zero both end in the default, so the frequency is never zero
  // after this.
  if (read(PAR_CLOCK_FREQUENCY, &a.ClockFrequency) != ERR_NONE || a.ClockFrequency == 0)
    a.ClockFrequency = 25000000;

  // Tenths of a volt; a limit that is not positive is no limit the program can trust.
  if (read(PAR_HV_MAX, &v) == ERR_NONE && v > 0)
    a.HVMax = static_cast<float>(v) / 10.0f;
  else
    a.HVMax = 1500.0f;

  // The wider range needs a large model and firmware 3.3 or later: 3.2 keeps 4095, while 3.3 and
  // 4.0 get 16383.
  a.FineGainMax = 4095;
  if (bIsLargeModel(model) &&
      (g_.gFirmwareMajor > 3 || (g_.gFirmwareMajor == 3 && g_.gFirmwareMinor >= 3)))
    a.FineGainMax = 16383;

  // Replaces the whole set, so no capability of a previously read analyser survives.
  g_.gDeviceCaps = caps;
}

// A failure adds one line and returns normally, so the caller goes on with the remaining
// parameters.
void AnalyserSettingsService::write(ApplyOutcome& out, int32_t id, int32_t value) {
  const int32_t rc = io_.SetParam(g_.gDeviceHandle, id, &value, 4);
  if (rc != ERR_NONE) out.failures.push_back(ParamDisplayName(id) + ": " + szErrorText(rc));
}

// Kept apart from write because the library receives the raw four bytes: a float passed through
// the integer version would be converted and arrive as a different bit pattern.
void AnalyserSettingsService::writeFloat(ApplyOutcome& out, int32_t id, float value) {
  const int32_t rc = io_.SetParam(g_.gDeviceHandle, id, &value, 4);
  if (rc != ERR_NONE) out.failures.push_back(ParamDisplayName(id) + ": " + szErrorText(rc));
}

void AnalyserSettingsService::writeCalibration(ApplyOutcome& out) {
  const float cal[3] = {static_cast<float>(g_.gCalibration.a0),
                        static_cast<float>(g_.gCalibration.a1),
                        static_cast<float>(g_.gCalibration.a2)};
  const int32_t rc = io_.SetParam(g_.gDeviceHandle, PAR_ENERGY_CALIBRATION, cal, 12);
  if (rc != ERR_NONE)
    out.failures.push_back(ParamDisplayName(PAR_ENERGY_CALIBRATION) + ": " + szErrorText(rc));
}

namespace {
// Setting every bit from 15 up makes function 5 with negative polarity 0xFFFF8005, which
// ReadParams splits back into 5 and -1. Any non-zero flag counts as negative.
int32_t polarityWord(int32_t value, int32_t negative) {
  return negative != 0 ? static_cast<int32_t>(static_cast<uint32_t>(value) | 0xFFFF8000u)
                       : value;
}
}  // namespace

ApplyOutcome AnalyserSettingsService::ApplyChanges() {
  ApplyOutcome out;
  // Without an open device nothing is written and the outcome is empty.
  if (g_.gDeviceHandle == 0) return out;
  const AnalyserSettings& a = g_.gAnalyserSettings;
  const int32_t caps = g_.gDeviceCaps;

  write(out, PAR_CHANNELS, g_.gChannels);
  write(out, PAR_MCS_CHANNELS, g_.gChannels);
  write(out, PAR_ACQ_MODE, a.AcqMode);
  if (caps & CAP_PRESET_FLAGS) {
    write(out, PAR_PRESET_FLAGS, a.PresetFlags);
    write(out, PAR_PRESET_COUNTS, a.PresetCounts);
    if (caps & CAP_COUNTS_WINDOW) {
      write(out, PAR_COUNTS_LOWER_CHANNEL, a.CountsLowerChannel);
      write(out, PAR_COUNTS_UPPER_CHANNEL, a.CountsUpperChannel);
    } else {
      write(out, PAR_LOWER_LEVEL, a.CountsLowerChannel);
      write(out, PAR_UPPER_LEVEL, a.CountsUpperChannel);
    }
  } else {
    write(out, PAR_LIVE_TIME_MODE, a.PresetFlags & PF_LIVE_TIME);
  }
  write(out, PAR_COARSE_GAIN, a.CoarseGain);
  write(out, PAR_FINE_GAIN, a.FineGain);
  write(out, PAR_DIGITAL_GAIN, a.DigitalGain);
  write(out, PAR_RISE_TIME, a.RiseTime);
  write(out, PAR_FLAT_TOP, a.FlatTop);
  write(out, PAR_POLE_ZERO, a.PoleZero);
  write(out, PAR_THRESHOLD, a.Threshold);
  // Both modes share the same time and level parameters on the device, so only the set for the
  // current mode is sent. Writing both would leave whichever came last.
  if (a.AcqMode != 0) {
    writeFloat(out, PAR_PRESET_TIME, a.DwellTime);
    write(out, PAR_LOWER_LEVEL, a.SCALow);
    write(out, PAR_UPPER_LEVEL, a.SCAHigh);
  } else {
    writeFloat(out, PAR_PRESET_TIME, a.PresetTime);
    write(out, PAR_LOWER_LEVEL, a.LLD);
    write(out, PAR_UPPER_LEVEL, a.ULD);
  }
  write(out, PAR_POLARITY, a.Polarity);
  write(out, PAR_BLR_ENABLE, a.BLREnable);
  write(out, PAR_PUR_ENABLE, a.PUREnable);
  // The detector's limit: a voltage above it (or no number at all) never leaves the program.
  // Nor does a negative one: the library sends tenths of a volt unsigned, so -1 V would go
  // out as some 429 million volts.
  const bool voltageSent = a.HighVoltage >= 0.0f && a.HighVoltage <= a.HVMax;
  // With a limit of 1500 V, a request for 1600 V switched on adds two refusals and sends neither
  // voltage nor switch. The same request switched off adds one refusal, and the off command still
  // goes out.
  if (voltageSent) {
    writeFloat(out, PAR_HIGH_VOLTAGE, a.HighVoltage);
  } else if (a.HighVoltage < 0.0f) {
    out.refusals.push_back("The high voltage of " + PlainNumber(a.HighVoltage) +
                           " V is below 0 V and was not sent.");
  } else {
    out.refusals.push_back("The high voltage of " + PlainNumber(a.HighVoltage) +
                           " V is above the limit of " + PlainNumber(a.HVMax) +
                           " V and was not sent.");
  }
  // Switching off always goes out; switching on only with the voltage it was asked for,
  // never at whatever voltage the analyser happens to hold.
  if (voltageSent || (a.HVOn & HV_ON) == 0)
    write(out, PAR_HV_ON, a.HVOn);
  else
    out.refusals.push_back("The high voltage was not switched on.");
  // Sent even when the voltage was refused, as one refusal does not hold back the other settings.
  writeCalibration(out);

  // The advanced settings report into an outcome of their own, so both of its lists are appended
  // here to reach the user in one message.
  ApplyOutcome advanced = ApplyAdvanced();
  out.failures.insert(out.failures.end(), advanced.failures.begin(), advanced.failures.end());
  out.refusals.insert(out.refusals.end(), advanced.refusals.begin(), advanced.refusals.end());
  return out;
}

// Writes only parameters whose capability bit ReadParams set, so an analyser without a feature
// causes no failure lines for it.
ApplyOutcome AnalyserSettingsService::ApplyAdvanced() {
  ApplyOutcome out;
  const AnalyserSettings& a = g_.gAnalyserSettings;
  const int32_t caps = g_.gDeviceCaps;
  if (caps & CAP_LT_TRIM) write(out, PAR_LT_TRIM, a.LTTrim);
  if (caps & CAP_ANALOG_PZ) write(out, PAR_ANALOG_PZ, a.AnalogPZ);
  if (caps & CAP_PUR_GUARD) write(out, PAR_PUR_GUARD, a.PURGuard);
  if (caps & CAP_TRP_GUARD) write(out, PAR_TRP_GUARD, a.TRPGuard);
  if (caps & CAP_BLR_RATE) write(out, PAR_BLR_RATE, a.BLRRate);
  if (caps & CAP_GPIO) {
    write(out, PAR_GPIO1, polarityWord(a.GPIO1Function, a.GPIO1Negative));
    write(out, PAR_GPIO2, polarityWord(a.GPIO2Function, a.GPIO2Negative));
    write(out, PAR_PRESET_FLAGS, a.PresetFlags);
  } else if (caps & CAP_LEGACY_GPIO) {
    // Older models take a plain 0 or 1 here, with no polarity bits.
    write(out, PAR_LEGACY_GPIO1, a.GPIO1Function);
  }
  if (caps & CAP_HV_INHIBIT)
    write(out, PAR_HV_INHIBIT, polarityWord(a.HVInhibitEnable, a.HVInhibitNegative));
  return out;
}

// Sends the three coefficients alone, leaving the other device settings as they are.
ApplyOutcome AnalyserSettingsService::ApplyCalibration() {
  ApplyOutcome out;
  if (g_.gDeviceHandle == 0) return out;
  writeCalibration(out);
  return out;
}

// False means only that the user declined to go on without a preset, in which case nothing was
// written. Settings that failed are shown in a message and still give true.
bool AnalyserSettingsService::ApplyButton() {
  using namespace vorn::forms;
  if (g_.gAnalyserSettings.PresetFlags < 2) {
    const MsgResult r = MsgBox(
        "Please notice that no Aqcuisition Preset mode has been selected.\r\n"
        "The MCA will be set to count forever. Continue?",
        vbYesNo | vbInformation, "Vorn");
    if (r != vbYes) return false;
  }
  const ApplyOutcome out = ApplyChanges();
  if (!out.ok())
    MsgBox("Some settings were not applied:\r\n" + out.Text(), vbExclamation, "Vorn");
  return true;
}

// Applies first, so that the save follows the current settings. The save is attempted even when
// some writes failed, and its own error joins the same list. Unlike ApplyButton, this returns
// false when the outcome is not ok.
bool AnalyserSettingsService::StoreButton() {
  using namespace vorn::forms;
  ApplyOutcome out = ApplyChanges();
  const int32_t rc = io_.SaveSettings(g_.gDeviceHandle);
  if (rc != ERR_NONE) out.failures.push_back("permanent memory: " + szErrorText(rc));
  if (out.ok()) {
    MsgBox("Settings successfully saved into device's permanent memory.", vbInformation, "Vorn");
    return true;
  }
  MsgBox("Failed to save settings into device's permanent memory.\r\n" + out.Text(),
         vbExclamation, "Vorn");
  return false;
}
