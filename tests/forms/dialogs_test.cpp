// The common-dialog service: the fallback cancels, the scripted service answers in order,
// the numeric key filter.
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "ScriptedDialogs.h"

using namespace vorn::forms;

// Needs a process in which no dialog service is installed at this point. The values passed by
// reference start out recognisable, so a cancelled dialog that still wrote to them would show.
TEST(FormsDialogs, WithoutAServiceEveryDialogIsCancelledAndNothingStarts) {
  int32_t color = 0x123456;
  std::string folder = "/tmp", error;
  FontChoice font{"Sans", 9};
  EXPECT_FALSE(ShowFileDialog(FileDialogRequest{}).accepted);
  EXPECT_FALSE(ChooseColor(color));
  EXPECT_EQ(color, 0x123456);
  EXPECT_FALSE(ChooseFont(font));
  EXPECT_FALSE(BrowseForFolder("Pick", folder));
  EXPECT_EQ(folder, "/tmp");
  // /bin/true could be started on an ordinary system, so the refusal comes from the absent
  // service, which must also give a reason in error.
  EXPECT_FALSE(StartProgram(ProgramStart{"/bin/true", {}, ""}, error));
  EXPECT_FALSE(error.empty());
}

// Answers are queued before the calls that use them, with a separate queue for each kind of
// dialog. The free functions reach the script because it installs itself as the service when
// constructed.
TEST(FormsDialogs, ScriptedAnswersComeInOrderAndRequestsAreRecorded) {
  ScriptedDialogs dialogs;
  dialogs.AnswerFile("/data/a.spe", 2);
  dialogs.CancelFile();
  FileDialogRequest req;
  req.save = true;
  req.filter = "Spectrum (*.spe)|*.spe|";
  FileDialogResult first = ShowFileDialog(req);
  EXPECT_TRUE(first.accepted);
  EXPECT_EQ(first.path, "/data/a.spe");
  EXPECT_EQ(first.filterIndex, 2);
  EXPECT_FALSE(ShowFileDialog(req).accepted);
  EXPECT_FALSE(ShowFileDialog(req).accepted);  // script used up: cancelled
  // Three calls met two scripted answers, yet all three requests are recorded: recording does not
  // depend on an answer being left.
  ASSERT_EQ(dialogs.FileRequests().size(), 3u);
  EXPECT_TRUE(dialogs.FileRequests()[0].save);

  dialogs.AnswerColor(0x00FF00);
  // An empty optional scripts a cancelled colour dialog, after which c must still hold the
  // 0x00FF00 of the call before.
  dialogs.AnswerColor(std::nullopt);
  int32_t c = 1;
  EXPECT_TRUE(ChooseColor(c, "Graph Color"));
  EXPECT_EQ(c, 0x00FF00);
  EXPECT_FALSE(ChooseColor(c));
  EXPECT_EQ(c, 0x00FF00);
  ASSERT_EQ(dialogs.ColorTitles().size(), 2u);
  EXPECT_EQ(dialogs.ColorTitles()[0], "Graph Color");
  // A call without a title is recorded too, as an empty text, so the titles stay in step with the
  // calls.
  EXPECT_EQ(dialogs.ColorTitles()[1], "");

  dialogs.AnswerFolder(std::string("/srv/batch"));
  std::string folder;
  EXPECT_TRUE(BrowseForFolder("Batch folder", folder));
  EXPECT_EQ(folder, "/srv/batch");
  EXPECT_EQ(dialogs.FolderTitles().at(0), "Batch folder");

  Beep();
  Beep();
  EXPECT_EQ(dialogs.Beeps(), 2);

  std::string error;
  // The failure applies to one start only: x fails with this text, y then succeeds, and both are
  // listed in Started.
  dialogs.FailNextStart("no such program");
  EXPECT_FALSE(StartProgram(ProgramStart{"x", {"a b"}, "/"}, error));
  EXPECT_EQ(error, "no such program");
  EXPECT_TRUE(StartProgram(ProgramStart{"y", {}, ""}, error));
  ASSERT_EQ(dialogs.Started().size(), 2u);
  // The argument with a space stays one list entry and is not split in two.
  EXPECT_EQ(dialogs.Started()[0].arguments.at(0), "a b");
}

// The scripts must end in reverse order of their making, which the inner block ensures. One beep
// goes to each, so a count of 2 or 0 in outer would show a wrong hand-over.
TEST(FormsDialogs, ScriptedServiceRestoresThePreviousOneAtItsEnd) {
  ScriptedDialogs outer;
  {
    ScriptedDialogs inner;
    Beep();
    EXPECT_EQ(inner.Beeps(), 1);
  }
  Beep();
  EXPECT_EQ(outer.Beeps(), 1);
}

TEST(FormsDialogs, NumericKeyFilter) {
  // Digits and Backspace (8) pass even with both flags off. Point and comma need decimals; E, e
  // and + pass with exponent also set. Minus stays refused with exponent on, and so does Enter
  // (13).
  struct Case {
    int ch;
    bool decimals, exponent, accepted;
  } cases[] = {
      {'0', false, false, true}, {'9', false, false, true}, {8, false, false, true},
      {'.', false, false, false}, {',', false, false, false}, {'.', true, false, true},
      {',', true, false, true},  {'-', true, false, false}, {'E', true, false, false},
      {'E', true, true, true},   {'e', true, true, true},   {'+', true, true, true},
      {'-', true, true, false},  {' ', true, true, false},  {'a', true, true, false},
      {13, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNumericKey(c.ch, c.decimals, c.exponent), c.accepted)
        << "key " << c.ch << " decimals " << c.decimals << " exponent " << c.exponent;
}
