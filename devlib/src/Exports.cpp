// The 26 exports: handle and list checks here, everything else in the device objects.
// Nothing is thrown across this boundary. Any thread may call any export: the handle table
// serialises the calls on each device, the list and the search socket guard themselves.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "DeviceFactory.h"
#include "DeviceList.h"
#include "HandleTable.h"
#include "TextCopy.h"
#include "ravlink/ravlink.h"

#define RAVLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ravlink::OVDevice;

// The result when something unforeseen (out of memory) stops an operation.
constexpr ResultCode kUnforeseen = ERR_NOT_SUPPORTED;

template <typename Fn>
ResultCode Guarded(Fn fn) noexcept {
  try {
    return fn();
  } catch (...) {
    return kUnforeseen;
  }
}

// Runs op on the device behind h under the device's lock, or answers ERR_INVALID_HANDLE.
template <typename Op>
ResultCode OnDevice(DeviceHandle h, Op op) noexcept {
  return Guarded([&]() -> ResultCode {
    if (h == 0) return ERR_INVALID_HANDLE;
    return ravlink::TheHandleTable().Call(h, op);
  });
}

// Searches run one at a time (they share the list's clearing and the search socket); the
// list itself takes its own lock for each entry, so readers are never held up for a search.
// Locks nest in one order only: search, then search socket, then list. A device's lock and
// the handle table's are never held together with any other.
std::mutex& SearchMutex() {
  static std::mutex m;
  return m;
}

int32_t Search(int32_t type, int32_t timeoutMs, bool reset) noexcept {
  ravlink::DeviceList& list = ravlink::TheDeviceList();
  std::unique_lock<std::mutex> lock;
  try {
    lock = std::unique_lock(SearchMutex());
    if (reset) list.Clear();
    ravlink::RunSearches(list, type, timeoutMs == 0 ? 1000 : timeoutMs, reset);
  } catch (...) {
    // what was found before the failure stays listed
  }
  return static_cast<int32_t>(list.Count());  // still this search's count: the lock is held
}

const char* TypeText(DeviceType type, std::string& scratch) {
  switch (type) {
    case DEV_USB:
      return "USB";
    case DEV_ETHERNET:
      return "ETH";
    case DEV_SIMULATOR:
      return "SIM";
    default:
      scratch = std::to_string(type);
      return scratch.c_str();
  }
}

ResultCode Open(const char* address, int32_t type, DeviceHandle* handle,
                int32_t timeoutMs) noexcept {
  return Guarded([&]() -> ResultCode {
    if (!handle || !address) return ERR_INVALID_ARGUMENT;
    std::unique_ptr<OVDevice> device = ravlink::CreateDevice(type);
    if (!device) return ERR_NOT_SUPPORTED;
    const ResultCode rc = device->Open(address, timeoutMs);
    if (rc != ERR_NONE) return rc;  // the device is destroyed here
    const DeviceHandle id = ravlink::TheHandleTable().Add(std::move(device));
    if (id == 0) return ERR_NOT_SUPPORTED;
    *handle = id;
    return ERR_NONE;
  });
}

}  // namespace

RAVLINK_EXPORT int32_t FindDevices(int32_t type) { return Search(type, 1000, true); }

RAVLINK_EXPORT int32_t FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset) {
  return Search(type, timeoutMs, reset != 0);
}

RAVLINK_EXPORT ResultCode GetDeviceInfo(int32_t index, char* address, int32_t addressSize,
                                        char* name, int32_t nameSize, char* serial,
                                        int32_t serialSize, int32_t* type) {
  return Guarded([&]() -> ResultCode {
    // A copy: a search may clear the list while the texts are copied out.
    const std::optional<ravlink::DeviceRecord> r = ravlink::TheDeviceList().At(index);
    if (!r) return ERR_INVALID_ARGUMENT;
    if ((address && addressSize < 1) || (name && nameSize < 1) || (serial && serialSize < 1))
      return ERR_INVALID_ARGUMENT;
    if (address) ravlink::CopyText(r->address, address, addressSize);
    if (name) ravlink::CopyText(r->name, name, nameSize);
    if (serial) ravlink::CopyText(r->serial, serial, serialSize);
    if (type) *type = r->type;
    return ERR_NONE;
  });
}

RAVLINK_EXPORT ResultCode GetDeviceInfoEx(int32_t index, char* buffer, int32_t size,
                                          int32_t field) {
  return Guarded([&]() -> ResultCode {
    const std::optional<ravlink::DeviceRecord> r = ravlink::TheDeviceList().At(index);
    if (!r) return ERR_INVALID_ARGUMENT;
    if (!buffer) return ERR_NONE;
    if (size < 1) return ERR_INVALID_ARGUMENT;
    std::string scratch;
    const char* text = "";
    switch (field) {
      case 0:
        text = r->address.c_str();
        break;
      case 1:
        text = r->name.c_str();
        break;
      case 2:
        text = TypeText(r->type, scratch);
        break;
      case 3:
        text = r->serial.c_str();
        break;
      case 4:
        text = r->info1.c_str();
        break;
      case 5:
        text = r->info2.c_str();
        break;
      default:
        break;
    }
    ravlink::CopyText(text, buffer, size);
    return ERR_NONE;
  });
}

RAVLINK_EXPORT ResultCode OpenDevice(const char* address, int32_t type, DeviceHandle* handle) {
  return Open(address, type, handle, 0);
}

RAVLINK_EXPORT ResultCode OpenDeviceEx(const char* address, int32_t type, DeviceHandle* handle,
                                       int32_t timeoutMs) {
  return Open(address, type, handle, timeoutMs);
}

RAVLINK_EXPORT ResultCode CloseDevice(DeviceHandle h) {
  return Guarded([&]() -> ResultCode {
    if (h == 0) return ERR_INVALID_HANDLE;
    return ravlink::TheHandleTable().Close(h);
  });
}

RAVLINK_EXPORT ResultCode GetParam(DeviceHandle h, int32_t id, void* buffer, int32_t size) {
  return OnDevice(h, [&](OVDevice& d) { return d.GetParam(id, buffer, size); });
}

RAVLINK_EXPORT ResultCode SetParam(DeviceHandle h, int32_t id, const void* value, int32_t size) {
  return OnDevice(h, [&](OVDevice& d) { return d.SetParam(id, value, size); });
}

RAVLINK_EXPORT ResultCode StartAcquisition(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.StartAcquisition(); });
}

RAVLINK_EXPORT ResultCode StopAcquisition(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.StopAcquisition(); });
}

RAVLINK_EXPORT ResultCode GetAcquisitionStatus(DeviceHandle h, int32_t* status) {
  return OnDevice(h, [&](OVDevice& d) { return d.GetAcquisitionStatus(status); });
}

RAVLINK_EXPORT ResultCode ClearMemory(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.ClearMemory(); });
}

RAVLINK_EXPORT ResultCode ClearTime(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.ClearTime(); });
}

RAVLINK_EXPORT ResultCode ClearAll(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.ClearAll(); });
}

RAVLINK_EXPORT ResultCode SetTestMode(DeviceHandle h, int32_t mode, int32_t value) {
  return OnDevice(h, [&](OVDevice& d) { return d.SetTestMode(mode, value); });
}

RAVLINK_EXPORT ResultCode ArmScope(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.ArmScope(); });
}

RAVLINK_EXPORT ResultCode GetScopeStatus(DeviceHandle h, int32_t* status) {
  return OnDevice(h, [&](OVDevice& d) { return d.GetScopeStatus(status); });
}

RAVLINK_EXPORT ResultCode ReadSpectrum(DeviceHandle h, uint32_t* counts, int32_t* channels,
                                       float* realTime, float* liveTime) {
  return OnDevice(
      h, [&](OVDevice& d) { return d.ReadSpectrum(counts, channels, realTime, liveTime); });
}

RAVLINK_EXPORT ResultCode ReadListEvents(DeviceHandle h, uint32_t* events, uint32_t maxEvents,
                                         uint32_t* count, int32_t* extra) {
  return OnDevice(h,
                  [&](OVDevice& d) { return d.ReadListEvents(events, maxEvents, count, extra); });
}

RAVLINK_EXPORT ResultCode ReadScope(DeviceHandle h, int16_t* samples) {
  return OnDevice(h, [&](OVDevice& d) { return d.ReadScope(samples); });
}

RAVLINK_EXPORT ResultCode ReadScopeEx(DeviceHandle h, int16_t* trace1, int16_t* trace2,
                                      int16_t* trace3) {
  return OnDevice(h, [&](OVDevice& d) { return d.ReadScopeEx(trace1, trace2, trace3); });
}

RAVLINK_EXPORT ResultCode SaveSettings(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.SaveSettings(); });
}

RAVLINK_EXPORT ResultCode RestoreDefaults(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.RestoreDefaults(); });
}

RAVLINK_EXPORT ResultCode SaveDefaults(DeviceHandle h) {
  return OnDevice(h, [](OVDevice& d) { return d.SaveDefaults(); });
}

RAVLINK_EXPORT ResultCode DirectIO(DeviceHandle h, char* data, int32_t length, int32_t write) {
  return OnDevice(h, [&](OVDevice& d) { return d.DirectIO(data, length, write); });
}
