#pragma once
// The device class behind every handle. Network, USB and simulated devices derive from it;
// it holds what they share: time-out, firmware version, model, time base, the parameter
// gate and the time and high-voltage conversions.
#include <cstdint>

#include "ravlink/ravlink.h"

namespace ravlink {

class OVDevice {
 public:
  OVDevice() = default;
  OVDevice(const OVDevice&) = delete;
  OVDevice& operator=(const OVDevice&) = delete;

  // Operations in their fixed order; each returns a ResultCode unless noted.
  virtual ~OVDevice();
  virtual DeviceType GetDeviceType() const = 0;
  // Opens the channel; timeoutMs 0 keeps the current time-out.
  virtual ResultCode Open(const char* address, int32_t timeoutMs) = 0;
  virtual ResultCode Close() = 0;
  virtual ResultCode GetParam(int32_t id, void* buffer, int32_t size) = 0;
  virtual ResultCode SetParam(int32_t id, const void* value, int32_t size) = 0;
  virtual ResultCode StartAcquisition() = 0;
  virtual ResultCode StopAcquisition() = 0;
  virtual ResultCode GetAcquisitionStatus(int32_t* status) = 0;
  virtual ResultCode ClearMemory() = 0;
  virtual ResultCode ClearTime() = 0;
  virtual ResultCode ClearAll() = 0;
  virtual ResultCode SetTestMode(int32_t mode, int32_t value) = 0;
  virtual ResultCode ArmScope() = 0;
  virtual ResultCode GetScopeStatus(int32_t* status) = 0;
  // No export reaches it.
  virtual ResultCode ReservedOperation(void* unused) = 0;
  virtual ResultCode ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                  float* liveTime) = 0;
  virtual ResultCode ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                    int32_t* extra) = 0;
  virtual ResultCode ReadScope(int16_t* samples) = 0;
  virtual ResultCode ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) = 0;
  virtual ResultCode SaveSettings() = 0;
  virtual ResultCode RestoreDefaults() = 0;
  virtual ResultCode SaveDefaults() = 0;
  virtual ResultCode DirectIO(char* data, int32_t length, int32_t write) = 0;

  // Shared by the network and USB devices, called by their Open right after the channel
  // is up (results not checked there).
  // Reads "V<major>.<minor>.<patch>" and the serial number; fills the firmware fields and
  // model. ERR_INVALID_RESPONSE when fewer than three numbers are found.
  virtual ResultCode ReadVersion() final;
  // Reads PAR_TIMEBASE; an unreadable or unusable time base gives 20 and 100000000.
  virtual ResultCode ReadTimebase() final;
  // The firmware gate: may this id be exchanged with the device at all?
  virtual bool IsParamSupported(int32_t id) const final;

  // Device time unit: q = 1000000000 / timeBase1 (10 for the default time base).
  uint32_t TimeQuotient() const;
  // Device raw time units to seconds, and back (see ToDeviceUnits).
  float SecondsFromRaw(uint32_t raw) const;
  uint32_t RawFromSeconds(float seconds) const;
  // High voltage: the device counts tenths of a volt.
  static float VoltsFromRaw(uint32_t raw);
  static uint32_t RawFromVolts(float volts);
  // value × factor as a device word: the whole number when the product lies within 2^-22
  // (relative) of one, so a value read and written back keeps its unit, else truncated
  // toward zero; the low 32 bits of that 64-bit integer. Non-finite or huge products give 0.
  static uint32_t ToDeviceUnits(float value, double factor);

  int32_t GetTimeoutMs() const { return timeoutMs; }
  int32_t GetFwMajor() const { return fwMajor; }
  int32_t GetFwMinor() const { return fwMinor; }
  int32_t GetFwPatch() const { return fwPatch; }
  int32_t GetModel() const { return model; }
  int32_t GetTimeBase0() const { return timeBase0; }
  int32_t GetTimeBase1() const { return timeBase1; }

  static constexpr int32_t kDefaultTimeBase0 = 20;
  static constexpr int32_t kDefaultTimeBase1 = 100000000;

 protected:
  int32_t timeoutMs = 0;
  int32_t fwMajor = 0;
  int32_t fwMinor = 0;
  int32_t fwPatch = 0;
  int32_t model = 0;
  int32_t timeBase0 = kDefaultTimeBase0;
  int32_t timeBase1 = kDefaultTimeBase1;
};

}  // namespace ravlink
