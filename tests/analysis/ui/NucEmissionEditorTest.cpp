// The emission editor offscreen: what it shows, the categories it offers and their list,
// the key filter of its number boxes, and OK held back by the caller's check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "frmEditNuc.h"
#include "vorn_test/TempDir.h"

using vorn::forms::ScriptedDialogs;
using vorn::forms::ScriptedMsgBox;

namespace {

// The blank after the symbol must not show: the editor displays "I-131". Energy 364.489 appears as
// 364.49, and intensity 81.2 as 81.20.
vorn::clsNuclide Iodine() {
  vorn::clsNuclide n;
  n.szElemName("I ");
  n.nAtNum(131);
  n.sEnergy(364.489f);
  n.sIntensity(81.2f);
  n.bSetRadType("C");
  n.bSetHL(8.0228f, 0.0005f, "\x08");
  return n;
}

std::vector<std::string> Items(const QComboBox* c) {
  std::vector<std::string> v;
  for (int i = 0; i < c->count(); ++i) v.push_back(c->itemText(i).toStdString());
  return v;
}

std::vector<std::string> Items(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}

// The key code is 0 and the text alone carries the character, so a filter has to judge by the
// text. sendEvent delivers at once and needs neither focus nor a visible window.
void Type(QWidget* w, const QString& keys) {
  for (QChar ch : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}

}  // namespace

TEST(NucEmissionEditorWindow, ShowsTheLineAndOffersTheCategories) {
  vorn_test::TempDir dir("nuced");
  // Info identifies the file and is not offered as a category; the other sections are, in file
  // order.
  dir.write("Vorn.nct",
            "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n[Medical]\r\n[NORM]\r\n[Waste]\r\n");
  ScriptedMsgBox boxes;
  frmEditNuc e(nullptr, dir.path().string());
  // The half-life and the type are passed as finished texts beside the nuclide.
  e.StartEdit(Iodine(), "8.0228  days", "G");
  EXPECT_EQ(e.txtNucID->text(), "I-131");
  EXPECT_EQ(e.txtEnergy->text(), "364.49");
  EXPECT_EQ(e.txtInt->text(), "81.20");
  EXPECT_EQ(e.txtRadType->text(), "G");
  EXPECT_EQ(e.lblHLVal->text(), "8.0228  days");
  EXPECT_EQ(Items(e.cmbNucType), (std::vector<std::string>{"(none)", "Medical", "NORM", "Waste"}));
  EXPECT_EQ(e.cmbNucType->currentText(), "(none)");
  EXPECT_TRUE(e.cmdAdd->isEnabled());
  EXPECT_FALSE(e.cmdDelete->isEnabled());
  EXPECT_FALSE(e.cmdDeleteAll->isEnabled());

  e.cmdAdd->click();  // "(none)" is no category
  EXPECT_EQ(e.lstNucType->count(), 0);
  // NORM is added twice and must appear once; the list keeps the order of adding, not that of the
  // box.
  for (const char* name : {"NORM", "Medical", "NORM", "Waste"}) {
    e.cmbNucType->setCurrentText(name);
    e.cmdAdd->click();
  }
  EXPECT_EQ(Items(e.lstNucType), (std::vector<std::string>{"NORM", "Medical", "Waste"}));
  EXPECT_FALSE(e.cmdDelete->isEnabled()) << "enabled by a click in the list";
  e.lstNucType->setCurrentRow(1);
  // setCurrentRow does not emit itemClicked, so the click that enables the delete buttons is
  // emitted by hand.
  emit e.lstNucType->itemClicked(e.lstNucType->item(1));
  EXPECT_TRUE(e.cmdDelete->isEnabled());
  EXPECT_TRUE(e.cmdDeleteAll->isEnabled());
  // This clears the selection but leaves row 1 current, so Delete must go by the selection and not
  // by the current row.
  e.lstNucType->clearSelection();
  e.cmdDelete->click();  // nothing selected: nothing removed
  EXPECT_EQ(e.lstNucType->count(), 3);
  // Row 1 is Medical, which leaves NORM and Waste.
  e.lstNucType->setCurrentRow(1);
  e.cmdDelete->click();
  EXPECT_EQ(Items(e.lstNucType), (std::vector<std::string>{"NORM", "Waste"}));
  EXPECT_EQ(e.ChosenCategories(), (std::vector<std::string>{"NORM", "Waste"}));
  e.cmdDeleteAll->click();
  EXPECT_EQ(e.lstNucType->count(), 0);
  // With the list empty both delete buttons are disabled again, as at the start.
  EXPECT_FALSE(e.cmdDelete->isEnabled());
  EXPECT_FALSE(e.cmdDeleteAll->isEnabled());
  EXPECT_TRUE(boxes.Shown().empty());
}

// The failure is reported once, with the full path, and the editor still opens with "(none)" to
// choose from.
TEST(NucEmissionEditorWindow, AMissingCategoriesFileLeavesNoneOnly) {
  vorn_test::TempDir dir("nuced");
  ScriptedMsgBox boxes;
  frmEditNuc e(nullptr, dir.path().string());
  e.StartEdit(Iodine(), "8.0228  days", "G");
  EXPECT_EQ(Items(e.cmbNucType), (std::vector<std::string>{"(none)"}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Error opening file: " + dir.file("Vorn.nct"));
}

TEST(NucEmissionEditorWindow, NumberBoxesTakeDigitsSeparatorsAndExponents) {
  vorn_test::TempDir dir("nuced");
  // A valid file without categories, so that no message about a missing file appears.
  dir.write("Vorn.nct", "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n");
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
  frmEditNuc e(nullptr, dir.path().string());
  e.StartEdit(Iodine(), "", "G");
  for (QLineEdit* box : {e.txtEnergy, e.txtInt}) {
    box->clear();
    // Of the eleven keys x, - and q are refused, three beeps per box and six for both. The filter
    // judges single characters, so text that is no number, like "1.5E+2e,", can still be typed.
    Type(box, "1x.5E+-2e,q");
    EXPECT_EQ(box->text(), "1.5E+2e,") << box->objectName().toStdString();
  }
  EXPECT_EQ(dialogs.Beeps(), 6);
  // The typed keys are appended to the "G" from StartEdit, and the hyphen that the number boxes
  // refuse is accepted.
  Type(e.txtRadType, "X-");
  EXPECT_EQ(e.txtRadType->text(), "GX-") << "the type box has no filter";
}

TEST(NucEmissionEditorWindow, OkAsksTheCheckAndCancelDoesNot) {
  vorn_test::TempDir dir("nuced");
  dir.write("Vorn.nct", "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n");
  ScriptedMsgBox boxes;
  frmEditNuc e(nullptr, dir.path().string());
  e.StartEdit(Iodine(), "", "G");
  std::vector<std::string> asked;
  bool answer = false;
  // The check receives the three texts as they stand in the boxes. It sets a problem text even
  // when it agrees, so the dialog has to go by the return value.
  e.SetCheck([&](const std::string& en, const std::string& in, const std::string& type,
                 std::string& problem) {
    asked.push_back(en + "|" + in + "|" + type);
    problem = "not like that";
    return answer;
  });
  e.txtEnergy->setText("365");
  e.cmdOK->click();
  EXPECT_NE(e.result(), QDialog::Accepted);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "not like that");
  answer = true;
  // Nothing is retyped in between: the refused OK left the entries alone, so the second call gets
  // the same "365|81.20|G".
  e.cmdOK->click();
  EXPECT_EQ(e.result(), QDialog::Accepted);
  EXPECT_EQ(asked, (std::vector<std::string>{"365|81.20|G", "365|81.20|G"}));
  // ShownEnergy still gives the text first displayed, not the 365 typed since.
  EXPECT_EQ(e.ShownEnergy(), "364.49");

  frmEditNuc c(nullptr, dir.path().string());
  c.StartEdit(Iodine(), "", "G");
  c.SetCheck([&](const std::string&, const std::string&, const std::string&, std::string&) {
    asked.push_back("cancel asked");
    return true;
  });
  c.cmdCancel->click();
  EXPECT_EQ(c.result(), QDialog::Rejected);
  // Still the two calls from the first dialog; a check made on Cancel would have added a third
  // entry.
  EXPECT_EQ(asked.size(), 2u);
}
