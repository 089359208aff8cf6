#pragma once
// Slot of a virtual member function in its interface's table. Under the
// Itanium C++ ABI a pointer to a virtual member holds 1 + the slot's byte offset.
#include <cstddef>
#include <cstdint>
#include <cstring>

template <class F>
size_t slotOf(F f) {
  struct Raw {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof(F) == sizeof(Raw));
  std::memcpy(&raw, &f, sizeof raw);
  return (raw.ptr - 1) / sizeof(void*);
}
