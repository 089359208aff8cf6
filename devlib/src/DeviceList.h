#pragma once
// The process-wide discovery list: what the searches found, in the order found.
// The serial number is an entry's identity (exact, byte for byte, whatever the kind).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ravlink/ravlink.h"

namespace ravlink {

struct DeviceRecord {
  std::string address;  // what OpenDevice takes: IPv4 address, "usb-" + port path, file path
  std::string name;
  std::string serial;
  DeviceType type = 0;
  std::string info1;  // USB string descriptor 5; empty for the other kinds
  std::string info2;  // USB string descriptor 6
};

class DeviceList {
 public:
  // Longest text of a record field (its buffer holds one more byte for the NUL).
  static constexpr std::size_t kMaxText = 255;

  void Clear() { records_.clear(); }
  std::size_t Count() const { return records_.size(); }
  // nullptr when index is outside 0..Count()-1.
  const DeviceRecord* At(int32_t index) const;
  // Index of the first entry with this serial, or -1.
  int32_t Find(const std::string& serial) const;

  // USB and simulator rule: skipped when the serial is already listed. True when added.
  bool AddUnique(DeviceRecord record);
  // Network rule: a listed serial gets the new address (first such entry, any kind) and
  // nothing is added; otherwise the record is appended.
  void AddOrUpdateAddress(DeviceRecord record);

 private:
  static void CutTexts(DeviceRecord& record);
  std::vector<DeviceRecord> records_;
};

// The one list of the process (lives until the library is unloaded).
DeviceList& TheDeviceList();

}  // namespace ravlink
