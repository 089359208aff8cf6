# The command protocol codec, the network device and the search, with the analyser peer.
find_package(Threads REQUIRED)

# The fake analyser: its answering logic (AnalyserModel) apart from its TCP/UDP transport.
add_library(ravlink_peer STATIC
  net/AnalyserModel.cpp
  net/AnalyserPeer.cpp)
target_include_directories(ravlink_peer PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/net")
target_link_libraries(ravlink_peer PUBLIC Threads::Threads)

# No sockets: the codec over memory, address and datagram parsing.
vorn_add_test(devlib_proto_test
  SOURCES net/ProtocolTest.cpp net/AddressTest.cpp
  LIBS ravlink_core ravlink_peer)

# Sockets: every case runs in a network namespace of its own (see NetSandbox).
vorn_add_test(devlib_net_test
  SOURCES net/NetTestMain.cpp net/NetSandbox.cpp net/EthernetDeviceTest.cpp
          net/DiscoveryTest.cpp
  LIBS ravlink_core ravlink_peer
  MAIN)
