#include "DeviceList.h"

#include <utility>

namespace ravlink {

const DeviceRecord* DeviceList::At(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return nullptr;
  return &records_[static_cast<std::size_t>(index)];
}

int32_t DeviceList::Find(const std::string& serial) const {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].serial == serial) return static_cast<int32_t>(i);
  return -1;
}

void DeviceList::CutTexts(DeviceRecord& record) {
  for (std::string* s :
       {&record.address, &record.name, &record.serial, &record.info1, &record.info2})
    if (s->size() > kMaxText) s->resize(kMaxText);
}

bool DeviceList::AddUnique(DeviceRecord record) {
  CutTexts(record);
  if (Find(record.serial) >= 0) return false;
  records_.push_back(std::move(record));
  return true;
}

void DeviceList::AddOrUpdateAddress(DeviceRecord record) {
  CutTexts(record);
  const int32_t i = Find(record.serial);
  if (i >= 0) {
    records_[static_cast<std::size_t>(i)].address = std::move(record.address);
    return;
  }
  records_.push_back(std::move(record));
}

DeviceList& TheDeviceList() {
  static DeviceList list;
  return list;
}

}  // namespace ravlink
