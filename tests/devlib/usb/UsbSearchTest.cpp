// The USB search against the fake bus: which devices are listed, under which address, name
// and texts, and that every search starts and leaves the library once and closes what it
// opened.
#include <gtest/gtest.h>

#include <functional>

#include "FakeUsbBus.h"
#include "usb/LibUSBDevice.h"

namespace {

using ravlink::DeviceList;
using ravlink::DeviceRecord;
using ravlink::FindUsbDevices;
using ravlink_test::FakeUsbBus;
using ravlink_test::FakeUsbDevice;
namespace usb = ravlink::usb;

// Searches a fake bus and compares what was found with a written-out list. For a table case, the
// setup shapes the bus, FindUsbDevices fills a DeviceList, and Entries flattens it into rows of
// five texts that compare and print as a whole. Order counts in that comparison, so it also pins
// down which device comes first. Separate tests cover what the rows cannot show: which devices get
// opened, a list that already holds a record, and a library that fails to start or to list.
struct Listed {
  std::string address, name, serial, info1, info2;
  bool operator==(const Listed&) const = default;
};

// GoogleTest prints the vector elements through this operator, so a failed comparison shows the
// texts of both lists instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Listed& l) {
  return o << "{" << l.address << ", " << l.name << ", " << l.serial << ", " << l.info1 << ", "
           << l.info2 << "}";
}

std::vector<Listed> Entries(const DeviceList& list) {
  std::vector<Listed> out;
  for (size_t i = 0; i < list.Count(); ++i) {
    const std::optional<DeviceRecord> r = list.At(static_cast<int32_t>(i));
    // The type has no field in Listed, so it is checked here; a wrong type fails the case even
    // when all five texts match.
    EXPECT_EQ(r->type, DEV_USB);
    out.push_back({r->address, r->name, r->serial, r->info1, r->info2});
  }
  return out;
}

// One row of the table. The setup receives an empty bus and adds the devices itself, so a case
// that adds none searches a bus without devices.
struct SearchCase {
  // Becomes the last part of the test name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  std::function<void(FakeUsbBus&)> setup;
  std::vector<Listed> expected;
};

// How a device straight from bus.add() is listed. Cases that change one property expect this row
// with one field different, or no row at all.
const Listed kPlain{"usb-1.4", "Vorn MCA", "10A0042", "", ""};

// Cases print as their names, so test names and messages stay the same from run to run.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class UsbSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(UsbSearch, ListsWhatCanBeOpenedAndNamed) {
  FakeUsbBus bus;
  GetParam().setup(bus);
  DeviceList list;
  // ERR_NONE is expected for the empty results too: a device that cannot be read, opened or named
  // is left out and does not fail the search.
  EXPECT_EQ(FindUsbDevices(list, bus), ERR_NONE);
  EXPECT_EQ(Entries(list), GetParam().expected);
  EXPECT_EQ(bus.inits, 1) << "one start per search";
  EXPECT_TRUE(bus.balanced()) << "left the library, closed every device, freed the list";
}

// Most rows take the default analyser and change one property, so a failing name points at one
// rule. The limits come in pairs: eight port numbers still give an address while nine drop the
// device, and an empty serial string is accepted while a missing one is not.
INSTANTIATE_TEST_SUITE_P(
    Ravlink, UsbSearch,
    ::testing::Values(
        SearchCase{"NoDevices", [](FakeUsbBus&) {}, {}},
        SearchCase{"OneAnalyser", [](FakeUsbBus& b) { b.add(); }, {kPlain}},
        SearchCase{"InfoTexts",
                   [](FakeUsbBus& b) {
                     // The keys are string indexes. On the default device 3 holds the serial, 4
                     // the name and 2 the product text used when 4 is missing; 5 and 6 become
                     // info1 and info2, which stay empty when absent.
                     FakeUsbDevice& d = b.add();
                     d.strings[5] = "Board 3";
                     d.strings[6] = "Detector NaI";
                   },
                   {{"usb-1.4", "Vorn MCA", "10A0042", "Board 3", "Detector NaI"}}},
        SearchCase{"DeepPortPath",
                   [](FakeUsbBus& b) {
                     // The port numbers are joined with dots after "usb-", so {1, 4, 2} gives
                     // usb-1.4.2.
                     b.add().ports = {1, 4, 2};
                   },
                   {{"usb-1.4.2", "Vorn MCA", "10A0042", "", ""}}},
        SearchCase{"EightPorts",
                   [](FakeUsbBus& b) { b.add().ports = {2, 1, 3, 4, 5, 6, 7, 12}; },
                   {{"usb-2.1.3.4.5.6.7.12", "Vorn MCA", "10A0042", "", ""}}},
        SearchCase{"NinePortsSkipped",
                   [](FakeUsbBus& b) { b.add().ports = {1, 1, 1, 1, 1, 1, 1, 1, 1}; },
                   {}},
        SearchCase{"NoPortNumbersSkipped", [](FakeUsbBus& b) { b.add().ports.clear(); }, {}},
        SearchCase{"PortNumbersUnreadable",
                   [](FakeUsbBus& b) { b.add().portError = usb::kUsbErrorNotFound; },
                   {}},
        SearchCase{"OtherVendorSkipped", [](FakeUsbBus& b) { b.add().vendor = 0x04D9; }, {}},
        SearchCase{"OtherProductSkipped", [](FakeUsbBus& b) { b.add().product = 0xF85C; }, {}},
        SearchCase{"DescriptorUnreadable",
                   [](FakeUsbBus& b) { b.add().descriptorError = usb::kUsbErrorIo; },
                   {}},
        SearchCase{
            "NoAccessSkipped", [](FakeUsbBus& b) { b.add().openError = usb::kUsbErrorAccess; }, {}},
        SearchCase{"NoSerialSkipped", [](FakeUsbBus& b) { b.add().strings.erase(3); }, {}},
        SearchCase{"SerialIndexZeroSkipped", [](FakeUsbBus& b) { b.add().iSerial = 0; }, {}},
        SearchCase{"EmptySerialIsASerial",
                   [](FakeUsbBus& b) { b.add().strings[3] = ""; },
                   {{"usb-1.4", "Vorn MCA", "", "", ""}}},
        SearchCase{"NameFromProductString",
                   [](FakeUsbBus& b) { b.add().strings.erase(4); },
                   {{"usb-1.4", "Analyser", "10A0042", "", ""}}},
        SearchCase{"NoNameAtAll",
                   [](FakeUsbBus& b) {
                     // With both name sources gone the device is still listed, under an empty
                     // name. A missing serial, in contrast, drops it.
                     FakeUsbDevice& d = b.add();
                     d.strings.erase(4);
                     d.strings.erase(2);
                   },
                   {{"usb-1.4", "", "10A0042", "", ""}}},
        SearchCase{"LongestString",
                   [](FakeUsbBus& b) { b.add().strings[4] = std::string(126, 'n'); },
                   {{"usb-1.4", std::string(126, 'n'), "10A0042", "", ""}}},
        SearchCase{"SameSerialTwiceListedOnceFirstInOrder",
                   [](FakeUsbBus& b) {
                     // Both devices carry the default serial, so one row remains. It is usb-2.1,
                     // the first one added, which shows that the port path does not decide which
                     // is kept.
                     b.add().ports = {2, 1};
                     b.add().ports = {1, 4};
                   },
                   {{"usb-2.1", "Vorn MCA", "10A0042", "", ""}}},
        SearchCase{"TwoAnalysersAmongOthers",
                   [](FakeUsbBus& b) {
                     b.add().vendor = 0x1D6B;  // a hub
                     b.add().ports = {3};
                     // This device fails to open between two good ones; the row for usb-1.2 proves
                     // that the search goes on after it.
                     b.add().openError = usb::kUsbErrorAccess;
                     FakeUsbDevice& d = b.add();
                     d.ports = {1, 2};
                     // Needs a serial of its own, or it would be dropped as a duplicate of the
                     // device on port 3.
                     d.strings[3] = "07B0001";
                   },
                   {{"usb-3", "Vorn MCA", "10A0042", "", ""},
                    {"usb-1.2", "Vorn MCA", "07B0001", "", ""}}}),
    [](const ::testing::TestParamInfo<SearchCase>& i) { return std::string(i.param.name); });

// Opening a device can disturb whoever uses it, so vendor and port path must be judged before the
// open call, not after it.
TEST(RavlinkUsbSearch, NeverOpensOtherDevices) {
  FakeUsbBus bus;
  bus.add().vendor = 0x1D6B;
  // The right vendor and product but no port numbers: no address can be formed, so this one must
  // not be opened either.
  bus.add().ports.clear();
  DeviceList list;
  FindUsbDevices(list, bus);
  EXPECT_TRUE(bus.callsOf({"open"}).empty());
}

TEST(RavlinkUsbSearch, ASerialAlreadyListedIsSkipped) {
  FakeUsbBus bus;
  bus.add();
  DeviceList list;
  // A record of another type with the analyser's default serial. The serial alone decides what
  // counts as a duplicate, not the type or the address.
  DeviceRecord sim;
  sim.address = "/tmp/x.spe";
  sim.serial = "10A0042";
  sim.type = DEV_SIMULATOR;
  list.AddUnique(sim);
  EXPECT_EQ(FindUsbDevices(list, bus), ERR_NONE);
  ASSERT_EQ(list.Count(), 1u);
  // The record that was there first stays as it was; the analyser found later does not replace it.
  EXPECT_EQ(list.At(0)->type, DEV_SIMULATOR);
  EXPECT_EQ(FindUsbDevices(list, bus), ERR_NONE) << "a second search adds nothing";
  EXPECT_EQ(list.Count(), 1u);
}

// Two stages can fail, and they need different clean-up. Each block has its own bus and list, so
// the counts of one cannot hide an error in the other.
TEST(RavlinkUsbSearch, LibraryFailuresListNothing) {
  {
    FakeUsbBus bus;
    bus.add();
    // The start itself fails, so there is nothing to leave: a call to exit here would be one too
    // many.
    bus.initError = usb::kUsbErrorOther;
    DeviceList list;
    EXPECT_EQ(FindUsbDevices(list, bus), ERR_CONNECTION_FAILED);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(bus.callsOf({"exit", "get_device_list"}).size(), 0u) << "not started, not left";
    EXPECT_TRUE(bus.balanced());
  }
  {
    FakeUsbBus bus;
    bus.add();
    // Here the start succeeded and the listing failed, so the library must still be left before
    // the error is returned.
    bus.listError = usb::kUsbErrorOther;
    DeviceList list;
    EXPECT_EQ(FindUsbDevices(list, bus), ERR_CONNECTION_FAILED);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(bus.balanced()) << "started and left once";
  }
}

}  // namespace
