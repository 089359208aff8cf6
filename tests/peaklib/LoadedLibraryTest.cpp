// The built libpikora.so reached the way the main program reaches it: by file name in the
// program folder and by decorated function name.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dynlib/DynFunction.h"
#include "dynlib/DynLibrary.h"
#include "pikora/pikora.h"
#include "vorn_test/paths.h"

namespace {

using FindPeaksFn = int32_t(int32_t, const int32_t*, int32_t, int32_t, int32_t*, int32_t, int32_t);
using TeskFn = int32_t(int32_t, const int32_t*, int32_t, float, const int32_t*, int32_t*, float*,
                       int32_t);
using SecondDiffFn = int32_t(int32_t, const int32_t*, PeakRecord*, int32_t, int32_t*, float,
                             const CalPoly*, const CalPoly*);

// The function-local static loads the library on first use and shares that one handle among the
// tests until the program exits.
dynlib::DynLibrary& pikora() {
  static dynlib::DynLibrary lib("libpikora.so", vorn_test::binDir());
  return lib;
}

// A level of 20 with one peak whose height falls by integer division: 4000 extra counts at channel
// 500, 2000 at 499 and 501, 800 at 498 and 502, and 61 at the ends, 492 and 508.
std::vector<int32_t> spectrum() {
  std::vector<int32_t> y(1024, 20);
  for (int d = -8; d <= 8; ++d) y[static_cast<size_t>(500 + d)] += 4000 / (1 + d * d);
  return y;
}

TEST(LoadedPikora, EveryDecoratedNameResolves) {
  // The number after @ is the size of the arguments in bytes at 4 bytes each: 7 parameters give 28
  // and 8 give 32.
  for (const char* name :
       {"_FindPeaks1@28", "_FindPeaks2@28", "_PikoraTesk@32", "_FindPeaks2ndDiff@32"}) {
    const dynlib::DynResult r = pikora().resolve(name);
    EXPECT_TRUE(r) << name << ": " << r.text;
    EXPECT_NE(r.address, nullptr) << name;
  }
}

TEST(LoadedPikora, OnlyTheFourFunctionsAreExported) {
  // Internal helpers must stay hidden under both their plain and their mangled C++ names, and the
  // error text has to name the function that was asked for.
  for (const char* name : {"_ZN6pikora13RefinePeakPosEiPKii", "RefinePeakPos", "EvalCalPoly",
                           "_ZN6pikora11EvalCalPolyERK7CalPolyf", "_Unknown@4"}) {
    const dynlib::DynResult r = pikora().resolve(name);
    EXPECT_EQ(r.error, dynlib::DynError::FunctionMissing) << name;
    EXPECT_NE(r.text.find(name), std::string::npos) << r.text;
  }
}

TEST(LoadedPikora, CallsGiveTheLibraryResults) {
  const auto y = spectrum();
  dynlib::DynFunction<FindPeaksFn> find1(pikora(), "_FindPeaks1@28");
  dynlib::DynFunction<FindPeaksFn> find2(pikora(), "_FindPeaks2@28");
  ASSERT_NE(find1.get(), nullptr) << find1.errorText();
  ASSERT_NE(find2.get(), nullptr) << find2.errorText();
  // As the peak search dialog calls it: a 41-entry array, 40 peaks at most, refined.
  int32_t pos[41] = {};
  // The box filters take the last channel index, 1023 for 1024 counts, while the other two finders
  // take the number of counts.
  ASSERT_EQ(find1.get()(1023, y.data(), 7, 5, pos, 40, 1), 1);
  EXPECT_EQ(pos[0], 500);
  // With refinement off, the reported position stays one channel below the maximum at 500.
  ASSERT_EQ(find2.get()(1023, y.data(), 7, 5, pos, 40, 0), 1);
  EXPECT_EQ(pos[0], 499);

  dynlib::DynFunction<TeskFn> tesk(pikora(), "_PikoraTesk@32");
  ASSERT_NE(tesk.get(), nullptr) << tesk.errorText();
  const std::vector<int32_t> widths(y.size(), 3);
  float areas[8];
  ASSERT_GE(tesk.get()(1024, y.data(), 0, 0.0f, widths.data(), pos, areas, 8), 1);
  EXPECT_EQ(pos[0], 500);

  dynlib::DynFunction<SecondDiffFn> diff(pikora(), "_FindPeaks2ndDiff@32");
  ASSERT_NE(diff.get(), nullptr) << diff.errorText();
  // The members are filled by position: type 1, then the one between type and count, then count 2
  // and the coefficients 0 and 1, so energy equals position.
  CalPoly energy{1, 0, 2, {0.0f, 1.0f}, 0.0f, 0};
  // A count of 0 stands for no width calibration.
  CalPoly width{1, 0, 0, {}, 0.0f, 0};
  PeakRecord recs[8];
  int32_t found = -1;
  EXPECT_EQ(diff.get()(1024, y.data(), recs, 8, &found, 5.0f, &energy, &width), PIKORA_OK);
  ASSERT_EQ(found, 1);
  // Centroids count from 1, so channel 500 is reported as 501.
  EXPECT_NEAR(recs[0].centroid, 501.0f, 0.05f);
  // The refused threshold must also reset found, which still holds 1 from the call before.
  EXPECT_EQ(diff.get()(1024, y.data(), recs, 8, &found, 0.0f, &energy, &width),
            PIKORA_ERR_THRESHOLD);
  EXPECT_EQ(found, 0);
}

}  // namespace
