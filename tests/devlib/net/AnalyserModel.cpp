/*
 * Plays the device end of the command protocol in memory. answer() switches on the third request
 * byte, updates the public state where the command changes it, and returns a block laid out by one
 * of the static builders, numbers low byte first behind a 16-bit length. requestSize() has to cut
 * the stream first, since answer() takes all the bytes it is given as one request. The constructor
 * fills the store, the spectrum and the traces, so reads give data at once.
 */
#include "AnalyserModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ravlink_test {

void putLe16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void putLe32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

namespace {
// Needs four readable bytes at p. The casts come before the shifts because a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

AnalyserModel::AnalyserModel() {
  setText(0, "Peer MCA");
  setText(1, "10A0042");
  setText(2, "V2.1.0");
  setText(3, "2024-03-01");
  setText(4, "2024-04-02");
  // 25 and 43 are left out because they hold structures of 12 and 8 bytes, set below, not a single
  // word.
  for (int id = 5; id <= 52; ++id)
    if (id != 25 && id != 43) setWord(id, 0);
  setWord(6, 16384);
  setWord(254, 0);
  Bytes tb;
  putLe32(tb, 20);
  putLe32(tb, 100000000);
  params[43] = tb;
  params[25] = Bytes(12, 0);
  spectrum.resize(16384);
  // Every channel gets its own nonzero count, from 1 in channel 0 to 49150 in channel 16383, so a
  // shifted or missing channel shows.
  for (size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = static_cast<uint32_t>(i * 3 + 1);
  liveRaw = 7;
  realRaw = 9;
  for (int i = 0; i < 1025; ++i) scopePlainSamples.push_back(static_cast<int16_t>(i - 512));
  events = {0x11, 0x22, 0x33};
  eventsExtra = 0x5A5A;
}

void AnalyserModel::setText(int id, const std::string& t) {
  params[id] = Bytes(t.begin(), t.end());
}

void AnalyserModel::setWord(int id, uint32_t v) {
  Bytes b;
  putLe32(b, v);
  params[id] = b;
}

uint32_t AnalyserModel::word(int id) const {
  auto it = params.find(id);
  // An id that is absent or holds fewer than 4 bytes reads as 0; of a longer value only the first
  // 4 bytes count.
  return it == params.end() || it->second.size() < 4 ? 0 : le32(it->second.data());
}

std::string AnalyserModel::text(int id) const {
  auto it = params.find(id);
  return it == params.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

size_t AnalyserModel::requestSize(const uint8_t* p, size_t n) {
  if (n < 3) return 0;
  const size_t len = static_cast<size_t>(p[0] | (p[1] << 8));
  // The length field counts the bytes after itself and is taken as at least 1, so the command byte
  // always belongs to the request. 01 00 05 is complete at 3 bytes, while a list-mode request 01
  // 00 10 needs 3 + 4 = 7.
  size_t total = 2 + std::max<size_t>(len, 1);
  if (p[2] == 16 && len == 1) total += 4;
  return n >= total ? total : 0;
}

Bytes AnalyserModel::statusAnswer(uint8_t status) { return Bytes{1, 0, status}; }

Bytes AnalyserModel::wordAnswer(int32_t v) {
  Bytes b{4, 0};
  putLe32(b, static_cast<uint32_t>(v));
  return b;
}

Bytes AnalyserModel::valueAnswer(const Bytes& payload) {
  Bytes b;
  // The length field has 16 bits, so a payload has to stay below 65536 bytes to be announced
  // correctly.
  putLe16(b, static_cast<uint16_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes AnalyserModel::spectrumBlock(const std::vector<uint32_t>& counts, uint32_t live,
                                   uint32_t real, uint16_t headerLength) {
  Bytes b;
  b.reserve(14 + counts.size() * 4);
  // The header length covers the three words that follow it, not the counts. 16384 channels
  // therefore make 14 + 65536 = 65550 bytes behind a length of 12.
  putLe16(b, headerLength);
  putLe32(b, static_cast<uint32_t>(counts.size()));
  putLe32(b, live);
  putLe32(b, real);
  // Written in place: the peer builds this block for every read the benchmark times.
  const size_t at = b.size();
  b.resize(at + counts.size() * 4);
  uint8_t* p = b.data() + at;
  for (uint32_t c : counts) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(c >> (8 * i));
  }
  return b;
}

Bytes AnalyserModel::scopeBlock(bool packed, uint32_t n, const Bytes& data, uint16_t headerLength) {
  Bytes b;
  putLe16(b, headerLength);
  // The top bit marks packed data and the rest is the count: 1025 goes out as 0x00000401 plain and
  // as 0x80000401 packed.
  putLe32(b, n | (packed ? 0x80000000u : 0));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes AnalyserModel::listBlock(int32_t count, int32_t extra, const std::vector<uint32_t>& words,
                               uint16_t headerLength) {
  Bytes b;
  putLe16(b, headerLength);
  // The count is sent as given and not compared with the number of words, so a caller can make the
  // two disagree.
  putLe32(b, static_cast<uint32_t>(count));
  putLe32(b, static_cast<uint32_t>(extra));
  for (uint32_t w : words) putLe32(b, w);
  return b;
}

Bytes AnalyserModel::discoveryReply(const std::string& nm, const std::string& serial) {
  Bytes b(76, 0);
  b[0] = 0x02;
  // The name fills bytes 1 to 33 and the serial bytes 34 to 74. Longer texts are cut, shorter ones
  // stay padded with zeros.
  std::memcpy(&b[1], nm.data(), std::min<size_t>(nm.size(), 33));
  std::memcpy(&b[34], serial.data(), std::min<size_t>(serial.size(), 41));
  b[75] = 0x03;
  return b;
}

Bytes AnalyserModel::answerDiscovery(const uint8_t* p, size_t n) const {
  if (n != 64 || p[0] != 0x44) return {};
  return discoveryReply(text(0), text(1));
}

void AnalyserModel::grow() {
  // Two peaks on a falling background, so a plot shows something recognisable.
  const size_t n = std::min<size_t>(spectrum.size(), word(6) ? word(6) : spectrum.size());
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    const double p1 = (x - 0.3) / 0.005, p2 = (x - 0.62) / 0.006;
    const double rate =
        20.0 * (1.0 - x) + 400.0 * std::exp(-0.5 * p1 * p1) + 250.0 * std::exp(-0.5 * p2 * p2);
    // The fraction is dropped. Channel 0 gains 20 per read, and the channels near x = 0.3 gain
    // about 14 + 400 = 414.
    spectrum[i] += static_cast<uint32_t>(rate);
  }
  liveRaw += 5;
  realRaw += 5;
}

Bytes AnalyserModel::getParam(int id) const {
  auto it = params.find(id);
  // The refusal goes out as 01 00 F2, the same shape as a status answer.
  if (it == params.end()) return valueAnswer(Bytes{0xF2});
  return valueAnswer(it->second);
}

Bytes AnalyserModel::answer(const uint8_t* r, size_t n) {
  if (n < 3) return {};
  const uint8_t cmd = r[2];
  switch (cmd) {
    case 0:
      return {};
    case 1:
      return n >= 4 ? getParam(r[3]) : statusAnswer(1);
    case 2: {
      if (n < 4) return statusAnswer(1);
      const int id = r[3];
      if (refuseSet.count(id)) return statusAnswer(1);
      // Takes whatever follows the id, of any size, and adds ids the store did not have. A nonzero
      // statusByte does not undo this: the value is stored and the answer still reports the
      // status.
      params[id] = Bytes(r + 4, r + n);
      return statusAnswer(statusByte);
    }
    case 3:
      acquisition = 1;
      return statusAnswer(statusByte);
    case 4:
      acquisition = 0;
      return statusAnswer(statusByte);
    case 5:
      return wordAnswer(acquisition);
    case 6:
      std::fill(spectrum.begin(), spectrum.end(), 0u);
      return statusAnswer(statusByte);
    case 7:
      liveRaw = realRaw = 0;
      return statusAnswer(statusByte);
    case 8:
      std::fill(spectrum.begin(), spectrum.end(), 0u);
      liveRaw = realRaw = 0;
      return statusAnswer(statusByte);
    case 9:
      if (n >= 5) {
        testMode = r[3];
        testValue = r[4];
      }
      return statusAnswer(statusByte);
    case 10:
      scopeStatus = 0;
      return statusAnswer(statusByte);
    case 11:
      return wordAnswer(scopeStatus);
    case 12:
      // Growing comes before the block is built, so this answer already carries the new counts and
      // times.
      if (growWhileRunning && acquisition == 1) grow();
      return spectrumBlock(spectrum, liveRaw, realRaw);
    case 13: {
      Bytes data;
      if (scopePacked) {
        for (uint32_t s : scopePackedSamples) putLe32(data, s);
        return scopeBlock(true, static_cast<uint32_t>(scopePackedSamples.size()), data);
      }
      for (int16_t s : scopePlainSamples) putLe16(data, static_cast<uint16_t>(s));
      return scopeBlock(false, static_cast<uint32_t>(scopePlainSamples.size()), data);
    }
    case 14:
      ++saves;
      return statusAnswer(statusByte);
    case 15:
      ++restores;
      return statusAnswer(statusByte);
    case 16: {
      // A request too short to hold the maximum asks for 0 events. With three events stored and a
      // maximum of 2, the first two go out; they stay in the store, so the next read returns them
      // again.
      const uint32_t max = n >= 7 ? le32(r + 3) : 0;
      std::vector<uint32_t> sent(events.begin(),
                                 events.begin() + std::min<size_t>(events.size(), max));
      return listBlock(static_cast<int32_t>(sent.size()), eventsExtra, sent);
    }
    case 17:
      ++defaultsSaved;
      return statusAnswer(statusByte);
    default:
      return statusAnswer(1);
  }
}

}  // namespace ravlink_test
