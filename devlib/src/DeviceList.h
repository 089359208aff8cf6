#pragma once
// The process-wide discovery list: what the searches found, in the order found.
// The serial number is an entry's identity (exact, byte for byte, whatever the kind).
// Every operation takes the list's own lock, briefly; entries are handed out as copies, so
// a search may clear the list while a caller reads an entry.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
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

  void Clear();
  std::size_t Count() const;
  // A copy of the entry; nothing when index is outside 0..Count()-1.
  std::optional<DeviceRecord> At(int32_t index) const;
  // Index of the first entry with this serial, or -1.
  int32_t Find(const std::string& serial) const;

  // USB and simulator rule: skipped when the serial is already listed. True when added.
  bool AddUnique(DeviceRecord record);
  // A listed serial gets the new address (first such entry, any kind) and nothing is
  // added; otherwise the record is appended.
  void AddOrUpdateAddress(DeviceRecord record);
  // The network search's rule: as AddOrUpdateAddress, but an entry of another kind than
  // the record's is left alone (it cannot be reached at the new address) and nothing added.
  void AddOrUpdateAddressOfSameKind(DeviceRecord record);

 private:
  static void CutTexts(DeviceRecord& record);
  int32_t FindLocked(const std::string& serial) const;

  mutable std::mutex mutex_;
  std::vector<DeviceRecord> records_;
};

// The one list of the process (lives until the library is unloaded).
DeviceList& TheDeviceList();

}  // namespace ravlink
