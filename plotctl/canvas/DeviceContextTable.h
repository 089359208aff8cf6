#pragma once
// Device-context handles for callers that pass a drawing target as a 32-bit value: a
// canvas is registered and gets a small non-zero id; an id is only ever looked up in
// this table, never turned into a pointer, so a stale or made-up value finds nothing.
#include <cstdint>

namespace vistel4 {

class Canvas;

class DeviceContextTable {
 public:
  // A new id for the canvas (0 when the table is full).
  static int32_t add(Canvas* canvas);
  static void remove(int32_t id);
  // The canvas of an id, or nullptr for an unknown id.
  static Canvas* find(int32_t id);
};

// Registers a canvas for the lifetime of the guard.
class ScopedDeviceContext {
 public:
  explicit ScopedDeviceContext(Canvas* c) : id_(DeviceContextTable::add(c)) {}
  ~ScopedDeviceContext() { DeviceContextTable::remove(id_); }
  ScopedDeviceContext(const ScopedDeviceContext&) = delete;
  ScopedDeviceContext& operator=(const ScopedDeviceContext&) = delete;
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

}  // namespace vistel4
