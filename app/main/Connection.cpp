/*
 * Opens an analyser, reads its identity into Globals and drops the connection when the link is
 * lost. A stored detector path is split into type and address, AutoConnectDecision says whether an
 * attempt is worthwhile, OpenAnalyser makes it, and the high voltage may be switched on afterwards
 * for that same handle. A zero gDeviceHandle means not connected throughout, and gConnected is
 * kept in step with it. The parsing helpers take device text as it comes and fall back to the raw
 * text or zero when it does not fit.
 */
#include "Connection.h"

#include <charconv>

#include "DeviceParams.h"
#include "MsgBox.h"
#include "NumberText.h"
#include "fileio/AsciiText.h"

using namespace vorn::forms;

namespace {
std::string trimBlanks(const std::string& s) { return std::string(ascii::trim(s, " ")); }

// The number must fill all n characters: "12a4" stops at the "a" and fails. A minus sign is
// accepted by from_chars, so callers still have to check the range.
bool digits(const std::string& s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  const char* b = s.data() + pos;
  auto r = std::from_chars(b, b + n, out);
  return r.ec == std::errc() && r.ptr == b + n;
}

// The number at the front of s ("12abc" -> 12, none -> 0).
int16_t leadingNumber(const std::string& s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // A value beyond 16 bits gives 0 instead of wrapping, so "40000" becomes 0.
  if (r.ec != std::errc() || v < -32768 || v > 32767) return 0;
  return static_cast<int16_t>(v);
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

// Builds the form that ParseDetectorPath splits again. Blanks are trimmed only here, and an
// unknown type gives an empty path.
std::string DetectorPathFor(int32_t type, const std::string& address) {
  switch (type) {
    case DEV_HID: return "HID:" + trimBlanks(address);
    case DEV_USB: return "USB:" + trimBlanks(address);
    case DEV_ETHERNET: return "ETH:" + trimBlanks(address);
    default: return "";
  }
}

// Prefixes are matched with case, so "usb:1" returns the default target. A bare "USB:" sets the
// type but leaves the address empty, which AutoConnectDecision treats as nothing to connect to.
DetectorTarget ParseDetectorPath(const std::string& path) {
  DetectorTarget t;
  const std::string prefix = path.substr(0, 4);
  if (prefix == "HID:")
    t.type = DEV_HID;
  else if (prefix == "USB:")
    t.type = DEV_USB;
  else if (prefix == "ETH:")
    t.type = DEV_ETHERNET;
  else
    return t;
  t.address = path.size() > 4 ? path.substr(4) : "";
  return t;
}

// Reads the first eight characters as yyyymmdd and returns the text unchanged if they are no real
// date: "20240229" is formatted, "20230229" comes back as it is. Without a formatter a valid date
// is unchanged too.
std::string FormatDeviceDate(const std::string& text, const DateFormatter& format) {
  int y = 0, m = 0, d = 0;
  if (text.size() < 8 || !digits(text, 0, 4, y) || !digits(text, 4, 2, m) ||
      !digits(text, 6, 2, d))
    return text;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1) return text;
  const int last = days[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
  if (d > last) return text;
  return format ? format(y, m, d) : text;
}

// "V2.10.3" gives major 2 and minor 10. The major number is written only after a leading "V"; the
// minor is written every time, as 0 when there is no second part.
void ParseFirmwareVersion(const std::string& text, int16_t& major, int16_t& minor) {
  const auto dot = text.find('.');
  const std::string first = text.substr(0, dot);
  if (!first.empty() && first[0] == 'V') major = leadingNumber(first.substr(1));
  std::string second;
  if (dot != std::string::npos) {
    const auto next = text.find('.', dot + 1);
    second = text.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
  }
  minor = leadingNumber(second);
}

namespace {
// One identity text: cut at its first NUL; empty after a failed read (reported at once).
std::string readText(Globals& g, IDeviceIO& io, int32_t id) {
  // One byte more than the 64 requested, so a text that fills the whole request still ends in a
  // NUL.
  char buffer[65] = {};
  const int32_t rc = io.GetParam(g.gDeviceHandle, id, buffer, 64);
  if (rc != ERR_NONE) {
    MsgBox(szErrorText(rc), vbCritical, "Vorn");
    return "";
  }
  buffer[64] = '\0';
  return std::string(buffer);
}
}  // namespace

void ReadDeviceInfo(Globals& g, IDeviceIO& io, const DateFormatter& format) {
  if (g.gDeviceHandle == 0) return;
  g.gDeviceName = readText(g, io, PAR_DEVICE_NAME);
  g.gDeviceSerial = readText(g, io, PAR_SERIAL_NUMBER);
  g.gProductionDate = FormatDeviceDate(readText(g, io, PAR_PRODUCTION_DATE), format);
  g.gFirmwareVersion = readText(g, io, PAR_FIRMWARE_VERSION);
  ParseFirmwareVersion(g.gFirmwareVersion, g.gFirmwareMajor, g.gFirmwareMinor);
  g.gFirmwareDate = FormatDeviceDate(readText(g, io, PAR_FIRMWARE_DATE), format);
  g.gSpectrumDeviceName = g.gDeviceName;
  g.gSpectrumDeviceSerial = g.gDeviceSerial;
}

bool OpenAnalyser(Globals& g, IDeviceIO& io, const std::string& address, int32_t type,
                  bool showMessages, const DateFormatter& format) {
  // An open connection is kept, yet the result is false: true means that this call opened the
  // analyser, and gConnected tells whether there is one.
  if (g.gDeviceHandle != 0) {
    if (showMessages) MsgBox("Already connected", vbExclamation, "Vorn");
    g.gConnected = true;
    return false;
  }
  const int32_t rc = io.OpenDevice(address, type, g.gDeviceHandle);
  if (rc != ERR_NONE) {
    if (showMessages) MsgBox("Could not open MCA: " + szErrorText(rc), vbCritical, "Vorn");
    g.gConnected = false;
    return false;
  }
  // A success code with a zero handle still counts as a failure, because later code takes zero as
  // no connection.
  if (g.gDeviceHandle == 0) {
    if (showMessages) MsgBox("Could not open MCA", vbCritical, "Vorn");
    g.gConnected = false;
    return false;
  }
  g.gConnected = true;
  const int32_t v23 = 256;
  io.SetParam(g.gDeviceHandle, PAR_23, &v23, 4);
  // Needs the handle set above. An identity read that fails empties its text but does not undo the
  // connection.
  ReadDeviceInfo(g, io, format);
  return true;
}

AutoConnectAction AutoConnectDecision(bool cancelled, bool connected,
                                      const std::string& detectorPath) {
  // Cancelling wins over everything else, even a connection that has just succeeded.
  if (cancelled) return AutoConnectAction::Stop;
  if (connected) return AutoConnectAction::Finish;
  if (ParseDetectorPath(detectorPath).address.empty()) return AutoConnectAction::Finish;
  return AutoConnectAction::Attempt;
}

bool AutoConnectSwitchOnHV(Globals& g, IDeviceIO& io, int32_t openedHandle) {
  // The handle must still be the one the caller opened; after a disconnect or a reconnect the
  // command could reach a different analyser.
  if (openedHandle == 0 || g.gDeviceHandle != openedHandle) return false;
  // The analyser's own voltage, as read back: never switched on above the detector's limit.
  const AnalyserSettings& a = g.gAnalyserSettings;
  // Both limits are allowed: with HVMax 1000, 1000 passes and 1001 is refused. Negating the whole
  // range test also refuses NaN, which fails every comparison.
  if (!(a.HighVoltage >= 0.0f && a.HighVoltage <= a.HVMax)) {
    MsgBox("High Voltage not turned ON: " + PlainNumber(a.HighVoltage) +
               " V is outside the limit of " + PlainNumber(a.HVMax) + " V",
           vbCritical, "Vorn");
    return false;
  }
  g.gAnalyserSettings.HVOn = 1;
  const int32_t on = g.gAnalyserSettings.HVOn;
  const int32_t rc = io.SetParam(g.gDeviceHandle, PAR_HV_ON, &on, 4);
  if (rc != ERR_NONE) {
    MsgBox("Failed to turn High Voltage ON: " + szErrorText(rc), vbCritical, "Vorn");
    return false;
  }
  return true;
}

void ReportLinkLost(Globals& g, IDeviceIO& io, int32_t result) {
  // The shared state is cleared before the close and the message box, so anything that runs while
  // the box is open already finds no connection. The local copy keeps the handle for the close.
  const int32_t h = g.gDeviceHandle;
  g.gDeviceHandle = 0;
  g.gConnected = false;
  g.gAcquiring = false;
  if (h != 0) io.CloseDevice(h);
  MsgBox("Connection to the MCA lost: " + szErrorText(result), vbCritical, "Vorn");
}
