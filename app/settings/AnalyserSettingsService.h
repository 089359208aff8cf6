#pragma once
// The analyser settings as a service without widgets: it reads every analyser parameter
// into the shared record (gChannels, gAnalyserSettings, gDeviceCaps, the coefficients of
// gCalibration) and writes the record back. The settings dialogs are views over it: they
// edit g.gAnalyserSettings in place, call ReadParams to refresh it and the Apply/Store
// operations below to send it. Every exchange goes through IDeviceIO with g.gDeviceHandle;
// all of them are synchronous and run on the user-interface thread.
#include <cstdint>
#include <string>
#include <vector>

#include "Globals.h"
#include "Vorn_IO.h"

// The model code: the first two characters of the serial number (shorter: the whole text,
// which matches no model).
std::string ModelCode(const std::string& serial);
// "10", "08", "11": 16384 channels, 1024-entry filter lists, fine gain up to 16383 on 3.3+.
bool bIsLargeModel(const std::string& code);
// "13", "06", "14": coarse gain up to x8, the legacy GPIO parameter.
bool bIsLegacyGpioModel(const std::string& code);

// What one write sequence did: the writes the analyser refused and the fields not sent.
struct ApplyOutcome {
  std::vector<std::string> failures;  // "high voltage: Invalid parameter", ...
  std::vector<std::string> refusals;  // fields the program itself refused to send
  bool ok() const { return failures.empty() && refusals.empty(); }
  // The lines of failures and refusals, CR LF between them.
  std::string Text() const;
};

class AnalyserSettingsService {
 public:
  AnalyserSettingsService(Globals& g, IDeviceIO& io) : g_(g), io_(io) {}

  // Reads the analyser's parameters in the fixed order into the record. Needs an open
  // device and the identity read (gDeviceSerial, gFirmwareMajor/Minor). Shows nothing.
  // A refused calibration read keeps the coefficients; HVOn keeps only its on bit; a channel
  // count outside 1..16384 is ignored; a lower count clears gSpectrum beyond it.
  void ReadParams();

  // Writes the whole record in the fixed order, ending with ApplyAdvanced. Nothing without a
  // device. A high voltage above HVMax, below 0 or not a number is not sent, nor then a
  // switch-on (a switch-off still is); the outcome says so.
  ApplyOutcome ApplyChanges();
  // The advanced parameters the analyser supports (by gDeviceCaps), in the fixed order.
  // Does not test the handle: without a device every write is refused.
  ApplyOutcome ApplyAdvanced();
  // The energy calibration alone (three float32). Nothing without a device.
  ApplyOutcome ApplyCalibration();

  // The settings dialog's "&Apply" button: the question when no preset is chosen (false
  // when the user declines: nothing written), then ApplyChanges; a failed or refused write
  // is reported in a message box. True when ApplyChanges ran.
  bool ApplyButton();
  // The "&Store" button: ApplyChanges, SaveSettings, then one message box that says the
  // settings were saved only when every write and the save succeeded, else names what
  // failed. Returns true on full success.
  bool StoreButton();

 private:
  int32_t read(int32_t id, void* buffer, int32_t size = 4);
  void write(ApplyOutcome& out, int32_t id, int32_t value);
  void writeFloat(ApplyOutcome& out, int32_t id, float value);
  void writeCalibration(ApplyOutcome& out);

  Globals& g_;
  IDeviceIO& io_;
};

// A readable name of a parameter that the program writes ("high voltage").
std::string ParamDisplayName(int32_t id);
