#pragma once
// Interfaces the plot control serves besides its dispatch interface: property-bag
// persistence (with the standard identifiers and slot order) and the widget hand-over
// that stands in for in-place activation.
#include "Vistel4Ids.h"
#include "comlite/dispatch.h"

namespace vistel4 {

using comlite::HRESULT;
using comlite::IID;
using comlite::IUnknown;
using comlite::VARIANT;

// The control's dispatch interface: IDispatch only, its members reached by Invoke.
struct DVistel4 : comlite::IDispatch {
  using Base = comlite::IDispatch;
  static constexpr IID kIID = IID_DVistel4;

 protected:
  ~DVistel4() = default;
};

// A set of named values. Read: S_OK, E_INVALIDARG for an unknown name (var untouched),
// E_POINTER; the caller owns what Read puts into var. Write copies the value.
struct IPropertyBag : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = comlite::makeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}");
  virtual HRESULT Read(comlite::LPCOLESTR name, VARIANT* var, void* errorLog) = 0;
  virtual HRESULT Write(comlite::LPCOLESTR name, VARIANT* var) = 0;

 protected:
  ~IPropertyBag() = default;
};

struct IPersistPropertyBag : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = comlite::makeGuid("{37D84F60-42CB-11CE-8135-00AA004BB851}");
  virtual HRESULT GetClassID(comlite::CLSID* clsid) = 0;
  // A new instance without saved state: every persisted property takes its default.
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag, void* errorLog) = 0;
  virtual HRESULT Save(IPropertyBag* bag, int32_t clearDirty, int32_t saveAll) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

// The control's window for the host to embed. GetWidget gives the control's QWidget
// (as void*; the control keeps ownership, the host may reparent and lay it out, and a
// widget destroyed with its parent is simply gone for the control).
struct IInPlaceWidget : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = IID_IInPlaceWidget;
  virtual HRESULT GetWidget(void** widget) = 0;

 protected:
  ~IInPlaceWidget() = default;
};

}  // namespace vistel4
