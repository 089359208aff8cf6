// The main window's nuclide tools: the nuclide library editor and the categories editor,
// both modal and owned by this window, reading their files from the program folder.
#include "ModalRunner.h"
#include "TopLevel.h"
#include "frmEditNucCat.h"
#include "frmNucEditor.h"

void TopLevel::mnuToolsNucEditor_Click() {
  frmNucEditor editor(this, env_.programFolder);
  RunModal(editor);
}

void TopLevel::mnuToolsNucCat_Click() {
  frmEditNucCat categories(this, env_.programFolder);
  RunModal(categories);
}
