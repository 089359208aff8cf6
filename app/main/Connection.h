#pragma once
// The connection to one analyser, without widgets: the stored DetectorPath, the opening
// steps of ConnectMCA, the identity read, the auto-connect tick's decision and the
// high-voltage switch-on that may follow it. Message boxes (title "Vorn") go through the
// forms service; the window does the rest (settings read-back, plots, timers, states).
#include <cstdint>
#include <functional>
#include <string>

#include "Globals.h"
#include "Vorn_IO.h"

// "HID:", "USB:" or "ETH:" + the address without blanks around it for types 1, 2, 3; an
// empty text for every other type (the simulator is never reopened automatically).
std::string DetectorPathFor(int32_t type, const std::string& address);

// A stored DetectorPath taken apart: the address is empty when the prefix is none of the
// three or nothing follows it (auto-connect then ends at once).
struct DetectorTarget {
  int32_t type = 0;
  std::string address;
};
DetectorTarget ParseDetectorPath(const std::string& path);

// How a "YYYYMMDD" date is shown (the window passes the system's long date format).
using DateFormatter = std::function<std::string(int year, int month, int day)>;
// "YYYYMMDD" as a date in that format; a text that is no calendar date stays as it is.
std::string FormatDeviceDate(const std::string& text, const DateFormatter& format);
// gFirmwareMajor and gFirmwareMinor from "V<major>.<minor>[.<patch>]"; a missing part is 0.
void ParseFirmwareVersion(const std::string& text, int16_t& major, int16_t& minor);

// ReadDeviceInfo: the five identity texts (ids 0, 1, 4, 2, 3), each failure reported with
// its result text alone; a failed read leaves that text empty. Nothing without a handle.
void ReadDeviceInfo(Globals& g, IDeviceIO& io, const DateFormatter& format);

// Steps 1-7 of ConnectMCA: the open, parameter 23 and the identity read. Sets gConnected.
// Returns true when this call opened the device (false also when one was open already).
bool OpenAnalyser(Globals& g, IDeviceIO& io, const std::string& address, int32_t type,
                  bool showMessages, const DateFormatter& format);

// What one auto-connect tick does before any attempt.
enum class AutoConnectAction {
  Stop,          // cancelled: stop the timer
  Finish,        // nothing (more) to try: close the connecting window and stop the timer
  Attempt,       // try ParseDetectorPath(DetectorPath)
};
// `connected`: a device is open already (made from the menu): the attempts end without
// touching it.
AutoConnectAction AutoConnectDecision(bool cancelled, bool connected,
                                      const std::string& detectorPath);

// The auto-connect's switch-on after its own successful open: HVOn = 1 and PAR_HV_ON = 1,
// sent only when `openedHandle` is still the open device and the voltage read back lies
// within 0..HVMax (else reported, nothing sent); a failure is reported. True when the
// analyser accepted it.
bool AutoConnectSwitchOnHV(Globals& g, IDeviceIO& io, int32_t openedHandle);

// The link is gone: one message "Connection to the MCA lost: " + the result text, the
// handle closed and cleared, not connected, not acquiring. The spectrum is kept.
void ReportLinkLost(Globals& g, IDeviceIO& io, int32_t result);
