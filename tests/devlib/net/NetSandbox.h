#pragma once
// A private network for the network tests. main() calls enter() before anything else (a new
// user namespace needs a single-threaded process): the process moves into a user and network
// namespace of its own with loopback up, and a second namespace (the "far end") is joined
// to it by a veth pair: v0 10.200.0.1/24 here, v1 10.200.0.2/24 there. Where namespaces are
// refused the tests skip; nothing ever reaches the machine's own network.
#include <functional>
#include <string>
#include <vector>

namespace ravlink_test::sandbox {

inline constexpr const char* kNearAddress = "10.200.0.1";
inline constexpr const char* kFarAddress = "10.200.0.2";

void enter();
bool privateNetwork();     // loopback inside our own namespace
bool farEnd();             // the veth pair and the far namespace as well
const std::string& why();  // why not, when not

// Names of the interfaces this thread's namespace has.
std::vector<std::string> interfaceNames();

// Runs f with this thread in the far namespace (sockets made there stay there); false when
// the thread could not switch (or switch back).
bool inFarEnd(const std::function<void()>& f);

}  // namespace ravlink_test::sandbox
