/*
 * Passes each request to the installed service and answers as if the user had cancelled when there
 * is none. The pointer is read and swapped without a lock, and the service must stay alive while
 * it is installed.
 */
#include "Dialogs.h"

namespace vorn::forms {

namespace {
IDialogService* g_service = nullptr;
}

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
  if (g_service) return g_service->ShowFileDialog(request);
  return FileDialogResult{};
}

bool ChooseColor(int32_t& oleColor, const std::string& title) {
  return g_service && g_service->ChooseColor(oleColor, title);
}

bool ChooseFont(FontChoice& font) { return g_service && g_service->ChooseFont(font); }

bool BrowseForFolder(const std::string& title, std::string& folder) {
  return g_service && g_service->BrowseForFolder(title, folder);
}

void Beep() {
  if (g_service) g_service->Beep();
}

bool StartProgram(const ProgramStart& start, std::string& error) {
  if (g_service) return g_service->StartProgram(start, error);
  error = "no program starter installed";
  return false;
}

// Handing the returned pointer back later restores the earlier service.
IDialogService* SetDialogService(IDialogService* service) {
  IDialogService* old = g_service;
  g_service = service;
  return old;
}

// "1,5E+3" needs both flags: decimals for the comma, exponent for "E" and "+".
bool IsNumericKey(int ch, bool decimals, bool exponent) {
  if (ch == 8) return true;
  if (ch >= '0' && ch <= '9') return true;
  if (decimals && (ch == ',' || ch == '.')) return true;
  if (exponent && (ch == 'E' || ch == 'e' || ch == '+')) return true;
  return false;
}

}  // namespace vorn::forms
