/*
 * Every call is logged before its queue is looked at, so a request with no scripted answer still
 * shows up in the records. Output arguments are written only when an answer or a scripted error is
 * taken from the front of a queue.
 */
#include "ScriptedDialogs.h"

namespace vorn::forms {

// Keeps the service it displaces so the destructor can put it back; nested instances must
// therefore end in reverse order.
ScriptedDialogs::ScriptedDialogs() : previous_(SetDialogService(this)) {}

ScriptedDialogs::~ScriptedDialogs() { SetDialogService(previous_); }

FileDialogResult ScriptedDialogs::ShowFileDialog(const FileDialogRequest& request) {
  fileRequests_.push_back(request);
  if (files_.empty()) return FileDialogResult{};
  FileDialogResult r = files_.front();
  files_.pop_front();
  return r;
}

bool ScriptedDialogs::ChooseColor(int32_t& oleColor, const std::string& title) {
  colorTitles_.push_back(title);
  if (colors_.empty()) return false;
  std::optional<int32_t> c = colors_.front();
  colors_.pop_front();
  // A queued nullopt is a scripted cancel: it is used up and oleColor stays as it was.
  if (!c) return false;
  oleColor = *c;
  return true;
}

bool ScriptedDialogs::ChooseFont(FontChoice& font) {
  ++fontRequests_;
  if (fonts_.empty()) return false;
  std::optional<FontChoice> f = fonts_.front();
  fonts_.pop_front();
  if (!f) return false;
  font = *f;
  return true;
}

bool ScriptedDialogs::BrowseForFolder(const std::string& title, std::string& folder) {
  folderTitles_.push_back(title);
  if (folders_.empty()) return false;
  std::optional<std::string> f = folders_.front();
  folders_.pop_front();
  if (!f) return false;
  folder = *f;
  return true;
}

bool ScriptedDialogs::StartProgram(const ProgramStart& start, std::string& error) {
  started_.push_back(start);
  if (startErrors_.empty()) return true;
  error = startErrors_.front();
  startErrors_.pop_front();
  return false;
}

}  // namespace vorn::forms
