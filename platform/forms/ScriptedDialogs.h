#pragma once
// A dialog service for tests: records every request and answers from scripts, one queue
// per kind of dialog. A dialog without a scripted answer is cancelled; StartProgram is
// recorded and succeeds unless an error was scripted.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

namespace vorn::forms {

class ScriptedDialogs : public IDialogService {
 public:
  // Installs itself for its lifetime and restores the previous service at its end.
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // File dialogs: the path chosen (and the filter index), or a cancel.
  void AnswerFile(std::string path, int filterIndex = 1) {
    files_.push_back(FileDialogResult{true, std::move(path), filterIndex});
  }
  void CancelFile() { files_.push_back(FileDialogResult{}); }
  void AnswerColor(std::optional<int32_t> color) { colors_.push_back(color); }
  void AnswerFont(std::optional<FontChoice> font) { fonts_.push_back(std::move(font)); }
  void AnswerFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  // The next StartProgram fails with this reason.
  void FailNextStart(std::string reason) { startErrors_.push_back(std::move(reason)); }

  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  bool ChooseColor(int32_t& oleColor, const std::string& title) override;
  bool ChooseFont(FontChoice& font) override;
  bool BrowseForFolder(const std::string& title, std::string& folder) override;
  void Beep() override { ++beeps_; }
  bool StartProgram(const ProgramStart& start, std::string& error) override;

  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
  const std::vector<std::string>& FolderTitles() const { return folderTitles_; }
  const std::vector<std::string>& ColorTitles() const { return colorTitles_; }
  const std::vector<ProgramStart>& Started() const { return started_; }
  int Beeps() const { return beeps_; }
  int ColorRequests() const { return static_cast<int>(colorTitles_.size()); }
  int FontRequests() const { return fontRequests_; }

 private:
  std::deque<FileDialogResult> files_;
  std::deque<std::optional<int32_t>> colors_;
  std::deque<std::optional<FontChoice>> fonts_;
  std::deque<std::optional<std::string>> folders_;
  std::deque<std::string> startErrors_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<std::string> folderTitles_;
  std::vector<std::string> colorTitles_;
  std::vector<ProgramStart> started_;
  int beeps_ = 0, fontRequests_ = 0;
  IDialogService* previous_;
};

}  // namespace vorn::forms
