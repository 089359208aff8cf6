/*
 * Keeps one map, shared by all callers, from ids to canvases it does not own, so an id must be
 * removed before its canvas is destroyed.
 */
#include "DeviceContextTable.h"

#include <map>

namespace vistel4 {

namespace {
// Drawing is single-threaded (apartment rules), so the table needs no lock.
struct Table {
  std::map<int32_t, Canvas*> entries;
  int32_t next = 0x4400;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

int32_t DeviceContextTable::add(Canvas* canvas) {
  if (!canvas) return 0;
  Table& t = table();
  // The cap also guarantees that the loop below ends: 65,536 entries cannot use up the ids from
  // 0x4400 upward in steps of 4.
  if (t.entries.size() >= 0x10000) return 0;
  do {
    t.next = t.next >= 0x7FFFFFF0 ? 0x4400 : t.next + 4;
  } while (t.entries.count(t.next));
  t.entries[t.next] = canvas;
  return t.next;
}

void DeviceContextTable::remove(int32_t id) { table().entries.erase(id); }

Canvas* DeviceContextTable::find(int32_t id) {
  auto it = table().entries.find(id);
  return it == table().entries.end() ? nullptr : it->second;
}

}  // namespace vistel4
