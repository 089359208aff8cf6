#pragma once
// The simulated analyser: replays the spectrum file it was opened with, scaled by the
// acquisition time, and answers that file's settings as its parameters.
#include <cstdint>
#include <memory>
#include <string>

#include "DeviceList.h"
#include "OVDevice.h"
#include "SimFile.h"

namespace ravlink {

class SimDevice : public OVDevice {
 public:
  static constexpr const char* kName = "Ravlink-SIM";
  static constexpr const char* kSerial = "12345678";
  static constexpr const char* kVersion = "V1.0.0.0";
  static constexpr int32_t kDefaultTimeoutMs = 1000;

  SimDevice();
  ~SimDevice() override;

  DeviceType GetDeviceType() const override { return DEV_SIMULATOR; }
  // Reads the file at address; always succeeds (an unreadable file leaves the record).
  ResultCode Open(const char* address, int32_t timeoutMs) override;
  ResultCode Close() override { return ERR_NONE; }
  ResultCode GetParam(int32_t id, void* buffer, int32_t size) override;
  ResultCode SetParam(int32_t id, const void* value, int32_t size) override;
  ResultCode StartAcquisition() override;
  ResultCode StopAcquisition() override;
  ResultCode GetAcquisitionStatus(int32_t* status) override;
  ResultCode ClearMemory() override { return ClearAll(); }
  ResultCode ClearTime() override { return ClearAll(); }
  ResultCode ClearAll() override;
  ResultCode SetTestMode(int32_t, int32_t) override { return ERR_NONE; }
  ResultCode ArmScope() override { return ERR_NONE; }
  // Leaves the status unwritten: no trace ever comes.
  ResultCode GetScopeStatus(int32_t*) override { return ERR_NONE; }
  ResultCode ReservedOperation(void*) override { return ERR_NONE; }
  ResultCode ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                          float* liveTime) override;
  ResultCode ReadListEvents(uint32_t*, uint32_t, uint32_t*, int32_t*) override {
    return ERR_NOT_SUPPORTED;
  }
  ResultCode ReadScope(int16_t*) override { return ERR_NONE; }
  ResultCode ReadScopeEx(int16_t*, int16_t*, int16_t*) override { return ERR_NOT_SUPPORTED; }
  ResultCode SaveSettings() override { return ERR_NONE; }
  // Both read the file again: values set since give way to the file's.
  ResultCode RestoreDefaults() override;
  ResultCode SaveDefaults() override;
  ResultCode DirectIO(char*, int32_t, int32_t) override { return ERR_NONE; }

  const SimRecord& Record() const { return *record_; }
  float Elapsed() const { return elapsed_; }

 private:
  void ReadFile();

  std::string simPath_;
  std::unique_ptr<SimRecord> record_;
  int64_t startClock_ = 0;
  bool running_ = false;
  float elapsed_ = 0;
};

// The simulator search: lists the simulated analyser when OV_SIM_PATH names a readable
// regular file whose path fits the list's address field. Nothing is listed twice.
ResultCode FindSimDevices(DeviceList& list);

}  // namespace ravlink
