#pragma once
// The control's window: paints through the control and passes the mouse, the wheel
// and the keys to the control's interaction logic (which also fires the stock mouse
// events). It holds a plain pointer back to its control, which the control
// clears before it goes.
#include <QWidget>

namespace vistel4 {

class CVistel4Ctrl;

class PlotWidget : public QWidget {
 public:
  explicit PlotWidget(CVistel4Ctrl* control);
  void detach() { control_ = nullptr; }
  // True while one of its event handlers runs (a sink may drop the control meanwhile;
  // the widget must then not be deleted under its own handler).
  bool inHandler() const { return depth_ > 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Busy {
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
    int& depth;
  };
  template <class Input>
  void input(Input&& in);

  CVistel4Ctrl* control_;
  int depth_ = 0;
};

}  // namespace vistel4
