/*
 * Plays a USB library in memory: devices and handles are objects the bus owns, passed out as
 * opaque pointers and looked up again when they come back. Calls out of order raise misuse, mostly
 * without stopping, so a test can finish and check balanced(). A bulk OUT transfer goes through
 * deliverOut, which takes a matching fault and has answerRequest queue one packet; a later bulk IN
 * transfer fetches it. Block data waits in the device and leaves by one packet per next-packet
 * request.
 */
#include "FakeUsbBus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ravlink_test {

using ravlink::usb::Device;
using ravlink::usb::DeviceDescriptor;
using ravlink::usb::Handle;
namespace usb = ravlink::usb;

namespace {

// Header sizes of the block answers, by command.
size_t blockHeaderSize(uint8_t command) {
  // Zero means the answer is not a block and goes out as a single packet.
  switch (command) {
    case 12:
      return 14;
    case 13:
      return 6;
    case 16:
      return 10;
    default:
      return 0;
  }
}

}  // namespace

// The id is the position in the list, which device(id) relies on. The unique_ptr keeps the
// returned reference and the pointers given out as Device* valid when the vector grows.
FakeUsbDevice& FakeUsbBus::add() {
  devices_.push_back(std::make_unique<FakeUsbDevice>());
  devices_.back()->id = static_cast<int>(devices_.size()) - 1;
  return *devices_.back();
}

std::vector<std::string> FakeUsbBus::callsOf(std::initializer_list<const char*> prefixes) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    for (const char* p : prefixes)
      if (c.rfind(p, 0) == 0) {
        out.push_back(c);
        // A call that matches several prefixes is listed once.
        break;
      }
  return out;
}

void FakeUsbBus::log(const std::string& what, const FakeUsbDevice* d, const std::string& more) {
  std::string s = what;
  if (d) s += " " + std::to_string(d->id);
  if (!more.empty()) s += " " + more;
  calls.push_back(s);
}

// Compares addresses without reading through the pointer, so an unknown one gives null and a
// misuse count instead of a crash.
FakeUsbDevice* FakeUsbBus::deviceOf(Device* d) {
  auto* f = reinterpret_cast<FakeUsbDevice*>(d);
  for (const auto& p : devices_)
    if (p.get() == f) return f;
  ++misuse;
  return nullptr;
}

FakeUsbBus::OpenHandle* FakeUsbBus::handleOf(Handle* h) {
  auto* o = reinterpret_cast<OpenHandle*>(h);
  for (const auto& p : handles_)
    if (p.get() == o && o->open) return o;
  ++misuse;
  return nullptr;
}

int FakeUsbBus::init() {
  log("init", nullptr);
  // A failed init is logged but not counted, so balanced() expects no exit for it.
  if (initError) return initError;
  ++inits;
  return 0;
}

void FakeUsbBus::exit() {
  log("exit", nullptr);
  if (liveInits() <= 0) {
    ++misuse;
    return;
  }
  ++exits;
}

int FakeUsbBus::getDeviceList(std::vector<Device*>& out) {
  log("get_device_list", nullptr);
  out.clear();
  if (liveInits() <= 0) ++misuse;
  if (listError) return listError;
  for (const auto& d : devices_) out.push_back(reinterpret_cast<Device*>(d.get()));
  // Only a successful listing counts as held and has to be freed.
  ++heldLists;
  return static_cast<int>(out.size());
}

void FakeUsbBus::freeDeviceList(std::vector<Device*>& list) {
  log("free_device_list", nullptr);
  // Freeing the empty list of a failed listing is harmless, as with libusb.
  if (heldLists > 0)
    --heldLists;
  else if (!list.empty())
    ++misuse;
  list.clear();
}

int FakeUsbBus::getDeviceDescriptor(Device* dev, DeviceDescriptor& out) {
  FakeUsbDevice* d = deviceOf(dev);
  if (!d) return usb::kUsbErrorInvalidParam;
  log("get_device_descriptor", d);
  if (d->descriptorError) return d->descriptorError;
  out.idVendor = d->vendor;
  out.idProduct = d->product;
  out.iProduct = d->iProduct;
  out.iSerialNumber = d->iSerial;
  return 0;
}

int FakeUsbBus::getPortNumbers(Device* dev, uint8_t* ports, int max) {
  FakeUsbDevice* d = deviceOf(dev);
  if (!d) return usb::kUsbErrorInvalidParam;
  log("get_port_numbers", d);
  if (d->portError) return d->portError;
  // Too small a buffer gets an error and no ports, not a shortened path.
  if (static_cast<int>(d->ports.size()) > max) return usb::kUsbErrorOverflow;
  std::copy(d->ports.begin(), d->ports.end(), ports);
  return static_cast<int>(d->ports.size());
}

int FakeUsbBus::getMaxPacketSize(Device* dev, uint8_t endpoint) {
  FakeUsbDevice* d = deviceOf(dev);
  if (!d) return usb::kUsbErrorInvalidParam;
  char ep[8];
  std::snprintf(ep, sizeof ep, "0x%02X", endpoint);
  log("get_max_packet_size", d, ep);
  if (heldLists == 0 && openHandles == 0) ++misuse;  // no reference keeps the device
  return endpoint == 0x81   ? d->inMaxPacket
         : endpoint == 0x01 ? d->outMaxPacket
                            : usb::kUsbErrorNotFound;
}

int FakeUsbBus::open(Device* dev, Handle*& out) {
  out = nullptr;
  FakeUsbDevice* d = deviceOf(dev);
  if (!d) return usb::kUsbErrorInvalidParam;
  log("open", d);
  // A held list is what keeps the device alive, so open has to come before freeDeviceList.
  if (heldLists == 0) ++misuse;
  if (d->openError) return d->openError;
  handles_.push_back(std::make_unique<OpenHandle>());
  handles_.back()->device = d;
  ++openHandles;
  out = reinterpret_cast<Handle*>(handles_.back().get());
  return 0;
}

void FakeUsbBus::close(Handle* h) {
  OpenHandle* o = handleOf(h);
  if (!o) return;
  log("close", o->device);
  // The claim count is not lowered here, so balanced() also stays false through claims.
  if (o->claimed) ++misuse;  // closed with the interface still claimed
  // The entry stays in handles_, so its address is not used again and handleOf can recognise a
  // late call on the closed handle.
  o->open = false;
  --openHandles;
}

int FakeUsbBus::getStringDescriptorAscii(Handle* h, uint8_t index, char* text, int size) {
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  log("get_string_descriptor", o->device, std::to_string(index));
  if (index == 0 || size <= 0) return usb::kUsbErrorInvalidParam;
  auto it = o->device->strings.find(index);
  if (it == o->device->strings.end()) return usb::kUsbErrorPipe;  // the device stalls
  // One byte is kept for the terminator: "Analyser" with size 4 gives "Ana" and returns 3.
  const size_t n = std::min({it->second.size(), static_cast<size_t>(size - 1), size_t{126}});
  std::memcpy(text, it->second.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

int FakeUsbBus::setConfiguration(Handle* h, int configuration) {
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  log("set_configuration", o->device, std::to_string(configuration));
  return configuration == 1 ? o->device->configurationError : 0;
}

int FakeUsbBus::resetDevice(Handle* h) {
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  log("reset_device", o->device);
  FakeUsbDevice& d = *o->device;
  ++d.resets;
  // Drops waiting packets, the unfinished block and a pending IN error. Faults still queued on the
  // bus, scripted packets and the claim survive.
  d.in.clear();
  d.block.clear();
  d.blockPos = 0;
  d.nextInError = 0;
  return 0;
}

int FakeUsbBus::claimInterface(Handle* h, int number) {
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  log("claim_interface", o->device, std::to_string(number));
  if (o->device->claimError) return o->device->claimError;
  // A second claim is misuse but still counts: claims reaches 2, and the one release that is
  // accepted leaves 1.
  if (number != 0 || o->claimed) ++misuse;
  o->claimed = true;
  ++claims;
  return 0;
}

int FakeUsbBus::releaseInterface(Handle* h, int number) {
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  log("release_interface", o->device, std::to_string(number));
  if (number != 0 || !o->claimed) {
    ++misuse;
    return usb::kUsbErrorNotFound;
  }
  o->claimed = false;
  --claims;
  return 0;
}

int FakeUsbBus::controlTransfer(Handle* h, uint8_t requestType, uint8_t request, uint16_t value,
                                uint16_t index, uint8_t*, uint16_t length, int32_t timeoutMs) {
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  char more[64];
  std::snprintf(more, sizeof more, "0x%02X %u %u %u %u", requestType, request, value, index,
                length);
  log("control", o->device, more);
  timeouts.insert(timeoutMs);
  return 0;
}

// The first matching fault with no skips left is removed and returned. Matching ones before it
// each lose one skip, those behind it are untouched. With skip 2, two matching requests pass and
// the third is hit.
std::optional<BusFault> FakeUsbBus::takeFault(int command) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->command != -1 && it->command != command) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    BusFault f = *it;
    faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

void FakeUsbBus::answerRequest(FakeUsbDevice& d, const uint8_t* r, size_t n, const BusFault* f) {
  // At least 1, so that a block still advances when a test sets the packet size to zero or an
  // error code.
  const auto inMax = static_cast<size_t>(std::max(d.inMaxPacket, 1));
  Bytes packet;
  if (r[2] == 0) {
    ++d.nextPacketRequests;
    if (d.blockPos >= d.block.size()) return;  // the closing request: nothing to send
    const size_t take = std::min(inMax, d.block.size() - d.blockPos);
    packet.assign(d.block.begin() + static_cast<long>(d.blockPos),
                  d.block.begin() + static_cast<long>(d.blockPos + take));
    // A block of 150 bytes with 64-byte packets leaves as 64, 64 and 22; the fourth request is the
    // closing one and queues nothing.
    d.blockPos += take;
  } else {
    requests.emplace_back(r, r + n);
    const Bytes answer = d.model.answer(r, n);
    const size_t header = blockHeaderSize(r[2]);
    // A new request abandons what is left of the previous block.
    d.block.clear();
    d.blockPos = 0;
    if (header && answer.size() >= header) {
      packet.assign(answer.begin(), answer.begin() + static_cast<long>(header));
      packet.insert(packet.end(), d.headerTail.begin(), d.headerTail.end());
      d.block.assign(answer.begin() + static_cast<long>(header), answer.end());
    } else {
      packet = answer;
    }
    if (packet.size() > inMax) packet.resize(inMax);  // one packet per answer
  }
  // The replacement comes after blockPos has moved, so the proper bytes are lost to the reader,
  // and it is not cut to the packet size.
  if (f && f->answer) packet = *f->answer;
  if (f && f->inError) d.nextInError = f->inError;
  d.in.push_back(std::move(packet));
}

int FakeUsbBus::deliverOut(FakeUsbDevice& d, const uint8_t* data, int length) {
  const auto len = static_cast<size_t>(length);
  const size_t n = d.raw ? 0 : AnalyserModel::requestSize(data, len);
  // Raw bytes are looked up as -1, so only faults for any request can match them.
  const std::optional<BusFault> f = takeFault(n ? data[2] : -1);
  if (f && f->outError) return f->outError;
  // Recorded after the outError check: a failed transfer is neither listed nor seen by the model.
  outTransfers.emplace_back(data, data + len);
  if (n == 0) {  // raw bytes, or not a request: nothing to answer
    if (f && f->inError) d.nextInError = f->inError;
    return 0;
  }
  answerRequest(d, data, n, f ? &*f : nullptr);
  return 0;
}

int FakeUsbBus::bulkTransfer(Handle* h, uint8_t endpoint, uint8_t* data, int length,
                             int& transferred, int32_t timeoutMs) {
  transferred = 0;
  OpenHandle* o = handleOf(h);
  if (!o) return usb::kUsbErrorInvalidParam;
  FakeUsbDevice& d = *o->device;
  timeouts.insert(timeoutMs);
  if (!o->claimed) ++misuse;
  if (endpoint == 0x01) {
    log("bulk-out", &d, std::to_string(length));
    const int rc = deliverOut(d, data, length);
    if (rc == 0) transferred = length;
    return rc;
  }
  if (endpoint != 0x81) return usb::kUsbErrorPipe;
  log("bulk-in", &d, std::to_string(length));
  // The error is reported once and before the queue is touched, so the next read gets the packet
  // that was waiting.
  if (d.nextInError) {
    const int rc = d.nextInError;
    d.nextInError = 0;
    return rc;
  }
  std::deque<Bytes>& queue = d.raw ? d.scripted : d.in;
  if (queue.empty()) return usb::kUsbErrorTimeout;  // nothing to say within the time-out
  Bytes p = std::move(queue.front());
  queue.pop_front();
  // A packet of 64 bytes read into 10 fills the buffer, sets transferred to 10 and reports
  // overflow; the other 54 are gone.
  if (p.size() > static_cast<size_t>(length)) {
    std::memcpy(data, p.data(), static_cast<size_t>(length));
    transferred = length;
    return usb::kUsbErrorOverflow;
  }
  // An empty packet is a successful transfer of zero bytes, unlike an empty queue, which times
  // out.
  if (!p.empty()) std::memcpy(data, p.data(), p.size());
  transferred = static_cast<int>(p.size());
  return 0;
}

}  // namespace ravlink_test
