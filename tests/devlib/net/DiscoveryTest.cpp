// The network search against the peer on the far end of a veth pair, inside the test's own
// network namespaces. Broadcasts never leave them: every case first checks that only
// loopback and our own veth end exist here.
#include <gtest/gtest.h>

#include <chrono>

#include "AnalyserPeer.h"
#include "DeviceList.h"
#include "SandboxSkip.h"
#include "net/Discovery.h"
#include "net/EthernetDevice.h"
#include "ravlink/ravlink.h"

namespace {

using ravlink::DeviceList;
using ravlink::DeviceRecord;
using ravlink::TheDeviceList;
using ravlink_test::AnalyserModel;
using ravlink_test::AnalyserPeer;
using ravlink_test::Bytes;
using ravlink_test::DiscoveryScript;
using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Gives each case a running peer in the far namespace and an empty device list. The list, the
// discovery socket and the interface source outlive a single test, so they are reset around it.
class RavlinkDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_FAR_END();
    // Comes before anything is sent, because a failed ASSERT here ends the set-up and the test
    // body does not run.
    for (const std::string& name : ravlink_test::sandbox::interfaceNames())
      ASSERT_TRUE(name == "lo" || name == "v0") << "unexpected interface " << name;
    bool ok = false;
    ASSERT_TRUE(ravlink_test::sandbox::inFarEnd([&] {
      // The sockets belong to the namespace they are created in, hence the start inside
      // inFarEnd(). The port is fixed at 8888 because that is what an address without a port gets.
      // The result goes through ok, apart from inFarEnd()'s own.
      ok = peer.start(AnalyserPeer::Options{.tcp = true, .udp = true, .tcpPort = 8888});
    }));
    ASSERT_TRUE(ok);
    TheDeviceList().Clear();
  }
  void TearDown() override {
    ravlink::net::closeDiscoverySocket();
    // Puts back the source that a test may have replaced; otherwise the next search would still
    // use the replacement.
    ravlink::net::setInterfaceSource(nullptr);
    TheDeviceList().Clear();
    peer.stop();
  }
  std::string serial() {
    // Goes through withModel() because the peer's thread uses the model at the same time.
    return peer.withModel([](AnalyserModel& m) { return m.text(PAR_SERIAL_NUMBER); });
  }

  AnalyserPeer peer;
};

TEST_F(RavlinkDiscovery, FindsThePeerAndOpensIt) {
  ASSERT_EQ(FindDevicesEx(DEV_ETHERNET, 300, 1), 1);
  char address[256], name[256], serialText[256];
  int32_t type = 0;
  ASSERT_EQ(GetDeviceInfo(0, address, sizeof address, name, sizeof name, serialText,
                          sizeof serialText, &type),
            ERR_NONE);
  EXPECT_STREQ(address, ravlink_test::sandbox::kFarAddress);
  EXPECT_STREQ(name, "Peer MCA");
  EXPECT_EQ(serialText, serial());
  EXPECT_EQ(type, DEV_ETHERNET);

  DeviceHandle h = 0;
  ASSERT_EQ(OpenDevice(address, DEV_ETHERNET, &h), ERR_NONE);
  std::vector<uint32_t> counts(16384);
  int32_t channels = 0;
  // The two time outputs are null here, so the read has to work without them.
  EXPECT_EQ(ReadSpectrum(h, counts.data(), &channels, nullptr, nullptr), ERR_NONE);
  EXPECT_EQ(channels, 16384);
  EXPECT_EQ(CloseDevice(h), ERR_NONE);
}

TEST_F(RavlinkDiscovery, RequestIs64BytesFromTheBoundPort) {
  ASSERT_EQ(FindDevicesEx(DEV_ETHERNET, 200, 1), 1);
  Bytes request(64, 0);
  request[0] = 0x44;
  const auto got = peer.datagrams();
  ASSERT_FALSE(got.empty());
  // One search may send to several targets, so each datagram that arrived is checked, not just the
  // first.
  for (const auto& d : got) {
    EXPECT_EQ(d.bytes, request);
    EXPECT_EQ(d.fromPort, 30303) << "the reply goes back to the search socket's own port";
  }
}

TEST_F(RavlinkDiscovery, OnlyFramed76ByteRepliesCountAndDuplicatesListOnce) {
  Bytes good = AnalyserModel::discoveryReply("Peer MCA", serial());
  Bytes b75 = good, b77 = good, badFirst = good, badLast = good;
  b75.resize(75);
  // Filled with 0x03 so the last byte still looks right and only the length is wrong.
  b77.resize(77, 0x03);
  badFirst[0] = 0x01;
  badLast[75] = 0x02;
  Bytes other = AnalyserModel::discoveryReply("Other", "07B0001");
  Bytes otherBad = other;
  otherBad[0] = 0x00;
  // Five malformed datagrams come first, then "Other", then three copies of the proper reply. Two
  // entries must remain, with "Other" at index 0.
  peer.setDiscovery(
      DiscoveryScript{.before = {b75, b77, badFirst, badLast, otherBad, other}, .replies = 3});
  ASSERT_EQ(FindDevicesEx(DEV_ETHERNET, 300, 1), 2);
  EXPECT_EQ(TheDeviceList().At(0)->serial, "07B0001");  // in the order they answered
  EXPECT_EQ(TheDeviceList().At(0)->name, "Other");
  EXPECT_EQ(TheDeviceList().At(1)->serial, serial());
}

TEST_F(RavlinkDiscovery, KnownSerialsKeepOneEntryAndOnlyNetworkEntriesMove) {
  DeviceList& list = TheDeviceList();
  // This entry has the peer's serial but an outdated address and name. The search has to replace
  // the address and leave the name alone.
  DeviceRecord net{"10.9.9.9", "old", serial(), DEV_ETHERNET, "", ""};
  DeviceRecord usb{"usb-1.4", "usb", "07C0001", DEV_USB, "", ""};
  list.AddUnique(net);
  list.AddUnique(usb);
  ASSERT_EQ(ravlink::FindEthernetDevices(list, 300, false), ERR_NONE);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0)->address, ravlink_test::sandbox::kFarAddress);
  EXPECT_EQ(list.At(0)->name, "old");

  // The same analyser answering under the USB entry's serial leaves that entry alone.
  peer.withModel([](AnalyserModel& m) { m.setText(PAR_SERIAL_NUMBER, "07C0001"); });
  ASSERT_EQ(ravlink::FindEthernetDevices(list, 300, false), ERR_NONE);
  // Still two: the answer matched the USB entry by serial, so it neither added an entry nor
  // changed that one's address or type.
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(1)->address, "usb-1.4");
  EXPECT_EQ(list.At(1)->type, DEV_USB);
}

TEST_F(RavlinkDiscovery, ResetClearsAndKeepKeeps) {
  ASSERT_EQ(FindDevicesEx(DEV_ETHERNET, 200, 1), 1);
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), -1) << "a search that resets closes";
  EXPECT_EQ(FindDevicesEx(DEV_ETHERNET, 150, 0), 1);  // found again, listed once
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), 150) << "kept without reset";
  // Two searches so far, so exactly two requests have reached the peer.
  EXPECT_EQ(peer.discoveryRequests(), 2);
  EXPECT_EQ(FindDevices(DEV_ETHERNET), 1);
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), -1) << "FindDevices always closes";
  // A device kind that matches nothing gives a count of 0.
  EXPECT_EQ(FindDevices(5), 0);
  // A search for all kinds runs the network search too.
  ASSERT_GE(FindDevicesEx(DEV_ALL, 200, 1), 1);
  // Looked up by serial, since a search for all kinds may list other devices and the position is
  // not fixed.
  EXPECT_GE(TheDeviceList().Find(serial()), 0);
}

TEST_F(RavlinkDiscovery, KeptSocketKeepsItsTimeOutUntilANetworkOpen) {
  DeviceList& list = TheDeviceList();
  ASSERT_EQ(ravlink::FindEthernetDevices(list, 150, false), ERR_NONE);
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), 150);
  const auto t0 = Clock::now();
  ASSERT_EQ(ravlink::FindEthernetDevices(list, 5000, false), ERR_NONE);
  // The second search asks for 5000 ms but must run with the kept 150 ms; the 1500 ms limit leaves
  // room for a slow machine and still tells the two apart.
  EXPECT_LT(msSince(t0), 1500) << "the kept socket's time-out was not used";
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), 150);

  DeviceHandle h = 0;
  ASSERT_EQ(OpenDevice(list.At(0)->address.c_str(), DEV_ETHERNET, &h), ERR_NONE);
  // Opening a network device closes the kept search socket, so the next search makes a new one
  // with its own time-out.
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), -1);
  CloseDevice(h);
  ASSERT_EQ(ravlink::FindEthernetDevices(list, 120, true), ERR_NONE);
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), -1);  // closed after the search
  ASSERT_EQ(ravlink::FindEthernetDevices(list, -5, false), ERR_NONE);
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), 1000);  // 0 or below means 1000
}

TEST_F(RavlinkDiscovery, JunkCannotStretchTheSearch) {
  // The junk lasts about 400 * 5 ms = 2 s, and each datagram arrives well within the 200 ms
  // time-out. A search that began its wait anew on every datagram would run past the 1000 ms limit
  // below.
  peer.setDiscovery(DiscoveryScript{.replies = 1, .junkCount = 400, .junkGapMs = 5});
  const auto t0 = Clock::now();
  EXPECT_EQ(FindDevicesEx(DEV_ETHERNET, 200, 1), 1);
  EXPECT_LT(msSince(t0), 1000);
}

TEST_F(RavlinkDiscovery, UnreadableInterfaceTableSendsNothing) {
  ravlink::net::setInterfaceSource([](std::vector<ravlink::net::InterfaceRow>&) { return false; });
  // Called directly because it returns the error code, whereas FindDevicesEx() gives a count.
  EXPECT_EQ(ravlink::FindEthernetDevices(TheDeviceList(), 200, true), ERR_SEND_FAILED);
  EXPECT_EQ(TheDeviceList().Count(), 0u);
  EXPECT_EQ(peer.discoveryRequests(), 0);
  // The failed search must not leave its socket open either.
  EXPECT_EQ(ravlink::net::discoverySocketTimeoutMs(), -1);
}

}  // namespace
