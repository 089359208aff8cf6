#include "HandleTable.h"

namespace ravlink {

namespace {
// Ids stay positive when a caller keeps them in a signed 32-bit variable.
constexpr uint32_t kLastUsableId = 0x7FFFFFFFu;
}  // namespace

uint32_t HandleTable::Add(std::unique_ptr<OVDevice> device) {
  auto slot = std::make_shared<Slot>();
  slot->device = std::move(device);
  std::lock_guard lock(mutex_);
  if (lastId_ >= kLastUsableId) return 0;
  const uint32_t id = ++lastId_;
  devices_.emplace(id, std::move(slot));
  return id;
}

std::shared_ptr<HandleTable::Slot> HandleTable::Find(uint32_t id) const {
  std::lock_guard lock(mutex_);
  auto it = devices_.find(id);
  return it == devices_.end() ? nullptr : it->second;
}

ResultCode HandleTable::Close(uint32_t id) {
  std::shared_ptr<Slot> slot;
  {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(id);
    if (it == devices_.end()) return ERR_INVALID_HANDLE;
    slot = std::move(it->second);
    devices_.erase(it);
  }
  std::lock_guard lock(slot->calls);  // a call already running on the device ends first
  if (!slot->device) return ERR_INVALID_HANDLE;
  const ResultCode rc = slot->device->Close();
  slot->device.reset();  // whatever Close said
  return rc;
}

HandleTable& TheHandleTable() {
  static HandleTable table;
  return table;
}

}  // namespace ravlink
