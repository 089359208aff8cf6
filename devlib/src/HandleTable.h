#pragma once
// Opaque 32-bit handles for device objects. Ids are never reused, so a closed or forged
// handle is found missing instead of being dereferenced.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "OVDevice.h"

namespace ravlink {

class HandleTable {
 public:
  // A new non-zero id for the device; 0 when no id is left.
  uint32_t Add(std::unique_ptr<OVDevice> device);
  // The device, kept alive for the caller even if it is removed meanwhile; null when unknown.
  std::shared_ptr<OVDevice> Find(uint32_t id) const;
  // Takes the device out of the table; null when unknown.
  std::shared_ptr<OVDevice> Remove(uint32_t id);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<uint32_t, std::shared_ptr<OVDevice>> devices_;
  uint32_t lastId_ = 0;
};

// The one table of the process.
HandleTable& TheHandleTable();

}  // namespace ravlink
