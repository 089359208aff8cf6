/*
 * Lets tests drive a control through IDispatch and watch its widget repaint. The property and
 * method wrappers funnel into one Invoke call that lays out the argument block; reading a property
 * or calling a method also records a test failure unless the code is S_OK, while setting a
 * property hands the code back to the caller. Array builders make Variant arguments for those
 * calls. The shown control ties a control to a paint counter that is emptied once the first show
 * has settled.
 */
#pragma once
// Calls into a control the way a host does: late-bound, by dispatch id, through Invoke.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "CVistel4Ctrl.h"
#include "comlite/comlite.h"

namespace vistel4_test {

using namespace comlite;

inline HRESULT invoke(IDispatch* d, DISPID id, WORD flags, std::vector<Variant> args,
                      Variant* result = nullptr) {
  // rgvarg holds the arguments last first.
  std::vector<VARIANT> rev;
  for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(*it);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS p{rev.empty() ? nullptr : rev.data(), nullptr, UINT(rev.size()), 0};
  // A property put has to name its value argument DISPID_PROPERTYPUT. The block points at the
  // local variable, which lives until Invoke has returned.
  if (flags & DISPATCH_PROPERTYPUT) {
    p.rgdispidNamedArgs = &named;
    p.cNamedArgs = 1;
  }
  Variant local;
  return d->Invoke(id, GUID_NULL, 0, flags, &p, result ? result : &local, nullptr, nullptr);
}

inline Variant get(IDispatch* d, DISPID id) {
  Variant r;
  EXPECT_EQ(invoke(d, id, DISPATCH_PROPERTYGET, {}, &r), S_OK) << "get " << id;
  return r;
}

inline HRESULT put(IDispatch* d, DISPID id, Variant v) {
  return invoke(d, id, DISPATCH_PROPERTYPUT, {std::move(v)});
}

inline Variant call(IDispatch* d, DISPID id, std::vector<Variant> args = {}) {
  Variant r;
  EXPECT_EQ(invoke(d, id, DISPATCH_METHOD, std::move(args), &r), S_OK) << "call " << id;
  return r;
}

// A one-dimensional array of the given element type holding the values.
inline Variant array(VARTYPE vt, std::initializer_list<int32_t> values, LONG lbound = 0) {
  SAFEARRAY* psa = SafeArrayCreateVector(vt, lbound, ULONG(values.size()));
  void* data = nullptr;
  SafeArrayAccessData(psa, &data);
  size_t i = 0;
  for (int32_t v : values) {
    // The slot width follows vt: VT_I2 packs 16-bit elements, and other types are written as
    // 32-bit slots, so they must be four bytes wide.
    if (vt == VT_I2)
      static_cast<int16_t*>(data)[i++] = int16_t(v);
    else
      static_cast<int32_t*>(data)[i++] = v;
  }
  SafeArrayUnaccessData(psa);
  return Variant::array(psa);
}

// Elements are written as 32-bit slots whatever vt says, so vt must be a four-byte type. For
// example, counts(VT_I4, 4, 10) holds 10, 11, 12, 13.
inline Variant counts(VARTYPE vt, size_t n, int32_t start = 0) {
  SAFEARRAY* psa = SafeArrayCreateVector(vt, 0, ULONG(n));
  void* data = nullptr;
  SafeArrayAccessData(psa, &data);
  for (size_t i = 0; i < n; ++i) static_cast<int32_t*>(data)[i] = start + int32_t(i);
  SafeArrayUnaccessData(psa);
  return Variant::array(psa);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int take() {
    // Pending updates turn into paint events while the event loop runs, so they are delivered
    // before the count is read and reset.
    QCoreApplication::processEvents();
    int n = paints_;
    paints_ = 0;
    return n;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints_;
    // Returning false passes the event on, so the widget still paints.
    return false;
  }

 private:
  int paints_ = 0;
};

// A control with its widget shown, and its paints counted.
struct ShownControl {
  ComPtr<vistel4::CVistel4Ctrl> ctrl = vistel4::CVistel4Ctrl::make();
  QWidget* widget = nullptr;
  std::unique_ptr<PaintCounter> paints;

  ShownControl(int w = 400, int h = 300) {
    void* pw = nullptr;
    EXPECT_EQ(ctrl->GetWidget(&pw), S_OK);
    widget = static_cast<QWidget*>(pw);
    widget->resize(w, h);
    widget->show();
    paints = std::make_unique<PaintCounter>(widget);
    QCoreApplication::processEvents();
    paints->take();
  }
  IDispatch* disp() { return ctrl.get(); }
};

}  // namespace vistel4_test
