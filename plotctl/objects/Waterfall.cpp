/*
 * Holds the display settings and the bounded row history of a waterfall. Most puts go through
 * change, which repaints the owner only when the value differs; put_MaxSize does the same by hand
 * because it also trims rows. push adds a row without repainting, so drawing it is up to the
 * caller.
 */
#include "Waterfall.h"

#include <algorithm>
#include <new>

namespace vistel4 {

using namespace comlite;

template <class T>
HRESULT Waterfall::change(T* field, T value) {
  if (*field == value) return S_OK;
  *field = value;
  repaint();
  return S_OK;
}

HRESULT Waterfall::get_MaxSize(LONG* p) {
  if (p) *p = maxSize_;
  return S_OK;
}

HRESULT Waterfall::put_MaxSize(LONG v) {
  if (v < 0) v = 0;  // the history must stay bounded
  if (v == maxSize_) return S_OK;
  maxSize_ = v;
  // resize cuts at the back, where the newest rows are: with five rows and a new size of 2, the
  // two oldest remain. A size of 0 empties the history.
  if (rows_.size() > static_cast<size_t>(v)) rows_.resize(static_cast<size_t>(v));
  repaint();
  return S_OK;
}

HRESULT Waterfall::get_LoColor(OLE_COLOR* p) {
  if (p) *p = loColor_;
  return S_OK;
}

HRESULT Waterfall::put_LoColor(OLE_COLOR v) { return change(&loColor_, v); }

HRESULT Waterfall::get_HiColor(OLE_COLOR* p) {
  if (p) *p = hiColor_;
  return S_OK;
}

HRESULT Waterfall::put_HiColor(OLE_COLOR v) { return change(&hiColor_, v); }

HRESULT Waterfall::get_HeightRatio(LONG* p) {
  if (p) *p = heightRatio_;
  return S_OK;
}

HRESULT Waterfall::put_HeightRatio(LONG v) {
  // Clamping comes before the comparison, so putting 150 when the ratio is already 100 repaints
  // nothing.
  return change(&heightRatio_, std::clamp<LONG>(v, 0, 100));
}

HRESULT Waterfall::get_CursorColor(OLE_COLOR* p) {
  if (p) *p = cursorColor_;
  return S_OK;
}

HRESULT Waterfall::put_CursorColor(OLE_COLOR v) { return change(&cursorColor_, v); }

HRESULT Waterfall::get_ShowCursor(VARIANT_BOOL* p) {
  if (p) *p = toVariantBool(showCursor_);
  return S_OK;
}

HRESULT Waterfall::put_ShowCursor(VARIANT_BOOL v) { return change(&showCursor_, v != 0); }

HRESULT Waterfall::get_CursorX(LONG* p) {
  if (p) *p = cursorX_;
  return S_OK;
}

HRESULT Waterfall::put_CursorX(LONG v) { return change(&cursorX_, v); }

HRESULT Waterfall::get_CursorY(LONG* p) {
  if (p) *p = cursorY_;
  return S_OK;
}

HRESULT Waterfall::put_CursorY(LONG v) { return change(&cursorY_, v); }

bool Waterfall::push(std::span<const int32_t> counts) {
  if (maxSize_ <= 0 || counts.empty()) return true;
  try {
    // The row is copied and its maximum found before any old row is dropped, so a failed copy
    // leaves the history as it was. max_element needs a non-empty range, which the test above
    // ensures.
    Row row{std::vector<int32_t>(counts.begin(), counts.end()),
            *std::max_element(counts.begin(), counts.end())};
    while (rows_.size() >= static_cast<size_t>(maxSize_)) rows_.pop_front();
    rows_.push_back(std::move(row));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace vistel4
