# The command protocol codec, the network device and the search, with the analyser peer.
find_package(Threads REQUIRED)

# The fake analyser: its answering logic (AnalyserModel) apart from its TCP/UDP transport.
add_library(ravlink_peer STATIC
  net/AnalyserModel.cpp
  net/AnalyserPeer.cpp)
target_include_directories(ravlink_peer PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/net")
target_link_libraries(ravlink_peer PUBLIC Threads::Threads)

# The private network every socket test (and the network benchmark) runs in.
add_library(ravlink_netsandbox STATIC net/NetSandbox.cpp)
target_include_directories(ravlink_netsandbox PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/net")
# A GoogleTest main that enters the private network first; any suite whose code searches the
# network (FindDevices with type 0 or 3) links it, with vorn_add_test(... MAIN).
add_library(ravlink_net_test_main STATIC net/NetTestMain.cpp)
target_link_libraries(ravlink_net_test_main PUBLIC ravlink_netsandbox GTest::gtest)

# No sockets: the codec over memory, address and datagram parsing.
vorn_add_test(devlib_proto_test
  SOURCES net/ProtocolTest.cpp net/AddressTest.cpp
  LIBS ravlink_core ravlink_peer)

# Sockets: every case runs in a network namespace of its own (see NetSandbox).
vorn_add_test(devlib_net_test
  SOURCES net/EthernetDeviceTest.cpp net/DiscoveryTest.cpp
  LIBS ravlink_core ravlink_peer ravlink_net_test_main
  MAIN)

# Answers and datagrams under fuzzing; the codec is compiled into it for coverage.
set(_devlib_src "${CMAKE_SOURCE_DIR}/devlib/src")
vorn_add_fuzz(devlib_answer_fuzz RUNS 20000
  SOURCES net/AnswerFuzz.cpp
    ${_devlib_src}/proto/Wire.cpp ${_devlib_src}/proto/CommandProtocol.cpp
    ${_devlib_src}/net/Discovery.cpp ${_devlib_src}/net/Ipv4.cpp ${_devlib_src}/net/Socket.cpp)
target_include_directories(devlib_answer_fuzz PRIVATE
  "${CMAKE_SOURCE_DIR}/devlib/include" "${_devlib_src}" "${CMAKE_CURRENT_SOURCE_DIR}/net")

# The peer as a program for checks by hand (127.0.0.1, TCP only).
add_executable(ravlink-analyser-peer net/PeerMain.cpp)
target_link_libraries(ravlink-analyser-peer PRIVATE ravlink_peer)
set_target_properties(ravlink-analyser-peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")

# The exports from several threads at once (simulated and network analysers); also the
# suite the ThreadSanitizer preset is built for.
vorn_add_test(devlib_threads_test
  SOURCES ThreadStressTest.cpp
  LIBS ravlink_core ravlink_peer ravlink_net_test_main
  MAIN)
