// External processing through the program's own starter: a real program is launched and
// reports the folder it runs in and the arguments it got, so a name with blanks, quotes
// and shell characters is seen to arrive as one argument and never run as a command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "MsgBox.h"
#include "ProcessCommand.h"
#include "PumpEvents.h"
#include "QtForms.h"
#include "ScriptedMsgBox.h"
#include "vorn_test/TempDir.h"

using namespace vorn::forms;
using Args = std::vector<std::string>;

namespace {

// The program's dialog service (the Qt one) for the time of one test, without its
// message boxes or event pump, which would block or run other work.
class RealStarter {
 public:
  RealStarter() {
    IMsgBoxService* box = SetMsgBoxService(nullptr);
    IDialogService* dlg = SetDialogService(nullptr);
    auto pump = setPumpEventsHook({});
    InstallQtForms();
    qt_ = SetDialogService(dlg);
    SetMsgBoxService(box);
    setPumpEventsHook(pump);
    previous_ = SetDialogService(qt_);
  }
  ~RealStarter() { SetDialogService(previous_); }
  RealStarter(const RealStarter&) = delete;
  RealStarter& operator=(const RealStarter&) = delete;

 private:
  IDialogService* qt_ = nullptr;
  IDialogService* previous_ = nullptr;
};

// What the probe wrote: its working folder, then its arguments. Waits for the started
// program, which runs on its own; empty when it never reported.
Args probeReport(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  Args out;
  std::string cur;
  for (char c : text) {
    if (c == '\0') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

class BatchProcessStart : public ::testing::Test {
 protected:
  BatchProcessStart() : tmp("procstart") {
    dataDir = tmp.path() / "data dir; $(touch pwned) 'q'";
    std::filesystem::create_directory(dataDir);
    report = tmp.file("report");
    setenv("VORN_PROCPROBE_OUT", report.c_str(), 1);

    prefs.EnableExtProcessing = true;
    prefs.DataDir = dataDir.string();
    prefs.Program = std::string("\"") + VORN_PROCPROBE + "\"";
    prefs.StartupDir = "%D";
  }
  ~BatchProcessStart() override { unsetenv("VORN_PROCPROBE_OUT"); }

  bool run() {
    return RunExternalProcess(prefs, tmp.path().string(), SpectrumDateTime{2024, 11, 5, 14, 30, 12},
                              [this](const std::string& path, std::string&) {
                                std::ofstream(path) << "$SPEC_ID:\r\n";
                                savedPath = path;
                                return true;
                              });
  }

  vorn_test::TempDir tmp;
  std::filesystem::path dataDir;
  std::string report, savedPath;
  ProcessPrefs prefs;
  ScriptedMsgBox boxes;
  RealStarter starter;
};

TEST_F(BatchProcessStart, ArgumentsAndWorkingFolderArriveAsConfigured) {
  prefs.FileName = "my \"spec\"; rm -rf x & echo `id` > y";
  prefs.Arguments = "--file %F \"%D%F\" '--dir=%D' plain";

  ASSERT_TRUE(run()) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].prompt);
  const std::string folder = dataDir.string() + "/";
  const std::string name = "my \"spec\"; rm -rf x & echo `id` > y.spe";
  EXPECT_EQ(savedPath, folder + name);

  const Args got = probeReport(report);
  ASSERT_FALSE(got.empty()) << "the program did not report";
  EXPECT_EQ(std::filesystem::path(got[0]), dataDir) << "working folder";
  EXPECT_EQ(Args(got.begin() + 1, got.end()),
            (Args{"--file", name, folder + name, "--dir=" + folder, "plain"}));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "y"));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BatchProcessStart, ProgramThatCannotStartIsReported) {
  prefs.Program = (tmp.path() / "no such program").string();
  prefs.Arguments = "%F";
  EXPECT_FALSE(run());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string prefix = "Failed to execute application: ";
  EXPECT_EQ(boxes.Shown()[0].prompt.substr(0, prefix.size()), prefix);
  EXPECT_GT(boxes.Shown()[0].prompt.size(), prefix.size()) << "with the reason";
  EXPECT_EQ(boxes.Shown()[0].icon(), vbCritical);
  EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
