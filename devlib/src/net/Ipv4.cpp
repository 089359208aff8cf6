/*
 * Converts IPv4 texts to socket addresses and back, and computes the search targets from the local
 * interfaces. Parsed addresses are in network byte order, ready for connect, while rows and
 * targets are in host order so that masks work as plain integers; whoever sends to a target
 * converts it first.
 */
#include "net/Ipv4.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>

namespace ravlink::net {

std::optional<sockaddr_in> parseAddress(const char* text) {
  if (text == nullptr) return std::nullopt;
  const char* colon = std::strchr(text, ':');
  const size_t hostLen = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
  if (hostLen == 0 || hostLen > 255) return std::nullopt;

  uint32_t port = 0;
  if (colon) {
    for (const char* p = colon + 1; *p >= '0' && *p <= '9'; ++p) {
      port = port * 10 + static_cast<uint32_t>(*p - '0');
      if (port > 65535) return std::nullopt;
    }
  }
  if (port == 0) port = kDefaultTcpPort;

  char host[256];
  std::memcpy(host, text, hostLen);
  host[hostLen] = '\0';
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host, &a.sin_addr) != 1) return std::nullopt;
  return a;
}

std::string dottedAddress(in_addr a) {
  const uint32_t h = ntohl(a.s_addr);
  return std::to_string(h >> 24) + "." + std::to_string((h >> 16) & 0xFF) + "." +
         std::to_string((h >> 8) & 0xFF) + "." + std::to_string(h & 0xFF);
}

bool readInterfaceTable(std::vector<InterfaceRow>& rows) {
  rows.clear();
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // getifaddrs also lists interfaces without an address, with a null ifa_addr.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    InterfaceRow r;
    r.address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    // Without a netmask the mask stays 0, and a broadcast row then yields 255.255.255.255.
    if (i->ifa_netmask)
      r.mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    r.broadcast = (i->ifa_flags & IFF_BROADCAST) != 0;
    rows.push_back(r);
  }
  ::freeifaddrs(list);
  return true;
}

std::vector<uint32_t> discoveryTargets(const std::vector<InterfaceRow>& rows) {
  std::vector<uint32_t> t;
  t.reserve(rows.size() + 1);
  for (const InterfaceRow& r : rows)
    t.push_back(r.broadcast ? (r.address | ~r.mask) : (r.address & r.mask));
  t.push_back(0xFFFFFFFFu);
  return t;
}

}  // namespace ravlink::net
