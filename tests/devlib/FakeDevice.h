/*
 * Answers parameter reads from two maps and logs what was exchanged, so that the rules inherited
 * from OVDevice can run without hardware. A test fills the maps and calls a base-class method such
 * as ReadVersion, which comes back through GetParam and SetParam; the test then inspects the logs.
 * Both methods ask IsParamSupported before they log, so a refused id leaves no trace. Writes are
 * recorded but do not change the maps, so a later read still gives the value the test supplied.
 * The other device operations just report success.
 */
#pragma once
// A device whose parameters are a table in memory, for the rules OVDevice implements.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "OVDevice.h"

namespace ravlink_test {

class FakeDevice : public ravlink::OVDevice {
 public:
  std::map<int32_t, std::string> texts;           // text parameters
  std::map<int32_t, std::vector<int32_t>> words;  // numeric parameters (int32 words)
  std::vector<int32_t> exchanged;                 // ids that reached GetParam / SetParam
  std::vector<int32_t> written;                   // ids written
  std::map<int32_t, int32_t> writtenWord;         // first int32 of the last value written

  void SetFirmware(int32_t major, int32_t minor, int32_t patch, int32_t modelNumber) {
    fwMajor = major;
    fwMinor = minor;
    fwPatch = patch;
    model = modelNumber;
  }
  // Changes the quotient used by the time conversions without a PAR_TIMEBASE read.
  void SetTimeBase1(int32_t v) { timeBase1 = v; }

  DeviceType GetDeviceType() const override { return 0; }
  ResultCode Open(const char*, int32_t) override { return ERR_NONE; }
  ResultCode Close() override { return ERR_NONE; }
  ResultCode GetParam(int32_t id, void* buffer, int32_t size) override {
    if (!IsParamSupported(id)) return ERR_INVALID_PARAMETER;
    exchanged.push_back(id);
    // Texts are looked up first, so an id present in both maps answers as text.
    if (auto t = texts.find(id); t != texts.end()) {
      // One byte is kept for the NUL, so size must be at least 1: a size of 4 cuts "V1.4.9" to
      // "V1.".
      std::size_t n = std::min<std::size_t>(t->second.size(), static_cast<std::size_t>(size) - 1);
      std::memcpy(buffer, t->second.data(), n);
      static_cast<char*>(buffer)[n] = '\0';
      return ERR_NONE;
    }
    if (auto w = words.find(id); w != words.end()) {
      std::memcpy(buffer, w->second.data(), w->second.size() * sizeof(int32_t));
      return ERR_NONE;
    }
    // The same code as a refusal by the gate, but here the id has already been logged in
    // exchanged, which tells the two apart.
    return ERR_INVALID_PARAMETER;
  }
  ResultCode SetParam(int32_t id, const void* value, int32_t size) override {
    if (!IsParamSupported(id)) return ERR_INVALID_PARAMETER;
    exchanged.push_back(id);
    written.push_back(id);
    // A null or shorter value is still listed in written, but makes no entry here.
    if (value && size >= 4) std::memcpy(&writtenWord[id], value, sizeof(int32_t));
    return ERR_NONE;
  }
  ResultCode StartAcquisition() override { return ERR_NONE; }
  ResultCode StopAcquisition() override { return ERR_NONE; }
  ResultCode GetAcquisitionStatus(int32_t*) override { return ERR_NONE; }
  ResultCode ClearMemory() override { return ERR_NONE; }
  ResultCode ClearTime() override { return ERR_NONE; }
  ResultCode ClearAll() override { return ERR_NONE; }
  ResultCode SetTestMode(int32_t, int32_t) override { return ERR_NONE; }
  ResultCode ArmScope() override { return ERR_NONE; }
  ResultCode GetScopeStatus(int32_t*) override { return ERR_NONE; }
  ResultCode ReservedOperation(void*) override { return ERR_NONE; }
  ResultCode ReadSpectrum(uint32_t*, int32_t*, float*, float*) override { return ERR_NONE; }
  ResultCode ReadListEvents(uint32_t*, uint32_t, uint32_t*, int32_t*) override { return ERR_NONE; }
  ResultCode ReadScope(int16_t*) override { return ERR_NONE; }
  ResultCode ReadScopeEx(int16_t*, int16_t*, int16_t*) override { return ERR_NONE; }
  ResultCode SaveSettings() override { return ERR_NONE; }
  ResultCode RestoreDefaults() override { return ERR_NONE; }
  ResultCode SaveDefaults() override { return ERR_NONE; }
  ResultCode DirectIO(char*, int32_t, int32_t) override { return ERR_NONE; }
};

}  // namespace ravlink_test
