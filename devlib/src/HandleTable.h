#pragma once
// Opaque 32-bit handles for device objects. Ids are never reused, so a closed or forged
// handle is found missing instead of being dereferenced.
//
// Each device has a lock of its own: calls on one handle run one at a time, calls on
// different handles side by side, so an analyser that stalls for its time-out holds up only
// its own callers. The table's lock is held only to look an id up, never while a device
// works, and never together with a device's lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "OVDevice.h"
#include "ravlink/ravlink.h"

namespace ravlink {

class HandleTable {
 public:
  // A new non-zero id for the device; 0 when no id is left.
  uint32_t Add(std::unique_ptr<OVDevice> device);

  // Runs op(device) under the device's lock and returns what op returns;
  // ERR_INVALID_HANDLE when the id is unknown or its device has been closed meanwhile.
  template <typename Op>
  ResultCode Call(uint32_t id, Op&& op) const {
    const std::shared_ptr<Slot> slot = Find(id);
    if (!slot) return ERR_INVALID_HANDLE;
    std::lock_guard lock(slot->calls);
    if (!slot->device) return ERR_INVALID_HANDLE;
    return op(*slot->device);
  }

  // Takes the id out at once (later calls: ERR_INVALID_HANDLE), waits for a call running on
  // the device, closes and destroys it, and returns Close's code; ERR_INVALID_HANDLE when
  // the id is unknown.
  ResultCode Close(uint32_t id);

 private:
  struct Slot {
    std::mutex calls;
    std::unique_ptr<OVDevice> device;  // null once closed
  };
  std::shared_ptr<Slot> Find(uint32_t id) const;

  mutable std::mutex mutex_;  // guards devices_ and lastId_
  std::unordered_map<uint32_t, std::shared_ptr<Slot>> devices_;
  uint32_t lastId_ = 0;
};

// The one table of the process.
HandleTable& TheHandleTable();

}  // namespace ravlink
