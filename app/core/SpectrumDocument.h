#pragma once
// Everything a spectrum file carries, as the main window hands it to the writer and takes
// it back from the readers: identifier, measurement start, times, the measuring analyser,
// the settings fields of the file, the main plot's calibration, its ROI items and the
// counts. The main window fills it from its globals and plots and applies it to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SpectrumDateTime {
  int32_t year = 2000, month = 1, day = 1;
  int32_t hour = 0, minute = 0, second = 0;
  bool operator==(const SpectrumDateTime&) const = default;
};

// The fields of the analyser settings record that the file holds.
struct SpectrumSettings {
  int32_t PresetFlags = 0;
  float PresetTime = 0.0f;
  int32_t PresetCounts = 0;
  int32_t CountsLowerChannel = 0;
  int32_t CountsUpperChannel = 0;
  int32_t AcqMode = 0;  // 0 PHA, else MCS
  float HighVoltage = 0.0f;
  int32_t CoarseGain = 0, FineGain = 0, DigitalGain = 0;
  int32_t Threshold = 0, LLD = 0, ULD = 0;
  int32_t RiseTime = 0, FlatTop = 0, PoleZero = 0;
  int32_t BLREnable = 0, PUREnable = 0;
  bool operator==(const SpectrumSettings&) const = default;
};

// The main plot's Calibration object (32-bit floats in the plot; written as such).
struct SpectrumCalibration {
  double Offset = 0.0, Slope = 2.5, Quadratic = 0.0;
  bool operator==(const SpectrumCalibration&) const = default;
};

// One plot ROI item.
struct SpectrumRoiItem {
  int32_t FirstChannel = 0;
  int32_t LastChannel = 0;
  int32_t Color = 255;
  bool Visible = false;
  std::string Label;
  bool operator==(const SpectrumRoiItem&) const = default;
};

struct SpectrumDocument {
  static constexpr size_t kArraySize = 16385;  // gSpectrum: indices 0 to 16384

  std::string spectrumID = "Vorn Spectrum";
  SpectrumDateTime measStart;
  float liveTime = 0.0f, realTime = 0.0f;
  std::string deviceName, deviceSerial;
  SpectrumSettings settings;
  SpectrumCalibration calibration;
  std::vector<SpectrumRoiItem> rois;
  std::vector<int32_t> counts = std::vector<int32_t>(kArraySize, 0);
  int32_t channels = 1024;

  // Set by a successful full read: which blocks the file brought, so the caller knows
  // whether to reset the plots' calibration and ROI collections.
  bool calibrationRead = false;
  bool roisRead = false;
  bool dataRead = false;
};
