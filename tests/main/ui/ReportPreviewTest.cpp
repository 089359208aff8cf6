// The print preview offscreen: the picture, the page and its address after the start
// timer, a page that cannot be written, printing to a PDF file, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "PrintPreview.h"
#include "vorn_test/FileSizeLimit.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

// Pictures for review, beside the build's program folder.
std::filesystem::path pictureDir() {
  const auto dir = vorn_test::binDir().parent_path() / "test-pictures";
  std::error_code ec;
  // The error-code overload does not throw when the folder cannot be made, and a folder that
  // already exists is no error. The path is returned either way.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// The result of save() is dropped, so a picture that cannot be written does not fail the test that
// asked for it.
void savePicture(QWidget& w, const std::string& name) {
  w.grab().save(QString::fromStdString((pictureDir() / name).string()));
}

// Runs the event loop until `done` or five seconds have passed.
template <class F>
bool waitFor(F done) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the clock, so one that already holds returns true at once, and
  // one that comes true in the last round still counts.
  while (!done()) {
    if (t.elapsed() > 5000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns early when nothing is pending; without this pause the loop would spin
    // at full load while it waits.
    QThread::msleep(5);
  }
  return true;
}

// gtest makes a new instance for each test. SetUp fills the shared record and the main plot with a
// known spectrum, one ROI and the report settings; a test may change these before open() builds
// the preview from them.
class ReportPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a plot
    // that was not made.
    ASSERT_EQ(Vistel4Plot::Create(&main_), comlite::S_OK) << "plot control not registered";
    g_.gChannels = 1024;
    for (int c = 0; c < 1024; ++c) {
      const int a = c - 400;
      // A base of 200, a peak and a falling ramp at the low end. The peak term is 40000 at channel
      // 400 and is cut to zero from 26 channels away (60 * 26 * 26 = 40560), so it covers 375 to
      // 425. Channel 400 holds 40200 and channel 0 holds 3200.
      g_.gSpectrum[c] = 200 + std::max(0, 40000 - 60 * a * a) + (c < 100 ? 3000 - 30 * c : 0);
    }
    auto& r = g_.gPrefs.Report;
    r.PlotSect = r.SpctSect = r.HardwareSect = r.ROISect = r.CalibrationSect = r.DataAcqSect = true;
    g_.gPrefs.Report.Style.HeaderBack = "#000080";
    g_.gPrefs.Report.Style.HeaderFore = "#FFFFFF";
    // The angle brackets and the non-ASCII letters come back in the browser's plain text only if
    // the page escapes the former and encodes the latter correctly.
    g_.gSpectrumID = "Größe <1>";

    main_.put_Data(std::span<const int32_t>(g_.gSpectrum.data(), 1024));
    main_.put_Npoints(1024);
    main_.put_FirstPoint(0);
    main_.put_LastPoint(1023);
    main_.put_Ymode(1);
    main_.put_GraphStyle(2);
    main_.put_XLabel("Energy, keV");
    main_.put_BackColor(0x000000);  // the picture takes its own fixed colours
    main_.put_GraphColor(0x00FFFF);
    if (auto cal = main_.Calibration()) {
      cal->put_Enable(comlite::VARIANT_TRUE);
      cal->put_Offset(3.0f);
      cal->put_Slope(1.2f);
      cal->put_Quadratic(0.0004f);
    }
    comlite::ComPtr<vistel4::IROIinfo> roi;
    ASSERT_EQ(Vistel4Plot::CreateROIinfo(&roi), comlite::S_OK);
    // The ROI lies inside the peak, around its top at channel 400.
    roi->put_FirstChannel(380);
    roi->put_LastChannel(420);
    roi->put_Color(0x0000FF);
    roi->put_Visible(comlite::VARIANT_TRUE);
    main_.ROI()->Add(roi.get());
  }

  ReportOptions options() const {
    ReportOptions o;
    o.locale = NumberLocale::point();
    return o;
  }

  // Opens the preview on `folder` and waits for the start timer's work.
  std::unique_ptr<PrintPreview> open(const std::string& folder) {
    auto p = std::make_unique<PrintPreview>(g_, main_, folder, options());
    p->show();
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a timeout
    // the caller still gets the preview. The condition is read between rounds of the event loop,
    // so a timer slot that runs straight through has finished by then.
    EXPECT_TRUE(waitFor([&] { return !p->StartTimer->isActive(); }));
    return p;
  }

  Globals g_;
  Vistel4Plot main_;
  vorn_test::TempDir dir_{"preview"};
};

TEST_F(ReportPreview, BeforeTheTimerTheBrowserIsBlankAndPrintingOff) {
  // Built directly instead of through open(): the test body runs no event loop, so the 250 ms
  // timer stays pending however slow the checks are.
  PrintPreview p(g_, main_, dir_.path().string(), options());
  EXPECT_EQ(p.windowTitle(), "Print Preview");
  EXPECT_EQ(p.szReportURL(), "about:blank");
  EXPECT_EQ(p.txtAddress->text(), "about:blank");
  EXPECT_FALSE(p.cmdPrint->isEnabled());
  EXPECT_EQ(p.cmdPrint->text(), "&Print...");
  EXPECT_EQ(p.cmdClose->text(), "&Close");
  EXPECT_EQ(p.StartTimer->interval(), 250);
  EXPECT_TRUE(p.StartTimer->isActive());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "print.html"));
}

TEST_F(ReportPreview, AfterTheTimerThePageAndPictureAreShown) {
  auto p = open(dir_.path().string());
  const auto page = dir_.path() / "print.html";
  ASSERT_TRUE(std::filesystem::exists(page));
  EXPECT_TRUE(p->reportError().empty());
  EXPECT_TRUE(p->cmdPrint->isEnabled());
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
  EXPECT_EQ(p->szReportURL(), url.toString().toStdString());
  EXPECT_EQ(p->txtAddress->text(), url.toString());
  EXPECT_EQ(p->WB->source(), url);
  const QString text = p->WB->toPlainText();
  EXPECT_TRUE(text.contains("Vorn Report"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Größe <1>"))) << text.left(2000).toStdString();
  // Starts at -1 so that a missing ROI collection or a failed call fails the check below.
  comlite::LONG rois = -1;
  if (auto c = p->SpectImg().ROI()) c->get_Count(&rois);
  EXPECT_EQ(rois, 1) << "the main plot's ROI items are drawn in the picture";

  // Read back from the file in the folder, which tests what was saved and not what the browser
  // holds.
  QImage png(QString::fromStdString((dir_.path() / "spect.png").string()));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(1000, 600));
  int blue = 0, white = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QRgb c = png.pixel(x, y);
      // Exact matches: blended edge pixels count as neither colour.
      if (c == qRgb(0, 0, 255)) ++blue;
      if (c == qRgb(255, 255, 255)) ++white;
    }
  EXPECT_GT(blue, 1000) << "the spectrum is drawn in blue";
  EXPECT_GT(white, 1000 * 600 / 2) << "on white";
  // The picture is scaled to the browser's width, in proportion.
  int images = 0;
  // An image sits in the document as a text fragment with an image format, so the walk goes
  // through the fragments of each block.
  for (QTextBlock b = p->WB->document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
        ++images;
        EXPECT_EQ(f.name(), "spect.png");
        EXPECT_GT(f.width(), 100);
        EXPECT_LE(f.width(), p->WB->viewport()->width());
        // 600 / 1000 = 0.6, the proportions of the saved picture.
        EXPECT_NEAR(f.height() / f.width(), 0.6, 0.001);
      }
  EXPECT_EQ(images, 1);
  savePicture(*p, "print_preview.png");
  // The page may be longer than the window, so the second picture is taken with the browser
  // scrolled to its end.
  p->WB->verticalScrollBar()->setValue(p->WB->verticalScrollBar()->maximum());
  savePicture(*p, "print_preview_end.png");
}

// The picture is the main plot as it looks in the picture's fixed colours: every other
// property (range, scale, calibration ticks, ROIs) is the main plot's.
TEST_F(ReportPreview, PictureMatchesTheMainPlotInTheFixedColours) {
  // The preview must come first. Its picture is made while the main plot still has the black
  // background and other graph colour from SetUp; recolouring the plot before this would let a
  // picture that merely copied its colours pass.
  auto p = open(dir_.path().string());
  main_.put_BackColor(0xFFFFFF);
  // Plot colours carry blue in the high byte, so 0xFF0000 is the pure blue counted in the test
  // above, and the ROI's 0x0000FF is red.
  main_.put_GraphColor(0xFF0000);
  main_.put_AxisColor(0x808080);
  main_.put_LabelColor(0);
  main_.put_FastDraw(false);
  int32_t result = -1;
  const std::string ref = dir_.file("main.png");
  ASSERT_EQ(main_.SaveToPNG(ref, 1000, 600, &result), comlite::S_OK);
  ASSERT_EQ(result, 0);
  // Both images go to the same pixel format, so the comparison is about visible colours and not
  // about how each file stores them.
  const QImage want = QImage(QString::fromStdString(ref)).convertToFormat(QImage::Format_RGB32);
  const QImage got =
      QImage(QString::fromStdString(dir_.file("spect.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(want.size(), got.size());
  EXPECT_TRUE(want == got);
  // On a mismatch both images are kept in the picture folder, since the temporary folder belongs
  // to the fixture.
  if (want != got) {
    want.save(QString::fromStdString((pictureDir() / "report-want.png").string()));
    got.save(QString::fromStdString((pictureDir() / "report-got.png").string()));
  }
}

TEST_F(ReportPreview, FolderWithBlanksHashPercentAndNonAsciiGivesAWorkingAddress) {
  // In a URL a bare # starts the fragment and % starts an escape, so both must be percent-encoded
  // for the address to lead back to this folder.
  const auto folder = dir_.path() / "my report #1 100% Größe";
  std::filesystem::create_directories(folder);
  auto p = open(folder.string());
  ASSERT_TRUE(p->reportError().empty()) << p->reportError();
  const QUrl url(QString::fromStdString(p->szReportURL()));
  EXPECT_EQ(url.toLocalFile().toStdString(), (folder / "print.html").string());
  EXPECT_TRUE(p->WB->toPlainText().contains("Vorn Report"));
}

TEST_F(ReportPreview, UnwritablePageIsReportedAndNoOlderPageShown) {
  // print.html links into a folder that takes no new files, so the replacement fails
  // while the link's old content (not a report) is still readable.
  std::filesystem::create_symlink("/proc/version", dir_.path() / "print.html");
  auto p = open(dir_.path().string());
  // Where the page could be written after all, there is no failure to look at, so the test is
  // skipped.
  if (p->reportError().empty()) GTEST_SKIP() << "the folder behind the link took the page";
  EXPECT_EQ(p->szReportURL(), "about:blank");
  EXPECT_EQ(p->txtAddress->text(), "about:blank");
  EXPECT_FALSE(p->cmdPrint->isEnabled());
  const QString text = p->WB->toPlainText();
  EXPECT_TRUE(text.contains("could not be written"));
  // The link's target contains the word Linux, so finding it here would mean the browser had
  // loaded the old content.
  EXPECT_FALSE(text.contains("Linux")) << text.toStdString();
  EXPECT_FALSE(text.contains("Vorn Report"));
}

TEST_F(ReportPreview, PictureThatCannotBeSavedLeavesNoOlderOneInItsPlace) {
  // An earlier report's picture in the folder; this time the page fits the file-size
  // limit and the picture does not, as on a disk that fills up between the two.
  QImage old(10, 10, QImage::Format_RGB32);
  old.fill(Qt::red);
  ASSERT_TRUE(old.save(QString::fromStdString(dir_.file("spect.png"))));
  auto& r = g_.gPrefs.Report;
  // Leaving out these sections keeps the page small enough for the limit below; PlotSect stays on,
  // so the report still calls for a picture.
  r.SpctSect = r.HardwareSect = r.ROISect = r.CalibrationSect = r.DataAcqSect = false;
  // open() returns after the timer's work, so the page and the picture are both written while the
  // limit of 6000 bytes is in force.
  auto p = vorn_test::withFileSizeLimit(6000, [&] { return open(dir_.path().string()); });

  ASSERT_TRUE(p->reportError().empty()) << p->reportError();
  EXPECT_TRUE(p->WB->toPlainText().contains("Vorn Report"));
  const QImage shown(QString::fromStdString(dir_.file("spect.png")));
  // isNull() holds for an absent file as well as for one that does not decode, so either outcome
  // passes; the red 10 x 10 image would not.
  EXPECT_TRUE(shown.isNull()) << "an older picture of " << shown.width() << " x " << shown.height()
                              << " stands in for this report's";
}

TEST_F(ReportPreview, MissingFolderIsReported) {
  auto p = open(dir_.file("absent"));
  EXPECT_NE(p->reportError().find("print.html"), std::string::npos);
  EXPECT_TRUE(p->WB->toPlainText().contains("could not be written"));
  EXPECT_FALSE(p->cmdPrint->isEnabled());
}

TEST_F(ReportPreview, PrintWritesAPdfThroughThePrinterChoice) {
  auto p = open(dir_.path().string());
  const std::string pdf = dir_.file("report.pdf");
  int asked = 0;
  // Stands in for the printer dialog: it sets up the printer it is handed, and its return value
  // says whether to print. PDF output needs no installed printer.
  p->choosePrinter = [&](QPrinter& printer, QWidget* owner) {
    ++asked;
    EXPECT_EQ(owner, p.get());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return true;
  };
  // click() runs its slots before it returns, so the count and the file can be checked straight
  // away.
  p->cmdPrint->click();
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  std::ifstream in(pdf, std::ios::binary);
  // A file shorter than five bytes leaves zeros in the buffer, and the comparison fails.
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST_F(ReportPreview, CancelledPrinterChoicePrintsNothing) {
  auto p = open(dir_.path().string());
  const std::string pdf = dir_.file("report.pdf");
  // The printer is fully set up before the refusal, so a missing file shows that the false return
  // stopped the printing and not the lack of a file name.
  p->choosePrinter = [&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return false;
  };
  p->cmdPrint_Click();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ReportPreview, CloseEndsTheWindow) {
  auto p = open(dir_.path().string());
  p->cmdClose->click();
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(p->result(), QDialog::Rejected);
}

TEST_F(ReportPreview, ButtonsKeepToTheRightEdgeWhenResized) {
  auto p = open(dir_.path().string());
  p->resize(700, 500);
  // Lets the pending resize and layout events run before the geometry is read.
  QApplication::processEvents();
  const QRect print = p->cmdPrint->geometry(), close = p->cmdClose->geometry();
  // QRect::right() is left + width - 1, hence the + 1: the button ends at 692, 8 pixels from the
  // window's edge.
  EXPECT_EQ(print.right() + 1, 700 - 8);
  EXPECT_EQ(print.top(), 8);
  EXPECT_EQ(close.top(), print.top() + 40);
  // With the button's left edge at 692 - width and the browser ending at 684 - width, a gap of 8
  // pixels lies between them.
  EXPECT_EQ(p->WB->geometry().right() + 1, 700 - print.width() - 16);
  EXPECT_EQ(p->WB->geometry().bottom() + 1, 500);
}

}  // namespace
