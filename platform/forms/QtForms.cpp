/*
 * Carries out the message box, dialog and event pump services with Qt and installs all three in
 * InstallQtForms(). Each request is turned into Qt's terms, shown over the active window, and the
 * user's choice is turned back. Arguments that also carry the result are written only after the
 * user accepts, so a cancelled dialog leaves them as they were. A QApplication must exist before
 * anything is shown.
 */
#include "QtForms.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "Dialogs.h"
#include "MsgBox.h"
#include "PumpEvents.h"

namespace vorn::forms {

namespace {

// Pairs a Qt button with its answer; the same list fills the box and decodes the click.
struct ButtonMap {
  QMessageBox::StandardButton qt;
  MsgResult result;
};

// Sets 6 and 7 fall to OK alone, as in DefaultAnswer(), so the default answer is always one of the
// buttons shown.
std::vector<ButtonMap> Buttons(int set) {
  using B = QMessageBox;
  switch (set) {
    case vbOKCancel:
      return {{B::Ok, vbOK}, {B::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
      return {{B::Abort, vbAbort}, {B::Retry, vbRetry}, {B::Ignore, vbIgnore}};
    case vbYesNoCancel:
      return {{B::Yes, vbYes}, {B::No, vbNo}, {B::Cancel, vbCancel}};
    case vbYesNo:
      return {{B::Yes, vbYes}, {B::No, vbNo}};
    case vbRetryCancel:
      return {{B::Retry, vbRetry}, {B::Cancel, vbCancel}};
    default:
      return {{B::Ok, vbOK}};
  }
}

class QtMsgBox : public IMsgBoxService {
 public:
  MsgResult Show(const MsgRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(r.title));
    box.setText(QString::fromStdString(r.prompt));
    // The icon is one number and not a set of flags: vbExclamation (48) is vbCritical (16) plus
    // vbQuestion (32), so it is compared whole.
    switch (r.icon()) {
      case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
      case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
      case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
      case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
      default:
        break;
    }
    std::vector<ButtonMap> buttons = Buttons(r.buttons());
    QMessageBox::StandardButtons set;
    for (const ButtonMap& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    MsgResult def = DefaultAnswer(r.style);
    for (const ButtonMap& b : buttons)
      if (b.result == def) box.setDefaultButton(b.qt);
    // Runs an event loop of its own until the box closes; other events of the program are handled
    // meanwhile.
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonMap& b : buttons)
      if (clicked && box.standardButton(clicked) == b.qt) return b.result;
    // Closed without a button: Cancel where there is one, else the default.
    for (const ButtonMap& b : buttons)
      if (b.result == vbCancel) return vbCancel;
    return def;
  }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor FromOle(int32_t c) {
  if (c < 0) return QColor(0, 0, 0);  // a system colour: no fixed value to start from
  // Red lies in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The reverse of FromOle(): red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023. The result
// is never negative, so it cannot be taken for a system colour.
int32_t ToOle(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

class QtDialogs : public IDialogService {
 public:
  FileDialogResult ShowFileDialog(const FileDialogRequest& r) override {
    QFileDialog dlg(QApplication::activeWindow(), Q(r.title));
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile
                           : (r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (r.save && !r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.defaultExt.empty()) dlg.setDefaultSuffix(Q(r.defaultExt));
    QStringList filters = QtFileFilters(r.filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      int i = r.filterIndex - 1;
      // An index outside the list is ignored and Qt keeps its own choice.
      if (i >= 0 && i < filters.size()) dlg.selectNameFilter(filters[i]);
    }
    if (!r.initialDir.empty()) dlg.setDirectory(Q(r.initialDir));
    // Comes after setDirectory(), so an absolute folder in the proposed name wins over initialDir.
    if (!r.fileName.empty()) dlg.selectFile(Q(r.fileName));
    FileDialogResult out;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return out;
    out.accepted = true;
    out.path = QFileInfo(dlg.selectedFiles().first()).absoluteFilePath().toStdString();
    // The filter is found again by its text, so of two equal filters the first is reported;
    // without any filters the answer is 1.
    int chosen = filters.indexOf(dlg.selectedNameFilter());
    out.filterIndex = chosen >= 0 ? chosen + 1 : 1;
    return out;
  }

  bool ChooseColor(int32_t& oleColor, const std::string& title) override {
    QColor c = QColorDialog::getColor(FromOle(oleColor), QApplication::activeWindow(), Q(title));
    // A cancelled colour dialog returns an invalid colour.
    if (!c.isValid()) return false;
    oleColor = ToOle(c);
    return true;
  }

  bool ChooseFont(FontChoice& font) override {
    QFont initial(Q(font.name));
    // Qt accepts only point sizes above zero; for others the font keeps its default size.
    if (font.size > 0) initial.setPointSizeF(font.size);
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    initial.setUnderline(font.underline);
    initial.setStrikeOut(font.strikeout);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok) return false;
    font.name = f.family().toStdString();
    font.size = static_cast<float>(f.pointSizeF());
    font.bold = f.bold();
    font.italic = f.italic();
    font.underline = f.underline();
    font.strikeout = f.strikeOut();
    return true;
  }

  bool BrowseForFolder(const std::string& title, std::string& folder) override {
    QString d = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title), Q(folder));
    // Qt returns an empty string when the user cancels.
    if (d.isEmpty()) return false;
    folder = QDir::toNativeSeparators(d).toStdString();
    return true;
  }

  void Beep() override { QApplication::beep(); }

  bool StartProgram(const ProgramStart& s, std::string& error) override {
    // Tested before the start so that the message can name the folder.
    if (!s.workingDir.empty() && !QFileInfo(Q(s.workingDir)).isDir()) {
      error = "The folder \"" + s.workingDir + "\" does not exist.";
      return false;
    }
    QProcess p;
    p.setProgram(Q(s.program));
    QStringList args;
    // Each argument stays an item of its own, so a path with spaces needs no quotes.
    for (const std::string& a : s.arguments) args << Q(a);
    p.setArguments(args);
    if (!s.workingDir.empty()) p.setWorkingDirectory(Q(s.workingDir));
    // The new program reads end of file at once and does not share this program's input.
    p.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    // The started program runs on its own and outlives p. True means that it was started and says
    // nothing about how it ends.
    if (p.startDetached(&pid)) return true;
    error = p.errorString().toStdString();
    if (error.empty() || error == "Unknown error") error = "The program could not be started.";
    return false;
  }
};

}  // namespace

// Builds Qt's filter form, where the patterns stand in brackets separated by spaces: "Text files
// (*.txt)|*.txt;*.csv" becomes "Text files (*.txt *.csv)".
QStringList QtFileFilters(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  // Steps over pairs; a last description without a pattern is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (patterns.isEmpty()) continue;
    // The patterns decide what is listed: a description's own "(...)" is replaced by them.
    int open = desc.lastIndexOf('(');
    // With open at 0 the description is nothing but brackets, and cutting it would leave no text,
    // so it is kept.
    if (open > 0 && desc.endsWith(')')) desc = desc.left(open).trimmed();
    patterns.replace(';', ' ');
    out << (desc.isEmpty() ? patterns : desc + " (" + patterns + ")");
  }
  return out;
}

// The services are static because the setters keep bare pointers to them; calling this again
// installs the same two objects.
void InstallQtForms() {
  static QtMsgBox service;
  static QtDialogs dialogs;
  SetMsgBoxService(&service);
  SetDialogService(&dialogs);
  // Handlers for input and timers can run inside pumpEvents(), before the long work that called it
  // goes on.
  setPumpEventsHook([] { QCoreApplication::processEvents(); });
}

}  // namespace vorn::forms
