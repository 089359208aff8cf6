# Spectrum reads from the analyser peer over loopback, in a private network namespace.
# The peer and the namespace set-up live with the tests.
if(TARGET ravlink_peer AND TARGET ravlink_netsandbox)
  add_executable(devlib_net_bench NetBench.cpp)
  target_link_libraries(devlib_net_bench PRIVATE ravlink_core ravlink_peer ravlink_netsandbox
                        benchmark::benchmark)
  set_target_properties(devlib_net_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
