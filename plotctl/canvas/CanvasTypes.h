#pragma once
// Plain value types of the canvas: colours as 0x00BBGGRR, rectangles and points in pixels.
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace vistel4 {

using ColorRef = uint32_t;  // 0x00BBGGRR

constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned redOf(ColorRef c) { return c & 0xFFu; }
constexpr unsigned greenOf(ColorRef c) { return (c >> 8) & 0xFFu; }
constexpr unsigned blueOf(ColorRef c) { return (c >> 16) & 0xFFu; }

struct Point {
  int x = 0;
  int y = 0;
};

// Covers left <= x < right and top <= y < bottom.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Rect intersected(const Rect& o) const {
    Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
           right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    if (r.isEmpty()) return Rect{};
    return r;
  }
  bool operator==(const Rect&) const = default;
};

// "(left,top)-(right,bottom)", for logs and test messages.
std::ostream& operator<<(std::ostream& os, const Rect& r);

// A pen: cosmetic pens are one pixel wide and their pattern steps once per pixel along
// the line's major axis; geometric pens have a width and flat end caps.
struct Pen {
  enum class Kind { Null, Cosmetic, Geometric };
  Kind kind = Kind::Cosmetic;
  ColorRef color = 0;
  int width = 1;
  std::vector<int> dashes;  // on, off, on, off ... in pixels; empty = solid

  static Pen null() { return Pen{Kind::Null, 0, 0, {}}; }
  static Pen solid(ColorRef c) { return Pen{Kind::Cosmetic, c, 1, {}}; }
  // Three pixels on, three off, like the system's cosmetic dotted pen.
  static Pen dotted(ColorRef c) { return Pen{Kind::Cosmetic, c, 1, {3, 3}}; }
  static Pen geometric(ColorRef c, int width, std::vector<int> style) {
    return Pen{Kind::Geometric, c, width < 1 ? 1 : width, std::move(style)};
  }
};

}  // namespace vistel4
