# The USB device and search against a fake bus (the peer's analyser model behind bulk
# endpoints), and one look at the real libusb context. No network.
add_library(ravlink_fakeusb STATIC usb/FakeUsbBus.cpp)
target_include_directories(ravlink_fakeusb PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/usb")
target_link_libraries(ravlink_fakeusb PUBLIC ravlink_core ravlink_peer)

vorn_add_test(devlib_usb_test
  SOURCES
    usb/UsbSearchTest.cpp
    usb/UsbOpenTest.cpp
    usb/UsbExchangeTest.cpp
    usb/UsbFaultTest.cpp
    usb/UsbExportsTest.cpp
    usb/RealBusTest.cpp
  LIBS ravlink_fakeusb)

# A libFuzzer target for what the IN endpoint delivers, where the compiler offers libFuzzer;
# the device code is compiled into it for coverage, and a short run of it is a test.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
  set(_devlib_src "${CMAKE_SOURCE_DIR}/devlib/src")
  add_executable(devlib_usb_answer_fuzz usb/UsbAnswerFuzz.cpp usb/FakeUsbBus.cpp
    net/AnalyserModel.cpp
    ${_devlib_src}/OVDevice.cpp ${_devlib_src}/DeviceList.cpp
    ${_devlib_src}/proto/Wire.cpp ${_devlib_src}/proto/CommandProtocol.cpp
    ${_devlib_src}/usb/UsbBus.cpp ${_devlib_src}/usb/LibUsbBus.cpp
    ${_devlib_src}/usb/UsbIdentity.cpp ${_devlib_src}/usb/UsbChannel.cpp
    ${_devlib_src}/usb/LibUSBDevice.cpp ${_devlib_src}/usb/UsbSearch.cpp)
  target_include_directories(devlib_usb_answer_fuzz PRIVATE
    "${CMAKE_SOURCE_DIR}/devlib/include" "${_devlib_src}"
    "${CMAKE_CURRENT_SOURCE_DIR}/net" "${CMAKE_CURRENT_SOURCE_DIR}/usb")
  target_link_libraries(devlib_usb_answer_fuzz PRIVATE PkgConfig::LIBUSB)
  target_compile_features(devlib_usb_answer_fuzz PRIVATE cxx_std_20)
  target_compile_options(devlib_usb_answer_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(devlib_usb_answer_fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(devlib_usb_answer_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME devlib_usb_answer_fuzz_short COMMAND devlib_usb_answer_fuzz -runs=10000 -seed=1)
endif()
