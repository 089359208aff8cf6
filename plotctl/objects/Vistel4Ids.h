#pragma once
// Identifiers of the plot control's automation contract: type library, interfaces,
// class, dispatch ids of every member and event, and the type-library enumerations.
#include "comlite/types.h"

namespace vistel4 {

inline constexpr comlite::GUID LIBID_Vistel4Ctl =
    comlite::makeGuid("{DF9A7D70-D6BA-4136-A22D-C7B508A301CE}");
inline constexpr comlite::IID IID_DVistel4 =
    comlite::makeGuid("{D940E90F-D42C-4F98-B3B6-ECEACDB991F2}");
inline constexpr comlite::IID IID_DVistel4Events =
    comlite::makeGuid("{DF447961-AE58-4FF1-A5BE-41BDB0A8AD82}");
inline constexpr comlite::CLSID CLSID_Vistel4 =
    comlite::makeGuid("{C7565C62-9969-43F5-9ED4-7F80EEE91852}");
inline constexpr const char* kVistel4ProgId = "Vistel4.Vistel4Ctrl.1";
inline constexpr const char* kVistel4TypeName = "Vistel4 Control";

// _DVistel4 properties.
enum Vistel4DispId : comlite::DISPID {
  DISPID_Xmin = 1,
  DISPID_Xmax = 2,
  DISPID_Ymin = 3,
  DISPID_Ymax = 4,
  DISPID_Yscale = 5,
  DISPID_Data = 6,
  DISPID_Npoints = 7,
  DISPID_PlotFilled = 8,
  DISPID_Ymode = 9,
  DISPID_ShowGrid = 10,
  DISPID_GraphStyle = 11,
  DISPID_ShowAxes = 12,
  DISPID_ShowFrame = 13,
  DISPID_ShowTicks = 14,
  DISPID_GraphColor = 15,
  DISPID_GridColor = 16,
  DISPID_AxisColor = 17,
  DISPID_LabelColor = 18,
  DISPID_FirstPoint = 19,
  DISPID_LastPoint = 20,
  DISPID_RollMode = 21,
  DISPID_AlarmColor = 22,
  DISPID_AlarmLevel = 23,
  DISPID_ShowAlarm = 24,
  DISPID_GridOnTop = 25,
  DISPID_CompareMode = 26,
  DISPID_ReferenceData = 27,
  DISPID_ReferenceColor = 28,
  DISPID_FastDraw = 29,
  DISPID_ShowROIs = 30,
  DISPID_BackColor = 31,
  DISPID_XLabel = 32,
  DISPID_YLabel = 33,
  DISPID_ShowLabels = 34,
  DISPID_ROI = 35,
  DISPID_Calibration = 36,
  DISPID_Waterfall = 37,
  DISPID_ShowWaterfall = 38,
  DISPID_CursorColor = 39,
  DISPID_CursorPos = 40,
  DISPID_ShowCursor = 41,
  DISPID_CursorType = 42,
  // methods
  DISPID_PushValue = 43,
  DISPID_Slide = 44,
  DISPID_Clear = 45,
  DISPID_ClearReference = 46,
  DISPID_ClearWaterfall = 47,
  DISPID_TestDataSet = 48,
  DISPID_HasDC = 49,
  DISPID_hDC = 50,
  DISPID_DrawTo = 51,
  DISPID_SaveToPNG = 52,
  DISPID_ZoomBox = 53,
  // stock members
  DISPID_Refresh = -550,
  DISPID_AboutBox = -552,
  DISPID_Enabled = -514,
  DISPID_Font = -512,
  DISPID_hWnd = -515,
  DISPID_BorderStyle = -504,
  DISPID_Appearance = -520,
};

// _DVistel4Events.
enum Vistel4EventId : comlite::DISPID {
  DISPID_EvClick = -600,
  DISPID_EvDblClick = -601,
  DISPID_EvMouseDown = -605,
  DISPID_EvMouseMove = -606,
  DISPID_EvMouseUp = -607,
  DISPID_EvGraphCursorMove = 1,
  DISPID_EvWaterfallCursorMove = 2,
  DISPID_EvZoomBoxChange = 3,
};

// Enumerations of the type library (32-bit constants).
enum AppearanceEnum : int32_t { vbFlat = 0, vb3D = 1 };
enum ScaleType : int32_t { LogScale = 0, LinScale = 1, SqrtScale = 2 };
enum GraphType : int32_t { PlotPoints = 1, PlotLines = 2, PlotHistogram = 3 };
enum RollModes : int32_t { RollNone = 0, RollLeft = 1, RollRight = 2 };
enum CursorType : int32_t { CursorLine = 0, CursorShort = 1 };

}  // namespace vistel4
