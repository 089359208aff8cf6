// The main window's Tools, Nuclides items open the two editors modally over the window,
// on the program folder's data.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "../../main/ui/TopLevelFixture.h"
#include "ModalRunner.h"
#include "ScriptedMsgBox.h"
#include "frmEditNucCat.h"
#include "frmNucEditor.h"

namespace {

// Triggers two menu actions while a modal hook stands in for the user. The hook notes each
// dialog's name, checks its parent and counts its list entries; the results are compared after
// both menu items have run.
class NucMenu : public vorn_test::TopLevelTest {};

}  // namespace

TEST_F(NucMenu, ToolsNuclidesOpensBothEditors) {
  vorn::forms::ScriptedMsgBox boxes;
  TopLevel& w = open(false);
  std::vector<std::string> opened;
  int elements = 0, categories = 0;
  // The dialogs are looked at inside the hook, while they are open, so the counts go to locals
  // that outlive them.
  auto previous = SetModalHook([&](QDialog& d) {
    opened.push_back(d.objectName().toStdString());
    EXPECT_EQ(d.parentWidget(), &w);
    if (auto* e = qobject_cast<frmNucEditor*>(&d)) elements = e->cmbElem->count();
    if (auto* c = qobject_cast<frmEditNucCat*>(&d)) categories = c->lstNucCat->count();
    return 0;
  });
  act("mnuToolsNucEditor")->trigger();
  act("mnuToolsNucCat")->trigger();
  SetModalHook(previous);
  EXPECT_EQ(opened, (std::vector<std::string>{"frmNucEditor", "frmEditNucCat"}));
  EXPECT_GT(elements, 80) << "the element box is filled from the shipped database";
  EXPECT_GT(categories, 0) << "the shipped categories file is listed";
  EXPECT_TRUE(boxes.Shown().empty());
}
