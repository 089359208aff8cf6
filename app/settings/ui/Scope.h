#pragma once
// "Scope": one oscilloscope trace (gScopeTrace) over a fixed grid of 4 rows and 8 columns.
// The window never talks to the analyser: the main window's refresh tick reads the chosen
// signal from optInput/optFiltered, reads a trace when one is ready and asks for a redraw
// (Screen cleared, then DrawGrid and PlotData).
#include <QDialog>
#include <QImage>
#include <QWidget>

#include "Globals.h"

class QPushButton;
class QRadioButton;

// The picture box: a persistent image the drawing goes to, shown as it is.
class ScopeScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ScopeScreen(QWidget* parent = nullptr);
  QImage& image();  // the drawing surface, kept at the widget's size
  void Cls();       // clears the picture to its background

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 signals:
  void resized();

 private:
  QImage image_;
};

class Scope : public QDialog {
  Q_OBJECT

 public:
  explicit Scope(const Globals& g, QWidget* parent = nullptr);

  ScopeScreen* Screen = nullptr;
  QRadioButton* optInput = nullptr;
  QRadioButton* optFiltered = nullptr;
  QPushButton* cmdClose = nullptr;

  void DrawGrid();
  void PlotData();
  // Clear, DrawGrid, PlotData.
  void Redraw();

  // Full scale of the trace: 65536 for models "08" and "10", else 4096.
  static int32_t FullScale(const std::string& serial);

 signals:
  // The window was closed: the main window clears its View menu's check mark.
  void closed();

 public slots:
  void cmdClose_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  const Globals& g_;
};
