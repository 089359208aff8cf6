/*
 * Builds the report preview in one pass, started by a timer that the constructor sets going. The
 * pass copies the source plot's settings, counts and ROIs into a hidden plot, saves that as a
 * picture, has the page written and loads it into the browser. The picture comes first, so that it
 * is there when the page loads. The Print button's enabled state doubles as the mark that a page
 * is shown: resizing and printing both test it. Images are scaled after each load and resize, and
 * again on a copy for the paper.
 */
#include "PrintPreview.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <vector>

#include "ReportFormat.h"
#include "comlite/safearray.h"

namespace {

constexpr int kMargin = 8;       // 120 twips
constexpr int kButtonStep = 40;  // 600 twips from one button's top to the next

// The counts a Data or ReferenceData get returns: the array of 32-bit integers last put.
std::vector<int32_t> countsOf(const comlite::VARIANT& v) {
  std::vector<int32_t> out;
  // Anything but an array of 32-bit integers gives an empty list, which the callers take as
  // nothing to copy.
  if (v.vt != (comlite::VT_ARRAY | comlite::VT_I4) || !v.parray) return out;
  comlite::LONG lo = 0, hi = -1;
  if (comlite::SafeArrayGetLBound(v.parray, 1, &lo) != comlite::S_OK ||
      comlite::SafeArrayGetUBound(v.parray, 1, &hi) != comlite::S_OK || hi < lo)
    return out;
  void* data = nullptr;
  if (comlite::SafeArrayAccessData(v.parray, &data) != comlite::S_OK) return out;
  const auto* p = static_cast<const int32_t*>(data);
  // Both bounds are inclusive: 0 and 4095 give 4096 counts. The subtraction is done in 64 bits so
  // that extreme bounds cannot overflow it.
  out.assign(p, p + (static_cast<int64_t>(hi) - lo + 1));
  comlite::SafeArrayUnaccessData(v.parray);
  return out;
}

// Copies one property through its getter and setter, whose shared type T is deduced from the two
// pointers. When the read fails the target keeps its value; a failed write is ignored, so one
// missing property does not stop the rest.
template <class T>
void copyProp(const Vistel4Plot& from, Vistel4Plot& to,
              comlite::HRESULT (Vistel4Plot::*get)(T*) const,
              comlite::HRESULT (Vistel4Plot::*put)(const T&)) {
  T value{};
  if ((from.*get)(&value) == comlite::S_OK) (to.*put)(value);
}

// The page asks for its picture at the full width, which the text browser does not know:
// each image is scaled to `width` here, keeping its proportions.
void fitImages(QTextDocument* doc, qreal width) {
  // A window too narrow for the browser gives a width of zero or less; the images then keep their
  // size.
  if (width <= 0) return;
  struct Image {
    int position, length;
    QTextImageFormat format;
  };
  // The images are collected before any is changed, because setting a format alters the fragments
  // that the iterators walk over.
  std::vector<Image> images;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().isImageFormat())
        images.push_back({f.position(), f.length(), f.charFormat().toImageFormat()});
    }
  }
  for (Image& i : images) {
    const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(i.format.name()));
    const QImage picture = res.value<QImage>();
    // A picture that cannot be loaded is given the size the export uses, which also keeps the
    // division below from meeting a zero width. At a width of 700 a 1000 x 600 picture becomes 420
    // high.
    const QSizeF natural = picture.isNull() ? QSizeF(1000, 600) : QSizeF(picture.size());
    i.format.setWidth(width);
    i.format.setHeight(width * natural.height() / natural.width());
    QTextCursor c(doc);
    c.setPosition(i.position);
    c.setPosition(i.position + i.length, QTextCursor::KeepAnchor);
    c.setCharFormat(i.format);
  }
}

// Takes the zone letter out of the locale's pattern and trims the space it leaves: "h:mm:ss AP t"
// becomes "h:mm:ss AP".
QString longTimeFormat(const QLocale& loc) {
  // The long form without the time zone, which a measurement start does not carry.
  QString f = loc.timeFormat(QLocale::LongFormat);
  f.remove(QLatin1Char('t'));
  return f.trimmed();
}

}  // namespace

// Keeps references to the globals and the source plot, so both must outlive the dialog. The work
// waits for the timer's first tick, which needs the event loop; the caller can therefore still set
// choosePrinter and pictureShowsRoi after construction.
PrintPreview::PrintPreview(Globals& g, Vistel4Plot& source, std::string folder,
                           ReportOptions options, QWidget* parent)
    : QDialog(parent),
      g_(g),
      source_(source),
      folder_(std::move(folder)),
      options_(std::move(options)) {
  setObjectName("PrintPreview");
  setWindowTitle("Print Preview");
  resize(900, 650);

  txtAddress = new QLineEdit(this);
  txtAddress->setObjectName("txtAddress");
  txtAddress->setReadOnly(true);
  WB = new QTextBrowser(this);
  WB->setObjectName("WB");
  // A click on a link must not take the browser away from the report, which is what printPage
  // prints.
  WB->setOpenLinks(false);
  cmdPrint = new QPushButton("&Print...", this);
  cmdPrint->setObjectName("cmdPrint");
  cmdClose = new QPushButton("&Close", this);
  cmdClose->setObjectName("cmdClose");
  StartTimer = new QTimer(this);
  StartTimer->setObjectName("StartTimer");
  StartTimer->setInterval(250);

  connect(StartTimer, &QTimer::timeout, this, &PrintPreview::StartTimer_Timer);
  connect(cmdPrint, &QPushButton::clicked, this, &PrintPreview::cmdPrint_Click);
  connect(cmdClose, &QPushButton::clicked, this, &PrintPreview::cmdClose_Click);

  choosePrinter = [](QPrinter& printer, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
  };
  Form_Load();
}

PrintPreview::~PrintPreview() {
  // The shared ROI items stay with the main plot; the hidden plot lets go of them here.
  if (auto roi = SpectImg_.ROI()) roi->Clear();
}

// The two callbacks check the date or time first, since Qt gives an empty text for an invalid one;
// month 0, for example, goes to DefaultLongDate instead.
ReportOptions PrintPreview::SystemReportOptions() {
  ReportOptions o;
  o.locale = NumberLocale::user();
  o.longDate = [](const SpectrumDateTime& t) {
    const QDate d(t.year, t.month, t.day);
    return d.isValid() ? QLocale::system().toString(d, QLocale::LongFormat).toStdString()
                       : DefaultLongDate(t);
  };
  o.longTime = [](const SpectrumDateTime& t) {
    const QTime tm(t.hour, t.minute, t.second);
    const QLocale loc = QLocale::system();
    return tm.isValid() ? loc.toString(tm, longTimeFormat(loc)).toStdString() : DefaultLongTime(t);
  };
  return o;
}

// When the control cannot be created, SpectImg_ stays empty and the preview goes on without a
// picture.
void PrintPreview::Form_Load() {
  if (Vistel4Plot::Create(&SpectImg_) == comlite::S_OK) {
    if (auto* w = static_cast<QWidget*>(SpectImg_.widget())) {
      w->setParent(this);
      w->setObjectName("SpectImg");
      w->hide();
    }
  }
  szReportURL_ = "about:blank";
  txtAddress->setText(QString::fromStdString(szReportURL_));
  WB->clear();
  StartTimer->start();
  // Off until a page has been written and loaded. This must come before Form_Resize, which would
  // otherwise scale images in an empty document.
  cmdPrint->setEnabled(false);
  Form_Resize();
}

void PrintPreview::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void PrintPreview::Form_Resize() {
  const int w = width(), h = height();
  // Both buttons get the larger of the two size hints, at least 90 wide. In a window 900 wide with
  // 90 wide buttons they start at 802 and the browser takes 794.
  const QSize b = cmdPrint->sizeHint().expandedTo(cmdClose->sizeHint()).expandedTo({90, 0});
  cmdPrint->setGeometry(w - b.width() - kMargin, kMargin, b.width(), b.height());
  cmdClose->setGeometry(w - b.width() - kMargin, kMargin + kButtonStep, b.width(), b.height());
  const int browserW = std::max(0, w - b.width() - 2 * kMargin);
  const int barH = txtAddress->sizeHint().height();
  txtAddress->setGeometry(0, 0, browserW, barH);
  WB->setGeometry(0, barH, browserW, std::max(0, h - barH));
  if (cmdPrint->isEnabled()) fitImages(WB->document(), browserWidthForImages());
}

qreal PrintPreview::browserWidthForImages() const {
  // Room for the scroll bar a long page will bring, before it is there.
  const QScrollBar* bar = WB->verticalScrollBar();
  // A visible bar has already narrowed the viewport, so its width is taken off only while it is
  // hidden.
  const int scroll = bar->isVisible() ? 0 : bar->sizeHint().width();
  return WB->viewport()->width() - scroll - 2 * WB->document()->documentMargin() - 4;
}

// Stops the timer first, so that the pass runs once per start. A failed picture does not stop the
// page; only WriteReport decides whether there is something to show and print.
void PrintPreview::StartTimer_Timer() {
  StartTimer->stop();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ExportSpectrumPicture();
  reportError_.clear();
  if (WriteReport(g_, folder_, options_, &reportError_)) {
    MakeReportURL();
    txtAddress->setText(QString::fromStdString(szReportURL_));
    WB->clearHistory();
    WB->setSource(QUrl(QString::fromStdString(szReportURL_)), QTextDocument::HtmlResource);
    // The same address as an earlier preview must show the new file, not a cached one.
    WB->reload();
    cmdPrint->setEnabled(true);
    // Must follow the reload, which builds the document anew and drops any image sizes set before.
    fitImages(WB->document(), browserWidthForImages());
  } else {
    szReportURL_ = "about:blank";
    txtAddress->setText(QString::fromStdString(szReportURL_));
    // Escaped, because an error text holding "<" or "&" would otherwise be read as markup.
    WB->setHtml("<h2>The report could not be written.</h2><p>" +
                QString::fromStdString(reportError_).toHtmlEscaped() + "</p>");
  }
  QApplication::restoreOverrideCursor();
}

void PrintPreview::MakeReportURL() {
  std::string path = folder_;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kReportPage;
  szReportURL_ = QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
}

// Works on a clone, so that scaling the images to the paper leaves the page on screen as it is.
// The clone is a child of the shown document, but the unique_ptr deletes it on return.
bool PrintPreview::printPage(QPrinter& printer) {
  if (!cmdPrint->isEnabled()) return false;
  // The page's width in the document's units (print() lays the page out at 96 dpi).
  std::unique_ptr<QTextDocument> page(WB->document()->clone(WB->document()));
  // A printable width of 7.5 inches gives 720 units; with a document margin of 4 on each side, 708
  // are left for the images.
  const qreal width = printer.pageLayout().paintRect(QPageLayout::Inch).width() * 96.0 -
                      2 * page->documentMargin() - 4;
  fitImages(page.get(), width);
  page->print(&printer);
  return true;
}

void PrintPreview::cmdPrint_Click() {
  QPrinter printer(QPrinter::HighResolution);
  if (choosePrinter && choosePrinter(printer, this)) printPage(printer);
}

void PrintPreview::cmdClose_Click() { reject(); }

// Only reads from the source plot. Each copy stands alone: a property that fails is passed over
// and the picture is still saved.
void PrintPreview::ExportSpectrumPicture() {
  std::string png = folder_;
  if (!png.empty() && png.back() != '/') png += '/';
  png += kReportPicture;
  // An earlier report's picture must not pass for this one's when this one cannot be
  // saved: the page then shows no picture.
  std::error_code gone;
  // The error_code form does not throw, and a file that is not there is no error.
  std::filesystem::remove(png, gone);

  Vistel4Plot& from = source_;
  Vistel4Plot& to = SpectImg_;
  if (!to.isValid()) return;
  // Fixed colours for paper, with a white background, in place of the source's screen colours.
  to.put_BackColor(0xFFFFFF);
  to.put_GraphColor(0xFF0000);
  to.put_AxisColor(0x808080);
  to.put_LabelColor(0);

  copyProp(from, to, &Vistel4Plot::get_ReferenceColor, &Vistel4Plot::put_ReferenceColor);
  copyProp(from, to, &Vistel4Plot::get_XLabel, &Vistel4Plot::put_XLabel);
  copyProp(from, to, &Vistel4Plot::get_Xmin, &Vistel4Plot::put_Xmin);
  copyProp(from, to, &Vistel4Plot::get_Xmax, &Vistel4Plot::put_Xmax);
  copyProp(from, to, &Vistel4Plot::get_YLabel, &Vistel4Plot::put_YLabel);
  copyProp(from, to, &Vistel4Plot::get_Ymin, &Vistel4Plot::put_Ymin);
  copyProp(from, to, &Vistel4Plot::get_Ymax, &Vistel4Plot::put_Ymax);
  copyProp(from, to, &Vistel4Plot::get_Ymode, &Vistel4Plot::put_Ymode);
  copyProp(from, to, &Vistel4Plot::get_Yscale, &Vistel4Plot::put_Yscale);

  // Emptied first, because empty source counts are not put below and would otherwise leave those
  // of an earlier pass in the picture.
  to.Clear();
  to.ClearReference();
  if (comlite::Variant v; from.get_Data(&v) == comlite::S_OK) {
    const auto counts = countsOf(v);
    if (!counts.empty()) to.put_Data(counts);
  }
  copyProp(from, to, &Vistel4Plot::get_Npoints, &Vistel4Plot::put_Npoints);
  if (comlite::Variant v; from.get_ReferenceData(&v) == comlite::S_OK) {
    const auto counts = countsOf(v);
    if (!counts.empty()) to.put_ReferenceData(counts);
  }
  copyProp(from, to, &Vistel4Plot::get_CompareMode, &Vistel4Plot::put_CompareMode);

  to.put_FastDraw(false);
  copyProp(from, to, &Vistel4Plot::get_FirstPoint, &Vistel4Plot::put_FirstPoint);
  copyProp(from, to, &Vistel4Plot::get_LastPoint, &Vistel4Plot::put_LastPoint);
  copyProp(from, to, &Vistel4Plot::get_GraphStyle, &Vistel4Plot::put_GraphStyle);
  copyProp(from, to, &Vistel4Plot::get_GridOnTop, &Vistel4Plot::put_GridOnTop);
  copyProp(from, to, &Vistel4Plot::get_PlotFilled, &Vistel4Plot::put_PlotFilled);

  // Copied only when both plots hand out a calibration object; a value that cannot be read leaves
  // the target's own.
  if (auto src = from.Calibration(), dst = to.Calibration(); src && dst) {
    comlite::VARIANT_BOOL enable = comlite::VARIANT_FALSE;
    float offset = 0, slope = 0, quadratic = 0;
    if (src->get_Enable(&enable) == comlite::S_OK) dst->put_Enable(enable);
    if (src->get_Offset(&offset) == comlite::S_OK) dst->put_Offset(offset);
    if (src->get_Slope(&slope) == comlite::S_OK) dst->put_Slope(slope);
    if (src->get_Quadratic(&quadratic) == comlite::S_OK) dst->put_Quadratic(quadratic);
  }

  copyProp(from, to, &Vistel4Plot::get_ShowAlarm, &Vistel4Plot::put_ShowAlarm);
  copyProp(from, to, &Vistel4Plot::get_ShowAxes, &Vistel4Plot::put_ShowAxes);
  copyProp(from, to, &Vistel4Plot::get_ShowFrame, &Vistel4Plot::put_ShowFrame);
  copyProp(from, to, &Vistel4Plot::get_ShowGrid, &Vistel4Plot::put_ShowGrid);
  copyProp(from, to, &Vistel4Plot::get_ShowLabels, &Vistel4Plot::put_ShowLabels);
  copyProp(from, to, &Vistel4Plot::get_ShowROIs, &Vistel4Plot::put_ShowROIs);
  copyProp(from, to, &Vistel4Plot::get_ShowTicks, &Vistel4Plot::put_ShowTicks);

  // The items are added themselves, not as copies, so both plots hold the same objects. Changing
  // one here would change it on the main plot too.
  if (auto src = from.ROI(), dst = to.ROI(); src && dst) {
    comlite::LONG count = 0;
    src->get_Count(&count);
    // The collection counts from 1. The index travels as a 16-bit integer, hence the stop at
    // 32767; a failed get_Count leaves 0 and the loop does not run.
    for (comlite::LONG i = 1; i <= count && i <= 32767; ++i) {
      comlite::ComPtr<vistel4::IROIinfo> item;
      comlite::Variant index = comlite::Variant::i2(static_cast<comlite::SHORT>(i));
      if (src->get_item(index, item.put()) != comlite::S_OK || !item) continue;
      if (!pictureShowsRoi || pictureShowsRoi(item.get())) dst->Add(item.get());
    }
  }

  int32_t result = 0;
  to.SaveToPNG(png, 1000, 600, &result);  // without a picture the page shows none
}
