#pragma once
// The settings dialogs offscreen over a recording analyser, with the main plot's ROIs in a
// fake collection and scripted message boxes and dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "../../main/RoiFakePlot.h"
#include "../RecordingDeviceIO.h"
#include "RoiSet.h"
#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "Settings.h"
#include "SettingsAdvanced.h"
#include "vorn_test/paths.h"

// Types into a box key by key, as the user does (the key filters see each key).
inline void typeInto(QWidget* w, const std::string& keys) {
  for (char ch : keys) {
    const int key =
        ch == '\b' ? Qt::Key_Backspace : static_cast<int>(QChar(ch).toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(w, &release);
  }
}

// Replaces a box's text as the user does: select all, then type.
inline void retype(QLineEdit* box, const std::string& keys) {
  box->selectAll();
  typeInto(box, keys.empty() ? std::string("\b") : keys);
}

// The user picks item i of a drop-down list.
inline void choose(QComboBox* c, int i) {
  c->setCurrentIndex(i);
  emit c->activated(i);
}

struct SettingsDialogFixture : ::testing::Test {
  Globals g;
  RecordingDeviceIO io;
  vorn::forms::ScriptedMsgBox boxes;
  vorn::forms::ScriptedDialogs dialogs;
  FakeRoiPlot mainPlot, overviewPlot;
  FakeRoiItems items;
  std::unique_ptr<RoiSet> rois;
  QPointer<Settings> dlg;

  void SetUp() override {
    g.gDeviceHandle = 77;
    g.gDeviceSerial = "12AB0001";
    g.gDeviceCaps = 7 | CAP_GPIO;
    g.gChannels = 1024;
    AnalyserSettings& a = g.gAnalyserSettings;
    a.PresetTime = 100.0f;
    a.DwellTime = 0.5f;
    a.PresetCounts = 5000;
    a.PresetFlags = PF_TIME_PRESET;
    a.DigitalGain = 5;
    a.CoarseGain = 2;
    a.FineGain = 2048;
    a.FineGainMax = 4095;
    a.LLD = 30;
    a.ULD = 1000;
    a.SCALow = 200;
    a.SCAHigh = 300;
    a.CountsLowerChannel = 100;
    a.CountsUpperChannel = 200;
    a.Threshold = 20;
    a.RiseTime = 40;
    a.FlatTop = 10;
    a.PoleZero = 100;
    a.Polarity = 1;
    a.ClockFrequency = 25000000;
    a.HighVoltage = 650.0f;
    a.HVMax = 1500.0f;
    a.HVOn = 1;
    rois = std::make_unique<RoiSet>(g, mainPlot, overviewPlot, items.factory());
  }
  void TearDown() override { delete dlg.data(); }

  Settings& open() {
    dlg = new Settings(g, io, rois.get(), false);
    return *dlg;
  }
  void addPlotRoi(int32_t first, int32_t last) {
    auto item = std::make_shared<FakeRoiItem>();
    item->first = first;
    item->last = last;
    mainPlot.items.push_back(item);
  }
  // A picture of a window or page into the build tree, for review.
  static void picture(QWidget& w, const QString& name) {
    w.adjustSize();
    const auto dir = vorn_test::binDir().parent_path() / "test-pictures" / "settings";
    QDir().mkpath(QString::fromStdString(dir.string()));
    w.grab().save(QString::fromStdString(dir.string()) + "/" + name + ".png");
  }
};
