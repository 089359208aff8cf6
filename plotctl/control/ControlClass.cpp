// The control as the module's class object makes it.
#include "ControlClass.h"

#include "CVistel4Ctrl.h"

namespace vistel4 {

namespace {

comlite::HRESULT createControl(comlite::REFIID riid, void** ppv) {
  if (!ppv) return comlite::E_POINTER;
  *ppv = nullptr;
  comlite::ComPtr<CVistel4Ctrl> ctrl = CVistel4Ctrl::make(&module());
  if (!ctrl) return comlite::E_OUTOFMEMORY;
  return ctrl->QueryInterface(riid, ppv);
}

}  // namespace

ControlCreator controlCreator() { return &createControl; }

}  // namespace vistel4
