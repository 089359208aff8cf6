// Without libFuzzer: feeds the fuzz entry inputs from a fixed seed, shaped like the inputs
// that matter (spectra with peaks, small widths, edge lengths) as well as plain noise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3000;
  std::mt19937 rng(8);
  for (int r = 0; r < rounds; ++r) {
    const size_t header = 4 + 4 + 1 + 2 + 4 + 2 * 31;
    const size_t channels = rng() % (r % 10 == 0 ? 3000 : 300);
    std::vector<uint8_t> bytes(header + 4 * channels);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    // Half the rounds: plausible arguments and counts with a few peaks.
    if (r % 2 == 0) {
      const int32_t width = static_cast<int32_t>(rng() % 30) - 2;
      const int32_t threshold = static_cast<int32_t>(rng() % 10);
      std::memcpy(bytes.data(), &width, 4);
      std::memcpy(bytes.data() + 4, &threshold, 4);
      const float real = static_cast<float>(rng() % 200) / 10.0f;
      std::memcpy(bytes.data() + 11, &real, 4);
      for (size_t c = 0; c < channels; ++c) {
        int32_t v = static_cast<int32_t>(rng() % 100);
        if (rng() % 40 == 0) v += static_cast<int32_t>(rng() % 100000);
        std::memcpy(bytes.data() + header + 4 * c, &v, 4);
      }
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%d inputs\n", rounds);
  return 0;
}
