#pragma once
// The plot's mouse, wheel and keyboard logic without a widget: each input, with a view
// of the control's state, gives the changes to make (cursor, waterfall cross-hair, zoom
// box), whether to repaint, capture and mouse-cursor changes, and the events to fire in
// order. The drag mode, the drag offset, the mouse-cursor shape and the button state
// are kept here between inputs.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "CanvasTypes.h"

namespace vistel4 {

// What the handlers read of the control.
struct InteractionView {
  Rect clientRect;  // the control's window, for the stock Click
  Rect plotRect;    // areas of the last drawing
  Rect waterfallRect;
  int32_t npoints = 1;
  int32_t firstPoint = 0;
  int32_t lastPoint = 0;
  int32_t cursorPos = 0;
  bool showCursor = false;
  bool wfShowCursor = false;
  int32_t wfCursorX = 0;
  int32_t wfCursorY = 0;
  int32_t wfMaxSize = 100;
  bool zoomVisible = false;
  int32_t zoomFirst = 0;
  int32_t zoomLast = 1;
};

enum class MouseShape { Arrow, SizeAll, SizeWE };

enum DragMode : int32_t {
  kDragNone = 0,
  kDragCursor = 1,
  kDragWaterfall = 2,
  kDragZoomMove = 3,
  kDragZoomLeft = 4,
  kDragZoomRight = 5,
};

// Automation codes of the stock events: buttons 1 left, 2 right, 4 middle.
enum MouseButtonCode : int16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

struct PlotEvent {
  enum Kind {
    Click,
    DblClick,
    MouseDown,            // button, shift, x, y
    MouseUp,              // button, shift, x, y
    MouseMove,            // buttons, shift, x, y
    GraphCursorMove,      // x, y, channel
    WaterfallCursorMove,  // x, y, channel, age (row)
    ZoomBoxChange,        // x, y, first channel, last channel
  };
  Kind kind = Click;
  std::array<int32_t, 4> args{};
  bool operator==(const PlotEvent&) const = default;
};

struct InteractionOutcome {
  enum class Capture { Keep, Take, Release };
  std::optional<int32_t> cursorPos;
  std::optional<std::pair<int32_t, int32_t>> waterfallCursor;  // stored without a repaint
  std::optional<int32_t> zoomFirst;                            // zoom-box puts, first before last
  std::optional<int32_t> zoomLast;
  bool repaint = false;
  Capture capture = Capture::Keep;
  std::optional<MouseShape> shape;  // the mouse cursor becomes this
  std::vector<PlotEvent> events;    // fired in this order, after the changes are made
};

enum class PlotKey { Left, Right, Other };

class PlotInteraction {
 public:
  InteractionOutcome buttonDown(int16_t button, int16_t shift, int x, int y,
                                const InteractionView& v);
  InteractionOutcome buttonUp(int16_t button, int16_t shift, int x, int y,
                              const InteractionView& v);
  // The second press of a double click: the stock DblClick only.
  InteractionOutcome doubleClick(int16_t button, int16_t shift, int x, int y,
                                 const InteractionView& v);
  InteractionOutcome mouseMove(int16_t buttons, int16_t shift, int x, int y,
                               const InteractionView& v);
  InteractionOutcome keyDown(PlotKey key, const InteractionView& v);
  // delta as the wheel gives it; the point in screen coordinates.
  InteractionOutcome wheel(int delta, int screenX, int screenY, const InteractionView& v);

  int32_t dragMode() const { return dragMode_; }
  int32_t dragOffset() const { return dragOffset_; }
  MouseShape shape() const { return shape_; }

  // Channel under a column of the plot area, limited to the shown range.
  static int32_t channelFromX(int x, const InteractionView& v);
  // Channel and row (0 = newest) under a point of the waterfall area.
  static std::pair<int32_t, int32_t> waterfallCell(int x, int y, const InteractionView& v);
  // 0 nothing, 1 inside the zoom box, 2 its left edge, 3 its right edge; sets the shape.
  int hitTestZoomBox(int x, int y, const InteractionView& v, InteractionOutcome& out);

 private:
  void moveCursor(int32_t to, int32_t evX, int32_t evY, const InteractionView& v,
                  InteractionOutcome& out);

  int32_t dragMode_ = kDragNone;
  int32_t dragOffset_ = 0;
  MouseShape shape_ = MouseShape::Arrow;
  int16_t buttonsDown_ = 0;    // pressed on the control, for Click
  int16_t doubleClicked_ = 0;  // pressed by a double click: its release is no Click
};

}  // namespace vistel4
