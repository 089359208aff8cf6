// Address texts, interface targets and discovery replies: pure functions, no sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "AnalyserModel.h"
#include "net/Discovery.h"
#include "net/Ipv4.h"

namespace {

using namespace ravlink::net;

// An empty port, a port of 0 and no port at all give 8888, and text after the digits is ignored,
// so "9000x" reads as 9000. 65536 has to be refused, because cut to 16 bits it would pass as port
// 0.
TEST(RavlinkAddress, PortsAndHosts) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t port;
  } cases[] = {
      {"192.0.2.20", true, 8888},
      {"192.0.2.20:0", true, 8888},
      {"192.0.2.20:9000", true, 9000},
      {"192.0.2.20:", true, 8888},
      {"192.0.2.20:9000x", true, 9000},
      {"192.0.2.20:65535", true, 65535},
      {"192.0.2.20:65536", false, 0},
      {"192.0.2.20:99999999999", false, 0},
      {"host.example", false, 0},
      {"", false, 0},
      {"192.0.2", false, 0},
      {"192.0.2.256", false, 0},
      {":8888", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto a = parseAddress(c.text);
    // Has to be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_EQ(a.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(ntohs(a->sin_port), c.port);
    EXPECT_EQ(dottedAddress(a->sin_addr), "192.0.2.20");
  }
  EXPECT_FALSE(parseAddress(nullptr));
  EXPECT_FALSE(parseAddress((std::string(256, '1') + ":80").c_str()));
}

TEST(RavlinkAddress, TargetsPerInterfaceThenLimitedBroadcast) {
  // Addresses and masks are in host byte order. A broadcast row gives address | ~mask, so
  // 0xC0A80281 | 0x7F is 0xC0A802FF; the other row gives address & mask.
  const std::vector<InterfaceRow> rows = {
      {0x0A000105, 0xFFFFFF00, true},   // 10.0.1.5/24 broadcast: 10.0.1.255
      {0x7F000001, 0xFF000000, false},  // loopback: network address 127.0.0.0
      {0xC0A80281, 0xFFFFFF80, true},   // 192.168.2.129/25: 192.168.2.255
  };
  EXPECT_EQ(discoveryTargets(rows),
            (std::vector<uint32_t>{0x0A0001FF, 0x7F000000, 0xC0A802FF, 0xFFFFFFFF}));
}

TEST(RavlinkDiscoveryReply, RepliesMustBe76BytesAndFramed) {
  auto good = ravlink_test::AnalyserModel::discoveryReply("MCA-1", "10A0001");
  std::string name, serial;
  ASSERT_TRUE(parseDiscoveryReply(good.data(), good.size(), name, serial));
  EXPECT_EQ(name, "MCA-1");
  EXPECT_EQ(serial, "10A0001");

  // Each variant breaks one rule and keeps the others. The 77-byte one is filled with 3, so it
  // still ends in 0x03 and only its length can refuse it.
  auto shorter = good;
  shorter.resize(75);
  auto longer = good;
  longer.resize(77, 3);
  auto badStart = good;
  badStart[0] = 0x01;
  auto badEnd = good;
  badEnd[75] = 0x00;
  for (const auto& b : {shorter, longer, badStart, badEnd})
    EXPECT_FALSE(parseDiscoveryReply(b.data(), b.size(), name, serial));

  // Fields without a NUL end at the field's end, never running into the next one.
  auto full =
      ravlink_test::AnalyserModel::discoveryReply(std::string(33, 'N'), std::string(41, 'S'));
  // 1 + 33 + 41 + 1 = 76, so the name touches the serial with no zero byte between them.
  ASSERT_TRUE(parseDiscoveryReply(full.data(), full.size(), name, serial));
  EXPECT_EQ(name, std::string(33, 'N'));
  EXPECT_EQ(serial, std::string(41, 'S'));
}

}  // namespace
