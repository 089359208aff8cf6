// The nuclide library editor offscreen: the element box and isotopes, "Show" and its
// refusals, Add without duplicates, the tool bar, no second search while one runs, Edit,
// Save and Load, and a library built from the shipped data.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "../NuLibFixture.h"
#include "CPrivateINI.h"
#include "ModalRunner.h"
#include "NucNumbers.h"
#include "PumpEvents.h"
#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "frmEditNuc.h"
#include "frmNucEditor.h"
#include "vorn_test/paths.h"

using namespace fixture;
using vorn::forms::ScriptedDialogs;
using vorn::forms::ScriptedMsgBox;

namespace {

// The standard nuclides, Ba-133 with two lines of equal energy and intensity and another
// type, and Eu-152 with three gamma lines.
std::vector<Nuclide> Nuclides() {
  auto nucs = Standard();
  // The first two lines share 81.0 and 33.0 and differ in type, so the Add test can show that a
  // repeat is recognised by energy and intensity alone: three rows are found and two are added.
  nucs.push_back(Nuc("Ba", 133, 10.551f, 9, 0.011f,
                     {Line(kG, 81.0f, 33.0f), Line(kXKA1, 81.0f, 33.0f), Line(kG, 356.0f, 62.0f)}));
  // Three distinct energies let the Del test tell from the energy column which row has gone.
  nucs.push_back(
      Nuc("Eu", 152, 13.517f, 9, 0.014f,
          {Line(kG, 121.78f, 28.5f), Line(kG, 344.28f, 26.6f), Line(kG, 1408.0f, 21.0f)}));
  return nucs;
}

// The nuclear data of the fixture plus a nuclide database and a categories file.
class Folder {
 public:
  // The library comes first because its temporary directory is where the database and the
  // categories file are then written.
  Folder() : lib_(Nuclides()) {
    sqlite3* h = nullptr;
    const auto db = lib_.dir().path() / "NuclWalletCards.db";
    EXPECT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    // The rows are deliberately out of order by Z, which the element box must sort: n (0), H, Co,
    // Cs, Ba, Eu, Element110. The upper-case symbols must come out as "Cs" or "Co", NN as "n" and
    // the numeric symbol '10' as Element110. CS occurs twice but gives one element with two
    // isotopes, 137 before 134 as inserted.
    EXPECT_EQ(sqlite3_exec(h,
                           "CREATE TABLE NuclearWalletCards (Symbol TEXT, Z INTEGER, At TEXT);"
                           "INSERT INTO NuclearWalletCards VALUES ('CS', 55, '137'),"
                           " ('NN', 0, '1'), ('H', 1, '3'), ('CO', 27, '60'), ('10', 110, '281'),"
                           " ('CS', 55, '134'), ('BA', 56, '133'), ('EU', 63, '152');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before a window opens the database, so the fixture holds no handle on the file while
    // a test runs.
    sqlite3_close(h);
    // The emission editor reads this file and reports a missing one in a message box, which would
    // upset the message count in the Edit test. The Load test also uses it as a file that exists
    // but is no nuclide library.
    lib_.dir().write("Vorn.nct",
                     "[Info]\r\nFileId=Vorn Nuclide Categories File\r\n[Medical]\r\n[NORM]\r\n");
  }
  std::filesystem::path path() const { return lib_.dir().path(); }
  std::string file(const std::string& name) const { return lib_.dir().file(name); }

 private:
  Library lib_;
};

// Runs modal windows through a test function instead of their event loop.
class ModalHook {
 public:
  // SetModalHook hands back the hook it replaces, and the destructor reinstates that one. The
  // object must therefore live no longer than the locals its function captures by reference.
  explicit ModalHook(std::function<int(QDialog&)> f) : previous_(SetModalHook(std::move(f))) {}
  ~ModalHook() { SetModalHook(previous_); }

 private:
  std::function<int(QDialog&)> previous_;
};

// Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal is
// emitted by hand to make the window fill its isotope list. A failed ASSERT leaves this helper but
// not the calling test.
void ChooseElement(frmNucEditor& w, const QString& element) {
  const int i = w.cmbElem->findText(element);
  ASSERT_GE(i, 0) << element.toStdString();
  w.cmbElem->setCurrentIndex(i);
  emit w.cmbElem->activated(i);
}

// Exactly one match is required, so a missing or doubled isotope is reported here and front() is
// not called on an empty list. Making an item current need not select it in every selection mode,
// hence the explicit setSelected.
void ChooseIsotope(frmNucEditor& w, const QString& isotope) {
  auto found = w.lstIsotopes->findItems(isotope, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << isotope.toStdString();
  w.lstIsotopes->setCurrentItem(found.front());
  found.front()->setSelected(true);
}

// Element, isotope, Show.
void Search(frmNucEditor& w, const QString& element, const QString& isotope) {
  // The element has to come first, because choosing it refills the isotope list and drops the
  // earlier choice.
  ChooseElement(w, element);
  ChooseIsotope(w, isotope);
  // click() on a disabled button does nothing, so without this check a test would go on with the
  // rows of an earlier search.
  ASSERT_TRUE(w.cmdSrch->isEnabled());
  // The search runs inside click(), so its rows or its message are there when this helper returns.
  w.cmdSrch->click();
}

// Checks every row of the search list, then "Add".
void AddAll(frmNucEditor& w) {
  // Rows already in the library list are checked too; leaving out the repeats is the window's job.
  for (int i = 0; i < w.lvNucLines->topLevelItemCount(); ++i)
    w.lvNucLines->topLevelItem(i)->setCheckState(0, Qt::Checked);
  w.cmdNucAdd->click();
}

// Reads the text as displayed, so expected values are the rounded ones, such as "661.66", in row
// order.
std::vector<std::string> Column(const QTreeWidget* lv, int column) {
  std::vector<std::string> v;
  for (int i = 0; i < lv->topLevelItemCount(); ++i)
    v.push_back(lv->topLevelItem(i)->text(column).toStdString());
  return v;
}

std::vector<std::string> Items(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}

// The buttons are looked up by key and not by caption: "DelAll" is the key of the button that
// reads "Del all". The map sorts by key, so expected values may be listed in any order.
std::map<std::string, bool> ToolStates(const frmNucEditor& w) {
  std::map<std::string, bool> m;
  for (const char* k : {"Load", "Save", "Del", "DelAll", "Edit"})
    m[k] = w.ToolButton(k)->isEnabled();
  return m;
}

// Rows are selected in the order given, so a test can select a later row first. Clearing
// beforehand makes an empty list mean that nothing is selected.
void SelectRows(QTreeWidget* lv, std::initializer_list<int> rows) {
  lv->clearSelection();
  for (int r : rows) lv->topLevelItem(r)->setSelected(true);
}

// grab() renders the widget even if it was not shown. The result of save() is not checked, so a
// picture that cannot be written does not fail the test.
void SavePicture(QWidget& w, const char* name) {
  w.grab().toImage().save(
      QString::fromStdString(std::string(VORN_BIN_DIR_DEFAULT) + "/../tests/" + name));
}

}  // namespace

TEST(NucEditorWindow, StartStateElementsAndIsotopes) {
  Folder folder;
  ScriptedMsgBox boxes;
  frmNucEditor w(nullptr, folder.path());
  EXPECT_EQ(w.windowTitle(), "Nuclide library editor");
  EXPECT_TRUE(w.chkGamma->isChecked());
  EXPECT_FALSE(w.chkXray->isChecked());
  EXPECT_EQ(w.txtInt->text(), "0.0");
  EXPECT_FALSE(w.cmdSrch->isEnabled());
  EXPECT_FALSE(w.cmdNucAdd->isEnabled());
  EXPECT_EQ(w.lblNoLines->text(), "0");
  // With an empty library list there is nothing to save, delete or edit, so Load is the one tool
  // enabled.
  EXPECT_EQ(
      ToolStates(w),
      (std::map<std::string, bool>{
          {"Load", true}, {"Save", false}, {"Del", false}, {"DelAll", false}, {"Edit", false}}));
  EXPECT_EQ(w.ToolButton("DelAll")->text(), "Del all");
  EXPECT_EQ(w.ToolButton("Edit")->toolTip(), "Edit selected nuclear emission");
  std::vector<std::string> elements;
  for (int i = 0; i < w.cmbElem->count(); ++i)
    elements.push_back(w.cmbElem->itemText(i).toStdString());
  EXPECT_EQ(elements, (std::vector<std::string>{"n", "H", "Co", "Cs", "Ba", "Eu", "Element110"}));
  // The item data carries the atomic number; index 3 is Cs, hence 55.
  EXPECT_EQ(w.cmbElem->itemData(3).toInt(), 55);
  // The trailing blank belongs to the expected caption.
  EXPECT_EQ(w.lvNucLines->headerItem()->text(1), "HalfLife ");
  EXPECT_EQ(w.lvNucLinesToAdd->headerItem()->text(1), "Nuclide");
  EXPECT_EQ(w.lvNucLinesToAdd->columnCount(), 6);

  ChooseElement(w, "Cs");
  // The isotopes keep the order of the database rows and are not sorted by mass number.
  EXPECT_EQ(Items(w.lstIsotopes), (std::vector<std::string>{"Cs-137", "Cs-134"}));
  EXPECT_FALSE(w.cmdSrch->isEnabled()) << "no isotope chosen yet";
  ChooseIsotope(w, "Cs-134");
  EXPECT_TRUE(w.cmdSrch->isEnabled());
  ChooseElement(w, "Element110");
  EXPECT_EQ(Items(w.lstIsotopes), (std::vector<std::string>{"Element110-281"}));
  // Changing the element discards the chosen isotope, so Show is disabled again until a new one is
  // picked.
  EXPECT_FALSE(w.cmdSrch->isEnabled());
  EXPECT_TRUE(boxes.Shown().empty());
}

// The directory is empty. The constructor has to cope with the absent database by itself, without
// a message.
TEST(NucEditorWindow, WithoutADatabaseTheBoxesStayEmptySilently) {
  vorn_test::TempDir dir("nuced");
  ScriptedMsgBox boxes;
  frmNucEditor w(nullptr, dir.path());
  EXPECT_EQ(w.cmbElem->count(), 0);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(NucEditorWindow, ShowFindsNothing) {
  // Each case must end in the same refusal. "mask 0" has both type boxes off, and a minimum of 99
  // lies above the strongest Cs-137 line, 85.10.
  struct Case {
    const char* what;
    const char* element;
    const char* isotope;
    bool gamma, xray;
    const char* minimum;
  } cases[] = {
      {"a numeric symbol", "Element110", "Element110-281", true, true, "0.0"},
      {"mask 0", "Cs", "Cs-137", false, false, "0.0"},
      {"an empty minimum", "Cs", "Cs-137", true, true, ""},
      {"a minimum above every line", "Cs", "Cs-137", true, true, "99"},
      {"an isotope without lines", "Cs", "Cs-134", true, true, "0.0"},
  };
  Folder folder;
  for (const Case& c : cases) {
    // A new message script and a new window for every case, so the count of one message below
    // belongs to that case.
    ScriptedMsgBox boxes;
    frmNucEditor w(nullptr, folder.path());
    w.chkGamma->setChecked(true);
    w.chkXray->setChecked(true);
    Search(w, "Cs", "Cs-137");  // a search that finds lines first
    // Proves that the first search left Add enabled; otherwise the later checks for an empty list
    // and a disabled Add could pass without the window having cleared anything.
    ASSERT_TRUE(w.cmdNucAdd->isEnabled()) << c.what;
    w.chkGamma->setChecked(c.gamma);
    w.chkXray->setChecked(c.xray);
    w.txtInt->setText(c.minimum);
    // Search also asserts that Show is enabled, so switching off both types or emptying the
    // minimum must not disable the button; the refusal comes after the click.
    Search(w, c.element, c.isotope);
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
    EXPECT_EQ(boxes.Shown()[0].prompt, "No isotope emissions found") << c.what;
    EXPECT_EQ(boxes.Shown()[0].title, "Isotope emissions") << c.what;
    EXPECT_EQ(w.lvNucLines->topLevelItemCount(), 0) << c.what;
    EXPECT_FALSE(w.cmdNucAdd->isEnabled()) << c.what;
    EXPECT_TRUE(w.cmdSrch->isEnabled()) << c.what;
  }
}

TEST(NucEditorWindow, ShowListsCheckedRowsAndAddTakesEachLineOnce) {
  Folder folder;
  ScriptedMsgBox boxes;
  frmNucEditor w(nullptr, folder.path());
  // X-rays are off by default; without this the 32.19 line would be missing and one row would be
  // listed.
  w.chkXray->setChecked(true);
  Search(w, "Cs", "Cs-137");
  ASSERT_EQ(w.lvNucLines->topLevelItemCount(), 2);
  EXPECT_EQ(Column(w.lvNucLines, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(w.lvNucLines, 1), (std::vector<std::string>{"30.08 years", "30.08 years"}));
  EXPECT_EQ(Column(w.lvNucLines, 2), (std::vector<std::string>{"32.19", "661.66"}));
  EXPECT_EQ(Column(w.lvNucLines, 3), (std::vector<std::string>{"3.64", "85.10"}));
  EXPECT_EQ(Column(w.lvNucLines, 4), (std::vector<std::string>{"X KA1", "G"}));
  // Nothing is checked until the user checks it: Add then adds nothing.
  EXPECT_EQ(w.lvNucLines->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(w.lvNucLines->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_TRUE(w.cmdNucAdd->isEnabled());
  w.cmdNucAdd->click();
  EXPECT_EQ(w.lvNucLinesToAdd->topLevelItemCount(), 0);

  // Row 1 is the 661.66 gamma line.
  w.lvNucLines->topLevelItem(1)->setCheckState(0, Qt::Checked);
  w.cmdNucAdd->click();
  // The row keeps its check mark after the first Add, so it is offered a second time and has to be
  // dropped as already present.
  w.cmdNucAdd->click();  // the same checked row again
  // The library list writes the nuclide without the hyphen that the isotope list uses.
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 1), (std::vector<std::string>{"Cs137"}));
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 3), (std::vector<std::string>{"661.66"}));
  EXPECT_EQ(w.lblNoLines->text(), "1");
  EXPECT_EQ(ToolStates(w),
            (std::map<std::string, bool>{
                {"Load", true}, {"Save", true}, {"Del", true}, {"DelAll", true}, {"Edit", true}}));

  // A new search keeps the library list; its rows are new rows of the same lines.
  Search(w, "Cs", "Cs-137");
  AddAll(w);
  // 661.66 is skipped as present and 32.19 goes to the end: the list keeps the order of adding and
  // does not sort by energy.
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 3), (std::vector<std::string>{"661.66", "32.19"}));

  // Equal energy and intensity with another type: only the first is added.
  Search(w, "Ba", "Ba-133");
  // The search list shows all three lines, since repeats are left out only when adding.
  ASSERT_EQ(w.lvNucLines->topLevelItemCount(), 3);
  AddAll(w);
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 3),
            (std::vector<std::string>{"661.66", "32.19", "81.00", "356.00"}));
  // Of the two 81.00 lines the gamma one stays because it came first. Two rows held before plus
  // three offered less one repeat give the count of 4.
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 5), (std::vector<std::string>{"G", "X KA1", "G", "G"}));
  EXPECT_EQ(w.lblNoLines->text(), "4");
  EXPECT_TRUE(boxes.Shown().empty());
  SavePicture(w, "frmNucEditor.png");
}

TEST(NucEditorWindow, AddWithAnEmptyIsotopeList) {
  Folder folder;
  ScriptedMsgBox boxes;
  frmNucEditor w(nullptr, folder.path());
  // The button is disabled at this point and click() would do nothing, so the handler is called
  // directly. An empty search list brings a message, whereas rows with none checked are passed
  // over silently.
  w.cmdNucAdd_Click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Nothing to add");
  EXPECT_EQ(boxes.Shown()[0].title, "Nuclide library");
}

TEST(NucEditorWindow, DelRemovesTheFirstSelectedAndRenumbers) {
  // Del removes one row per use, the topmost selected. Selecting {2, 0, 1} therefore loses row 0
  // (121.78) and keeps the other two, although row 2 was selected first.
  struct Case {
    const char* what;
    std::initializer_list<int> selected;
    std::vector<std::string> energies;
  } cases[] = {
      {"row 2 of three", {1}, {"121.78", "1408.00"}},
      {"three selected", {2, 0, 1}, {"344.28", "1408.00"}},
      {"none selected", {}, {"121.78", "344.28", "1408.00"}},
  };
  Folder folder;
  for (const Case& c : cases) {
    ScriptedMsgBox boxes;
    frmNucEditor w(nullptr, folder.path());
    Search(w, "Eu", "Eu-152");
    AddAll(w);
    ASSERT_EQ(w.lvNucLinesToAdd->topLevelItemCount(), 3) << c.what;
    SelectRows(w.lvNucLinesToAdd, c.selected);
    w.ToolButton("Del")->trigger();
    EXPECT_EQ(Column(w.lvNucLinesToAdd, 3), c.energies) << c.what;
    // The expected numbers run from 1 without a gap, so after row 2 of three is deleted the former
    // row 3 must read 2.
    std::vector<std::string> numbers;
    for (size_t i = 0; i < c.energies.size(); ++i) numbers.push_back(std::to_string(i + 1));
    EXPECT_EQ(Column(w.lvNucLinesToAdd, 0), numbers) << c.what;
    EXPECT_EQ(w.lblNoLines->text().toStdString(), std::to_string(c.energies.size())) << c.what;
    // Emptying the list must bring the tool bar back to its starting state, even when the Del
    // before it removed nothing.
    w.ToolButton("DelAll")->trigger();
    EXPECT_EQ(w.lvNucLinesToAdd->topLevelItemCount(), 0) << c.what;
    EXPECT_EQ(
        ToolStates(w),
        (std::map<std::string, bool>{
            {"Load", true}, {"Save", false}, {"Del", false}, {"DelAll", false}, {"Edit", false}}))
        << c.what;
  }
}

TEST(NucEditorWindow, NoSecondSearchWhileOneRuns) {
  Folder folder;
  ScriptedMsgBox boxes;
  frmNucEditor w(nullptr, folder.path());
  // The window has to be visible, or the isVisible() checks after close() and reject() would prove
  // nothing.
  w.show();
  Search(w, "Co", "Co-60");  // something in the library list, so Save and Del are enabled
  AddAll(w);
  ASSERT_EQ(w.LibraryList().size(), 2u);
  ChooseElement(w, "Cs");
  ChooseIsotope(w, "Cs-137");

  // The flags start at the opposite of what is expected, so a hook that is not called fails the
  // test.
  struct Seen {
    bool searching = false, srch = true, add = true, elem = true, isotopes = true;
    std::map<std::string, bool> tools;
    bool visibleAfterClose = false, visibleAfterReject = false;
  } seen;
  int pumps = 0, nested = 0;
  // The hook is called whenever the running search pumps events. The first call does the probing;
  // later calls merely count.
  auto previous = vorn::forms::setPumpEventsHook([&] {
    if (pumps++ > 0) return;
    seen.searching = w.Searching();
    seen.srch = w.cmdSrch->isEnabled();
    seen.add = w.cmdNucAdd->isEnabled();
    seen.elem = w.cmbElem->isEnabled();
    seen.isotopes = w.lstIsotopes->isEnabled();
    seen.tools = ToolStates(w);
    // What the user could still do: another Show, the tool bar, Add, closing the window.
    const int before = pumps;
    // These calls go straight to the handlers and so bypass the disabled buttons: the handlers
    // themselves must refuse while a search runs.
    w.cmdSrch_Click();
    w.tbNucAdd_ButtonClick("DelAll");
    w.tbNucAdd_ButtonClick("Load");
    w.cmdNucAdd_Click();
    w.lvNucLinesToAdd_GotFocus();
    // A nested search would pump through this same hook and raise the counter, so a difference of
    // 0 means none started.
    nested = pumps - before;
    // A dialog can be dismissed by a close event or by reject(), which is what Escape calls, so
    // both ways are tried.
    w.close();
    seen.visibleAfterClose = w.isVisible();
    w.reject();
    seen.visibleAfterReject = w.isVisible();
  });
  ScriptedDialogs dialogs;
  w.cmdSrch->click();
  // Put back before the locals captured by reference go out of scope.
  vorn::forms::setPumpEventsHook(previous);

  // More than one pump shows that the search carried on after the attempts to disturb it.
  EXPECT_GT(pumps, 1);
  EXPECT_TRUE(seen.searching);
  EXPECT_FALSE(seen.srch);
  EXPECT_FALSE(seen.add);
  EXPECT_FALSE(seen.elem);
  EXPECT_FALSE(seen.isotopes);
  for (const auto& [key, enabled] : seen.tools) EXPECT_FALSE(enabled) << key;
  EXPECT_EQ(nested, 0) << "no second scan ran";
  EXPECT_TRUE(dialogs.FileRequests().empty()) << "Load did nothing";
  EXPECT_TRUE(seen.visibleAfterClose);
  EXPECT_TRUE(seen.visibleAfterReject);
  EXPECT_EQ(w.LibraryList().size(), 2u) << "Del all did nothing";
  // After the search: its lines listed, everything usable again.
  EXPECT_FALSE(w.Searching());
  // X-rays are off here, so Cs-137 gives its gamma line alone.
  EXPECT_EQ(w.lvNucLines->topLevelItemCount(), 1);
  EXPECT_TRUE(w.cmdSrch->isEnabled());
  EXPECT_TRUE(w.cmdNucAdd->isEnabled());
  EXPECT_TRUE(w.cmbElem->isEnabled());
  for (const auto& [key, enabled] : ToolStates(w)) EXPECT_TRUE(enabled) << key;
  EXPECT_TRUE(boxes.Shown().empty());
  // Closing is held back only for the duration of the search, so the same call works now.
  w.close();
  EXPECT_FALSE(w.isVisible());
}

TEST(NucEditorWindow, DestroyedByItsOwnerDuringASearch) {
  Folder folder;
  ScriptedMsgBox boxes;
  // The QPointer turns null when the window is deleted, which lets the test observe the deletion
  // without touching freed memory.
  QPointer<frmNucEditor> w = new frmNucEditor(nullptr, folder.path());
  Search(*w, "Co", "Co-60");
  ChooseElement(*w, "Cs");
  ChooseIsotope(*w, "Cs-137");
  int pumps = 0;
  auto previous = vorn::forms::setPumpEventsHook([&] {
    // The window is deleted while its own search is still on the call stack. When the pump
    // returns, the search has to notice this and leave without using any member.
    if (pumps++ == 0) delete w.data();
  });
  w->cmdSrch->click();
  vorn::forms::setPumpEventsHook(previous);
  EXPECT_TRUE(w.isNull());
  // One pump is enough, as the search may stop right after the first one.
  EXPECT_GE(pumps, 1);
  // An abandoned search must not report that it found no emissions.
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(NucEditorWindow, EditOpensTheEmissionEditorForTheFirstSelectedRow) {
  Folder folder;
  ScriptedMsgBox boxes;
  frmNucEditor w(nullptr, folder.path());
  w.chkXray->setChecked(true);
  Search(w, "Cs", "Cs-137");
  AddAll(w);
  ASSERT_EQ(w.LibraryList().size(), 2u);

  int opened = 0;
  // The hook stays installed for the whole test and calls whatever act holds at the moment, so
  // each step below only swaps this function.
  std::function<void(frmEditNuc&)> act;
  ModalHook hook([&](QDialog& d) {
    ++opened;
    auto* e = qobject_cast<frmEditNuc*>(&d);
    EXPECT_NE(e, nullptr);
    if (e && act) act(*e);
    // Returns what exec() would have returned, so the window tells OK from Cancel as usual.
    return d.result();
  });

  w.lvNucLinesToAdd->clearSelection();
  // Edit is enabled because the list has rows, so the handler itself must deal with an empty
  // selection.
  w.ToolButton("Edit")->trigger();
  EXPECT_EQ(opened, 0) << "no row selected: nothing to edit";

  // The emission editor shows the row; Cancel changes nothing.
  SelectRows(w.lvNucLinesToAdd, {1, 0});
  // Taken as a copy; a reference would follow a change of the row and hide it.
  const std::string tagBefore = w.LibraryList().rows()[0].szTag;
  act = [&](frmEditNuc& e) {
    EXPECT_EQ(e.windowTitle(), "Edit emission");
    EXPECT_EQ(e.txtNucID->text(), "Cs-137");
    EXPECT_EQ(e.txtEnergy->text(), "32.19");
    EXPECT_EQ(e.txtInt->text(), "3.64");
    EXPECT_EQ(e.txtRadType->text(), "X KA1");
    EXPECT_EQ(e.lblHLVal->text(), "30.08  years");
    // A changed value makes the Cancel check meaningful: 40 must not reach the row.
    e.txtEnergy->setText("40");
    e.cmdCancel->click();
  };
  w.ToolButton("Edit")->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(w.LibraryList().rows()[0].szTag, tagBefore);

  // OK with a value that does not read keeps the dialog open with a message; then a good
  // one is stored into the row.
  act = [&](frmEditNuc& e) {
    // setText bypasses the key filter, so the malformed text gets as far as the check made by OK.
    e.txtEnergy->setText("12..5");
    e.cmdOK->click();
    EXPECT_NE(e.result(), QDialog::Accepted);
    // A decimal comma is accepted: "33,5" is listed as 33.50. The type typed in lower case is
    // listed as "X KA2".
    e.txtEnergy->setText("33,5");
    e.txtRadType->setText("x ka2");
    e.cmdOK->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    SavePicture(e, "frmEditNuc.png");
  };
  SelectRows(w.lvNucLinesToAdd, {0});
  w.ToolButton("Edit")->trigger();
  // One message in the whole test, from "12..5"; neither Cancel nor the accepted OK adds another.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].title, "Edit emission");
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 3), (std::vector<std::string>{"33.50", "661.66"}));
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 4), (std::vector<std::string>{"3.64", "85.10"}));
  EXPECT_EQ(Column(w.lvNucLinesToAdd, 5), (std::vector<std::string>{"X KA2", "G"}));
  // Storing the values must keep the edited row selected.
  EXPECT_TRUE(w.lvNucLinesToAdd->topLevelItem(0)->isSelected());
}

TEST(NucEditorWindow, SaveWritesOnceAndLoadExtendsAList) {
  Folder folder;
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
  frmNucEditor w(nullptr, folder.path());
  w.chkXray->setChecked(true);
  Search(w, "Cs", "Cs-137");
  AddAll(w);
  const std::string path = folder.file("mine.nli");
  // The answer is queued before the action runs, since the file dialog is answered within
  // trigger().
  dialogs.AnswerFile(path);
  w.ToolButton("Save")->trigger();
  ASSERT_EQ(dialogs.FileRequests().size(), 1u);
  const auto& req = dialogs.FileRequests()[0];
  EXPECT_TRUE(req.save);
  EXPECT_EQ(req.title, "Select nuclide library ...");
  EXPECT_EQ(req.defaultExt, "nli");
  // The dialog does not ask about overwriting; refusing an existing file is left to the save
  // itself, as checked next.
  EXPECT_FALSE(req.overwritePrompt);
  EXPECT_EQ(req.initialDir, folder.path().string());
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(boxes.Shown().empty());

  // Saving again onto that file is refused and leaves it as it was.
  std::string before;
  {
    // Binary mode, so that the comparison covers the exact bytes, line ends included.
    std::ifstream in(path, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  dialogs.AnswerFile(path);
  w.ToolButton("Save")->trigger();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Error saving or updating nuclide library " + path);
  {
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
  boxes.Clear();

  // Load into a fresh editor that already holds one of the lines.
  frmNucEditor fresh(nullptr, folder.path());
  Search(fresh, "Cs", "Cs-137");  // the gamma line only
  AddAll(fresh);
  dialogs.CancelFile();
  fresh.ToolButton("Load")->trigger();
  EXPECT_EQ(fresh.LibraryList().size(), 1u) << "Cancel loads nothing";
  dialogs.AnswerFile(path);
  fresh.ToolButton("Load")->trigger();
  const auto& load = dialogs.FileRequests().back();
  EXPECT_FALSE(load.save);
  EXPECT_EQ(load.title, "Select nuclide library ...");
  // The file holds both lines. 661.66 is already listed and is skipped, 32.19 is appended, and the
  // numbers run on to 2.
  EXPECT_EQ(Column(fresh.lvNucLinesToAdd, 3), (std::vector<std::string>{"661.66", "32.19"}));
  EXPECT_EQ(Column(fresh.lvNucLinesToAdd, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(fresh.ToolButton("Save")->isEnabled(), true);
  EXPECT_TRUE(boxes.Shown().empty());

  // A file that is no nuclide library.
  const std::string other = folder.file("Vorn.nct");
  dialogs.AnswerFile(other);
  fresh.ToolButton("Load")->trigger();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Error loading nuclide library: " + other);
  EXPECT_EQ(fresh.LibraryList().size(), 2u);

  // Save with an empty list and Cancel: the list-empty warning.
  boxes.Clear();
  fresh.ToolButton("DelAll")->trigger();
  dialogs.CancelFile();
  // Del all has disabled Save, so the handler is called directly.
  fresh.tbNucAdd_ButtonClick("Save");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].title, "List Empty");
}

TEST(NucEditorWindow, MinimumIntensityKeyFilter) {
  Folder folder;
  ScriptedDialogs dialogs;
  frmNucEditor w(nullptr, folder.path());
  w.txtInt->clear();
  // Nine keys are sent: 1 , 5 . 2 are taken, while a, e, - and + are refused with a beep each,
  // which makes four. Exponents are not accepted in this box.
  for (QChar ch : QString("1a,5e.-+2")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w.txtInt, &press);
  }
  EXPECT_EQ(w.txtInt->text(), "1,5.2");
  EXPECT_EQ(dialogs.Beeps(), 4);
}

TEST(NucEditorWindow, ALibraryFromTheShippedData) {
  const std::filesystem::path bin = vorn_test::binDir();
  // GTEST_SKIP returns from the test, so the window is not built when one of the data files is
  // absent.
  for (const char* f : {"NuclWalletCards.db", "NuLib.dat", "NuLibE.idx", "NuLibZ.idx"})
    if (!std::filesystem::exists(bin / f)) GTEST_SKIP() << "no shipped " << f << " in " << bin;
  vorn_test::TempDir out("nuced");
  ScriptedMsgBox boxes;
  ScriptedDialogs dialogs;
  frmNucEditor w(nullptr, bin);
  w.chkXray->setChecked(true);
  Search(w, "Cs", "Cs-137");
  const auto energies = Column(w.lvNucLines, 2);
  // The position found here is also the row number, which the loop below uses to check that one
  // row and uncheck the rest.
  auto at = std::find(energies.begin(), energies.end(), "661.66");
  ASSERT_NE(at, energies.end()) << "no 661.66 keV line listed";
  for (int i = 0; i < w.lvNucLines->topLevelItemCount(); ++i)
    w.lvNucLines->topLevelItem(i)->setCheckState(
        0, i == at - energies.begin() ? Qt::Checked : Qt::Unchecked);
  w.cmdNucAdd->click();
  ASSERT_EQ(Column(w.lvNucLinesToAdd, 3), (std::vector<std::string>{"661.66"}));
  const std::string path = out.file("cs137.nli");
  dialogs.AnswerFile(path);
  w.ToolButton("Save")->trigger();
  // The streamed prompt is evaluated only if the assertion fails, and then there is at least one
  // message to index.
  ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;

  CPrivateINI ini;
  // The saved file is read back with the INI class, independently of the editor's own Load.
  ini.INIFile(path);
  const auto sections = ini.GetSections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0], "Info");
  // One section follows Info for the single line, named from nuclide, energy to two decimals and
  // type.
  EXPECT_EQ(sections[1], "Cs137:661.66:G");
  // The file must hold more digits than the list shows: the displayed 661.66 is 0.003 off and
  // would fail the tolerance of 0.001.
  EXPECT_NEAR(vorn::dNucNumber(ini.GetValue(sections[1], "En", "")), 661.657, 1e-3);
  EXPECT_GT(vorn::dNucNumber(ini.GetValue(sections[1], "Int", "")), 80.0);
  EXPECT_NEAR(vorn::dNucNumber(ini.GetValue(sections[1], "HL", "")), 30.08, 0.01);
  EXPECT_EQ(ini.GetValue(sections[1], "HLUnits", ""), "years");
  EXPECT_EQ(ini.GetValue(sections[1], "RadID", ""), "G");

  frmNucEditor fresh(nullptr, bin);
  dialogs.AnswerFile(path);
  fresh.ToolButton("Load")->trigger();
  EXPECT_EQ(Column(fresh.lvNucLinesToAdd, 1), (std::vector<std::string>{"Cs137"}));
  EXPECT_EQ(Column(fresh.lvNucLinesToAdd, 2), Column(w.lvNucLinesToAdd, 2));
  EXPECT_EQ(Column(fresh.lvNucLinesToAdd, 3), (std::vector<std::string>{"661.66"}));
  EXPECT_EQ(Column(fresh.lvNucLinesToAdd, 4), Column(w.lvNucLinesToAdd, 4));
  // Besides the displayed columns, the tag must also survive the round trip through the file.
  EXPECT_EQ(fresh.LibraryList().rows()[0].szTag, w.LibraryList().rows()[0].szTag);
  EXPECT_TRUE(boxes.Shown().empty());
  SavePicture(w, "frmNucEditor-shipped.png");
}
