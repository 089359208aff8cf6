// External processing without widgets: the name pattern, the argument line taken apart
// and filled in, the working folder, and the command's messages around save and start.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ProcessCommand.h"
#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "vorn_test/TempDir.h"

using namespace vorn::forms;
using Args = std::vector<std::string>;

namespace {

// Follows an external processing run from the preferences to the started program. PlanProcessFile
// settles the path to save, PlanProcessStart then builds program, arguments and working folder
// from that plan, and RunExternalProcess joins both with the save and the error messages. The
// first tests check the planning and the text helpers alone; the later ones run the whole command
// with a scripted save and recorded starts and message boxes. This fixed time makes the stamp in
// file names predictable: 20241105_143012.
SpectrumDateTime fixedTime() { return SpectrumDateTime{2024, 11, 5, 14, 30, 12}; }

// One row of preferences with the plan it must give. An "@" in the folders, arguments and expected
// values is replaced by the temporary folder, whose path is known only at run time; fileName is
// passed on as it is.
struct PatternCase {
  const char* name;
  const char* dataDir;
  const char* fileName;
  const char* arguments;
  const char* startupDir;
  const char* expectedPath;
  Args expectedArgs;
  const char* expectedWorkDir;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class ProcessPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(ProcessPattern, FileArgumentsAndWorkingFolder) {
  const PatternCase& c = GetParam();
  vorn_test::TempDir tmp("process");
  const std::string root = tmp.path().string();
  // A run with a working folder that does not exist is refused, so the folders named in the table
  // are made first.
  std::filesystem::create_directory(tmp.path() / "data");
  std::filesystem::create_directory(tmp.path() / "my data");
  std::filesystem::create_directory(tmp.path() / "prog");
  // Applied to inputs and expected values alike, so both sides name the same real folder.
  auto expand = [&](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '@')
        out += root;  // "@" stands for the test's folder
      else
        out += s[i];
    }
    return out;
  };

  ProcessPrefs p;
  p.EnableExtProcessing = true;
  p.DataDir = expand(c.dataDir);
  p.FileName = c.fileName;
  p.Program = "/usr/bin/true";
  p.Arguments = expand(c.arguments);
  p.StartupDir = expand(c.startupDir);

  // The second argument is the program folder. It stands in for an empty data folder and, in the
  // start plan below, for an empty startup folder.
  ProcessPlan plan = PlanProcessFile(p, root + "/prog", fixedTime());
  EXPECT_EQ(plan.filePath, expand(c.expectedPath));
  std::string error;
  // Needs the plan from PlanProcessFile, since %F and %D are filled from the file chosen there.
  // The assertion stops the test before plan.start is read after a refusal.
  ASSERT_TRUE(PlanProcessStart(p, root + "/prog", plan, error)) << error;
  Args args;
  for (const auto& a : c.expectedArgs) args.push_back(expand(a));
  EXPECT_EQ(plan.start.arguments, args);
  EXPECT_EQ(plan.start.workingDir, expand(c.expectedWorkDir));
  EXPECT_EQ(plan.start.program, "/usr/bin/true");
}

// The line is split first and the tokens are filled in afterwards, so blanks, quotes and shell
// characters in a name cannot make new arguments: "%D%F" with "my data" and "a b" stays one
// argument. %D ends in exactly one separator. A name without a point gets ".spe". Each "/" in a
// name becomes "_", so "../../etc/x" gives ".._.._etc_x", which has points and gets no extension,
// while ".." becomes "__" and does.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ProcessPattern,
    ::testing::Values(
        PatternCase{"EmptyNameIsTheTime",
                    "@/data",
                    "",
                    "%F",
                    "",
                    "@/data/20241105_143012.spe",
                    {"20241105_143012.spe"},
                    "@/prog"},
        PatternCase{"NameWithAPointKeepsItsExtension",
                    "@/data",
                    "sample.dat",
                    "%F",
                    "",
                    "@/data/sample.dat",
                    {"sample.dat"},
                    "@/prog"},
        PatternCase{"NameWithoutTimeIsTheSameEveryRun",
                    "@/data",
                    "latest",
                    "",
                    "",
                    "@/data/latest.spe",
                    {},
                    "@/prog"},
        PatternCase{"TimeInsideTheName",
                    "@/data",
                    "s_%T_x",
                    "",
                    "",
                    "@/data/s_20241105_143012_x.spe",
                    {},
                    "@/prog"},
        PatternCase{"LowerCaseTokensStay",
                    "@/data",
                    "%t",
                    "%f %d",
                    "",
                    "@/data/%t.spe",
                    {"%f", "%d"},
                    "@/prog"},
        PatternCase{"TrailingSeparatorNotDoubled",
                    "@/data/",
                    "a",
                    "%D",
                    "",
                    "@/data/a.spe",
                    {"@/data/"},
                    "@/prog"},
        PatternCase{"EmptyDataDirIsTheProgramFolder",
                    "",
                    "a",
                    "%D%F",
                    "",
                    "@/prog/a.spe",
                    {"@/prog/a.spe"},
                    "@/prog"},
        PatternCase{"FolderAndFileIsOneArgument",
                    "@/my data",
                    "a b",
                    "%D%F",
                    "",
                    "@/my data/a b.spe",
                    {"@/my data/a b.spe"},
                    "@/prog"},
        PatternCase{"DataFolderAsWorkingFolder",
                    "@/data",
                    "a",
                    "-i %F -o %D",
                    "%D",
                    "@/data/a.spe",
                    {"-i", "a.spe", "-o", "@/data/"},
                    "@/data/"},
        PatternCase{"WorkingFolderTrimmed",
                    "@/data",
                    "a",
                    "",
                    "  @/my data  ",
                    "@/data/a.spe",
                    {},
                    "@/my data"},
        PatternCase{"ShellCharactersStayInTheirArgument",
                    "@/data",
                    "x; rm -rf ~ $(id) `id`",
                    "--in=%F",
                    "",
                    "@/data/x; rm -rf ~ $(id) `id`.spe",
                    {"--in=x; rm -rf ~ $(id) `id`.spe"},
                    "@/prog"},
        PatternCase{"QuotesInTheNameStayInTheArgument",
                    "@/data",
                    "say \"hi\" 'x'",
                    "\"%F\" '%D'",
                    "",
                    "@/data/say \"hi\" 'x'.spe",
                    {"say \"hi\" 'x'.spe", "@/data/"},
                    "@/prog"},
        PatternCase{"SubstitutedTextNotSearchedAgain",
                    "@/data",
                    "a%Db",
                    "%F",
                    "",
                    "@/data/a%Db.spe",
                    {"a%Db.spe"},
                    "@/prog"},
        PatternCase{"SeparatorInTheNameStaysInTheFolder",
                    "@/data",
                    "../../etc/x",
                    "%F",
                    "",
                    "@/data/.._.._etc_x",
                    {".._.._etc_x"},
                    "@/prog"},
        PatternCase{
            "DotsOnlyName", "@/data", "..", "%F", "", "@/data/__.spe", {"__.spe"}, "@/prog"}),
    [](const auto& i) { return std::string(i.param.name); });

// An argument line and the words it must split into; an empty list means success with no
// arguments, which differs from a refusal.
struct SplitCase {
  const char* name;
  const char* line;
  Args expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class ProcessSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ProcessSplit, Arguments) {
  Args args;
  std::string error;
  // Success is asserted first, because a refused line leaves args empty and could look like a
  // valid empty result.
  ASSERT_TRUE(SplitArgumentLine(GetParam().line, args, error)) << error;
  EXPECT_EQ(args, GetParam().expected);
}

// Single quotes keep their content literally. Inside double quotes a backslash escapes a quote or
// another backslash and otherwise stays, so \z keeps both characters. Outside quotes it makes the
// next character literal, and at the end of the line it stands for itself. Quoted and bare parts
// without a blank between them form one word: x"y z"w gives "xy zw". A pair of empty quotes still
// counts as an argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProcessSplit,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"BlanksOnly", " \t ", {}},
                      SplitCase{"Words", "a  b\tc ", {"a", "b", "c"}},
                      SplitCase{"DoubleQuoted", "\"a b\" c", {"a b", "c"}},
                      SplitCase{"SingleQuotedIsLiteral", "'a \"b\" \\n'", {"a \"b\" \\n"}},
                      SplitCase{"EscapesInDoubleQuotes", "\"q\\\"x\\\\y\\z\"", {"q\"x\\y\\z"}},
                      SplitCase{"BackslashOutsideQuotes", "a\\ b c\\\"", {"a b", "c\""}},
                      SplitCase{"TrailingBackslash", "a\\", {"a\\"}},
                      SplitCase{"EmptyQuotedArgument", "a \"\" ''", {"a", "", ""}},
                      SplitCase{"QuotesJoinWithTheWord", "x\"y z\"w", {"xy zw"}},
                      SplitCase{
                          "ShellOperatorsAreWords", "a;b | c > d", {"a;b", "|", "c", ">", "d"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ProcessSplitErrors, UnmatchedQuotesAreRefused) {
  // In the third line the last quote is escaped, so it is part of the text and does not close the
  // argument.
  for (const char* line : {"\"open", "a 'b", "\"a\\\""}) {
    // Filled beforehand to show that a refusal empties the list, so a caller that ignores the
    // result finds no stale or half-split arguments.
    Args args{"left over"};
    std::string error;
    EXPECT_FALSE(SplitArgumentLine(line, args, error)) << line;
    EXPECT_TRUE(args.empty());
    EXPECT_NE(error.find("unmatched"), std::string::npos);
  }
}

// Blanks around the path go first, then one pair of equal quotes. A bare path with blanks stays
// whole, because this field holds a program and no arguments. Quotes of different kinds are kept,
// and so is a lone quote, which is both first and last character but not a pair.
TEST(ProcessProgram, SurroundingQuotesAndBlanksRemoved) {
  EXPECT_EQ(ProcessProgramPath("  \"/opt/my tools/run\" "), "/opt/my tools/run");
  EXPECT_EQ(ProcessProgramPath("'/opt/x'"), "/opt/x");
  EXPECT_EQ(ProcessProgramPath("/opt/my tools/run"), "/opt/my tools/run");
  EXPECT_EQ(ProcessProgramPath("\"/opt/x'"), "\"/opt/x'");
  EXPECT_EQ(ProcessProgramPath("\""), "\"");
}

// Holds the preferences of a run that works; each test spoils what it needs before calling run().
class ProcessRun : public ::testing::Test {
 protected:
  ProcessRun() : tmp("processrun") {
    std::filesystem::create_directory(tmp.path() / "data");
    prefs.EnableExtProcessing = true;
    // Given without a trailing separator, so the "/" found later in the path and the working
    // folder is added by the plan.
    prefs.DataDir = tmp.file("data");
    prefs.FileName = "s";
    // Quoted and with a blank inside, so that a start has to remove the quotes and keep the path
    // in one piece.
    prefs.Program = "\"/opt/my tools/analyse\"";
    prefs.Arguments = "%D%F";
    prefs.StartupDir = "%D";
  }
  bool run() {
    return RunExternalProcess(prefs, tmp.path().string(), fixedTime(),
                              [this](const std::string& path, std::string& error) {
                                // Recorded before the answer is given, so saved lists attempts,
                                // including those that fail.
                                saved.push_back(path);
                                if (!saveWorks) error = "read-only";
                                return saveWorks;
                              });
  }

  vorn_test::TempDir tmp;
  // Neither recorder is handed to RunExternalProcess, yet both collect what it starts and shows,
  // so they must exist before run() is called. As members they last for the whole test.
  ScriptedDialogs dialogs;
  ScriptedMsgBox boxes;
  ProcessPrefs prefs;
  std::vector<std::string> saved;
  bool saveWorks = true;
};

// The saved path and the single argument must be the same string: %D gives the data folder with
// its separator and %F gives "s.spe".
TEST_F(ProcessRun, StartsTheProgramDirectlyOnTheSavedFile) {
  EXPECT_TRUE(run());
  const std::string path = tmp.file("data") + "/s.spe";
  EXPECT_EQ(saved, Args{path});
  ASSERT_EQ(dialogs.Started().size(), 1u);
  EXPECT_EQ(dialogs.Started()[0].program, "/opt/my tools/analyse");
  EXPECT_EQ(dialogs.Started()[0].arguments, Args{path});
  EXPECT_EQ(dialogs.Started()[0].workingDir, tmp.file("data") + "/");
  EXPECT_TRUE(boxes.Shown().empty());
}

// Returns false without a save or a message, so a false result alone does not mean that the user
// was told of an error.
TEST_F(ProcessRun, DisabledDoesNothing) {
  prefs.EnableExtProcessing = false;
  EXPECT_FALSE(run());
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(dialogs.Started().empty());
  EXPECT_TRUE(boxes.Shown().empty());
}

// One way for a run to fail. An empty startError means that the failure comes before the start.
struct FailureCase {
  const char* name;
  bool saveWorks;
  const char* program;
  const char* arguments;
  const char* startupDir;
  const char* startError;  // scripted failure of the start itself
  const char* expected;    // the message; "*" stands for any reason after it
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// ProcessRun already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ProcessRunFailure : public ProcessRun, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProcessRunFailure, ReportedAndNothingStarted) {
  const FailureCase& c = GetParam();
  saveWorks = c.saveWorks;
  prefs.Program = c.program;
  prefs.Arguments = c.arguments;
  prefs.StartupDir = c.startupDir;
  if (*c.startError) dialogs.FailNextStart(c.startError);

  EXPECT_FALSE(run());
  // Exactly one box: a failure must be neither silent nor reported twice. The assertion also
  // guards the index below.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const MsgRequest& box = boxes.Shown()[0];
  std::string expected = c.expected;
  // The star is removed and only the prefix is compared. The length check then demands some
  // reason, without fixing its wording.
  if (!expected.empty() && expected.back() == '*') {
    expected.pop_back();
    EXPECT_EQ(box.prompt.substr(0, expected.size()), expected);
    EXPECT_GT(box.prompt.size(), expected.size()) << "a reason follows";
  } else {
    EXPECT_EQ(box.prompt, expected);
  }
  EXPECT_EQ(box.title, "Vorn");
  EXPECT_EQ(box.icon(), vbCritical);
  // A start that fails is still recorded as tried. The other failures must be found before it, so
  // their list stays empty.
  if (*c.startError) {
    EXPECT_EQ(dialogs.Started().size(), 1u) << "the start was tried";
  } else {
    EXPECT_TRUE(dialogs.Started().empty());
  }
}

// The rows follow the stages of a run: save, program, working folder, argument line, start. A
// program of blanks counts as none. The reason of a failed start is appended word for word,
// whereas the save message is compared whole and does not carry the callback's "read-only".
INSTANTIATE_TEST_SUITE_P(
    Failures, ProcessRunFailure,
    ::testing::Values(
        FailureCase{"SaveFails", false, "/bin/x", "%F", "", "", "Failed to save the sprectrum"},
        FailureCase{"NoProgram", true, "  ", "%F", "", "", "Failed to execute application: *"},
        FailureCase{"MissingWorkingFolder", true, "/bin/x", "%F", "/no/such/folder", "",
                    "Failed to execute application: The working folder \"/no/such/folder\" does "
                    "not exist."},
        FailureCase{"UnmatchedQuote", true, "/bin/x", "\"%F", "", "",
                    "Failed to execute application: The argument line has an unmatched \" quote."},
        FailureCase{"StartFails", true, "/bin/x", "%F", "", "No such file or directory",
                    "Failed to execute application: No such file or directory"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
