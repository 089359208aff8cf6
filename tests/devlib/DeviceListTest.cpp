// The identity rule of the discovery list.
#include <gtest/gtest.h>

#include "DeviceList.h"

namespace {

using ravlink::DeviceList;
using ravlink::DeviceRecord;

// The name is the same in every record, so a result can depend only on address, serial and type.
DeviceRecord Rec(const char* address, const char* serial, DeviceType type) {
  DeviceRecord r;
  r.address = address;
  r.name = "dev";
  r.serial = serial;
  r.type = type;
  return r;
}

// The list ends as A1, a1, B2: the second USB record and the simulator record carry a serial
// already held, so neither is added.
TEST(RavlinkDeviceList, SerialIsTheIdentityWhateverTheKind) {
  DeviceList list;
  EXPECT_TRUE(list.AddUnique(Rec("usb-1", "A1", DEV_USB)));
  EXPECT_FALSE(list.AddUnique(Rec("usb-2", "A1", DEV_USB)));
  EXPECT_FALSE(list.AddUnique(Rec("/x.spe", "A1", DEV_SIMULATOR)));
  EXPECT_TRUE(list.AddUnique(Rec("usb-3", "a1", DEV_USB))) << "comparison is exact";
  // A1 is found although the kinds differ, and its entry changes in place at index 0; B2 is
  // unknown and goes to the end.
  list.AddOrUpdateAddress(Rec("10.0.0.7", "A1", DEV_ETHERNET));
  list.AddOrUpdateAddress(Rec("10.0.0.8", "B2", DEV_ETHERNET));
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.At(0)->address, "10.0.0.7");
  EXPECT_EQ(list.At(0)->type, DEV_USB) << "only the address is replaced";
  EXPECT_EQ(list.At(2)->serial, "B2");
  EXPECT_FALSE(list.At(3).has_value());
  EXPECT_FALSE(list.At(-1).has_value());
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(RavlinkDeviceList, NetworkRuleMovesOnlyEntriesOfItsOwnKind) {
  DeviceList list;
  list.AddUnique(Rec("usb-1", "A1", DEV_USB));
  // A1 is held under another kind, so this call neither moves it nor adds a second A1, as the
  // count of 2 below confirms.
  list.AddOrUpdateAddressOfSameKind(Rec("10.0.0.7", "A1", DEV_ETHERNET));
  list.AddOrUpdateAddressOfSameKind(Rec("10.0.0.8", "B2", DEV_ETHERNET));
  list.AddOrUpdateAddressOfSameKind(Rec("10.0.0.9", "B2", DEV_ETHERNET));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0)->address, "usb-1") << "a USB entry cannot move to a network address";
  EXPECT_EQ(list.At(1)->address, "10.0.0.9") << "the latest sender address";
}

TEST(RavlinkDeviceList, LongTextsAreCutToTheirField) {
  DeviceList list;
  DeviceRecord r = Rec(std::string(400, 'a').c_str(), std::string(300, 's').c_str(), DEV_USB);
  list.AddUnique(r);
  EXPECT_EQ(list.At(0)->address.size(), DeviceList::kMaxText);
  EXPECT_EQ(list.At(0)->serial.size(), DeviceList::kMaxText);
  // r still carries all 300 characters, so it can match the stored entry only if its serial is cut
  // before the comparison.
  EXPECT_FALSE(list.AddUnique(r)) << "the cut serial is the identity";
}

}  // namespace
