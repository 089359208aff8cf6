#pragma once
// The print preview of the report: 250 ms after it opens it draws the main plot into a
// hidden plot, saves that as spect.png (1000 x 600), writes print.html beside it and
// shows the page with its file address; "&Print..." prints the page through the print
// dialog, "&Close" closes the window. A page that cannot be written is never replaced
// by an older one: the browser then says why and printing stays off.
#include <QDialog>
#include <functional>
#include <string>

#include "Globals.h"
#include "Report.h"
#include "Vistel4Plot.h"

class QLineEdit;
class QPrinter;
class QPushButton;
class QTextBrowser;
class QTimer;

class PrintPreview : public QDialog {
  Q_OBJECT

 public:
  // `source`: the main plot (Vistel41); `folder`: where spect.png and print.html go.
  PrintPreview(Globals& g, Vistel4Plot& source, std::string folder, ReportOptions options,
               QWidget* parent = nullptr);
  ~PrintPreview() override;

  // The user's long date and time forms and number format, for the page.
  static ReportOptions SystemReportOptions();

  // The address the browser shows: "about:blank" until the page is written.
  const std::string& szReportURL() const { return szReportURL_; }
  // Why the last page could not be written; empty after a good one.
  const std::string& reportError() const { return reportError_; }
  Vistel4Plot& SpectImg() { return SpectImg_; }

  // Asks how and where to print; true to print. The print dialog unless replaced
  // (tests set a PDF file instead).
  std::function<bool(QPrinter&, QWidget* parent)> choosePrinter;
  // Which of the source plot's ROI items the picture shows; every item when empty. The
  // main window leaves out the grey previews a dialog may have put on its plots.
  std::function<bool(vistel4::IROIinfo*)> pictureShowsRoi;
  // Prints the shown page; false when there is none.
  bool printPage(QPrinter& printer);

  QTextBrowser* WB = nullptr;
  QLineEdit* txtAddress = nullptr;  // the browser's address bar
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdClose = nullptr;
  QTimer* StartTimer = nullptr;

 public slots:
  void StartTimer_Timer();
  void cmdPrint_Click();
  void cmdClose_Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Form_Load();
  void Form_Resize();
  void ExportSpectrumPicture();
  void MakeReportURL();
  qreal browserWidthForImages() const;

  Globals& g_;
  Vistel4Plot& source_;
  std::string folder_;
  ReportOptions options_;
  Vistel4Plot SpectImg_;
  std::string szReportURL_;
  std::string reportError_;
};
