// The main window's batch, external processing and analysis tools.
// Empty handlers until they are wired by their own window work.
#include "TopLevel.h"

void TopLevel::mnuMCABatch_Click() {}
void TopLevel::mnuToolsPikora_Click() {}
void TopLevel::mnuToolsNucEditor_Click() {}
void TopLevel::mnuToolsNucCat_Click() {}
void TopLevel::mnuToolsProcess_Click() {}
void TopLevel::tmrBatchWait_Timer() {}
