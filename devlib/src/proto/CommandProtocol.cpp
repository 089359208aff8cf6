/*
 * Runs one request and its answer at a time over a borrowed channel. begin() opens the exchange
 * and sends, receive() takes headers and short answers, and receiveData() takes the bulk of a
 * block; an error in any of these transfers abandons the channel through fail(). Blocks pass
 * through scratch_ piece by piece, are decoded into the caller's arrays and finish with
 * endBlock(). Since scratch_ is shared between operations, one object cannot serve two exchanges
 * at once.
 */
#include "proto/CommandProtocol.h"

#include <algorithm>
#include <cstring>

#include "ravlink/ravlink.h"

namespace ravlink::proto {

namespace {

// Block data is taken in pieces of this many bytes (a multiple of every sample size), so an
// oversized count from the device never turns into an oversized allocation.
constexpr size_t kChunk = 16384;

// Int102 also fills four bytes but is left out, so the strict length test in getParam does not
// apply to it.
bool isFourByteNumber(ParamKind k) {
  return k == ParamKind::Int32 || k == ParamKind::Time || k == ParamKind::HighVoltage;
}

}  // namespace

// Returns the code it was given, so a caller can abandon the channel and report in one statement.
int32_t CommandProtocol::fail(int32_t code) {
  ch_.abandon();
  return code;
}

// A closed channel is reported without abandoning it; once the exchange has begun, a failed send
// does abandon it, because part of the request may have gone out.
int32_t CommandProtocol::begin(const Request& r, SendShape shape) {
  if (!ch_.isOpen()) return ERR_NOT_OPEN;
  ch_.beginExchange();
  if (ch_.send(r.data(), r.size, shape) != ERR_NONE) return fail(ERR_SEND_FAILED);
  return ERR_NONE;
}

int32_t CommandProtocol::receive(uint8_t* p, size_t n) {
  return ch_.receive(p, n) == ERR_NONE ? ERR_NONE : fail(ERR_RECEIVE_FAILED);
}

int32_t CommandProtocol::receiveData(uint8_t* p, size_t n) {
  // A packet transport sends a request for each data packet; its failure stays a send failure.
  const int32_t rc = ch_.receiveBlockData(p, n);
  if (rc == ERR_NONE) return ERR_NONE;
  return fail(rc == ERR_SEND_FAILED ? ERR_SEND_FAILED : ERR_RECEIVE_FAILED);
}

// n is 64 bits wide because a uint32 count times 4 can exceed 32 bits. For 20000 words, 80000
// bytes are dropped as four pieces of 16384 and one of 14464.
int32_t CommandProtocol::skipData(uint64_t n) {
  scratch_.resize(kChunk);
  while (n > 0) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(n, kChunk));
    if (int32_t rc = receiveData(scratch_.data(), piece); rc != ERR_NONE) return rc;
    n -= piece;
  }
  return ERR_NONE;
}

int32_t CommandProtocol::simple(Command c) {
  if (int32_t rc = begin(simpleRequest(c)); rc != ERR_NONE) return rc;
  uint8_t a[kStatusAnswerSize];
  if (int32_t rc = receive(a, sizeof a); rc != ERR_NONE) return rc;
  // Bytes 0 and 1 are the length field, so the status is byte 2. The answer has been read whole,
  // so a refusal leaves the channel open.
  return a[2] == 0 ? ERR_NONE : ERR_MCA_FAILURE;
}

int32_t CommandProtocol::setTestMode(int32_t mode, int32_t value) {
  if (int32_t rc = begin(setTestModeRequest(mode, value)); rc != ERR_NONE) return rc;
  uint8_t a[kStatusAnswerSize];
  if (int32_t rc = receive(a, sizeof a); rc != ERR_NONE) return rc;
  return a[2] == 0 ? ERR_NONE : ERR_MCA_FAILURE;
}

int32_t CommandProtocol::statusWord(Command c, int32_t* status) {
  if (!ch_.isOpen()) return ERR_NOT_OPEN;
  // Tested before sending, so that a bad pointer leaves no unread answer behind.
  if (status == nullptr) return ERR_INVALID_ARGUMENT;
  if (int32_t rc = begin(simpleRequest(c)); rc != ERR_NONE) return rc;
  uint8_t a[kWordAnswerSize];
  if (int32_t rc = receive(a, sizeof a); rc != ERR_NONE) return rc;
  *status = static_cast<int32_t>(getU32(a + 2));
  return ERR_NONE;
}

// Reads the length field, then that many bytes, and only then judges the value. Refusals after
// that point return without fail(), because nothing of the answer is left unread.
int32_t CommandProtocol::getParam(uint8_t id, ParamKind k, void* buffer, int32_t size) {
  if (!ch_.isOpen()) return ERR_NOT_OPEN;
  if (buffer == nullptr) return ERR_INVALID_ARGUMENT;
  if (k == ParamKind::None) return ERR_INVALID_PARAMETER;
  // At least one byte is needed for the terminating NUL.
  if (k == ParamKind::Text && size < 1) return ERR_INVALID_ARGUMENT;
  if (int32_t rc = begin(getParamRequest(id)); rc != ERR_NONE) return rc;

  uint8_t len[2];
  if (int32_t rc = receive(len, 2); rc != ERR_NONE) return rc;
  const TransportRules& rules = ch_.rules();
  size_t n = getU16(len);
  // The announced bytes are still unread here, so the stream would be out of step if the channel
  // were kept.
  if (!rules.packetAnswers && n > kMaxValueLength) return fail(ERR_INVALID_RESPONSE);
  // A value announced longer than its packet is cut to the packet.
  const bool cut = rules.packetAnswers && n > ch_.pending();
  if (cut) n = ch_.pending();
  // The extra byte holds a NUL, which stops strlen below when the device sends a text without one,
  // and makes an empty answer an empty text.
  scratch_.resize(n + 1);
  if (int32_t rc = receive(scratch_.data(), n); rc != ERR_NONE) return rc;
  scratch_[n] = 0;
  const uint8_t* p = scratch_.data();

  // Tested before the kind, so a one-byte answer of this value is a refusal for texts too.
  if (n == 1 && p[0] == kRefusal) return ERR_INVALID_PARAMETER;

  if (k == ParamKind::Text) {
    size_t text = std::strlen(reinterpret_cast<const char*>(p));
    // With size 5, a seven-character text gives four characters and the NUL.
    text = std::min(text, static_cast<size_t>(size) - 1);
    auto* out = static_cast<char*>(buffer);
    std::memcpy(out, p, text);
    out[text] = '\0';
    return ERR_NONE;
  }

  // A stream must send exactly four bytes for these kinds; a packet transport may send more, and
  // the first four are used.
  if (!rules.packetAnswers && isFourByteNumber(k) && n != 4) return ERR_INVALID_PARAMETER;
  // A numeric answer shorter than its number holds nothing trustworthy; when the packet
  // could not hold the bytes its length announced, the packet is what came short.
  const size_t need = interfaceWidth(k);
  if (n < need) return cut ? ERR_RECEIVE_FAILED : ERR_INVALID_RESPONSE;

  if (k == ParamKind::Int16) {
    const auto v = static_cast<int16_t>(getU16(p));
    std::memcpy(buffer, &v, sizeof v);
    return ERR_NONE;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  // Each group of four bytes is turned into host order as a bit pattern, which serves floats and
  // integers alike. A Calibration takes three rounds, at offsets 0, 4 and 8.
  for (size_t i = 0; i < need; i += 4) {
    const uint32_t v = getU32(p + i);
    std::memcpy(out + i, &v, sizeof v);
  }
  return ERR_NONE;
}

// Builds the value in wire order in a local buffer, sends it and waits for the status byte. For
// numbers, size is ignored and value must hold the kind's full width.
int32_t CommandProtocol::setParam(uint8_t id, ParamKind k, const void* value, int32_t size) {
  if (!ch_.isOpen()) return ERR_NOT_OPEN;
  if (value == nullptr) return ERR_INVALID_ARGUMENT;
  uint8_t wire[kMaxUsbTextSet] = {};
  size_t n = 0;
  if (k == ParamKind::Text) {
    if (size < 0) return ERR_INVALID_ARGUMENT;
    n = std::min(static_cast<size_t>(size), sizeof wire);
    std::memcpy(wire, value, n);
  } else if (k == ParamKind::Int16) {
    int16_t v;
    std::memcpy(&v, value, sizeof v);
    putU16(wire, static_cast<uint16_t>(v));
    // The wire field is four bytes, and its upper two stay zero instead of extending the sign: -2
    // goes out as FE FF 00 00.
    n = 4;
  } else if (k != ParamKind::None) {
    n = interfaceWidth(k);
    const auto* in = static_cast<const uint8_t*>(value);
    for (size_t i = 0; i < n; i += 4) {
      uint32_t v;
      std::memcpy(&v, in + i, sizeof v);
      putU32(wire + i, v);
    }
  } else {
    return ERR_INVALID_PARAMETER;
  }
  const SendShape shape =
      ch_.rules().wholePacketParamWrites ? SendShape::WholePackets : SendShape::AsIs;
  if (int32_t rc = begin(setParamRequest(id, wire, n), shape); rc != ERR_NONE) return rc;
  uint8_t a[kStatusAnswerSize];
  if (int32_t rc = receive(a, sizeof a); rc != ERR_NONE) return rc;
  return a[2] == 0 ? ERR_NONE : ERR_MCA_FAILURE;
}

// counts must have room for 16384 words unless null, as there is no parameter for its size.
int32_t CommandProtocol::readSpectrum(const SpectrumOut& out) {
  if (int32_t rc = begin(simpleRequest(Command::ReadSpectrum)); rc != ERR_NONE) return rc;
  uint8_t h[kSpectrumHeaderSize];
  if (int32_t rc = receive(h, sizeof h); rc != ERR_NONE) return rc;
  const SpectrumHeader sh = decodeSpectrumHeader(h);
  // The length field does not count its own two bytes, hence 14 - 2 = 12. Any other value means
  // the data's position is unknown, so the channel is abandoned.
  if (sh.length != kSpectrumHeaderSize - 2) return fail(ERR_RECEIVE_FAILED);
  if (sh.count > kMaxChannels) {
    if (ch_.rules().packetAnswers) return ERR_RECEIVE_FAILED;
    // Read past the block so the next exchange starts in step, then refuse it.
    if (int32_t rc = skipData(uint64_t{sh.count} * 4); rc != ERR_NONE) return rc;
    ch_.endBlock();
    return ERR_RECEIVE_FAILED;
  }
  // Reached only with an accepted count, so a refused block changes none of these outputs.
  if (out.channels) *out.channels = static_cast<int32_t>(sh.count);
  if (out.liveTime) *out.liveTime = out.seconds(sh.liveRaw);
  if (out.realTime) *out.realTime = out.seconds(sh.realRaw);

  scratch_.resize(kChunk);
  for (uint32_t done = 0; done < sh.count;) {
    // A piece holds at most 4096 words: 10000 channels arrive as 4096, 4096 and 1808.
    const uint32_t piece = std::min<uint32_t>(sh.count - done, kChunk / 4);
    if (int32_t rc = receiveData(scratch_.data(), piece * 4); rc != ERR_NONE) return rc;
    // The data is received even when nobody wants it, because the exchange must be read to its
    // end.
    if (out.counts)
      for (uint32_t i = 0; i < piece; ++i) out.counts[done + i] = getU32(&scratch_[i * 4]);
    done += piece;
  }
  ch_.endBlock();
  return ERR_NONE;
}

int32_t CommandProtocol::readListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                        int32_t* extra) {
  if (int32_t rc = begin(listEventsRequest(maxEvents)); rc != ERR_NONE) return rc;
  uint8_t h[kListHeaderSize];
  if (int32_t rc = receive(h, sizeof h); rc != ERR_NONE) return rc;
  const ListHeader lh = decodeListHeader(h);
  if (lh.length != kListHeaderSize - 2) return fail(ERR_RECEIVE_FAILED);
  if (extra) *extra = lh.extra;
  // A negative count gives no data length to read past.
  if (lh.count < 0) return fail(ERR_RECEIVE_FAILED);
  const auto n = static_cast<uint32_t>(lh.count);
  // The device's count is checked against the caller's limit even though the request carried that
  // limit, since events is filled by this count.
  if (n > maxEvents) {
    if (ch_.rules().packetAnswers) return ERR_RECEIVE_FAILED;
    if (int32_t rc = skipData(uint64_t{n} * 4); rc != ERR_NONE) return rc;
    ch_.endBlock();
    return ERR_RECEIVE_FAILED;
  }
  // Stored before the data arrives, so after a later failure it does not tell how many events are
  // valid.
  if (count) *count = n;

  scratch_.resize(kChunk);
  for (uint32_t done = 0; done < n;) {
    const uint32_t piece = std::min<uint32_t>(n - done, kChunk / 4);
    if (int32_t rc = receiveData(scratch_.data(), piece * 4); rc != ERR_NONE) return rc;
    if (events)
      for (uint32_t i = 0; i < piece; ++i) events[done + i] = getU32(&scratch_[i * 4]);
    done += piece;
  }
  ch_.endBlock();
  return ERR_NONE;
}

int32_t CommandProtocol::readScope(int16_t* trace1, int16_t* trace2, int16_t* trace3) {
  if (!ch_.isOpen()) return ERR_NOT_OPEN;
  if (trace1 == nullptr && ch_.rules().traceNeedsArray) return ERR_INVALID_ARGUMENT;
  if (int32_t rc = begin(simpleRequest(Command::ReadScope)); rc != ERR_NONE) return rc;
  uint8_t h[kScopeHeaderSize];
  if (int32_t rc = receive(h, sizeof h); rc != ERR_NONE) return rc;
  const ScopeHeader sh = decodeScopeHeader(h);
  if (sh.length != kScopeHeaderSize - 2) return fail(ERR_RECEIVE_FAILED);

  const size_t width = sh.sampleBytes();
  // Whole samples fit a piece: 4096 packed ones of 4 bytes or 8192 plain ones of 2.
  const size_t perChunk = kChunk / width;
  scratch_.resize(kChunk);
  for (uint32_t done = 0; done < sh.samples;) {
    const auto piece = static_cast<uint32_t>(std::min<size_t>(sh.samples - done, perChunk));
    if (int32_t rc = receiveData(scratch_.data(), piece * width); rc != ERR_NONE) return rc;
    // Samples past the caller's trace length are read and dropped.
    const uint32_t keep =
        done >= kMaxTraceSamples ? 0 : std::min<uint32_t>(piece, kMaxTraceSamples - done);
    for (uint32_t i = 0; i < keep; ++i) {
      const uint8_t* s = &scratch_[i * width];
      if (sh.packed) {
        const PackedSample ps = unpackScopeSample(s);
        if (trace1) trace1[done + i] = ps.trace1;
        if (trace2) trace2[done + i] = ps.trace2;
        if (trace3) trace3[done + i] = ps.trace3;
      } else if (trace1) {
        trace1[done + i] = static_cast<int16_t>(getU16(s));
      }
    }
    done += piece;
  }
  ch_.endBlock();
  return ERR_NONE;
}

// Bypasses begin() because there is no Request to frame. A write returns once the bytes are sent,
// so any answer has to be fetched by a separate read.
int32_t CommandProtocol::directIO(char* data, int32_t length, bool write) {
  if (!ch_.isOpen()) return ERR_NOT_OPEN;
  // A null pointer is accepted with length 0.
  if (length < 0 || (data == nullptr && length > 0)) return ERR_INVALID_ARGUMENT;
  ch_.beginExchange();
  auto* p = reinterpret_cast<uint8_t*>(data);
  const auto n = static_cast<size_t>(length);
  if (write) return ch_.send(p, n) == ERR_NONE ? ERR_NONE : fail(ERR_SEND_FAILED);
  return ch_.receive(p, n) == ERR_NONE ? ERR_NONE : fail(ERR_RECEIVE_FAILED);
}

}  // namespace ravlink::proto
