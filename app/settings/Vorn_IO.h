#pragma once
// The device library as the main program calls it. IDeviceIO is the seam: the program
// uses Vorn_IO, which binds libravlink.so from the program folder function by function at
// the first call; tests install a recording fake with SetDeviceIO. Handles, ids, sizes and
// result codes are 32-bit; every buffer belongs to the caller.
#include <cstdint>
#include <memory>
#include <string>

#include "DeviceParams.h"

// Text shown for a device-library result code: "No error", "Not connected", ... and an
// empty text for a code outside -16..0.
std::string szErrorText(int32_t code);

// True for the codes after which the library has closed the link (or never had one):
// polling that sees one of them has lost the analyser.
bool bIsLinkLost(int32_t code);

class IDeviceIO {
 public:
  virtual ~IDeviceIO() = default;
  // Number of entries in the discovery list.
  virtual int32_t FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset) = 0;
  virtual int32_t GetDeviceInfo(int32_t index, char* address, int32_t addressSize, char* name,
                                int32_t nameSize, char* serial, int32_t serialSize,
                                int32_t* type) = 0;
  // On success stores the new handle in `handle`; on failure leaves it untouched.
  virtual int32_t OpenDevice(const std::string& address, int32_t type, int32_t& handle) = 0;
  virtual int32_t CloseDevice(int32_t h) = 0;
  virtual int32_t GetParam(int32_t h, int32_t id, void* buffer, int32_t size) = 0;
  virtual int32_t SetParam(int32_t h, int32_t id, const void* value, int32_t size) = 0;
  virtual int32_t StartAcquisition(int32_t h) = 0;
  virtual int32_t StopAcquisition(int32_t h) = 0;
  virtual int32_t ClearAll(int32_t h) = 0;
  virtual int32_t GetAcquisitionStatus(int32_t h, int32_t& status) = 0;
  // Up to 16384 counts into `counts` (the caller's array of at least that many).
  virtual int32_t ReadSpectrum(int32_t h, int32_t* counts, int32_t& channels, float& realTime,
                               float& liveTime) = 0;
  virtual int32_t ArmScope(int32_t h) = 0;
  virtual int32_t GetScopeStatus(int32_t h, int32_t& status) = 0;
  // One trace into `samples` (the caller's array of 1025).
  virtual int32_t ReadScope(int32_t h, int16_t* samples) = 0;
  virtual int32_t SaveSettings(int32_t h) = 0;
};

// The device library bound by name. A library or function that cannot be bound answers
// ERR_NOT_SUPPORTED and shows one message naming what is missing (once per function), so
// the program starts and runs without it.
class Vorn_IO : public IDeviceIO {
 public:
  // `folder` empty: the program folder.
  explicit Vorn_IO(std::string folder = {});
  ~Vorn_IO() override;
  Vorn_IO(const Vorn_IO&) = delete;
  Vorn_IO& operator=(const Vorn_IO&) = delete;

  int32_t FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset) override;
  int32_t GetDeviceInfo(int32_t index, char* address, int32_t addressSize, char* name,
                        int32_t nameSize, char* serial, int32_t serialSize,
                        int32_t* type) override;
  int32_t OpenDevice(const std::string& address, int32_t type, int32_t& handle) override;
  int32_t CloseDevice(int32_t h) override;
  int32_t GetParam(int32_t h, int32_t id, void* buffer, int32_t size) override;
  int32_t SetParam(int32_t h, int32_t id, const void* value, int32_t size) override;
  int32_t StartAcquisition(int32_t h) override;
  int32_t StopAcquisition(int32_t h) override;
  int32_t ClearAll(int32_t h) override;
  int32_t GetAcquisitionStatus(int32_t h, int32_t& status) override;
  int32_t ReadSpectrum(int32_t h, int32_t* counts, int32_t& channels, float& realTime,
                       float& liveTime) override;
  int32_t ArmScope(int32_t h) override;
  int32_t GetScopeStatus(int32_t h, int32_t& status) override;
  int32_t ReadScope(int32_t h, int16_t* samples) override;
  int32_t SaveSettings(int32_t h) override;

  // Declared for completeness; the program does not call them.
  int32_t FindDevices(int32_t type);
  int32_t OpenDeviceEx(const std::string& address, int32_t type, int32_t& handle,
                       int32_t timeoutMs);
  int32_t ClearMemory(int32_t h);
  int32_t ClearTime(int32_t h);
  int32_t RestoreDefaults(int32_t h);

  // The text of the last failed binding ("" when every function so far was found).
  const std::string& BindError() const { return bindError_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string bindError_;
  friend struct Impl;
};

// The device calls of the program: the installed service, else one Vorn_IO made at first
// use (nothing is bound before a device call).
IDeviceIO& DeviceIO();
// Installs a service (not owned); nullptr goes back to Vorn_IO. Returns the previous one.
IDeviceIO* SetDeviceIO(IDeviceIO* io);
