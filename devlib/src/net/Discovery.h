#pragma once
// The network search: one 64-byte request to every local interface's broadcast (or network)
// address on UDP 30303, then every 76-byte reply until the search's deadline. One
// process-wide socket serves all searches; it may be kept open between them. It has a lock
// of its own: searches run one after another, and closing the socket waits for a search.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/Ipv4.h"

namespace ravlink::net {

inline constexpr size_t kRequestSize = 64;
inline constexpr uint8_t kRequestByte = 0x44;
inline constexpr size_t kReplySize = 76;
inline constexpr size_t kReplyNameField = 33;    // bytes 1-33
inline constexpr size_t kReplySerialField = 41;  // bytes 34-74

struct DiscoveredDevice {
  std::string address;  // the sender, "%u.%u.%u.%u"
  std::string name;
  std::string serial;
};

// A reply is exactly 76 bytes framed by 0x02 and 0x03. Name and serial end at their first
// NUL or at the end of their field. False for anything else.
bool parseDiscoveryReply(const uint8_t* p, size_t n, std::string& name, std::string& serial);

// Runs one search and hands every accepted reply to found (under the socket's lock: found
// must not start a search or close the socket). timeoutMs of 0 or below is 1000;
// a socket kept from an earlier search keeps the time-out it was created with. The time-out
// is one deadline for the whole search. Result: ERR_NONE, ERR_INVALID_SOCKET,
// ERR_BIND_FAILED or ERR_SEND_FAILED (not one request went out).
int32_t discover(int32_t timeoutMs, bool closeAfter,
                 const std::function<void(const DiscoveredDevice&)>& found);

// Closes the kept search socket, if any (a network Open does this).
void closeDiscoverySocket();

// The kept socket's time-out, -1 when there is no socket.
int32_t discoverySocketTimeoutMs();

// Where the interface table comes from; tests pass a stand-in, nullptr restores getifaddrs.
using InterfaceSource = bool (*)(std::vector<InterfaceRow>&);
void setInterfaceSource(InterfaceSource source);

}  // namespace ravlink::net
