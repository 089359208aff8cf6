/*
 * Holds the calibration switch and its three coefficients behind property accessors that all
 * return S_OK; a getter given a null pointer writes nothing, and coefficients are stored as given.
 */
#include "Calibration.h"

namespace vistel4 {

using namespace comlite;

HRESULT Calibration::get_Enable(VARIANT_BOOL* p) {
  if (p) *p = toVariantBool(enable_);
  return S_OK;
}

HRESULT Calibration::put_Enable(VARIANT_BOOL v) {
  // Any nonzero value counts as true, and get_Enable() converts the stored flag back.
  enable_ = v != 0;
  return S_OK;
}

HRESULT Calibration::get_Offset(float* p) {
  if (p) *p = offset_;
  return S_OK;
}

HRESULT Calibration::put_Offset(float v) {
  offset_ = v;
  return S_OK;
}

HRESULT Calibration::get_Slope(float* p) {
  if (p) *p = slope_;
  return S_OK;
}

HRESULT Calibration::put_Slope(float v) {
  slope_ = v;
  return S_OK;
}

HRESULT Calibration::get_Quadratic(float* p) {
  if (p) *p = quadratic_;
  return S_OK;
}

HRESULT Calibration::put_Quadratic(float v) {
  quadratic_ = v;
  return S_OK;
}

}  // namespace vistel4
