#pragma once
// What the network and USB analysers share: every operation of the command protocol, with
// the checks each call makes (channel open, required pointers, the firmware gate, the
// parameter table), the text limits and the time and high-voltage conversions. A kind
// derived from it brings its channel (and with it the transport's rules), Open and DirectIO.
#include <cstdint>
#include <memory>

#include "OVDevice.h"
#include "proto/ByteChannel.h"
#include "proto/CommandProtocol.h"

namespace ravlink {

class CommandDevice : public OVDevice {
 public:
  // ERR_NOT_OPEN when the channel is closed already.
  ResultCode Close() override;
  ResultCode GetParam(int32_t id, void* buffer, int32_t size) final;
  ResultCode SetParam(int32_t id, const void* value, int32_t size) final;
  ResultCode StartAcquisition() final;
  ResultCode StopAcquisition() final;
  ResultCode GetAcquisitionStatus(int32_t* status) final;
  ResultCode ClearMemory() final;
  ResultCode ClearTime() final;
  ResultCode ClearAll() final;
  ResultCode SetTestMode(int32_t mode, int32_t value) final;
  ResultCode ArmScope() final;
  ResultCode GetScopeStatus(int32_t* status) final;
  ResultCode ReservedOperation(void* unused) final;
  ResultCode ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                          float* liveTime) final;
  ResultCode ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                            int32_t* extra) final;
  // At most 1025 samples are written into each array.
  ResultCode ReadScope(int16_t* samples) final;
  ResultCode ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) final;
  ResultCode SaveSettings() final;
  ResultCode RestoreDefaults() final;
  ResultCode SaveDefaults() final;

  bool IsOpen() const { return channel_->isOpen(); }

 protected:
  // The channel is made by the kind and owned here, so it exists before the protocol.
  explicit CommandDevice(std::unique_ptr<proto::ByteChannel> channel);
  ~CommandDevice() override;

  proto::ByteChannel& channel() { return *channel_; }
  const proto::ByteChannel& channel() const { return *channel_; }
  proto::CommandProtocol& protocol() { return protocol_; }

 private:
  ResultCode Simple(proto::Command c);

  std::unique_ptr<proto::ByteChannel> channel_;
  proto::CommandProtocol protocol_;
};

}  // namespace ravlink
