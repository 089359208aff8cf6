/*
 * Turns the external-processing preferences into a saved file and a started program.
 * RunExternalProcess drives the order: PlanProcessFile fixes folder, name and path, the caller's
 * saver writes to that path, and PlanProcessStart completes the same plan before StartProgram gets
 * it. The argument line is split before the file tokens are put in, so a blank or quote in a file
 * name or folder cannot split an argument. The helpers hand failures back as text, and
 * RunExternalProcess alone shows them.
 */
#include "ProcessCommand.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "BatchSequencer.h"
#include "MsgBox.h"
#include "fileio/AsciiText.h"

using namespace vorn::forms;

namespace {

std::string trimBlanks(const std::string& s) { return std::string(ascii::trim(s, " \t")); }

// The search goes on behind each hit in the original text, so a replacement that contains the
// token cannot loop. The token must not be empty, since the position would then never advance.
std::string replaceAll(const std::string& text, const std::string& token, const std::string& with) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(token, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out += with;
    pos = hit + token.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string ProcessDataFolder(const std::string& dataDir, const std::string& programFolder) {
  std::string d = dataDir.empty() ? programFolder : dataDir;
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

std::string ProcessFileName(const std::string& pattern, const SpectrumDateTime& now) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  // The stamp goes in before the cleaning, so the finished name is cleaned as a whole. The
  // extension test comes last: "run.txt" keeps its ending, "run" becomes "run.spe".
  std::string n = BatchSafeNamePart(replaceAll(pattern.empty() ? "%T" : pattern, "%T", stamp));
  if (n.find('.') == std::string::npos) n += ".spe";
  return n;
}

bool SplitArgumentLine(const std::string& line, std::vector<std::string>& arguments,
                       std::string& error) {
  arguments.clear();
  std::string word;
  // Kept apart from the word's text so that '' or "" yields an empty argument while a run of
  // blanks yields none. Quoted and plain pieces without a blank between them join: a'b c'd is the
  // one argument "ab cd".
  bool inWord = false;
  const size_t n = line.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = line[i];
    if (isBlank(c)) {
      if (inWord) arguments.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) {
        error = "The argument line has an unmatched ' quote.";
        arguments.clear();
        return false;
      }
      word.append(line, i + 1, end - i - 1);
      // Stops on the closing quote; the loop's own step moves past it and the word stays open.
      i = end;
    } else if (c == '"') {
      size_t j = i + 1;
      for (; j < n && line[j] != '"'; ++j) {
        // Before other characters the backslash itself is kept, so "a\b" stays as written inside
        // the quotes.
        if (line[j] == '\\' && j + 1 < n &&
            (line[j + 1] == '"' || line[j + 1] == '\\' || line[j + 1] == '$' ||
             line[j + 1] == '`')) {
          ++j;
        }
        word += line[j];
      }
      if (j >= n) {
        error = "The argument line has an unmatched \" quote.";
        arguments.clear();
        return false;
      }
      i = j;
    } else if (c == '\\' && i + 1 < n) {
      // A backslash that ends the line has nothing to take and falls to the last branch, which
      // keeps it.
      word += line[++i];
    } else {
      word += c;
    }
  }
  if (inWord) arguments.push_back(word);
  return true;
}

std::string SubstituteFileTokens(const std::string& text, const std::string& fileName,
                                 const std::string& dataFolder) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" before anything else is copied, so "%%F" gives "%" followed by the file name.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'F' || text[i + 1] == 'D')) {
      out += text[i + 1] == 'F' ? fileName : dataFolder;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ProcessProgramPath(const std::string& program) {
  std::string p = trimBlanks(program);
  // The length test keeps a lone quote character from counting as its own pair.
  if (p.size() >= 2 && (p.front() == '"' || p.front() == '\'') && p.back() == p.front())
    p = p.substr(1, p.size() - 2);
  return p;
}

std::string ProcessWorkingFolder(const std::string& startupDir, const std::string& dataFolder,
                                 const std::string& programFolder) {
  std::string w = trimBlanks(replaceAll(startupDir, "%D", dataFolder));
  return w.empty() ? programFolder : w;
}

ProcessPlan PlanProcessFile(const ProcessPrefs& prefs, const std::string& programFolder,
                            const SpectrumDateTime& now) {
  ProcessPlan plan;
  plan.dataFolder = ProcessDataFolder(prefs.DataDir, programFolder);
  plan.fileName = ProcessFileName(prefs.FileName, now);
  plan.filePath = plan.dataFolder + plan.fileName;
  return plan;
}

// Needs the file part of the plan filled in first, because the tokens and the working folder are
// resolved from it. After a false return the start part may be half filled.
bool PlanProcessStart(const ProcessPrefs& prefs, const std::string& programFolder,
                      ProcessPlan& plan, std::string& error) {
  plan.start = ProgramStart{};
  plan.start.program = ProcessProgramPath(prefs.Program);
  if (plan.start.program.empty()) {
    error = "No program to start is set.";
    return false;
  }
  std::vector<std::string> words;
  if (!SplitArgumentLine(prefs.Arguments, words, error)) return false;
  for (const std::string& w : words)
    plan.start.arguments.push_back(SubstituteFileTokens(w, plan.fileName, plan.dataFolder));

  plan.start.workingDir = ProcessWorkingFolder(prefs.StartupDir, plan.dataFolder, programFolder);
  // With an error code the folder test returns false instead of throwing, so a path that cannot be
  // examined ends in the same message as a missing one.
  std::error_code ec;
  if (plan.start.workingDir.empty() || !std::filesystem::is_directory(plan.start.workingDir, ec)) {
    error = "The working folder \"" + plan.start.workingDir + "\" does not exist.";
    return false;
  }
  return true;
}

bool RunExternalProcess(const ProcessPrefs& prefs, const std::string& programFolder,
                        const SpectrumDateTime& now, const ProcessSaver& save) {
  if (!prefs.EnableExtProcessing) return false;
  ProcessPlan plan = PlanProcessFile(prefs, programFolder, now);
  std::string error;
  if (!save || !save(plan.filePath, error)) {
    MsgBox("Failed to save the sprectrum", vbCritical, "Vorn");
    return false;
  }
  // Drops any text the saver left, so the message below carries only the start's reason.
  error.clear();
  if (!PlanProcessStart(prefs, programFolder, plan, error) || !StartProgram(plan.start, error)) {
    MsgBox("Failed to execute application: " + error, vbCritical, "Vorn");
    return false;
  }
  return true;
}
