# The command protocol codec and the network device, part of ravlink_core.
target_sources(ravlink_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/proto/Wire.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/proto/CommandProtocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/proto/CommandDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/net/Socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/net/Ipv4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/net/Discovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/net/TcpChannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/net/EthernetDevice.cpp
)
