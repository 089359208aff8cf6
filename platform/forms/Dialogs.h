#pragma once
// The common dialogs as the windows ask for them (file open and save, colour, font,
// folder), the beep of a refused key and the start of another program, behind one
// replaceable service so that tests answer them and nothing blocks. Without an installed
// service every dialog is cancelled, the beep is silent and no program is started.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::forms {

// One file dialog. `filter` is in the design's form, "Text files (*.txt)|*.txt|All
// (*.*)|*.*": description and pattern pairs separated by "|"; `filterIndex` is 1-based.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;
  int filterIndex = 1;
  std::string initialDir;
  std::string fileName;    // proposed name (may carry a folder)
  std::string defaultExt;  // without the ".", appended to a typed name without one
  bool overwritePrompt = true;   // save: ask before replacing
  bool fileMustExist = true;     // open: only existing files
};

struct FileDialogResult {
  bool accepted = false;  // false: the user cancelled
  std::string path;       // the chosen file, absolute
  int filterIndex = 1;    // the filter chosen, 1-based
};

// A font as the preferences keep it.
struct FontChoice {
  std::string name;
  float size = 8.0f;
  bool bold = false, italic = false, underline = false, strikeout = false;
};

// One program start: the executable (no command interpreter), its arguments one by one,
// its working folder (empty = the caller's).
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string workingDir;
};

class IDialogService {
 public:
  virtual ~IDialogService() = default;
  virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;
  // `oleColor` (0x00BBGGRR) is the initial colour and, on true, the chosen one.
  virtual bool ChooseColor(int32_t& oleColor, const std::string& title) = 0;
  virtual bool ChooseFont(FontChoice& font) = 0;
  // `folder` is the initial folder and, on true, the chosen one.
  virtual bool BrowseForFolder(const std::string& title, std::string& folder) = 0;
  virtual void Beep() = 0;
  // False with a reason when the program could not be started.
  virtual bool StartProgram(const ProgramStart& start, std::string& error) = 0;
};

FileDialogResult ShowFileDialog(const FileDialogRequest& request);
bool ChooseColor(int32_t& oleColor, const std::string& title = {});
bool ChooseFont(FontChoice& font);
bool BrowseForFolder(const std::string& title, std::string& folder);
void Beep();
bool StartProgram(const ProgramStart& start, std::string& error);

// Installs the service (not owned); nullptr restores the fallback. Returns the previous one.
IDialogService* SetDialogService(IDialogService* service);

// The key filter of the numeric text boxes: true when `ch` may be typed. Digits and
// Backspace (8) always; "," and "." when `decimals`; "E", "e" and "+" when `exponent`.
// A refused key beeps in the caller.
bool IsNumericKey(int ch, bool decimals, bool exponent = false);

}  // namespace vorn::forms
