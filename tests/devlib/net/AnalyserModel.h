#pragma once
// The device side of the analyser command protocol, with no transport: it takes request
// bytes and gives answer bytes, keeps a parameter store, an acquisition state, a spectrum,
// a scope trace and list-mode events. The TCP peer and a fake USB bus put it on a wire.
// Not thread-safe: its owner locks.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ravlink_test {

using Bytes = std::vector<uint8_t>;

class AnalyserModel {
 public:
  AnalyserModel();

  // Size of the complete request at the front of p[0..n), or 0 while more bytes are needed.
  // The list-mode request says length 1 and carries 4 bytes more.
  static size_t requestSize(const uint8_t* p, size_t n);

  // Carries out one complete request and returns its answer (possibly empty: command 0).
  Bytes answer(const uint8_t* request, size_t n);

  // The 76-byte discovery reply to a 64-byte request that begins 0x44; empty otherwise.
  Bytes answerDiscovery(const uint8_t* p, size_t n) const;

  // Parameter store: wire bytes per id. An id not in the store is refused with 0xF2.
  std::map<int, Bytes> params;
  std::set<int> refuseSet;  // SetParam of these ids answers status 1
  uint8_t statusByte = 0;   // status answers carry this byte

  void setText(int id, const std::string& text);
  void setWord(int id, uint32_t v);
  uint32_t word(int id) const;
  std::string text(int id) const;

  int32_t acquisition = 0;  // AcquisitionStatus word
  int32_t scopeStatus = 1;  // 0 once armed (a trace is ready)
  std::vector<uint32_t> spectrum;
  uint32_t liveRaw = 0, realRaw = 0;
  bool scopePacked = false;
  std::vector<uint32_t> scopePackedSamples;  // b0 b1 b2 b3 little-endian
  std::vector<int16_t> scopePlainSamples;
  std::vector<uint32_t> events;
  int32_t eventsExtra = 0;
  bool growWhileRunning = false;  // each spectrum read while running adds counts and 0.5 s
  int testMode = -1, testValue = -1;
  int saves = 0, restores = 0, defaultsSaved = 0;

  // Answer builders, also used to script malformed answers.
  static Bytes statusAnswer(uint8_t status);
  static Bytes wordAnswer(int32_t v);
  static Bytes valueAnswer(const Bytes& payload);
  static Bytes spectrumBlock(const std::vector<uint32_t>& counts, uint32_t live, uint32_t real,
                             uint16_t headerLength = 12);
  static Bytes scopeBlock(bool packed, uint32_t n, const Bytes& data, uint16_t headerLength = 4);
  static Bytes listBlock(int32_t count, int32_t extra, const std::vector<uint32_t>& words,
                         uint16_t headerLength = 8);
  static Bytes discoveryReply(const std::string& name, const std::string& serial);

 private:
  Bytes getParam(int id) const;
  void grow();
};

void putLe32(Bytes& b, uint32_t v);
void putLe16(Bytes& b, uint16_t v);

}  // namespace ravlink_test
