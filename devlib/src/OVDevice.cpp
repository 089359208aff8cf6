/*
 * Turns what an analyser reports about itself into the fields the shared code works with.
 * ReadVersion and ReadTimebase fetch parameters through the derived class's GetParam;
 * IsParamSupported then judges an id by firmware version and model, and the time conversions
 * divide or multiply by a quotient taken from the time base. Before those reads, version and model
 * are 0 and the time base is the default.
 */
#include "OVDevice.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ravlink {

namespace {

// Reads an optionally signed decimal integer after optional blanks, as a scanf "%d" would.
bool scanInt(const char*& p, const char* end, int32_t& out) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* start = p;
  if (p < end && *p == '+') ++p;
  // from_chars takes a minus but no plus, so the plus is stepped over above and "+-5" is refused
  // here.
  if (p < end && *p == '-' && start != p) return false;
  auto [next, ec] = std::from_chars(p, end, out);
  if (ec != std::errc()) {
    p = start;
    return false;
  }
  p = next;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

OVDevice::~OVDevice() = default;

ResultCode OVDevice::ReadVersion() {
  char text[256] = {};
  ResultCode rc = GetParam(PAR_FIRMWARE_VERSION, text, sizeof text);
  if (rc != ERR_NONE) return rc;
  text[sizeof text - 1] = '\0';
  const char* p = text;
  const char* end = text + std::strlen(text);
  int scanned = 0;
  if (p < end && *p == 'V') {
    ++p;
    int32_t* fields[3] = {&fwMajor, &fwMinor, &fwPatch};
    for (int i = 0; i < 3; ++i) {
      if (i > 0) {
        if (p >= end || *p != '.') break;
        ++p;
      }
      int32_t v = 0;
      if (!scanInt(p, end, v)) break;
      *fields[i] = v;
      ++scanned;
    }
  }
  // Numbers read before the failure stay: "V2.1" sets major 2 and minor 1, and the model is left
  // as it was.
  if (scanned < 3) return ERR_INVALID_RESPONSE;

  std::memset(text, 0, sizeof text);
  rc = GetParam(PAR_SERIAL_NUMBER, text, sizeof text);
  if (rc != ERR_NONE) return rc;
  text[sizeof text - 1] = '\0';

  // Old firmware needs the fine gain written once to take effect.
  if (fwMajor < 2) {
    int32_t fine = 0;
    if (GetParam(PAR_FINE_GAIN, &fine, sizeof fine) == ERR_NONE)
      SetParam(PAR_FINE_GAIN, &fine, sizeof fine);
  }

  // The first two hex digits of the serial number give the model: "10..." is 16, "07..." is 7. A
  // non-hex character ends the number.
  int32_t m = 0;
  for (int i = 0; i < 2; ++i) {
    int d = hexDigit(text[i]);
    if (d < 0) break;
    m = m * 16 + d;
  }
  model = m;
  return ERR_NONE;
}

ResultCode OVDevice::ReadTimebase() {
  int32_t words[2] = {0, 0};
  ResultCode rc = GetParam(PAR_TIMEBASE, words, sizeof words);
  // A second word of 0 or above 1e9 would give no time unit at all.
  const auto unit = static_cast<uint32_t>(words[1]);
  if (rc != ERR_NONE || unit == 0 || unit > 1000000000u) {
    timeBase0 = kDefaultTimeBase0;
    timeBase1 = kDefaultTimeBase1;
  } else {
    timeBase0 = words[0];
    timeBase1 = words[1];
  }
  return ERR_NONE;
}

bool OVDevice::IsParamSupported(int32_t id) const {
  // Firmware 1.4 refuses ids 26 to 99, 1.5 only 28 to 99; 100 and up pass. Returning here bypasses
  // the model rules below.
  if (fwMajor <= 1) {
    const int32_t firstRefused = fwMinor < 5 ? 26 : 28;
    return !(id >= firstRefused && id <= 99);
  }
  if (fwMajor == 2 && fwMinor == 0 && fwPatch == 1) return !(id >= 29 && id <= 99);
  if (id == PAR_HV_MAX) return model == 16;
  if (id == PAR_102 || id == PAR_103) return model == 7 && !(fwMajor == 2 && fwMinor == 0);
  return true;
}

uint32_t OVDevice::TimeQuotient() const {
  const auto unit = static_cast<uint32_t>(timeBase1);
  // Keeps the quotient between 1 and 1000000000, so SecondsFromRaw has no zero divisor.
  if (unit == 0 || unit > 1000000000u) return 1000000000u / kDefaultTimeBase1;
  return 1000000000u / unit;
}

float OVDevice::SecondsFromRaw(uint32_t raw) const {
  return static_cast<float>(static_cast<double>(raw) / TimeQuotient());
}

uint32_t OVDevice::RawFromSeconds(float seconds) const {
  return ToDeviceUnits(seconds, TimeQuotient());
}

float OVDevice::VoltsFromRaw(uint32_t raw) {
  return static_cast<float>(static_cast<double>(raw) / 10.0);
}

uint32_t OVDevice::RawFromVolts(float volts) { return ToDeviceUnits(volts, 10.0); }

uint32_t OVDevice::ToDeviceUnits(float value, double factor) {
  const double product = static_cast<double>(value) * factor;
  // 9.0e18 lies below 2^63, so the cast to int64_t stays defined.
  if (!std::isfinite(product) || std::fabs(product) >= 9.0e18) return 0;
  const double nearest = std::nearbyint(product);
  // 0.7f × 10 is about 6.9999999 and becomes 7, while 7.5 is too far from a whole number and is
  // cut to 7.
  const double whole = std::fabs(product - nearest) <= std::ldexp(std::fabs(product), -22)
                           ? nearest
                           : std::trunc(product);
  // A negative result wraps by way of int64_t: -10 becomes 4294967286.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(whole)));
}

}  // namespace ravlink
