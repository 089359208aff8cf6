/*
 * Shows a message through the installed service, or prints it and answers at once with the default
 * button, so nothing waits for a user.
 */
#include "MsgBox.h"

#include <cstdio>

namespace vorn::forms {

namespace {
IMsgBoxService* g_service = nullptr;
}

MsgResult DefaultAnswer(int style) {
  // One row for each button set; a row with fewer than three buttons repeats its last one.
  static const MsgResult kButtons[6][3] = {
      {vbOK, vbOK, vbOK},      {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
      {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel},
  };
  int set = style & 7;
  if (set > 5) set = 0;
  // vbYesNo + vbDefaultButton2 is 260: row 260 & 7 = 4, column 1, so vbNo.
  int which = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
  return kButtons[set][which];
}

MsgResult MsgBox(const std::string& prompt, int style, const std::string& title) {
  if (g_service) return g_service->Show(MsgRequest{prompt, style, title});
  std::fprintf(stderr, "%s: %s\n", title.c_str(), prompt.c_str());
  return DefaultAnswer(style);
}

IMsgBoxService* SetMsgBoxService(IMsgBoxService* service) {
  IMsgBoxService* old = g_service;
  g_service = service;
  return old;
}

}  // namespace vorn::forms
