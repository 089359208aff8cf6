/*
 * Stands in for the device behind IDeviceIO, with public tables that a test fills beforehand and
 * may change between calls. Each call is recorded before anything can refuse it, so the list also
 * holds the calls that failed. After that, the calls that take a handle refuse handle 0, and then
 * the tables of result codes decide. Output arguments are written only when the call succeeds.
 * Parameters written with SetParam are recorded but not stored, so a later GetParam still gives
 * the answer the test prepared.
 */
#pragma once
// A recording fake of the device calls: answers parameters from a table, keeps every call
// as a readable line ("GetParam 6", "SetParam 21 = 650f", "StartAcquisition"), so tests
// compare the exchanges with golden lists. Shared by the settings and main-window suites.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DeviceParams.h"
#include "Vorn_IO.h"

class RecordingDeviceIO : public IDeviceIO {
 public:
  // Parameter answers by id; an id not listed is refused with ERR_INVALID_PARAMETER.
  std::map<int32_t, std::vector<uint8_t>> params;
  // Consulted after getResult and before params, so an id listed here leaves the buffer untouched
  // even if it also has a stored answer.
  std::set<int32_t> answerWithoutValue;   // success, nothing written
  // An entry of ERR_NONE has no effect here: the read goes on to the other tables.
  std::map<int32_t, int32_t> getResult;   // GetParam of this id answers this code
  // Takes precedence over a "SetParam" entry in result, also with ERR_NONE, so a single id can
  // succeed while the other writes fail.
  std::map<int32_t, int32_t> setResult;   // SetParam of this id answers this code
  // The keys are bare method names such as "OpenDevice". FindDevicesEx, GetDeviceInfo and GetParam
  // do not look here.
  std::map<std::string, int32_t> result;  // any other call by name answers this code
  std::vector<std::string> calls;

  int32_t openHandle = 77;  // handle OpenDevice hands out
  int32_t acquisitionStatus = 0;
  int32_t scopeStatus = 1;
  std::vector<int32_t> spectrum;  // what ReadSpectrum writes
  // Reported as the channel count independently of the length of spectrum, so a test sets both.
  int32_t spectrumChannels = 0;
  float realTime = 0.0f, liveTime = 0.0f;
  // A row needs all four fields, and the last must be a decimal number because it goes through
  // std::stoi.
  std::vector<std::string> devices;  // discovery rows: "address|name|serial|type"

  void setInt(int32_t id, int32_t v) { put(id, &v, 4); }
  void setFloat(int32_t id, float v) { put(id, &v, 4); }
  // The terminating zero is stored with the text, so "AB" takes three bytes.
  void setText(int32_t id, const std::string& s) {
    params[id] = std::vector<uint8_t>(s.begin(), s.end());
    params[id].push_back(0);
  }
  void setCalibration(float a0, float a1, float a2) {
    const float c[3] = {a0, a1, a2};
    put(PAR_ENERGY_CALIBRATION, c, 12);
  }
  // The ids of every GetParam, in order.
  std::vector<int32_t> readIds() const {
    std::vector<int32_t> ids;
    // std::stoi stops at the first character that is not a digit, so "GetParam 25 (12)" yields 25.
    for (const auto& c : calls)
      if (c.rfind("GetParam ", 0) == 0) ids.push_back(std::stoi(c.substr(9)));
    return ids;
  }
  // Only the SetParam lines.
  std::vector<std::string> writes() const {
    std::vector<std::string> w;
    for (const auto& c : calls)
      if (c.rfind("SetParam ", 0) == 0) w.push_back(c);
    return w;
  }
  // Matches the start of a line, not the whole: "GetParam 2" is also found in "GetParam 21".
  bool called(const std::string& prefix) const {
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }

  int32_t FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset) override {
    calls.push_back("FindDevicesEx " + std::to_string(type) + " " + std::to_string(timeoutMs) +
                    " " + std::to_string(reset));
    return static_cast<int32_t>(devices.size());
  }
  int32_t GetDeviceInfo(int32_t index, char* address, int32_t addressSize, char* name,
                        int32_t nameSize, char* serial, int32_t serialSize,
                        int32_t* type) override {
    calls.push_back("GetDeviceInfo " + std::to_string(index));
    if (index < 0 || index >= static_cast<int32_t>(devices.size())) return ERR_INVALID_ARGUMENT;
    std::vector<std::string> f;
    std::string row = devices[index], part;
    // The added separator closes the last field, so "a|b|c|1" gives four parts without special
    // handling after the loop.
    for (char ch : row + "|") {
      if (ch == '|') {
        f.push_back(part);
        part.clear();
      } else {
        part += ch;
      }
    }
    copy(address, addressSize, f[0]);
    copy(name, nameSize, f[1]);
    copy(serial, serialSize, f[2]);
    if (type) *type = std::stoi(f[3]);
    return ERR_NONE;
  }
  int32_t OpenDevice(const std::string& address, int32_t type, int32_t& handle) override {
    calls.push_back("OpenDevice " + address + " " + std::to_string(type));
    const int32_t rc = code("OpenDevice");
    if (rc == ERR_NONE) handle = openHandle;
    return rc;
  }
  int32_t CloseDevice(int32_t h) override { return simple("CloseDevice", h); }
  int32_t GetParam(int32_t h, int32_t id, void* buffer, int32_t size) override {
    // Four bytes is the usual size and is left out of the line; another size is appended, as in
    // "GetParam 25 (12)".
    calls.push_back("GetParam " + std::to_string(id) + (size != 4 ? " (" + std::to_string(size) + ")" : ""));
    if (h == 0) return ERR_INVALID_HANDLE;
    if (auto it = getResult.find(id); it != getResult.end() && it->second != ERR_NONE)
      return it->second;
    if (answerWithoutValue.count(id)) return ERR_NONE;
    auto it = params.find(id);
    if (it == params.end()) return ERR_INVALID_PARAMETER;
    // Copies the shorter of the stored answer and the caller's buffer, and a negative size counts
    // as zero. A short answer leaves the rest of the buffer as it was.
    std::memcpy(buffer, it->second.data(),
                std::min<size_t>(it->second.size(), static_cast<size_t>(std::max(size, 0))));
    return ERR_NONE;
  }
  int32_t SetParam(int32_t h, int32_t id, const void* value, int32_t size) override {
    std::string line = "SetParam " + std::to_string(id) + " = ";
    char buf[96];
    // The value's type is not passed, so it is inferred: 12 bytes are the three calibration
    // floats, two ids are single floats, and everything else is an integer. A new float parameter
    // has to be added to the test below, or its bits are printed as an integer.
    if (size == 12) {
      float c[3];
      std::memcpy(c, value, 12);
      std::snprintf(buf, sizeof buf, "[%g, %g, %g]", c[0], c[1], c[2]);
    } else if (id == PAR_PRESET_TIME || id == PAR_HIGH_VOLTAGE) {
      float f;
      std::memcpy(&f, value, 4);
      std::snprintf(buf, sizeof buf, "%gf", f);
    } else {
      int32_t v;
      std::memcpy(&v, value, 4);
      // These values are made of bits, so they are shown in hexadecimal: 0x8005 and not 32773.
      if (id == PAR_GPIO1 || id == PAR_GPIO2 || id == PAR_HV_INHIBIT)
        std::snprintf(buf, sizeof buf, "0x%x", static_cast<uint32_t>(v));
      else
        std::snprintf(buf, sizeof buf, "%d", v);
    }
    calls.push_back(line + buf);
    if (h == 0) return ERR_INVALID_HANDLE;
    if (auto it = setResult.find(id); it != setResult.end()) return it->second;
    return code("SetParam");
  }
  int32_t StartAcquisition(int32_t h) override { return simple("StartAcquisition", h); }
  int32_t StopAcquisition(int32_t h) override { return simple("StopAcquisition", h); }
  int32_t ClearAll(int32_t h) override { return simple("ClearAll", h); }
  int32_t GetAcquisitionStatus(int32_t h, int32_t& status) override {
    const int32_t rc = simple("GetAcquisitionStatus", h);
    if (rc == ERR_NONE) status = acquisitionStatus;
    return rc;
  }
  int32_t ReadSpectrum(int32_t h, int32_t* counts, int32_t& channels, float& real,
                       float& live) override {
    const int32_t rc = simple("ReadSpectrum", h);
    if (rc != ERR_NONE) return rc;
    // Writes as many counts as spectrum holds, whatever channel count is reported, so the caller's
    // buffer must have room for them.
    std::copy(spectrum.begin(), spectrum.end(), counts);
    channels = spectrumChannels;
    real = realTime;
    live = liveTime;
    return rc;
  }
  int32_t ArmScope(int32_t h) override { return simple("ArmScope", h); }
  int32_t GetScopeStatus(int32_t h, int32_t& status) override {
    const int32_t rc = simple("GetScopeStatus", h);
    if (rc == ERR_NONE) status = scopeStatus;
    return rc;
  }
  int32_t ReadScope(int32_t h, int16_t* samples) override {
    // A successful read fills 1025 samples with a ramp, each equal to its index, so a shifted or
    // dropped sample is easy to spot.
    const int32_t rc = simple("ReadScope", h);
    if (rc == ERR_NONE)
      for (int i = 0; i < 1025; ++i) samples[i] = static_cast<int16_t>(i);
    return rc;
  }
  int32_t SaveSettings(int32_t h) override { return simple("SaveSettings", h); }

 private:
  void put(int32_t id, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    params[id] = std::vector<uint8_t>(b, b + n);
  }
  int32_t code(const std::string& name) const {
    auto it = result.find(name);
    return it == result.end() ? ERR_NONE : it->second;
  }
  // The common path of the calls whose only input is a handle: record, refuse handle 0, then
  // answer the code set for that name or ERR_NONE.
  int32_t simple(const std::string& name, int32_t h) {
    calls.push_back(name);
    if (h == 0) return ERR_INVALID_HANDLE;
    return code(name);
  }
  // Keeps one byte for the terminator: with a size of 4, "Cs137" is cut to "Cs1". A null
  // destination or a size below 1 is skipped.
  static void copy(char* dst, int32_t size, const std::string& s) {
    if (!dst || size < 1) return;
    const size_t n = std::min<size_t>(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
  }
};
