// The main window's connection and acquisition commands: connect and disconnect, the
// refresh and auto-connect ticks, Start/Stop/Clear, settings and device information.
// Empty handlers until they are wired by their own window work.
#include "TopLevel.h"

void TopLevel::StartAutoConnect() {}
void TopLevel::ShowScopeWindow(bool) {}

void TopLevel::mnuFileConnect_Click() {}
void TopLevel::mnuFileDisconnect_Click() {}
void TopLevel::mnuMCASetup_Click() {}
void TopLevel::mnuMCAStart_Click() {}
void TopLevel::mnuMCAStop_Click() {}
void TopLevel::mnuMCAClear_Click() {}
void TopLevel::mnuHelpDeviceInfo_Click() {}
void TopLevel::tmrRefresh_Timer() {}
void TopLevel::tmrConnect_Timer() {}
