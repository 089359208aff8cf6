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

# What the IN endpoint delivers, under fuzzing; the device code is compiled into it for
# coverage.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
set(_devlib_src "${CMAKE_SOURCE_DIR}/devlib/src")
vorn_add_fuzz(devlib_usb_answer_fuzz RUNS 10000
  SOURCES usb/UsbAnswerFuzz.cpp usb/FakeUsbBus.cpp net/AnalyserModel.cpp
    ${_devlib_src}/OVDevice.cpp ${_devlib_src}/DeviceList.cpp
    ${_devlib_src}/proto/Wire.cpp ${_devlib_src}/proto/CommandProtocol.cpp
    ${_devlib_src}/proto/CommandDevice.cpp
    ${_devlib_src}/usb/UsbBus.cpp ${_devlib_src}/usb/LibUsbBus.cpp
    ${_devlib_src}/usb/UsbIdentity.cpp ${_devlib_src}/usb/UsbChannel.cpp
    ${_devlib_src}/usb/LibUSBDevice.cpp ${_devlib_src}/usb/UsbSearch.cpp
  LIBS PkgConfig::LIBUSB)
target_include_directories(devlib_usb_answer_fuzz PRIVATE
  "${CMAKE_SOURCE_DIR}/devlib/include" "${_devlib_src}"
  "${CMAKE_CURRENT_SOURCE_DIR}/net" "${CMAKE_CURRENT_SOURCE_DIR}/usb")
