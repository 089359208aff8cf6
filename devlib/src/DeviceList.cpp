/*
 * Keeps the found devices in one vector behind a mutex, with the serial as key. The three add
 * methods differ in what a listed serial leads to: the record is dropped, its address is taken
 * over, or that happens only when the types match. Each looks up and appends under a single lock,
 * so two threads cannot both add one serial.
 */
#include "DeviceList.h"

#include <utility>

namespace ravlink {

void DeviceList::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

std::size_t DeviceList::Count() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

std::optional<DeviceRecord> DeviceList::At(int32_t index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return std::nullopt;
  return records_[static_cast<std::size_t>(index)];
}

// The caller must hold mutex_, which is not recursive: calling Find from an add method would lock
// it twice.
int32_t DeviceList::FindLocked(const std::string& serial) const {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].serial == serial) return static_cast<int32_t>(i);
  return -1;
}

int32_t DeviceList::Find(const std::string& serial) const {
  std::lock_guard lock(mutex_);
  return FindLocked(serial);
}

void DeviceList::CutTexts(DeviceRecord& record) {
  for (std::string* s :
       {&record.address, &record.name, &record.serial, &record.info1, &record.info2})
    if (s->size() > kMaxText) s->resize(kMaxText);
}

bool DeviceList::AddUnique(DeviceRecord record) {
  // Cut before the lookup: a serial of 300 characters is stored as 255 and would not match its
  // uncut form.
  CutTexts(record);
  std::lock_guard lock(mutex_);
  if (FindLocked(record.serial) >= 0) return false;
  records_.push_back(std::move(record));
  return true;
}

void DeviceList::AddOrUpdateAddress(DeviceRecord record) {
  CutTexts(record);
  std::lock_guard lock(mutex_);
  const int32_t i = FindLocked(record.serial);
  if (i >= 0) {
    // Only the address moves; name and infos stay as first found.
    records_[static_cast<std::size_t>(i)].address = std::move(record.address);
    return;
  }
  records_.push_back(std::move(record));
}

void DeviceList::AddOrUpdateAddressOfSameKind(DeviceRecord record) {
  CutTexts(record);
  std::lock_guard lock(mutex_);
  const int32_t i = FindLocked(record.serial);
  if (i < 0) {
    records_.push_back(std::move(record));
    return;
  }
  DeviceRecord& listed = records_[static_cast<std::size_t>(i)];
  if (listed.type == record.type) listed.address = std::move(record.address);
}

DeviceList& TheDeviceList() {
  static DeviceList list;
  return list;
}

}  // namespace ravlink
