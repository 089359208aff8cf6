// The categories editor offscreen: the list and its properties by position, the colour
// dialog, Threat, Delete, Add, Update with its message only after a write, and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "frmEditNucCat.h"
#include "vorn_test/TempDir.h"

using vorn::forms::ScriptedDialogs;
using vorn::forms::ScriptedMsgBox;

namespace {

// NORM leaves out SubCategory and IsThread, and a missing IsThread must read as no threat. The 5
// of the last category checks that a nonzero value other than 1 counts as a threat.
const char* kFile =
    "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n"
    "[Medical]\r\nSubCategory=Hospital\r\nCatColor=255\r\nIsThread=0\r\n"
    "[NORM]\r\nCatColor=65280\r\n"
    "[Nuclear material]\r\nSubCategory=SNM\r\nCatColor=16711680\r\nIsThread=5\r\n";

constexpr const char* kSuccess = "The categories file for nuclides has been succesfully updated";

std::vector<std::string> Items(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}

// Current row and selection are separate states of a QListWidget, so both are set to match what a
// user's click does.
void Pick(frmEditNucCat& w, int row) {
  w.lstNucCat->setCurrentRow(row);
  w.lstNucCat->item(row)->setSelected(true);
}

}  // namespace

TEST(NucCategoriesWindow, ListsTheCategoriesAndFollowsTheSelection) {
  vorn_test::TempDir dir("nuced");
  dir.write("Vorn.nct", kFile);
  ScriptedMsgBox boxes;
  frmEditNucCat w(nullptr, dir.path().string());
  EXPECT_EQ(w.windowTitle(), "Edit nuclides categories");
  EXPECT_EQ(Items(w.lstNucCat), (std::vector<std::string>{"Medical", "NORM", "Nuclear material"}));
  EXPECT_TRUE(w.cmdAdd->isEnabled());
  // Nothing is selected after loading, so there is nothing Delete could act on.
  EXPECT_FALSE(w.cmdDel->isEnabled());
  // The rows are visited out of order and with different values, so a colour or flag left over
  // from the previous row would be noticed.
  struct Case {
    int row;
    int32_t color;
    bool threat;
  } cases[] = {{2, 16711680, true}, {0, 255, false}, {1, 65280, false}};
  for (const Case& c : cases) {
    Pick(w, c.row);
    EXPECT_TRUE(w.cmdDel->isEnabled());
    EXPECT_EQ(w.ButtonColor(), c.color) << c.row;
    EXPECT_EQ(w.chkThread->isChecked(), c.threat) << c.row;
  }
  EXPECT_TRUE(boxes.Shown().empty());
  w.grab().toImage().save(
      QString::fromStdString(std::string(VORN_BIN_DIR_DEFAULT) + "/../tests/frmEditNucCat.png"));
}

TEST(NucCategoriesWindow, ColourThreatAndDeleteByPosition) {
  vorn_test::TempDir dir("nuced");
  dir.write("Vorn.nct", kFile);
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
  frmEditNucCat w(nullptr, dir.path().string());
  Pick(w, 0);  // list position 0 is the first category
  // The reply has to be queued before the click, because the handler opens the colour dialog and
  // waits for its result.
  dialogs.AnswerColor(0x00AA5500);
  w.cmdCatColor->click();
  EXPECT_EQ(w.ButtonColor(), 0x00AA5500);
  w.chkThread->click();
  // The change reaches the editor's data at once; Update only writes it to the file.
  EXPECT_TRUE(w.Editor().categories()[0].bThreat);
  EXPECT_EQ(w.Editor().categories()[0].lColor, 0x00AA5500);

  dialogs.AnswerColor(std::nullopt);  // Cancel in the colour dialog
  w.cmdCatColor->click();
  // A cancelled dialog changes neither the button nor the category.
  EXPECT_EQ(w.ButtonColor(), 0x00AA5500);
  EXPECT_EQ(w.Editor().categories()[0].lColor, 0x00AA5500);
  // Two titles: the cancelled dialog was opened as well, so the unchanged colour really comes from
  // the cancel.
  EXPECT_EQ(dialogs.ColorTitles(),
            (std::vector<std::string>{"Nuclide category colour", "Nuclide category colour"}));

  // Deleting the second of three: the third follows position 1.
  Pick(w, 1);
  w.cmdDel->click();
  // List and editor data are matched by position alone, so both must lose the same entry or later
  // edits would hit the wrong category.
  EXPECT_EQ(Items(w.lstNucCat), (std::vector<std::string>{"Medical", "Nuclear material"}));
  ASSERT_EQ(w.Editor().categories().size(), 2u);
  EXPECT_EQ(w.Editor().categories()[1].szName, "Nuclear material");
  Pick(w, 1);
  EXPECT_EQ(w.ButtonColor(), 16711680);
  EXPECT_TRUE(w.chkThread->isChecked());
  // Nuclear material now sits at position 1, and clearing its flag there must not touch Medical at
  // position 0.
  w.chkThread->click();
  EXPECT_FALSE(w.Editor().categories()[1].bThreat);
  EXPECT_TRUE(w.Editor().categories()[0].bThreat) << "the first category kept its flag";

  w.cmdUpdate->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, kSuccess);
  EXPECT_EQ(boxes.Shown()[0].title, "Nuclides category file");

  // A second window on the same folder reads the file again, which proves that the changes were
  // written and not just kept in memory.
  frmEditNucCat again(nullptr, dir.path().string());
  EXPECT_EQ(Items(again.lstNucCat), (std::vector<std::string>{"Medical", "Nuclear material"}));
  EXPECT_EQ(again.Editor().categories()[0].lColor, 0x00AA5500);
  EXPECT_TRUE(again.Editor().categories()[0].bThreat);
  EXPECT_FALSE(again.Editor().categories()[1].bThreat);
}

TEST(NucCategoriesWindow, ColourWithoutASelectionOnlyPaintsTheButton) {
  vorn_test::TempDir dir("nuced");
  dir.write("Vorn.nct", kFile);
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
  frmEditNucCat w(nullptr, dir.path().string());
  dialogs.AnswerColor(0x123456);
  w.cmdCatColor->click();
  EXPECT_EQ(w.ButtonColor(), 0x123456);
  // With no row selected, the chosen colour must not slip into a category, for example the first
  // one.
  for (const auto& c : w.Editor().categories()) EXPECT_NE(c.lColor, 0x123456) << c.szName;
  w.chkThread->click();
  // Only Nuclear material was a threat in the file, and that must still hold after the click on
  // the check box.
  for (const auto& c : w.Editor().categories())
    EXPECT_EQ(c.bThreat, c.szName == "Nuclear material") << c.szName;
  // Delete is disabled without a selection, and click() on a disabled button does nothing.
  w.cmdDel->click();
  EXPECT_EQ(w.lstNucCat->count(), 3);
}

TEST(NucCategoriesWindow, AddANewCategoryAndRefuseATakenName) {
  vorn_test::TempDir dir("nuced");
  dir.write("Vorn.nct", kFile);
  ScriptedMsgBox boxes;
  frmEditNucCat w(nullptr, dir.path().string());
  // NORM exists in capitals, so the comparison has to ignore case.
  w.txtAddCat->setText("norm");
  w.cmdAdd->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].prompt.find("exists already"), std::string::npos);
  EXPECT_EQ(w.txtAddCat->text(), "norm") << "the refused name stays for correcting";
  // The blanks around the name are cut off before it is stored.
  w.txtAddCat->setText(" Waste ");
  w.cmdAdd->click();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(Items(w.lstNucCat).back(), "Waste");
  EXPECT_TRUE(w.txtAddCat->text().isEmpty());
  // The new category is appended as the fourth, at row 3, with colour 0 and no threat.
  Pick(w, 3);
  EXPECT_EQ(w.ButtonColor(), 0);
  EXPECT_FALSE(w.chkThread->isChecked());
  w.cmdUpdate->click();
  EXPECT_EQ(boxes.Shown().back().prompt, kSuccess);
  // Update also writes the defaults out, with NA as the subcategory.
  EXPECT_NE(dir.read("Vorn.nct").find("[Waste]\r\nSubCategory=NA\r\nCatColor=0\r\nIsThread=0\r\n"),
            std::string::npos)
      << dir.read("Vorn.nct");
}

TEST(NucCategoriesWindow, EnterInTheNameBoxAddsAndNeitherWritesNorCloses) {
  vorn_test::TempDir dir("nuced");
  dir.write("Vorn.nct", kFile);
  ScriptedMsgBox boxes;
  frmEditNucCat w(nullptr, dir.path().string());
  w.show();
  w.txtAddCat->setFocus();
  w.txtAddCat->setText("Waste");
  // In a QDialog an Enter that the name box does not use up would press the default button, so
  // this key must end in Add alone.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(w.txtAddCat, &enter);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Items(w.lstNucCat).back(), "Waste");
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(dir.read("Vorn.nct"), kFile) << "nothing written before Update";
  w.close();
}

TEST(NucCategoriesWindow, UpdateAndCancelClose) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: none
    bool update;
    std::vector<std::string> messages;
  } cases[] = {
      {"update", kFile, true, {kSuccess}},
      {"cancel", kFile, false, {}},
      {"header only",
       "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n",
       true,
       {"Error saving file: "}},
      {"no file", nullptr, true, {"Error opening file: ", "Error saving file: "}},
  };
  // Each case gets its own folder, so a file written by one cannot be read by the next.
  for (const Case& c : cases) {
    vorn_test::TempDir dir("nuced");
    if (c.file) dir.write("Vorn.nct", c.file);
    ScriptedMsgBox boxes;
    frmEditNucCat w(nullptr, dir.path().string());
    w.show();
    // The toggled flag makes the data differ from the file, so a write can be told from no write.
    // The cases without categories have nothing to toggle.
    if (!w.Editor().categories().empty()) {
      Pick(w, 0);
      w.chkThread->click();
    }
    (c.update ? w.cmdUpdate : w.cmdCancel)->click();
    EXPECT_FALSE(w.isVisible()) << c.what;
    // A failed save closes the window as Accepted too; only Cancel gives Rejected.
    EXPECT_EQ(w.result(), c.update ? QDialog::Accepted : QDialog::Rejected) << c.what;
    std::vector<std::string> shown;
    for (const auto& m : boxes.Shown()) shown.push_back(m.prompt);
    std::vector<std::string> want;
    // The error messages end with the full path of the file, which changes with the folder and is
    // therefore added here.
    for (const std::string& m : c.messages)
      want.push_back(m == kSuccess ? m : m + dir.file("Vorn.nct"));
    EXPECT_EQ(shown, want) << c.what;
    // Cancel has to drop the toggled flag and leave the file byte for byte as it was.
    if (c.file && !c.update) {
      EXPECT_EQ(dir.read("Vorn.nct"), c.file) << c.what;
    }
    if (c.file && c.update && !w.Editor().categories().empty()) {
      EXPECT_NE(dir.read("Vorn.nct"), c.file) << c.what;
    }
  }
}
