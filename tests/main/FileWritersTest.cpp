// The files the main window writes (ROI file, full and plain spectrum, report page): a
// write that fails part-way, as on a full disk, reports an error and leaves the previous
// file exactly as it was, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Report.h"
#include "RoiFile.h"
#include "SpectrumFile.h"
#include "vorn_test/FileSizeLimit.h"
#include "vorn_test/TempDir.h"

namespace {

// Runs `write` with files limited to 256 bytes: every writer below writes more, so it
// fails in the middle of its text.
bool withSmallFileLimit(const std::function<bool()>& write) {
  return vorn_test::withFileSizeLimit(256, write);
}

SpectrumDocument document() {
  SpectrumDocument d;
  d.channels = 1024;
  for (int32_t c = 0; c < d.channels; ++c) d.counts[size_t(c)] = 1000 + c;
  return d;
}

struct WriterCase {
  const char* name;
  const char* file;
  // Writes into `folder`; false with a reason in `error`.
  std::function<bool(const std::string& folder, std::string& error)> write;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class FileWritersKeepOldFile : public ::testing::TestWithParam<WriterCase> {};

TEST_P(FileWritersKeepOldFile, FailedWriteReportsAndKeepsThePreviousFile) {
  const WriterCase& c = GetParam();
  vorn_test::TempDir dir("writers");
  const std::string previous(4096, 'p');  // larger than the limit: a truncation would show
  dir.write(c.file, previous);

  std::string error;
  EXPECT_FALSE(withSmallFileLimit([&] { return c.write(dir.path().string(), error); }));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.read(c.file), previous);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{c.file}) << "no temporary file left behind";

  // Without the limit the same write replaces the file.
  error.clear();
  ASSERT_TRUE(c.write(dir.path().string(), error)) << error;
  EXPECT_NE(dir.read(c.file), previous);
}

std::vector<std::shared_ptr<clsROI>> manyRois() {
  std::vector<std::shared_ptr<clsROI>> rois;
  for (int i = 0; i < 10; ++i) {
    auto roi = std::make_shared<clsROI>();
    roi->vntID("ROI " + std::to_string(i + 1));
    roi->lROILCh(10 * i);
    roi->lROIRCh(10 * i + 5);
    rois.push_back(roi);
  }
  return rois;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FileWritersKeepOldFile,
    ::testing::Values(WriterCase{"RoiFile", "a.roi",
                                 [](const std::string& folder, std::string& error) {
                                   return bSaveRoiFile(folder + "/a.roi", manyRois(), error);
                                 }},
                      WriterCase{"FullSpectrum", "a.spe",
                                 [](const std::string& folder, std::string& error) {
                                   return SpectrumFile::saveFull(folder + "/a.spe", document(),
                                                                 error);
                                 }},
                      WriterCase{"PlainSpectrum", "a.dat",
                                 [](const std::string& folder, std::string& error) {
                                   return SpectrumFile::savePlain(folder + "/a.dat", document(),
                                                                  error);
                                 }},
                      WriterCase{"ReportPage", "print.html",
                                 [](const std::string& folder, std::string& error) {
                                   Globals g;
                                   return WriteReport(g, folder, ReportOptions{}, &error);
                                 }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
