// libFuzzer entry: arbitrary packets from the analyser's IN endpoint, whatever was asked,
// through Open and every reading operation of the USB device. Nothing may crash, overrun the
// caller's buffers (sized as the callers size them) or loop; the bus must end up balanced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FakeUsbBus.h"
#include "usb/LibUSBDevice.h"

using ravlink::LibUSBDevice;
using ravlink_test::Bytes;
using ravlink_test::FakeUsbBus;
using ravlink_test::FakeUsbDevice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const int kSizes[] = {64, 512, 62, 1024, 8};
  FakeUsbBus bus;
  FakeUsbDevice& d = bus.add();
  d.raw = true;
  d.inMaxPacket = d.outMaxPacket = kSizes[data[0] % 5];
  // Packets: a 16-bit length (up to a little over the largest packet), then its bytes.
  for (size_t i = 2; i + 2 <= size;) {
    const size_t n = (data[i] | (data[i + 1] << 8)) % 1100;
    i += 2;
    const size_t take = n < size - i ? n : size - i;
    d.scripted.emplace_back(data + i, data + i + take);
    i += take;
  }

  std::vector<uint32_t> counts(16384), events(64);
  std::vector<int16_t> t1(1025), t2(1025), t3(1025);
  char text[64], raw[300];
  float f[3];
  int32_t v[2], channels = 0, extra = 0;
  uint32_t count = 0;
  {
    LibUSBDevice device(bus);
    for (int round = 0; round < 12 && !d.scripted.empty(); ++round) {
      if (!device.IsOpen() && device.Open("usb-1.4", 50) != ERR_NONE) continue;
      switch ((data[1] + round) % 9) {
        case 0:
          device.GetParam(PAR_DEVICE_NAME, text, sizeof text);
          break;
        case 1:
          device.GetParam(PAR_CHANNELS, v, 4);
          break;
        case 2:
          device.GetParam(PAR_ENERGY_CALIBRATION, f, 12);
          break;
        case 3:
          device.GetAcquisitionStatus(v);
          break;
        case 4:
          device.ReadSpectrum(counts.data(), &channels, &f[0], &f[1]);
          break;
        case 5:
          device.ReadScopeEx(t1.data(), t2.data(), t3.data());
          break;
        case 6:
          device.ReadListEvents(events.data(), 64, &count, &extra);
          break;
        case 7:
          device.DirectIO(raw, sizeof raw, 0);
          break;
        default:
          device.StartAcquisition();
          break;
      }
    }
  }
  if (!bus.balanced()) std::abort();
  return 0;
}
