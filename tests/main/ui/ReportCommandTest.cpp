// The main window's Print command and tool-bar button: every ROI recomputed first, then
// the print preview writes its page and picture into the settings folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "ModalRunner.h"
#include "PrintPreview.h"
#include "RoiVistelPlot.h"
#include "TopLevelFixture.h"
#include "modGraphs.h"

namespace {

class ReportCommand : public vorn_test::TopLevelTest {
 protected:
  void TearDown() override {
    SetModalHook({});
    vorn_test::TopLevelTest::TearDown();
  }

  // Opens the window on a spectrum with one peak and one ROI over it, not yet computed.
  void prepare() {
    open();
    std::vector<int32_t> counts(1024, 50);
    for (int c = 480; c <= 520; ++c) counts[size_t(c)] += 2000 - (c - 500) * (c - 500) * 4;
    showSpectrum(counts, 1024);
    g_.gLiveTime = 10.0f;
    auto roi = std::make_shared<clsROI>();
    roi->lROILCh(470);
    roi->lROIRCh(530);
    g_.gROIs.push_back(roi);
  }

  // The preview as the command runs it: waits for its page, then closes it.
  void answerPreview() {
    SetModalHook([this](QDialog& d) {
      auto* p = qobject_cast<PrintPreview*>(&d);
      EXPECT_NE(p, nullptr) << "the Print command shows the print preview";
      if (!p) return int(QDialog::Rejected);
      ++previews_;
      roiIntegralAtOpen_ = g_.gROIs.empty() ? -1 : g_.gROIs[0]->lInt();
      d.show();
      QElapsedTimer t;
      t.start();
      while (p->StartTimer->isActive() && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
      }
      pageText_ = p->WB->toPlainText().toStdString();
      if (auto roi = p->SpectImg().ROI()) {
        comlite::LONG n = 0;
        roi->get_Count(&n);
        for (comlite::LONG i = 1; i <= n; ++i) {
          comlite::ComPtr<vistel4::IROIinfo> item;
          if (roi->get_item(comlite::Variant::i2(comlite::SHORT(i)), item.put()) == comlite::S_OK)
            pictureLabels_.push_back(VistelRoiItem(item).Label());
        }
      }
      p->cmdClose->click();
      return d.result();
    });
  }

  int previews_ = 0;
  int32_t roiIntegralAtOpen_ = -1;
  std::string pageText_;
  std::vector<std::string> pictureLabels_;  // the ROI items the picture was drawn with
};

TEST_F(ReportCommand, PrintRecomputesEveryRoiAndWritesTheReportIntoTheSettingsFolder) {
  prepare();
  answerPreview();
  window_->mnuFilePrint_Click();
  ASSERT_EQ(previews_, 1);
  EXPECT_GT(roiIntegralAtOpen_, 50 * 61) << "the ROI was computed before the preview opened";
  EXPECT_TRUE(std::filesystem::exists(dir_->path() / "print.html"));
  EXPECT_TRUE(std::filesystem::exists(dir_->path() / "spect.png"));
  EXPECT_NE(pageText_.find("ROI Analysis"), std::string::npos);
  EXPECT_NE(pageText_.find("470 - 530"), std::string::npos);
}

TEST_F(ReportCommand, ToolBarPrintRunsTheSameCommand) {
  prepare();
  answerPreview();
  window_->Toolbar_ButtonClick(act("tbPrint"));
  EXPECT_EQ(previews_, 1);
  EXPECT_GT(roiIntegralAtOpen_, 0);
}

TEST_F(ReportCommand, PictureShowsTheRealRoisAndNoPreview) {
  open();
  std::vector<int32_t> counts(1024, 50);
  showSpectrum(counts, 1024);
  auto real = [](const char* id, int32_t l, int32_t r) {
    auto roi = std::make_shared<clsROI>();
    roi->vntID(id);
    roi->lROILCh(l);
    roi->lROIRCh(r);
    return roi;
  };
  ASSERT_TRUE(window_->rois().bAddRoiToGraphs(real("Peak", 100, 120)));
  // A dialog's previews are on the plots while it is open; a real ROI may carry the
  // preview text in its name and is still part of the report.
  ShowPreviewROIs(window_->rois(), {{"grey", true, {"300", "340", "", ""}}}, false);
  ASSERT_TRUE(window_->rois().bAddRoiToGraphs(real("PREVIEW : named so", 500, 520)));
  ASSERT_EQ(window_->rois().MainPlot().RoiCount(), 3);
  answerPreview();
  window_->mnuFilePrint_Click();
  ASSERT_EQ(previews_, 1);
  EXPECT_EQ(pictureLabels_, (std::vector<std::string>{"Peak", "PREVIEW : named so"}));
  EXPECT_EQ(window_->rois().MainPlot().RoiCount(), 3) << "the previews stay on the plots";
}

}  // namespace
