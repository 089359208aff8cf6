#include "HandleTable.h"

namespace ravlink {

namespace {
// Ids stay positive when a caller keeps them in a signed 32-bit variable.
constexpr uint32_t kLastUsableId = 0x7FFFFFFFu;
}  // namespace

uint32_t HandleTable::Add(std::unique_ptr<OVDevice> device) {
  std::lock_guard lock(mutex_);
  if (lastId_ >= kLastUsableId) return 0;
  const uint32_t id = ++lastId_;
  devices_.emplace(id, std::shared_ptr<OVDevice>(std::move(device)));
  return id;
}

std::shared_ptr<OVDevice> HandleTable::Find(uint32_t id) const {
  std::lock_guard lock(mutex_);
  auto it = devices_.find(id);
  return it == devices_.end() ? nullptr : it->second;
}

std::shared_ptr<OVDevice> HandleTable::Remove(uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = devices_.find(id);
  if (it == devices_.end()) return nullptr;
  std::shared_ptr<OVDevice> device = std::move(it->second);
  devices_.erase(it);
  return device;
}

HandleTable& TheHandleTable() {
  static HandleTable table;
  return table;
}

}  // namespace ravlink
