#pragma once
// A USB bus in memory behind the bus seam: analysers (the peer's AnalyserModel behind two
// bulk endpoints, one packet per answer, block data handed out one packet per 01 00 00) and
// other devices, with knobs for enumeration cases and misbehaving transfers. It keeps a log
// of every call and counts what is started, opened, claimed and held, so tests can check
// the order of calls and that every path cleans up.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AnalyserModel.h"
#include "usb/UsbBus.h"

namespace ravlink_test {

// How one exchange goes wrong. Applies to the first request with `command` after `skip`
// such requests have passed (command 0: the next-packet requests of a block), then is gone.
struct BusFault {
  int command = -1;             // -1: any request
  int skip = 0;                 // matching requests to let through first
  int outError = 0;             // the request's OUT transfer fails with this code
  int inError = 0;              // the IN transfer of its answer fails with this code; the
                                // answer stays in the endpoint, as a late one would
  std::optional<Bytes> answer;  // this packet instead of the proper answer
};

struct FakeUsbDevice {
  int id = 0;
  // Identity and enumeration knobs.
  uint16_t vendor = 0x04D8;
  uint16_t product = 0xF85D;
  uint8_t iProduct = 2;
  uint8_t iSerial = 3;
  int descriptorError = 0;
  std::vector<uint8_t> ports{1, 4};
  int portError = 0;  // getPortNumbers answers this instead
  int openError = 0;
  std::map<uint8_t, std::string> strings{{2, "Analyser"}, {3, "10A0042"}, {4, "Vorn MCA"}};
  // Open knobs.
  int inMaxPacket = 64;
  int outMaxPacket = 64;
  int configurationError = 0;  // of configuration 1
  int claimError = 0;
  // The analyser behind the endpoints, and what its header packets carry after the header.
  AnalyserModel model;
  Bytes headerTail;
  // Raw mode: OUT transfers are only recorded, IN transfers come from `scripted`.
  bool raw = false;
  std::deque<Bytes> scripted;

  // Endpoint state.
  std::deque<Bytes> in;  // packets waiting in endpoint 0x81
  Bytes block;           // data area of the block being handed out
  size_t blockPos = 0;
  int nextInError = 0;
  int nextPacketRequests = 0;  // 01 00 00 requests seen (including the closing one)
  int resets = 0;
};

class FakeUsbBus final : public ravlink::usb::UsbBus {
 public:
  FakeUsbBus() = default;
  FakeUsbBus(const FakeUsbBus&) = delete;
  FakeUsbBus& operator=(const FakeUsbBus&) = delete;

  // A device on the bus, in list order; it lives as long as the bus.
  FakeUsbDevice& add();
  FakeUsbDevice& device(int id) { return *devices_.at(static_cast<size_t>(id)); }
  void addFault(const BusFault& f) { faults_.push_back(f); }

  int initError = 0;
  int listError = 0;

  // What happened.
  std::vector<std::string> calls;   // every call in order, e.g. "open 0", "bulk-in 0"
  std::vector<Bytes> outTransfers;  // every bulk OUT transfer as sent (padding included)
  std::vector<Bytes> requests;      // the requests the analysers answered (padding cut)
  std::set<int32_t> timeouts;       // time-outs of every transfer
  int inits = 0, exits = 0;
  int liveInits() const { return inits - exits; }
  int openHandles = 0, claims = 0, heldLists = 0;
  int misuse = 0;  // calls that a real library would not survive (closed handle, ...)

  // Everything started, opened, claimed or held has been given back, and nothing misused.
  bool balanced() const {
    return liveInits() == 0 && openHandles == 0 && claims == 0 && heldLists == 0 && misuse == 0;
  }
  // The calls whose name begins with one of the prefixes, in order.
  std::vector<std::string> callsOf(std::initializer_list<const char*> prefixes) const;

  int init() override;
  void exit() override;
  int getDeviceList(std::vector<ravlink::usb::Device*>& devices) override;
  void freeDeviceList(std::vector<ravlink::usb::Device*>& devices) override;
  int getDeviceDescriptor(ravlink::usb::Device* d, ravlink::usb::DeviceDescriptor& out) override;
  int getPortNumbers(ravlink::usb::Device* d, uint8_t* ports, int max) override;
  int getMaxPacketSize(ravlink::usb::Device* d, uint8_t endpoint) override;
  int open(ravlink::usb::Device* d, ravlink::usb::Handle*& out) override;
  void close(ravlink::usb::Handle* h) override;
  int getStringDescriptorAscii(ravlink::usb::Handle* h, uint8_t index, char* text,
                               int size) override;
  int setConfiguration(ravlink::usb::Handle* h, int configuration) override;
  int resetDevice(ravlink::usb::Handle* h) override;
  int claimInterface(ravlink::usb::Handle* h, int number) override;
  int releaseInterface(ravlink::usb::Handle* h, int number) override;
  int controlTransfer(ravlink::usb::Handle* h, uint8_t requestType, uint8_t request, uint16_t value,
                      uint16_t index, uint8_t* data, uint16_t length, int32_t timeoutMs) override;
  int bulkTransfer(ravlink::usb::Handle* h, uint8_t endpoint, uint8_t* data, int length,
                   int& transferred, int32_t timeoutMs) override;

 private:
  struct OpenHandle {
    FakeUsbDevice* device = nullptr;
    bool open = true;
    bool claimed = false;
  };
  FakeUsbDevice* deviceOf(ravlink::usb::Device* d);
  OpenHandle* handleOf(ravlink::usb::Handle* h);  // null (and misuse) when closed or unknown
  void log(const std::string& what, const FakeUsbDevice* d, const std::string& more = "");
  std::optional<BusFault> takeFault(int command);
  int deliverOut(FakeUsbDevice& d, const uint8_t* data, int length);
  void answerRequest(FakeUsbDevice& d, const uint8_t* r, size_t n, const BusFault* f);

  std::vector<std::unique_ptr<FakeUsbDevice>> devices_;
  std::vector<std::unique_ptr<OpenHandle>> handles_;
  std::deque<BusFault> faults_;
};

}  // namespace ravlink_test
