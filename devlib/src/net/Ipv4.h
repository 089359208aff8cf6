#pragma once
// IPv4 texts and the machine's interface table, as the network device and the search use them.
#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravlink::net {

inline constexpr uint16_t kDefaultTcpPort = 8888;
inline constexpr uint16_t kDiscoveryPort = 30303;

// "a.b.c.d" or "a.b.c.d:port". The port is the decimal number after the first colon, read up
// to its first non-digit; missing or 0 means 8888; above 65535 is refused rather than wrapped.
// The host part is at most 255 characters and must be a dotted IPv4 address.
std::optional<sockaddr_in> parseAddress(const char* text);

// "%u.%u.%u.%u" of an address in network byte order.
std::string dottedAddress(in_addr a);

// One IPv4 address of a local interface, in host byte order.
struct InterfaceRow {
  uint32_t address = 0;
  uint32_t mask = 0;
  bool broadcast = false;  // the interface carries the broadcast flag
};

// The machine's IPv4 addresses (getifaddrs); false when the table cannot be read.
bool readInterfaceTable(std::vector<InterfaceRow>& rows);

// Where the search request goes, in host byte order: per row the directed broadcast address
// (broadcast flag) or the network address, then 255.255.255.255.
std::vector<uint32_t> discoveryTargets(const std::vector<InterfaceRow>& rows);

}  // namespace ravlink::net
