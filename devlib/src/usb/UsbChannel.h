#pragma once
// The command channel of a USB analyser: requests go out on bulk endpoint 0x01, each answer
// is one packet from bulk endpoint 0x81, and a block's data area is pulled one packet at a
// time with the next-packet request 01 00 00. Every transfer has the device time-out of its
// own: a block read is hundreds of transfers, so one deadline for the whole exchange would
// cut off a large spectrum on a full-speed bus.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "proto/ByteChannel.h"
#include "usb/UsbBus.h"

namespace ravlink::usb {

inline constexpr uint8_t kEndpointOut = 0x01;
inline constexpr uint8_t kEndpointIn = 0x81;
inline constexpr int kInterface = 0;
inline constexpr int kDefaultPacketSize = 64;
inline constexpr int kLargestPacketSize = 1024;  // SuperSpeed bulk

class UsbChannel final : public proto::ByteChannel {
 public:
  explicit UsbChannel(UsbBus& bus) : ByteChannel(proto::kPacketRules), bus_(bus) {}
  ~UsbChannel() override { close(); }

  // Takes over an open handle whose interface 0 is claimed and for which the library was
  // started once. Packet sizes must be 1..kLargestPacketSize (the caller checks).
  void attach(Handle* handle, int inMaxPacket, int outMaxPacket, int32_t timeoutMs);

  int inMaxPacket() const { return inMax_; }
  int outMaxPacket() const { return outMax_; }

  bool isOpen() const override { return handle_ != nullptr; }
  // Releases interface 0, closes the handle and leaves the library; nothing when closed.
  // A failed transfer may leave a late answer in the device's endpoint, where the next
  // exchange would take it for its own: abandon closes the device.
  void close() override;
  void beginExchange() override;
  // One bulk OUT transfer; WholePackets pads it with zero bytes to whole packets (at least
  // one).
  int32_t send(const uint8_t* data, size_t n, proto::SendShape shape) override;
  // Takes n bytes from the answer packet (fetched by the first receive of an exchange).
  // A packet too short for them, empty included, is ERR_RECEIVE_FAILED.
  int32_t receive(uint8_t* data, size_t n) override;
  // Pulls data packets with 01 00 00; the rest of the header packet is not data.
  // ERR_SEND_FAILED when a next-packet request fails, ERR_RECEIVE_FAILED when its packet
  // fails or is empty (an empty packet would never end the block).
  int32_t receiveBlockData(uint8_t* data, size_t n) override;
  // One more 01 00 00 after a block, its result not checked.
  void endBlock() override;
  // What is left of the answer packet.
  size_t pending() const override { return have_ - pos_; }

  // Raw transfers without framing; results are the library's own codes. Writes go out in
  // whole packets padded with zero bytes; reads take one packet per transfer and keep what
  // arrived (an empty packet ends the read with ERR_RECEIVE_FAILED).
  int writeRaw(const uint8_t* data, size_t n);
  int readRaw(uint8_t* data, size_t n);

 private:
  int fetchPacket();  // one IN transfer into packet_, libusb code
  int sendOut(const uint8_t* data, size_t n, size_t padTo);

  UsbBus& bus_;
  Handle* handle_ = nullptr;  // usbHandle: null means closed
  int inMax_ = kDefaultPacketSize;
  int outMax_ = kDefaultPacketSize;
  int32_t timeoutMs_ = 0;

  std::vector<uint8_t> packet_;  // the current IN packet
  std::vector<uint8_t> out_;     // the current OUT transfer
  size_t have_ = 0;              // bytes in packet_
  size_t pos_ = 0;               // bytes of packet_ taken
  bool fetched_ = false;         // the exchange's answer packet has come
  bool inData_ = false;          // a block's data area has begun
};

}  // namespace ravlink::usb
