/*
 * Passes device calls on to functions of a shared library that are looked up by name. Each method
 * first binds its function; if that fails, the user is told once per function and the method
 * returns ERR_NOT_SUPPORTED, or 0 for the two device searches. Handles travel as int32_t outside
 * and are cast to the library's unsigned type on each call. DeviceIO gives callers either the
 * object installed with SetDeviceIO or one shared Vorn_IO.
 */
#include "Vorn_IO.h"

#include <dynlib/DynFunction.h>
#include <dynlib/DynLibrary.h>

#include <filesystem>
#include <set>

#include "AppPaths.h"
#include "MsgBox.h"

std::string szErrorText(int32_t code) {
  // Two codes share the text "Not connected". A code not listed gives an empty string, so a caller
  // that needs some text has to supply its own.
  switch (code) {
    case ERR_NONE: return "No error";
    case ERR_NOT_OPEN:
    case ERR_ALREADY_OPEN: return "Not connected";
    case ERR_INVALID_SOCKET: return "Invalid TPC/IP socket";
    case ERR_BIND_FAILED: return "Bind to TCP/IP socket failed";
    case ERR_INVALID_PARAMETER: return "Invalid parameter";
    case ERR_INVALID_ARGUMENT: return "Invalid argument";
    case ERR_NOT_SUPPORTED: return "Feature not supported";
    case ERR_CONNECTION_FAILED: return "Connection failed";
    case ERR_CONNECTION_CLOSED: return "Connection closed";
    case ERR_INVALID_RESPONSE: return "Invalid response from device";
    case ERR_SEND_FAILED: return "Failed to send data to device";
    case ERR_RECEIVE_FAILED: return "Failed to receive data from device";
    case ERR_MCA_FAILURE: return "MCA failure";
    case ERR_INVALID_DEVICE: return "Invalid device";
    case ERR_INVALID_HANDLE: return "Invalid device handle";
    case ERR_OUT_OF_RANGE: return "Parameter out of range";
    default: return "";
  }
}

bool bIsLinkLost(int32_t code) {
  // Only these four codes count as a lost link; ERR_CONNECTION_FAILED and ERR_INVALID_HANDLE, for
  // example, do not.
  return code == ERR_NOT_OPEN || code == ERR_CONNECTION_CLOSED || code == ERR_SEND_FAILED ||
         code == ERR_RECEIVE_FAILED;
}

namespace {
// The library's handle type: opaque 32-bit, 0 never issued.
using H = uint32_t;
template <typename S>
using Fn = dynlib::DynFunction<S>;
}  // namespace

struct Vorn_IO::Impl {
  // An empty folder means that the library is taken from the program's own folder.
  explicit Impl(const std::string& folder)
      : lib("libravlink.so", folder.empty() ? std::filesystem::path(AppPaths::programFolder())
                                            : std::filesystem::path(folder)) {}

  // Must stay the first member: the function members below are constructed with it, and members
  // are built in declaration order and destroyed in reverse.
  dynlib::DynLibrary lib;
  // Each signature has to match the library function of that name exactly, because the compiler
  // cannot check a symbol that is looked up at run time.
  Fn<int32_t(int32_t)> findDevices{lib, "FindDevices"};
  Fn<int32_t(int32_t, int32_t, int32_t)> findDevicesEx{lib, "FindDevicesEx"};
  Fn<int32_t(int32_t, char*, int32_t, char*, int32_t, char*, int32_t, int32_t*)> getDeviceInfo{
      lib, "GetDeviceInfo"};
  Fn<int32_t(const char*, int32_t, H*)> openDevice{lib, "OpenDevice"};
  Fn<int32_t(const char*, int32_t, H*, int32_t)> openDeviceEx{lib, "OpenDeviceEx"};
  Fn<int32_t(H)> closeDevice{lib, "CloseDevice"};
  Fn<int32_t(H, int32_t, void*, int32_t)> getParam{lib, "GetParam"};
  Fn<int32_t(H, int32_t, const void*, int32_t)> setParam{lib, "SetParam"};
  Fn<int32_t(H)> startAcquisition{lib, "StartAcquisition"};
  Fn<int32_t(H)> stopAcquisition{lib, "StopAcquisition"};
  Fn<int32_t(H, int32_t*)> getAcquisitionStatus{lib, "GetAcquisitionStatus"};
  Fn<int32_t(H)> clearMemory{lib, "ClearMemory"};
  Fn<int32_t(H)> clearTime{lib, "ClearTime"};
  Fn<int32_t(H)> clearAll{lib, "ClearAll"};
  Fn<int32_t(H)> armScope{lib, "ArmScope"};
  Fn<int32_t(H, int32_t*)> getScopeStatus{lib, "GetScopeStatus"};
  Fn<int32_t(H, uint32_t*, int32_t*, float*, float*)> readSpectrum{lib, "ReadSpectrum"};
  Fn<int32_t(H, int16_t*)> readScope{lib, "ReadScope"};
  Fn<int32_t(H)> saveSettings{lib, "SaveSettings"};
  Fn<int32_t(H)> restoreDefaults{lib, "RestoreDefaults"};
  std::set<std::string> reported;  // functions whose failure was shown once
};

namespace {
// The function, or nullptr after telling the user (once per function) what is missing.
template <typename F>
auto bind(F& f, std::set<std::string>& reported, std::string& lastError) {
  auto p = f.get();
  if (!p) {
    // The error text is renewed on each failed bind, also when the message box is no longer shown.
    lastError = f.errorText();
    // insert reports true only for a name not yet in the set. The name is stored before the box
    // opens, so a further call while the box is up adds no second one.
    if (reported.insert(f.name()).second)
      vorn::forms::MsgBox("The device library cannot be used (" + f.name() + "): " +
                              f.errorText(),
                          vorn::forms::vbCritical, "Vorn");
  }
  return p;
}
// A handle above 0x7FFFFFFF appears as a negative int32_t outside, and this cast restores its
// bits. Callers should therefore compare a handle with 0 and not test for a positive value.
H handleOf(int32_t h) { return static_cast<H>(h); }
}  // namespace

// Usable only inside Vorn_IO methods, since it relies on impl_ and bindError_ being in scope.
#define VORN_BIND(member) bind(impl_->member, impl_->reported, bindError_)

Vorn_IO::Vorn_IO(std::string folder) : impl_(std::make_unique<Impl>(folder)) {}
// Defined here because the unique_ptr needs the complete Impl type to delete it.
Vorn_IO::~Vorn_IO() = default;

int32_t Vorn_IO::FindDevices(int32_t type) {
  auto f = VORN_BIND(findDevices);
  // Without the function the result is 0, not an error code; FindDevicesEx does the same.
  return f ? f(type) : 0;
}

int32_t Vorn_IO::FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset) {
  auto f = VORN_BIND(findDevicesEx);
  return f ? f(type, timeoutMs, reset) : 0;
}

int32_t Vorn_IO::GetDeviceInfo(int32_t index, char* address, int32_t addressSize, char* name,
                               int32_t nameSize, char* serial, int32_t serialSize,
                               int32_t* type) {
  auto f = VORN_BIND(getDeviceInfo);
  return f ? f(index, address, addressSize, name, nameSize, serial, serialSize, type)
           : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::OpenDevice(const std::string& address, int32_t type, int32_t& handle) {
  auto f = VORN_BIND(openDevice);
  if (!f) return ERR_NOT_SUPPORTED;
  // The library writes into a local, and the caller's handle changes only on ERR_NONE, so a failed
  // open leaves it as it was.
  H h = 0;
  const int32_t rc = f(address.c_str(), type, &h);
  if (rc == ERR_NONE) handle = static_cast<int32_t>(h);
  return rc;
}

int32_t Vorn_IO::OpenDeviceEx(const std::string& address, int32_t type, int32_t& handle,
                              int32_t timeoutMs) {
  auto f = VORN_BIND(openDeviceEx);
  if (!f) return ERR_NOT_SUPPORTED;
  // Uses a local handle for the same reason as OpenDevice.
  H h = 0;
  const int32_t rc = f(address.c_str(), type, &h, timeoutMs);
  if (rc == ERR_NONE) handle = static_cast<int32_t>(h);
  return rc;
}

// The handle comes by value, so the caller's copy keeps its number after closing and resetting it
// is up to the caller.
int32_t Vorn_IO::CloseDevice(int32_t h) {
  auto f = VORN_BIND(closeDevice);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::GetParam(int32_t h, int32_t id, void* buffer, int32_t size) {
  auto f = VORN_BIND(getParam);
  // Buffer and size go to the library unchanged, so the size must be no more bytes than the buffer
  // holds.
  return f ? f(handleOf(h), id, buffer, size) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::SetParam(int32_t h, int32_t id, const void* value, int32_t size) {
  auto f = VORN_BIND(setParam);
  return f ? f(handleOf(h), id, value, size) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::StartAcquisition(int32_t h) {
  auto f = VORN_BIND(startAcquisition);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::StopAcquisition(int32_t h) {
  auto f = VORN_BIND(stopAcquisition);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::ClearAll(int32_t h) {
  auto f = VORN_BIND(clearAll);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::ClearMemory(int32_t h) {
  auto f = VORN_BIND(clearMemory);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::ClearTime(int32_t h) {
  auto f = VORN_BIND(clearTime);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::RestoreDefaults(int32_t h) {
  auto f = VORN_BIND(restoreDefaults);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::GetAcquisitionStatus(int32_t h, int32_t& status) {
  auto f = VORN_BIND(getAcquisitionStatus);
  // The status is written by the library itself; if the function cannot be bound, the caller's
  // variable stays untouched.
  return f ? f(handleOf(h), &status) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::ReadSpectrum(int32_t h, int32_t* counts, int32_t& channels, float& realTime,
                              float& liveTime) {
  // The output arguments are handed over directly, not through locals as in OpenDevice, so after
  // an error code they hold whatever the library left in them.
  auto f = VORN_BIND(readSpectrum);
  // Signed and unsigned 32-bit counts share their representation.
  return f ? f(handleOf(h), reinterpret_cast<uint32_t*>(counts), &channels, &realTime,
               &liveTime)
           : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::ArmScope(int32_t h) {
  auto f = VORN_BIND(armScope);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::GetScopeStatus(int32_t h, int32_t& status) {
  auto f = VORN_BIND(getScopeStatus);
  return f ? f(handleOf(h), &status) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::ReadScope(int32_t h, int16_t* samples) {
  auto f = VORN_BIND(readScope);
  // Only the pointer is passed on, with no length, so the caller has to provide room for a whole
  // scope record.
  return f ? f(handleOf(h), samples) : ERR_NOT_SUPPORTED;
}

int32_t Vorn_IO::SaveSettings(int32_t h) {
  auto f = VORN_BIND(saveSettings);
  return f ? f(handleOf(h)) : ERR_NOT_SUPPORTED;
}

namespace {
// Not owned: nothing here deletes the object, so whoever installs it must keep it alive until it
// is replaced. Access is not synchronised.
IDeviceIO* gInstalled = nullptr;
}

IDeviceIO& DeviceIO() {
  if (gInstalled) return *gInstalled;
  // Built on the first call that finds nothing installed and then kept until the program ends, so
  // its set of reported functions lasts as long.
  static Vorn_IO io;
  return io;
}

IDeviceIO* SetDeviceIO(IDeviceIO* io) {
  // Returning the previous object lets a caller put it back later; passing null makes DeviceIO use
  // the shared Vorn_IO again.
  IDeviceIO* previous = gInstalled;
  gInstalled = io;
  return previous;
}
