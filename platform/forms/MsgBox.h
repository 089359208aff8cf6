#pragma once
// Message boxes as the program's dialogs ask for them, behind a replaceable service so
// that logic can show a message without a widget and tests can answer it.
#include <string>

namespace vorn::forms {

// Button sets and icons, with the values a style argument combines.
enum MsgStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,  // the warning icon
  vbInformation = 64,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

// The button the user pressed.
enum MsgResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

// One request: the text, the style (buttons + icon + default button) and the title.
struct MsgRequest {
  std::string prompt;
  int style = vbOKOnly;
  std::string title;

  int buttons() const { return style & 7; }
  int icon() const { return style & 0x70; }
};

class IMsgBoxService {
 public:
  virtual ~IMsgBoxService() = default;
  // Shows the request and returns the button pressed. Must not throw.
  virtual MsgResult Show(const MsgRequest& request) = 0;
};

// Shows a message through the installed service. Without one, the message goes to the
// standard error stream and the default button's answer is returned.
MsgResult MsgBox(const std::string& prompt, int style = vbOKOnly,
                 const std::string& title = "Vorn");

// Installs the service (not owned); nullptr restores the fallback. Returns the previous one.
IMsgBoxService* SetMsgBoxService(IMsgBoxService* service);

// The answer a box gives when nobody presses a button: its default button.
MsgResult DefaultAnswer(int style);

}  // namespace vorn::forms
