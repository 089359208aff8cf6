#pragma once
// The shared variables of the main program: one plain record owned by the application
// and handed to every window; tests make their own. No widget in it. Everything runs on
// the user-interface thread, so there are no accessors and no locks.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AnalyserSettings.h"
#include "CalibrationCoeffs.h"
#include "Preferences.h"
#include "SpectrumDocument.h"
#include "clsROI.h"

struct Globals {
  static constexpr size_t kSpectrumSize = 16385;  // gSpectrum: indices 0 to 16384
  static constexpr size_t kScopeSize = 1025;      // gScopeTrace: indices 0 to 1024

  int32_t gDeviceHandle = 0;  // 0 = not connected
  std::string gDeviceName, gDeviceSerial, gFirmwareVersion;
  int16_t gFirmwareMajor = 0, gFirmwareMinor = 0;
  std::string gFirmwareDate, gProductionDate;
  std::string gSpectrumDeviceName, gSpectrumDeviceSerial;

  bool gAcquiring = false;
  bool gConnected = false;
  bool gFromFile = false;
  std::string gFileName;

  std::vector<int32_t> gSpectrum = std::vector<int32_t>(kSpectrumSize, 0);
  int32_t gChannels = 1024;
  float gLiveTime = 0.0f, gRealTime = 0.0f;
  std::array<int16_t, kScopeSize> gScopeTrace{};
  SpectrumDateTime gMeasStart;
  bool gNewMeasurement = true;

  AnalyserSettings gAnalyserSettings;
  int32_t gDeviceCaps = 0;

  bool gBatchRunning = false;
  bool gBatchWaiting = false;
  float gBatchWaitElapsed = 0.0f;
  bool gZoomed = false;

  CalibrationCoeffs gCalibration{0, 0.0, 2.5, 0.0};
  CalibrationCoeffs gWidthCal{0, 1.0, 2.0, 0.0};
  // 1-based in the design; element n-1 here. Shared with the dialogs working on one ROI.
  std::vector<std::shared_ptr<clsROI>> gROIs;

  Preferences gPrefs;
  std::string gSpectrumID = "Vorn Spectrum";
  FormLocation gFormLocation;
};
