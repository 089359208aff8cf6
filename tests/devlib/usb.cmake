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
