// Serves the control class through the module's class object.
#include "CVistel4Ctrl.h"
#include "ControlClass.h"

namespace vistel4 {

comlite::HRESULT CreateVistel4Ctrl(comlite::REFIID riid, void** ppv) {
  if (!ppv) return comlite::E_POINTER;
  *ppv = nullptr;
  comlite::ComPtr<CVistel4Ctrl> ctrl = CVistel4Ctrl::make(&module());
  if (!ctrl) return comlite::E_OUTOFMEMORY;
  return ctrl->QueryInterface(riid, ppv);
}

}  // namespace vistel4
