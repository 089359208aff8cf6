/*
 * Declares the abstract interfaces through which scripts and C++ callers reach the automation
 * objects. Each interface has one member list, a macro whose rows give the kind of member,
 * dispatch id, automation name, C++ method and parameter types. COMLITE_DECLARE_MEMBERS receives
 * that list inside the struct, so a member is added or altered in its row and then in the
 * implementing class. Late-bound callers depend on the ids and names, callers through the function
 * table on the order of the rows.
 */
#pragma once
// The dual interfaces of the plot control's automation objects (their identifiers
// are in Vistel4Ids.h). Header only, over comlite: the main program includes it to call
// the objects through their function tables. The member order is the contract:
// after IUnknown's three and IDispatch's four slots, each list in order, every
// property as its get followed by its put.
#include "Vistel4Ids.h"
#include "comlite/dispatch.h"
#include "comlite/members.h"

namespace vistel4 {

using comlite::BSTR;
using comlite::HRESULT;
using comlite::IID;
using comlite::LONG;
using comlite::OLE_COLOR;
using comlite::VARIANT;
using comlite::VARIANT_BOOL;

struct IROIinfo;

// A get and its put share one dispatch id but take two table slots. Counting from 0, the inherited
// methods fill slots 0 to 6, so get_Label is slot 7, put_Label slot 8 and put_LastChannel slot 16.
// Inserting a row in the middle shifts every slot after it and breaks callers that are already
// compiled.
#define VISTEL4_IROIINFO(X, I)                                \
  X(I, propGet, 1, "Label", get_Label, (BSTR*))               \
  X(I, propPut, 1, "Label", put_Label, (BSTR))                \
  X(I, propGet, 2, "Color", get_Color, (OLE_COLOR*))          \
  X(I, propPut, 2, "Color", put_Color, (OLE_COLOR))           \
  X(I, propGet, 3, "Visible", get_Visible, (VARIANT_BOOL*))   \
  X(I, propPut, 3, "Visible", put_Visible, (VARIANT_BOOL))    \
  X(I, propGet, 4, "FirstChannel", get_FirstChannel, (LONG*)) \
  X(I, propPut, 4, "FirstChannel", put_FirstChannel, (LONG))  \
  X(I, propGet, 5, "LastChannel", get_LastChannel, (LONG*))   \
  X(I, propPut, 5, "LastChannel", put_LastChannel, (LONG))

struct IROIinfo : comlite::IDispatch {
  using Base = comlite::IDispatch;
  // supportsErrorInfo compares the requested interface with this constant, so it must stay the
  // identifier of this very interface.
  static constexpr IID kIID = IID_IROIinfo;
  COMLITE_DECLARE_MEMBERS(IROIinfo, VISTEL4_IROIINFO)

 protected:
  // Protected and not virtual: a holder of the interface pointer cannot delete the object and has
  // to call Release.
  ~IROIinfo() = default;
};

// Two ids have a fixed meaning in automation: 0 marks the default member, so a script can write
// the index straight after the collection, and -4 is where For Each looks for the enumerator. Ids
// do not set the order: item has id 0 but comes fifth, in slot 11. Count and item have no put, so
// scripts change the list only through the three methods.
#define VISTEL4_IROICOLLECTION(X, I)                        \
  X(I, method, 1, "Add", Add, (IROIinfo*))                  \
  X(I, method, 2, "Remove", Remove, (VARIANT))              \
  X(I, method, 3, "Clear", Clear, ())                       \
  X(I, propGet, 4, "Count", get_Count, (LONG*))             \
  X(I, propGet, 0, "item", get_item, (VARIANT, IROIinfo**)) \
  X(I, propGet, -4, "_NewEnum", get__NewEnum, (comlite::IUnknown**))

struct IROIcollection : comlite::IDispatch {
  using Base = comlite::IDispatch;
  static constexpr IID kIID = IID_IROIcollection;
  COMLITE_DECLARE_MEMBERS(IROIcollection, VISTEL4_IROICOLLECTION)

 protected:
  ~IROIcollection() = default;
};

// The coefficients travel as single-precision floats, the type in which Calibration also stores
// them. The eight rows take slots 7 to 14.
#define VISTEL4_ICALIBRATION(X, I)                        \
  X(I, propGet, 1, "Enable", get_Enable, (VARIANT_BOOL*)) \
  X(I, propPut, 1, "Enable", put_Enable, (VARIANT_BOOL))  \
  X(I, propGet, 2, "Offset", get_Offset, (float*))        \
  X(I, propPut, 2, "Offset", put_Offset, (float))         \
  X(I, propGet, 3, "Slope", get_Slope, (float*))          \
  X(I, propPut, 3, "Slope", put_Slope, (float))           \
  X(I, propGet, 4, "Quadratic", get_Quadratic, (float*))  \
  X(I, propPut, 4, "Quadratic", put_Quadratic, (float))

struct ICalibration : comlite::IDispatch {
  using Base = comlite::IDispatch;
  static constexpr IID kIID = IID_ICalibration;
  COMLITE_DECLARE_MEMBERS(ICalibration, VISTEL4_ICALIBRATION)

 protected:
  ~ICalibration() = default;
};

// Only settings are exposed here. The history rows are not reachable through this interface; the
// owning control adds them through the C++ class.
#define VISTEL4_IWATERFALL(X, I)                                  \
  X(I, propGet, 1, "MaxSize", get_MaxSize, (LONG*))               \
  X(I, propPut, 1, "MaxSize", put_MaxSize, (LONG))                \
  X(I, propGet, 2, "LoColor", get_LoColor, (OLE_COLOR*))          \
  X(I, propPut, 2, "LoColor", put_LoColor, (OLE_COLOR))           \
  X(I, propGet, 3, "HiColor", get_HiColor, (OLE_COLOR*))          \
  X(I, propPut, 3, "HiColor", put_HiColor, (OLE_COLOR))           \
  X(I, propGet, 4, "HeightRatio", get_HeightRatio, (LONG*))       \
  X(I, propPut, 4, "HeightRatio", put_HeightRatio, (LONG))        \
  X(I, propGet, 5, "CursorColor", get_CursorColor, (OLE_COLOR*))  \
  X(I, propPut, 5, "CursorColor", put_CursorColor, (OLE_COLOR))   \
  X(I, propGet, 6, "ShowCursor", get_ShowCursor, (VARIANT_BOOL*)) \
  X(I, propPut, 6, "ShowCursor", put_ShowCursor, (VARIANT_BOOL))  \
  X(I, propGet, 7, "CursorX", get_CursorX, (LONG*))               \
  X(I, propPut, 7, "CursorX", put_CursorX, (LONG))                \
  X(I, propGet, 8, "CursorY", get_CursorY, (LONG*))               \
  X(I, propPut, 8, "CursorY", put_CursorY, (LONG))

struct IWaterfall : comlite::IDispatch {
  using Base = comlite::IDispatch;
  static constexpr IID kIID = IID_IWaterfall;
  COMLITE_DECLARE_MEMBERS(IWaterfall, VISTEL4_IWATERFALL)

 protected:
  ~IWaterfall() = default;
};

// Much like the list of IROIinfo but not interchangeable with it: without a Label, Color has id 1
// and slot 7 here, against id 2 and slot 9 there.
#define VISTEL4_IZOOMBOX(X, I)                                \
  X(I, propGet, 1, "Color", get_Color, (OLE_COLOR*))          \
  X(I, propPut, 1, "Color", put_Color, (OLE_COLOR))           \
  X(I, propGet, 2, "Visible", get_Visible, (VARIANT_BOOL*))   \
  X(I, propPut, 2, "Visible", put_Visible, (VARIANT_BOOL))    \
  X(I, propGet, 3, "FirstChannel", get_FirstChannel, (LONG*)) \
  X(I, propPut, 3, "FirstChannel", put_FirstChannel, (LONG))  \
  X(I, propGet, 4, "LastChannel", get_LastChannel, (LONG*))   \
  X(I, propPut, 4, "LastChannel", put_LastChannel, (LONG))

struct IZoomBox : comlite::IDispatch {
  using Base = comlite::IDispatch;
  static constexpr IID kIID = IID_IZoomBox;
  COMLITE_DECLARE_MEMBERS(IZoomBox, VISTEL4_IZOOMBOX)

 protected:
  ~IZoomBox() = default;
};

}  // namespace vistel4
