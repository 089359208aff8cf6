// The main window's file and dialog commands: Open, Save, Print, Calibrate, Preferences.
// Empty handlers until they are wired by their own window work.
#include "TopLevel.h"

void TopLevel::mnuFileOpen_Click() {}
void TopLevel::mnuFileSave_Click() {}
void TopLevel::mnuFileSaveAll_Click() {}
void TopLevel::mnuFilePrint_Click() {}
void TopLevel::mnuEditCalibrate_Click() {}
void TopLevel::mnuEditPreferences_Click() {}
