#pragma once
// What the automation objects share with the rest of the plot control module:
// the module's lock count and the back pointer through which the waterfall and
// the zoom box repaint their control.
#include "comlite/errorinfo.h"
#include "comlite/object.h"

namespace vistel4 {

// The lock count of the vistel4 module: every living automation object and every
// LockServer(true) counts; DllCanUnloadNow answers from it.
comlite::Module& module();

// The control, as seen by the objects it owns (an uncounted back pointer).
class PlotOwner {
 public:
  virtual void repaintPlot() = 0;

 protected:
  ~PlotOwner() = default;
};

// ISupportErrorInfo answer of an object whose own dual interface is I.
template <class I>
comlite::HRESULT supportsErrorInfo(comlite::REFIID riid) {
  return riid == I::kIID ? comlite::S_OK : comlite::S_FALSE;
}

}  // namespace vistel4
