#pragma once
// The real device library, except that every search looks for the simulated analyser
// alone: a test that opens the device chooser against the real library sends no discovery
// datagram into this machine's network and walks no USB bus. The search types asked for
// are kept, so a test can still check that the chooser asks for every kind.
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceParams.h"
#include "Vorn_IO.h"

class SimulatorSearchOnly : public IDeviceIO {
 public:
  explicit SimulatorSearchOnly(IDeviceIO& real) : real_(real) {}
  std::vector<int32_t> searchedTypes;
  int32_t FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset) override {
    searchedTypes.push_back(type);
    return real_.FindDevicesEx(DEV_SIMULATOR, timeoutMs, reset);
  }
  int32_t GetDeviceInfo(int32_t index, char* a, int32_t as, char* n, int32_t ns, char* s,
                        int32_t ss, int32_t* type) override {
    return real_.GetDeviceInfo(index, a, as, n, ns, s, ss, type);
  }
  int32_t OpenDevice(const std::string& address, int32_t type, int32_t& handle) override {
    return real_.OpenDevice(address, type, handle);
  }
  int32_t CloseDevice(int32_t h) override { return real_.CloseDevice(h); }
  int32_t GetParam(int32_t h, int32_t id, void* b, int32_t size) override {
    return real_.GetParam(h, id, b, size);
  }
  int32_t SetParam(int32_t h, int32_t id, const void* v, int32_t size) override {
    return real_.SetParam(h, id, v, size);
  }
  int32_t StartAcquisition(int32_t h) override { return real_.StartAcquisition(h); }
  int32_t StopAcquisition(int32_t h) override { return real_.StopAcquisition(h); }
  int32_t ClearAll(int32_t h) override { return real_.ClearAll(h); }
  int32_t GetAcquisitionStatus(int32_t h, int32_t& st) override {
    return real_.GetAcquisitionStatus(h, st);
  }
  int32_t ReadSpectrum(int32_t h, int32_t* c, int32_t& n, float& rt, float& lt) override {
    return real_.ReadSpectrum(h, c, n, rt, lt);
  }
  int32_t ArmScope(int32_t h) override { return real_.ArmScope(h); }
  int32_t GetScopeStatus(int32_t h, int32_t& st) override { return real_.GetScopeStatus(h, st); }
  int32_t ReadScope(int32_t h, int16_t* s) override { return real_.ReadScope(h, s); }
  int32_t SaveSettings(int32_t h) override { return real_.SaveSettings(h); }

 private:
  IDeviceIO& real_;
};
