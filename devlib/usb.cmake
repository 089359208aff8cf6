# The USB device and its search over libusb-1.0, part of ravlink_core.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
target_sources(ravlink_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/usb/UsbBus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/usb/LibUsbBus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/usb/UsbIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/usb/UsbChannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/usb/LibUSBDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/usb/UsbSearch.cpp
)
target_link_libraries(ravlink_core PUBLIC PkgConfig::LIBUSB)
