// The preferences dialog offscreen: OK assigns the copies, Cancel drops them; the preview
// plot follows every display choice; the enabling rules, the browsers and the report
// style list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "frmPref.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

using vorn::forms::ScriptedDialogs;
using vorn::forms::ScriptedMsgBox;

// Exercises frmPref without the main window. The fixture writes these styles into a temporary
// folder, loads default preferences into g_, and supplies scripted file, folder, colour and
// message boxes in place of the user. A test changes g_.gPrefs before it constructs the dialog,
// because the dialog works on copies; it then operates widgets found by object name. d.prefs()
// shows the working copy at any moment, while g_.gPrefs shows what OK has stored.
const char* const kThreeStyles =
    "[None]\r\nCS_TitleFont=tahoma\r\nCS_TitleColor=#000000\r\n"
    "[Blue]\r\nCS_TitleFont=tahoma\r\nCS_TitleColor=#000080\r\nCS_HeaderBack=#000080\r\n"
    "[Grey]\r\nCS_TitleFont=verdana\r\nCS_TitleColor=#404040\r\nCS_HeaderBack=#C0C0C0\r\n";

// Records the colour each colour dialog starts from.
class RecordingDialogs : public ScriptedDialogs {
 public:
  // oleColor carries the starting colour in and the chosen one out, so it is noted before the base
  // class can overwrite it.
  bool ChooseColor(int32_t& oleColor, const std::string& title) override {
    starts.push_back(oleColor);
    return ScriptedDialogs::ChooseColor(oleColor, title);
  }
  std::vector<int32_t> starts;
};

// Pictures are a by-product: the error code and the result of save() are both ignored, so a folder
// that cannot be written fails no test.
void savePicture(QWidget& w, const std::string& name) {
  const auto dir = vorn_test::binDir().parent_path() / "test-pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  w.grab().save(QString::fromStdString((dir / name).string()));
}

class PrefDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("RepStyles.ini", kThreeStyles);
    env_.programFolder = dir_.path().string();
    env_.settingsFolder = dir_.path().string();
    env_.showInfo = [this](const std::string& title, const std::string&) {
      infos_.push_back(title);
    };
    bLoadPreferences(g_.gPrefs, env_);  // the defaults of a missing settings file
    // Drops what loading may have reported, so that infos_ holds only messages from the dialog
    // under test.
    infos_.clear();
    // A recognisable width: OkAssignsTheCopies expects it back, which shows that storing
    // RememberLoc leaves the rest of the location alone.
    g_.gFormLocation.Width = 1000;
  }

  // Looks a widget up by type and object name. ASSERT macros need a function returning void, so a
  // missing widget is recorded as a failure here and null is still returned.
  template <class T>
  T* child(frmPref& d, const char* name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A disabled button ignores click(), so a test must first bring the dialog into a state where
  // the button is enabled. The ASSERT leaves only this helper; the calling test goes on.
  void click(frmPref& d, const char* name) {
    auto* b = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

  vorn_test::TempDir dir_{"pref"};
  PrefEnvironment env_;
  // Titles only, in the order told; the message text is dropped.
  std::vector<std::string> infos_;
  // The dialog receives g_ and env_ and is a local of each test body, so it is destroyed before
  // these members.
  Globals g_;
  RecordingDialogs dialogs_;
  ScriptedMsgBox boxes_;
};

// Changes on every tab: display, report, processing, program and placement.
void changeEverything(frmPref& d, ScriptedDialogs& dialogs) {
  d.findChild<QCheckBox*>("chkGrid")->click();
  d.findChild<QComboBox*>("cmbPlotType")->setCurrentIndex(2);
  // The answer is queued before the click, because the click runs the colour dialog to its end.
  dialogs.AnswerColor(0x00336699);
  d.findChild<QPushButton*>("cmdBackColor")->click();
  d.findChild<QCheckBox*>("chkRepSpct")->click();
  // Index 2 is the third section of kThreeStyles, Grey.
  d.findChild<QComboBox*>("cmbRepColor")->setCurrentIndex(2);
  // The blanks around this text and the arguments below are deliberate: OK is expected to store
  // "/data/spectra" and "-f %F", trimmed at both ends but with the inner blank kept.
  d.findChild<QLineEdit*>("txtDataDir")->setText("  /data/spectra  ");
  d.findChild<QLineEdit*>("txtProgArgs")->setText(" -f %F ");
  d.findChild<QCheckBox*>("chkRememberPos")->click();
  d.findChild<QCheckBox*>("chkFollowup")->click();
}

TEST_F(PrefDialog, OkAssignsTheCopies) {
  const Preferences before = g_.gPrefs;
  frmPref d(g_, env_);
  EXPECT_EQ(d.windowTitle(), "Preferences");
  EXPECT_EQ(child<QTabWidget>(d, "sstPref")->currentIndex(), 0);
  changeEverything(d, dialogs_);
  // Compared after all the changes but before the click on OK, so a handler that wrote straight
  // into gPrefs would be caught here.
  EXPECT_EQ(g_.gPrefs, before) << "nothing reaches gPrefs before OK";
  click(d, "cmdOk");
  EXPECT_EQ(d.result(), QDialog::Accepted);

  const Preferences& p = g_.gPrefs;
  EXPECT_EQ(p.Display.SpctShowGrid, !before.Display.SpctShowGrid);
  EXPECT_EQ(p.Display.SpctGraphType, 3);
  EXPECT_EQ(p.Display.SpctBackColor, 0x00336699);
  EXPECT_FALSE(p.Report.SpctSect);
  EXPECT_EQ(p.Report.RepStyle, "Grey");
  // The font and header colour come from the Grey section, so choosing a style stores its fields
  // and not just its name.
  EXPECT_EQ(p.Report.Style.TitleFont, "verdana");
  EXPECT_EQ(p.Report.Style.HeaderBack, "#C0C0C0");
  EXPECT_EQ(p.Process.DataDir, "/data/spectra");
  EXPECT_EQ(p.Process.Arguments, "-f %F");
  EXPECT_EQ(p.RoiFollowUp, !before.RoiFollowUp);
  EXPECT_TRUE(g_.gFormLocation.RememberLoc);
  EXPECT_EQ(g_.gFormLocation.Width, 1000);
}

TEST_F(PrefDialog, CancelLeavesEverythingAsItWas) {
  const Preferences before = g_.gPrefs;
  // The remember-position box belongs to gFormLocation and not to gPrefs, so Cancel has to be
  // checked against both.
  const FormLocation loc = g_.gFormLocation;
  frmPref d(g_, env_);
  changeEverything(d, dialogs_);
  click(d, "cmdCancel");
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(g_.gPrefs, before);
  EXPECT_EQ(g_.gFormLocation, loc);
}

TEST_F(PrefDialog, ClosingByTheFrameActsAsCancel) {
  const Preferences before = g_.gPrefs;
  frmPref d(g_, env_);
  // QDialog turns a close into a reject only while it is visible, so the dialog must be shown
  // first.
  d.show();
  d.findChild<QCheckBox*>("chkFill")->click();
  d.close();
  EXPECT_EQ(g_.gPrefs, before);
}

// One display choice: what the user does and what the preview plot then shows.
struct PreviewCase {
  const char* name;
  std::optional<int32_t> color;  // the colour dialog's answer, when the choice asks one
  std::function<void(frmPref&)> act;
  // Receives the dialog's working copy and the preview plot after act has run; gPrefs itself is
  // not involved, as OK is never pressed here.
  std::function<void(const Preferences&, Vistel4Plot&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class PrefDialogPreview : public PrefDialog, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PrefDialogPreview, PreviewFollowsTheChoice) {
  const PreviewCase& c = GetParam();
  frmPref d(g_, env_);
  Vistel4Plot& plot = d.VistelPref();
  ASSERT_TRUE(plot.isValid());
  // Without a queued answer the scripted colour dialog counts as cancelled, which
  // CancelledColorKeepsTheField relies on.
  if (c.color) dialogs_.AnswerColor(*c.color);
  c.act(d);
  c.check(d.prefs(), plot);
  // Checked after every choice: a handler that reset the plot to apply a setting would lose the
  // 256 preview points.
  int16_t n = 0;
  plot.get_Npoints(&n);
  EXPECT_EQ(n, 256) << "the preview is initialised, never reset";
}

// Preference colours are signed and plot colours unsigned; the cast keeps the comparison between
// like types.
uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }

// Reads one property through a COM-style getter. T is deduced from the member pointer, and v
// starts at zero so that a failing getter does not hand back an indeterminate value.
template <class T>
T get(Vistel4Plot& p, comlite::HRESULT (Vistel4Plot::*getter)(T*) const) {
  T v{};
  EXPECT_EQ((p.*getter)(&v), comlite::S_OK);
  return v;
}

// The last argument turns each case name into the test name's suffix, as in
// PreviewFollowsTheChoice/Histograms, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, PrefDialogPreview,
    ::testing::Values(
        PreviewCase{"Histograms", std::nullopt,
                    [](frmPref& d) { d.findChild<QComboBox*>("cmbPlotType")->setCurrentIndex(2); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctGraphType, 3);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_GraphStyle), 3);
                    }},
        PreviewCase{"Dots", std::nullopt,
                    [](frmPref& d) { d.findChild<QComboBox*>("cmbPlotType")->setCurrentIndex(0); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctGraphType, 1);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_GraphStyle), 1);
                    }},
        PreviewCase{"SquareRoot", std::nullopt,
                    [](frmPref& d) { d.findChild<QComboBox*>("cmbYScale")->setCurrentIndex(2); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      // Unlike the graph type, the scale mode equals the list index: index 2 is
                      // mode 2, whereas plot type index 2 is stored as 3.
                      EXPECT_EQ(p.Display.SpctScaleMode, 2);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_Ymode), 2);
                    }},
        PreviewCase{"Logarithmic", std::nullopt,
                    [](frmPref& d) { d.findChild<QComboBox*>("cmbYScale")->setCurrentIndex(0); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctScaleMode, 0);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_Ymode), 0);
                    }},
        PreviewCase{"GridOff", std::nullopt,
                    [](frmPref& d) { d.findChild<QCheckBox*>("chkGrid")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      // One click toggles the box, so this expects the grid to be on in the
                      // defaults; the fill case below depends on its default in the same way.
                      EXPECT_FALSE(p.Display.SpctShowGrid);
                      EXPECT_FALSE(get(v, &Vistel4Plot::get_ShowGrid));
                    }},
        PreviewCase{"NotFilled", std::nullopt,
                    [](frmPref& d) { d.findChild<QCheckBox*>("chkFill")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_FALSE(p.Display.SpctFilled);
                      EXPECT_FALSE(get(v, &Vistel4Plot::get_PlotFilled));
                    }},
        PreviewCase{"BackColor", 0x00102030,
                    [](frmPref& d) { d.findChild<QPushButton*>("cmdBackColor")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctBackColor, 0x00102030);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_BackColor), 0x00102030u);
                    }},
        PreviewCase{"ForeColor", 0x0000FF00,
                    [](frmPref& d) { d.findChild<QPushButton*>("cmsForeColor")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctForeColor, 0x0000FF00);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_GraphColor), 0x0000FF00u);
                      // One preference colours two things in the plot, the graph and the
                      // reference.
                      EXPECT_EQ(get(v, &Vistel4Plot::get_ReferenceColor), 0x0000FF00u);
                    }},
        PreviewCase{"ScaleColor", 0x00C0FFFF,
                    [](frmPref& d) { d.findChild<QPushButton*>("cmsScaleColor")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctScaleColor, 0x00C0FFFF);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_AxisColor), 0x00C0FFFFu);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_LabelColor), 0x00C0FFFFu);
                      // The whole colour is divided as a single integer, not channel by channel:
                      // 0x00C0FFFF is 12648447, and divided by 128 it gives 98815, or 0x000181FF.
                      EXPECT_EQ(get(v, &Vistel4Plot::get_GridColor), u32(0x00C0FFFF / 128));
                    }},
        PreviewCase{"CursorColor", 0x000000FF,
                    [](frmPref& d) { d.findChild<QPushButton*>("cmdCursorColor")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      EXPECT_EQ(p.Display.SpctCurColor, 0x000000FF);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_CursorColor), 0x000000FFu);
                    }},
        PreviewCase{"CancelledColorKeepsTheField", std::nullopt,
                    [](frmPref& d) { d.findChild<QPushButton*>("cmdBackColor")->click(); },
                    [](const Preferences& p, Vistel4Plot& v) {
                      // 16777215 is 0x00FFFFFF, the default background, still there because the
                      // dialog was cancelled.
                      EXPECT_EQ(p.Display.SpctBackColor, 16777215);
                      EXPECT_EQ(get(v, &Vistel4Plot::get_BackColor), 16777215u);
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefDialog, ColorDialogsStartFromTheCurrentColourUnderTheirTitles) {
  g_.gPrefs.Display.SpctScaleColor = 0x00ABCDEF;
  g_.gPrefs.Display.RoiColors[0] = 0x11;
  g_.gPrefs.Display.RoiColors[3] = 0x33;
  frmPref d(g_, env_);
  // No answer is queued yet, so this dialog is cancelled; its starting colour is recorded all the
  // same.
  click(d, "cmsScaleColor");
  // The numbered buttons are enabled only while the single-colour box is off, and cmdDefROIColor
  // only while it is on, hence the switching between the clicks.
  d.findChild<QCheckBox*>("chkOneROI")->setChecked(false);
  dialogs_.AnswerColor(0x00445566);
  click(d, "cmdRoiColor2");
  d.findChild<QCheckBox*>("chkOneROI")->setChecked(true);
  click(d, "cmdDefROIColor");
  // In click order: the scale colour, RoiColors[3] from button 2, and RoiColors[0] from the
  // default button. Entry 0 serves the single-colour scheme, which shifts the numbered buttons by
  // one.
  EXPECT_EQ(dialogs_.starts, (std::vector<int32_t>{0x00ABCDEF, 0x33, 0x11}));
  EXPECT_EQ(d.prefs().Display.RoiColors[3], 0x00445566) << "button 2 is ROI colour 3";
  EXPECT_EQ(d.prefs().Display.RoiColors[0], 0x11) << "cancelled";
  EXPECT_EQ(dialogs_.ColorTitles(),
            (std::vector<std::string>{"Ticks Color", "Roi Color", "Roi Color"}));
}

TEST_F(PrefDialog, SingleRoiColourSchemeSwapsTheEnabledButtons) {
  frmPref d(g_, env_);
  auto* one = child<QCheckBox>(d, "chkOneROI");
  // The last two passes are real changes in either direction. In the first the box may already be
  // checked; setChecked() then emits nothing and the state left by the constructor is what gets
  // tested.
  for (bool single : {true, false, true}) {
    one->setChecked(single);
    EXPECT_EQ(d.prefs().Display.RoiOneColor, single);
    EXPECT_EQ(child<QPushButton>(d, "cmdDefROIColor")->isEnabled(), single);
    EXPECT_EQ(child<QLabel>(d, "lblSelectROIColor")->isEnabled(), !single);
    for (int i = 0; i < 8; ++i) {
      auto* b = child<QPushButton>(d, ("cmdRoiColor" + std::to_string(i)).c_str());
      EXPECT_EQ(b->isEnabled(), !single) << i;
      // Object names count from 0 and captions from 1: cmdRoiColor0 reads "ROI No1".
      EXPECT_EQ(b->text(), "ROI No" + QString::number(i + 1));
    }
  }
}

TEST_F(PrefDialog, HighVoltageBoxFollowsTheReopenBox) {
  // Set before construction, so the first check covers the initial enabling and not the click
  // handler.
  g_.gPrefs.OpenLastDetectorUsed = false;
  frmPref d(g_, env_);
  auto* reopen = child<QCheckBox>(d, "chkOpenLastDet");
  auto* hv = child<QCheckBox>(d, "chkAutoHV");
  EXPECT_FALSE(hv->isEnabled());
  reopen->click();
  EXPECT_TRUE(hv->isEnabled());
  EXPECT_TRUE(d.prefs().OpenLastDetectorUsed);
  reopen->click();
  EXPECT_FALSE(hv->isEnabled());
}

TEST_F(PrefDialog, ProcessingBoxEnablesAllRowsButStartIn) {
  g_.gPrefs.Process.EnableExtProcessing = true;
  frmPref d(g_, env_);
  const char* const rows[] = {"lblDataDir",  "txtDataDir", "cmdDataDirBrowse", "lblFileName",
                              "txtFileName", "lblExtProg", "txtExtProg",       "cmdExtProgBrowse",
                              "lblProgArgs", "txtProgArgs"};
  // These stay enabled whatever the processing box says, so they are checked in both states.
  const char* const startIn[] = {"Label1", "txtStartDir", "cmdStartDirBrowse"};
  for (bool on : {true, false, true}) {
    // The box starts checked, so the first pass clicks nothing and tests the constructor's own
    // enabling; the second and third passes click it off and on again.
    if (child<QCheckBox>(d, "chkProcEnable")->isChecked() != on)
      child<QCheckBox>(d, "chkProcEnable")->click();
    EXPECT_EQ(d.prefs().Process.EnableExtProcessing, on);
    for (const char* n : rows) EXPECT_EQ(child<QWidget>(d, n)->isEnabled(), on) << n;
    for (const char* n : startIn) EXPECT_TRUE(child<QWidget>(d, n)->isEnabled()) << n;
  }
}

struct LibCase {
  const char* name;
  const char* before;  // DefNucLib
  const char* typed;   // the box's text at OK; "@" stands for an existing file
  // DefNucLib after OK; "@" is replaced here too, but not in before.
  const char* after;
};

void PrintTo(const LibCase& c, std::ostream* os) { *os << c.name; }

class PrefDialogLibrary : public PrefDialog, public ::testing::WithParamInterface<LibCase> {};

TEST_P(PrefDialogLibrary, OkStoresTheDefaultLibrary) {
  const LibCase& c = GetParam();
  dir_.write("lib.nli", "[Header]\r\nFileId=Vorn Nuclide Library\r\n");
  const std::string existing = dir_.file("lib.nli");
  // The path of the temporary folder is known only at run time, so the static case table uses "@"
  // as a placeholder for it.
  auto expand = [&](std::string s) { return s == "@" ? existing : s; };
  g_.gPrefs.DefNucLib = c.before;
  frmPref d(g_, env_);
  child<QLineEdit>(d, "txtDefNucLib")->setText(QString::fromStdString(expand(c.typed)));
  click(d, "cmdOk");
  EXPECT_EQ(g_.gPrefs.DefNucLib, expand(c.after));
}

// Blank text is stored as the word "none", a path that does not exist leaves the former value, and
// an existing one replaces it.
INSTANTIATE_TEST_SUITE_P(Cases, PrefDialogLibrary,
                         ::testing::Values(LibCase{"EmptyIsNone", "/old.nli", "   ", "none"},
                                           LibCase{"MissingPathKeepsTheOld", "/old.nli",
                                                   "/no/such/lib.nli", "/old.nli"},
                                           LibCase{"ExistingPathIsTaken", "none", "@", "@"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefDialog, LibraryBrowserChecksTheIdentificationLine) {
  // The good file has a comment first, no section heading and mixed case, so the check must look
  // beyond the first line and ignore case. The bad file has the right key with another value.
  dir_.write("good.nli", "; a library\r\nfileid=VORN nuclide LIBRARY\r\n");
  dir_.write("bad.nli", "[Header]\r\nFileId=Something else\r\n");
  g_.gPrefs.DefNucLib = "/kept.nli";
  frmPref d(g_, env_);
  auto* box = child<QLineEdit>(d, "txtDefNucLib");

  dialogs_.AnswerFile(dir_.file("bad.nli"));
  click(d, "cmdLocLib");
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].prompt, "Error loading nuclide library: " + dir_.file("bad.nli"));
  EXPECT_EQ(boxes_.Shown()[0].icon(), vorn::forms::vbExclamation);
  EXPECT_EQ(boxes_.Shown()[0].title, "Vorn");
  // A refused file leaves the box text untouched; only the warning tells the user.
  EXPECT_EQ(box->text(), "/kept.nli");

  dialogs_.AnswerFile(dir_.file("good.nli"));
  click(d, "cmdLocLib");
  EXPECT_EQ(box->text().toStdString(), dir_.file("good.nli"));
  // Still one box, so accepting the good file raised no message.
  EXPECT_EQ(boxes_.Shown().size(), 1u);

  // A device chosen by mistake ends at once as no library, never an endless read.
  dialogs_.AnswerFile("/dev/zero");
  click(d, "cmdLocLib");
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[1].prompt, "Error loading nuclide library: /dev/zero");
  EXPECT_EQ(box->text().toStdString(), dir_.file("good.nli"));

  dialogs_.CancelFile();
  click(d, "cmdLocLib");
  EXPECT_EQ(box->text().toStdString(), dir_.file("good.nli"));
  // Four clicks made four requests: the bad file, the good one, the device and the cancelled
  // dialog. Only the first is inspected below.
  ASSERT_EQ(dialogs_.FileRequests().size(), 4u);
  const auto& req = dialogs_.FileRequests()[0];
  EXPECT_EQ(req.title, "Select nuclide library...");
  EXPECT_EQ(req.filter,
            "Nuclide Library files (*.nli)|*.nli|Text files (*.txt)|*.txt|All files (*.*)|*.*");
  EXPECT_EQ(req.defaultExt, "nli");
}

TEST_F(PrefDialog, FolderAndProgramBrowsersFillTheirBoxes) {
  // Needed for the data folder and program browse buttons, which are disabled while external
  // processing is off.
  g_.gPrefs.Process.EnableExtProcessing = true;
  frmPref d(g_, env_);
  dialogs_.AnswerFolder("/srv/data");
  click(d, "cmdDataDirBrowse");
  // No value stands for a cancelled folder dialog: the title is still recorded, but the start
  // folder box stays empty.
  dialogs_.AnswerFolder(std::nullopt);
  click(d, "cmdStartDirBrowse");
  dialogs_.AnswerFile("/opt/tools/analyse");
  click(d, "cmdExtProgBrowse");
  EXPECT_EQ(child<QLineEdit>(d, "txtDataDir")->text(), "/srv/data");
  EXPECT_EQ(child<QLineEdit>(d, "txtStartDir")->text(), "");
  EXPECT_EQ(child<QLineEdit>(d, "txtExtProg")->text(), "/opt/tools/analyse");
  EXPECT_EQ(dialogs_.FolderTitles(),
            (std::vector<std::string>{"Select data directory...", "Select startup directory..."}));
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  EXPECT_EQ(dialogs_.FileRequests()[0].title, "Select program...");
  EXPECT_EQ(dialogs_.FileRequests()[0].filter,
            "Executable files (*.exe)|*.exe|All files (*.*)|*.*");
  EXPECT_EQ(dialogs_.FileRequests()[0].initialDir, env_.programFolder);
}

TEST_F(PrefDialog, StyleListOffersTheFileStylesAndSelectsTheStoredOne) {
  g_.gPrefs.Report.RepStyle = "Blue";
  frmPref d(g_, env_);
  auto* list = child<QComboBox>(d, "cmbRepColor");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), "None");
  EXPECT_EQ(list->itemText(2), "Grey");
  EXPECT_EQ(list->currentText(), "Blue");
  // Only the name was stored beforehand; the header colour was filled in from the Blue section
  // when the dialog opened.
  EXPECT_EQ(d.prefs().Report.Style.HeaderBack, "#000080");
  EXPECT_TRUE(infos_.empty());
}

TEST_F(PrefDialog, StyleNamedByNoEntrySelectsTheFirst) {
  g_.gPrefs.Report.RepStyle = "blue";  // names compare with case
  frmPref d(g_, env_);
  EXPECT_EQ(child<QComboBox>(d, "cmbRepColor")->currentIndex(), 0);
  // The fallback already changes the working copy when the dialog opens: "blue" matches no entry,
  // so the name and the style fields both become those of the first one.
  EXPECT_EQ(d.prefs().Report.RepStyle, "None");
  EXPECT_EQ(d.prefs().Report.Style.Name, "None");
}

TEST_F(PrefDialog, WithoutAStylesFileTheBuiltInStyleIsOffered) {
  std::filesystem::remove(dir_.path() / "RepStyles.ini");
  frmPref d(g_, env_);
  // The title appears exactly once, since SetUp emptied the list beforehand.
  EXPECT_EQ(infos_, std::vector<std::string>{"Error opening Report Styles"});
  auto* list = child<QComboBox>(d, "cmbRepColor");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->itemText(0), "None");
  EXPECT_EQ(d.prefs().Report.Style.TitleColor, "#000000");
}

// Makes pictures to look at, one per tab, named after the tab's text. Beyond finding the tab
// widget, it expects nothing.
TEST_F(PrefDialog, PicturesOfEveryTab) {
  g_.gPrefs.Process.EnableExtProcessing = true;
  frmPref d(g_, env_);
  d.show();
  auto* tabs = child<QTabWidget>(d, "sstPref");
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    // Lets pending layout and paint events of the newly selected page run before it is grabbed.
    QApplication::processEvents();
    savePicture(d, "frmPref_" + tabs->tabText(i).toStdString() + ".png");
  }
}

}  // namespace

namespace {

TEST_F(PrefDialog, HandEditedDisplayValuesOutsideTheListsSelectNothingAndAreKept) {
  // Mode 7 lies beyond the list, and type 0 would be index -1 because types start at 1. A combo
  // box with index -1 has no selection.
  g_.gPrefs.Display.SpctScaleMode = 7;
  g_.gPrefs.Display.SpctGraphType = 0;
  frmPref d(g_, env_);
  EXPECT_EQ(child<QComboBox>(d, "cmbYScale")->currentIndex(), -1);
  EXPECT_EQ(child<QComboBox>(d, "cmbPlotType")->currentIndex(), -1);
  click(d, "cmdOk");
  // Storing the list index on OK would turn the 7 into -1, so the field may change only when the
  // user picks an entry.
  EXPECT_EQ(g_.gPrefs.Display.SpctScaleMode, 7);
  EXPECT_EQ(g_.gPrefs.Display.SpctGraphType, 0);
}

}  // namespace

namespace {

TEST_F(PrefDialog, MissingStylesFileIsToldInAnInformationBox) {
  std::filesystem::remove(dir_.path() / "RepStyles.ini");
  // With no callback set, the dialog reports through a message box, which the scripted boxes
  // record.
  env_.showInfo = nullptr;
  frmPref d(g_, env_);
  // Nothing has been clicked yet: the box is raised while the dialog is being constructed.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].title, "Error opening Report Styles");
  EXPECT_EQ(boxes_.Shown()[0].icon(), vorn::forms::vbInformation);
  EXPECT_NE(boxes_.Shown()[0].prompt.find("RepStyles.ini"), std::string::npos);
}

}  // namespace
