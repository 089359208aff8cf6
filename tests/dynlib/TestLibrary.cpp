// A small library for the loader's tests, with plain C exports.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int32_t Answer() { return 42; }
__attribute__((visibility("default"))) int32_t Add(int32_t a, int32_t b) { return a + b; }
}
