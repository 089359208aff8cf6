/*
 * Holds the color, visibility and channel range of the zoom box. A put stores its value first and
 * then calls repaint, so the owner already reads the new state if it draws at once. The channels
 * are neither ordered nor limited here.
 */
#include "ZoomBox.h"

namespace vistel4 {

using namespace comlite;

HRESULT ZoomBox::get_Color(OLE_COLOR* p) {
  if (p) *p = color_;
  return S_OK;
}

HRESULT ZoomBox::put_Color(OLE_COLOR v) {
  color_ = v;
  repaint();
  return S_OK;
}

HRESULT ZoomBox::get_Visible(VARIANT_BOOL* p) {
  if (p) *p = toVariantBool(visible_);
  return S_OK;
}

HRESULT ZoomBox::put_Visible(VARIANT_BOOL v) {
  // Any non-zero value counts as true and is read back as the standard VARIANT_BOOL.
  visible_ = v != 0;
  repaint();
  return S_OK;
}

HRESULT ZoomBox::get_FirstChannel(LONG* p) {
  if (p) *p = first_;
  return S_OK;
}

HRESULT ZoomBox::put_FirstChannel(LONG v) {
  first_ = v;
  repaint();
  return S_OK;
}

HRESULT ZoomBox::get_LastChannel(LONG* p) {
  if (p) *p = last_;
  return S_OK;
}

HRESULT ZoomBox::put_LastChannel(LONG v) {
  last_ = v;
  repaint();
  return S_OK;
}

}  // namespace vistel4
