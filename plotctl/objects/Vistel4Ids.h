#pragma once
// Identifiers of the plot control's automation contract, in one place for the module's
// registration and class objects, the control, the automation objects and every host:
// type library, interfaces, classes, ProgIDs, dispatch ids of every member and event,
// and the type-library enumerations. Qt-free, over comlite's types only.
#include "comlite/types.h"

namespace vistel4 {

inline constexpr comlite::GUID LIBID_Vistel4Ctl =
    comlite::makeGuid("{DF9A7D70-D6BA-4136-A22D-C7B508A301CE}");
inline constexpr const char* kVistel4LibName = "Vistel4Ctl";
inline constexpr const char* kVistel4LibVersion = "1.0";

// The control: its dispatch interface, its event interface, its class.
inline constexpr comlite::IID IID_DVistel4 =
    comlite::makeGuid("{D940E90F-D42C-4F98-B3B6-ECEACDB991F2}");
inline constexpr comlite::IID IID_DVistel4Events =
    comlite::makeGuid("{DF447961-AE58-4FF1-A5BE-41BDB0A8AD82}");
inline constexpr comlite::CLSID CLSID_Vistel4 =
    comlite::makeGuid("{C7565C62-9969-43F5-9ED4-7F80EEE91852}");
inline constexpr const char* kVistel4ProgId = "Vistel4.Vistel4Ctrl.1";
inline constexpr const char* kVistel4TypeName = "Vistel4 Control";
// The control's property page: registered, never served.
inline constexpr comlite::CLSID CLSID_Vistel4PropPage =
    comlite::makeGuid("{A45BA3E2-E7D5-4BF2-AEEA-F6465C21DACD}");
// The widget hand-over the control serves to its host.
inline constexpr comlite::IID IID_IInPlaceWidget =
    comlite::makeGuid("{6E1B8C2A-4D3F-4A57-9B1E-7C2D5A9F0E31}");

// The dual interfaces of the automation objects.
inline constexpr comlite::IID IID_IROIinfo =
    comlite::makeGuid("{7CA3AC2D-E472-4DEC-9E59-B2B13C463153}");
inline constexpr comlite::IID IID_IROIcollection =
    comlite::makeGuid("{05C87F8B-44A8-46C3-9602-E34109DBF010}");
inline constexpr comlite::IID IID_ICalibration =
    comlite::makeGuid("{A536B704-C8B0-42D6-AD6F-77DF9B0E21C1}");
inline constexpr comlite::IID IID_IWaterfall =
    comlite::makeGuid("{B856A477-63A5-4A4C-9F33-E380D53FD9AF}");
inline constexpr comlite::IID IID_IZoomBox =
    comlite::makeGuid("{84651949-3DE5-4A64-8E48-A34943F453C3}");

// The automation objects' classes. The first four are registered and served by class;
// the zoom box and the enumerator are made only by the objects that hand them out.
inline constexpr comlite::CLSID CLSID_ROIinfo =
    comlite::makeGuid("{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}");
inline constexpr comlite::CLSID CLSID_ROIcollection =
    comlite::makeGuid("{278C8D1F-ADB1-46B3-8773-28D87CFDAB02}");
inline constexpr comlite::CLSID CLSID_Calibration =
    comlite::makeGuid("{99AA24B5-0EB2-4180-8FA5-EF9F221DAFB9}");
inline constexpr comlite::CLSID CLSID_Waterfall =
    comlite::makeGuid("{B6352230-5E84-4EF9-A992-C9BD583EEB4D}");
inline constexpr comlite::CLSID CLSID_ZoomBox =
    comlite::makeGuid("{5ADFA6F6-D684-417A-9E78-FD1525BA6F4F}");
inline constexpr comlite::CLSID CLSID_Vistel4EnumVARIANT =
    comlite::makeGuid("{37D55ED0-3220-4F45-B31A-D76460719F3D}");

// ProgIDs of the served objects: versioned, and the version-independent one that
// names the current version.
inline constexpr const char* kROIinfoProgId = "Vistel4.ROIinfo.1";
inline constexpr const char* kROIinfoIndependentProgId = "Vistel4.ROIinfo";
inline constexpr const char* kROIcollectionProgId = "Vistel4.ROIcollection.1";
inline constexpr const char* kROIcollectionIndependentProgId = "Vistel4.ROIcollection";
inline constexpr const char* kCalibrationProgId = "Vistel4.Calibration.1";
inline constexpr const char* kCalibrationIndependentProgId = "Vistel4.Calibration";
inline constexpr const char* kWaterfallProgId = "Vistel4.Waterfall.1";
inline constexpr const char* kWaterfallIndependentProgId = "Vistel4.Waterfall";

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
