#pragma once
// A main window on its own settings folder, with the plots made through the build's
// class registry, and helpers to reach its elements by object name.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "Globals.h"
#include "TopLevel.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace vorn_test {

class TopLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(binDir() / "libvistel4.so"))
      GTEST_SKIP() << "the plot control is not built in " << binDir();
    cwd_ = std::filesystem::current_path();  // start-up moves into the program folder
    dir_ = std::make_unique<TempDir>("toplevel");
    env_.programFolder = binDir().string();
    env_.settingsFolder = dir_->path().string();
    env_.screenWidth = 1280;
    env_.screenHeight = 1024;
  }
  void TearDown() override {
    window_.reset();
    dir_.reset();
    if (!cwd_.empty()) std::filesystem::current_path(cwd_);
  }
  // Makes the window (start-up included); shown when asked; an empty size keeps the one
  // start-up chose.
  TopLevel& open(bool show = true, QSize size = QSize(1000, 640)) {
    window_ = std::make_unique<TopLevel>(g_, env_);
    if (!size.isEmpty()) window_->resize(size);
    if (show) {
      window_->show();
      QCoreApplication::processEvents();
    }
    return *window_;
  }
  // Shows counts on both plots as a spectrum read does: the array, the channels in use,
  // the whole range.
  void showSpectrum(const std::vector<int32_t>& counts, int32_t channels) {
    std::copy(counts.begin(), counts.begin() + std::min<size_t>(counts.size(), g_.gSpectrum.size()),
              g_.gSpectrum.begin());
    g_.gChannels = channels;
    for (Vistel4Plot* p : {&window_->mainPlot(), &window_->overviewPlot()}) {
      ASSERT_EQ(p->put_Data(std::span<const int32_t>(g_.gSpectrum.data(), size_t(channels))),
                comlite::S_OK);
      ASSERT_EQ(p->put_Npoints(int16_t(channels)), comlite::S_OK);
      p->put_FirstPoint(0);
      p->put_LastPoint(channels - 1);
    }
  }
  QAction* act(const char* name) {
    QAction* a = window_->action(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  template <class W = QWidget>
  W* widget(const char* name) {
    W* w = window_->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A picture of the window, also written into the build tree for review.
  QImage picture(const std::string& name) {
    QCoreApplication::processEvents();
    QImage img = window_->grab().toImage();
    std::filesystem::create_directories(outDir());
    img.save(QString::fromStdString((outDir() / (name + ".png")).string()));
    return img;
  }
  // In the build tree, wherever the test was started from.
  std::filesystem::path outDir() const { return binDir().parent_path() / "test-pictures" / "main"; }

  std::filesystem::path cwd_;
  Globals g_;
  PrefEnvironment env_;
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<TopLevel> window_;
};

}  // namespace vorn_test
