// The data buffers: which arrays are taken, resizing, clamps, the reference, rolling and
// the synthetic data sets.
#include <numeric>

#include "ControlHarness.h"
#include "Vistel4Ids.h"

using namespace vistel4;
using namespace vistel4_test;

namespace {

using Counts = std::vector<int32_t>;

// A control holding data (1, 2, 3) and reference (7, 8, 9), range 0 .. 2.
struct ThreeChannels : ShownControl {
  ThreeChannels() {
    // The data sets the channel count to 3, and the reference put next is fitted to that count.
    EXPECT_EQ(put(disp(), DISPID_Data, array(VT_I4, {1, 2, 3})), S_OK);
    EXPECT_EQ(put(disp(), DISPID_ReferenceData, array(VT_I4, {7, 8, 9})), S_OK);
    EXPECT_EQ(ctrl->data().npoints(), 3);
    // A new control shows channels 0 to 255; three channels of data pull the last point down to 2.
    EXPECT_EQ(ctrl->data().lastPoint(), 2);
    // Draining the paint count and clearing the modified flag leaves each test to see just the
    // effects of its own calls.
    paints->take();
    ctrl->setModified(false);
  }
  // Returned by value, so a result stays as it was when later calls change the buffers.
  Counts data() const { return ctrl->data().data(); }
  Counts ref() const { return ctrl->data().reference(); }
};

// slot is the variable holding the array pointer, not the array, and must outlive the variant.
Variant byRefArray(SAFEARRAY** slot) { return Variant::byRef(VT_ARRAY | VT_I4, slot); }

// value is a function, so the array is built when the case runs and not when the suite is
// registered. The remaining fields describe the state after the put, starting from ThreeChannels;
// taken says whether a repaint is due.
struct DataCase {
  const char* name;
  std::function<Variant()> value;
  bool taken;
  Counts data, ref;
  int32_t lastPoint;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes.
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class DataPut : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataPut, TakesOnlyDirectArraysOf32BitCounts) {
  const DataCase& tc = GetParam();
  ThreeChannels tcn;
  // The put answers S_OK even for a value the buffers ignore, so acceptance has to be read from
  // the buffers and the repaint count.
  EXPECT_EQ(put(tcn.disp(), DISPID_Data, tc.value()), S_OK);
  EXPECT_EQ(tcn.data(), tc.data);
  EXPECT_EQ(tcn.ref(), tc.ref);
  // The channel count is a 16-bit number, which is why 32767 is the limit; bufferCount tells the
  // length of the buffer behind it.
  EXPECT_EQ(tcn.ctrl->data().npoints(), int16_t(tc.data.size()));
  EXPECT_EQ(tcn.ctrl->data().bufferCount(), int32_t(tc.data.size()));
  EXPECT_EQ(tcn.ctrl->data().lastPoint(), tc.lastPoint);
  EXPECT_EQ(tcn.paints->take() > 0, tc.taken);
  EXPECT_TRUE(tcn.ctrl->isModified()) << "every put marks the control modified";
}

// Lives at namespace scope because the by-reference case returns a variant that points at this
// slot; a local variable would be gone before the put reads it.
SAFEARRAY* gHeld = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Control, DataPut,
    ::testing::Values(
        DataCase{"same_length_keeps_reference",
                 [] {
                   return array(VT_I4, {4, 5, 6});
                 },
                 true,
                 {4, 5, 6},
                 {7, 8, 9},
                 2},
        DataCase{"unsigned_taken_bit_for_bit",
                 [] {
                   // The -1 stands for the bits 0xFFFFFFFF, kept as they are and not checked for
                   // range. Two channels also cut the reference to (7, 8) and the last point to 1.
                   return array(VT_UI4, {-1, 1});
                 },
                 true,
                 {-1, 1},
                 {7, 8},
                 1},
        DataCase{"longer_pads_reference",
                 [] {
                   // The two added channels get reference 0. The last point stays at 2, since
                   // growing the data doesn't widen the shown range.
                   return array(VT_I4, {1, 1, 1, 1, 1});
                 },
                 true,
                 {1, 1, 1, 1, 1},
                 {7, 8, 9, 0, 0},
                 2},
        DataCase{"lower_bound_ignored",
                 [] {
                   // The elements fill the channels from 0 on, whatever index the array starts at.
                   return array(VT_I4, {4, 5, 6}, 5);
                 },
                 true,
                 {4, 5, 6},
                 {7, 8, 9},
                 2},
        DataCase{"16_bit_array_ignored",
                 [] {
                   return array(VT_I2, {4, 5});
                 },
                 false,
                 {1, 2, 3},
                 {7, 8, 9},
                 2},
        DataCase{
            "empty_array_ignored", [] { return array(VT_I4, {}); }, false, {1, 2, 3}, {7, 8, 9}, 2},
        DataCase{"scalar_ignored", [] { return Variant::i4(5); }, false, {1, 2, 3}, {7, 8, 9}, 2},
        DataCase{"by_reference_ignored",
                 [] {
                   Variant a = array(VT_I4, {4, 5});
                   // detach takes the array out of the local variant, so it isn't released when a
                   // goes out of scope.
                   gHeld = a.detach().parray;
                   return byRefArray(&gHeld);
                 },
                 false,
                 {1, 2, 3},
                 {7, 8, 9},
                 2},
        DataCase{"more_than_32767_refused",
                 [] { return counts(VT_I4, 32768); },
                 false,
                 {1, 2, 3},
                 {7, 8, 9},
                 2}),
    [](const ::testing::TestParamInfo<DataCase>& p) { return std::string(p.param.name); });

TEST(ControlBuffers, LargestChannelCountIsTaken) {
  ShownControl sc;
  EXPECT_EQ(put(sc.disp(), DISPID_Data, counts(VT_I4, 32767, 5)), S_OK);
  EXPECT_EQ(sc.ctrl->data().npoints(), 32767);
  // The helper fills a ramp starting at 5, so the last channel holds 32771. The limit of 32767
  // applies to the number of channels and not to the counts.
  EXPECT_EQ(sc.ctrl->data().data().back(), 5 + 32766);
  EXPECT_EQ(sc.ctrl->data().reference().size(), 32767u);
}

TEST(ControlBuffers, DataReadsBackWhatWasAssigned) {
  ThreeChannels tcn;
  put(tcn.disp(), DISPID_Data, array(VT_I2, {4, 5}));  // ignored for the buffers
  Variant back = get(tcn.disp(), DISPID_Data);
  // The property answers with the value last put, here still the 16-bit array, although the
  // buffers kept their old counts.
  EXPECT_EQ(back.vt, VT_ARRAY | VT_I2);
  EXPECT_EQ(back.parray->rgsabound[0].cElements, 2u);
  // A by-reference assignment is kept as a copy of the value, never as the pointer.
  Variant a = array(VT_I4, {4, 5});
  SAFEARRAY* slot = a.parray;
  put(tcn.disp(), DISPID_Data, Variant::byRef(VT_ARRAY | VT_I4, &slot));
  Variant back2 = get(tcn.disp(), DISPID_Data);
  // The by-reference flag is gone from the type as well.
  EXPECT_EQ(back2.vt, VT_ARRAY | VT_I4);
  EXPECT_NE(back2.parray, slot);
}

TEST(ControlBuffers, ShorterDataLowersBothEndsOfTheRange) {
  ShownControl sc;
  IDispatch* d = sc.disp();
  // The first point is deliberately above the last, to show that each end is limited on its own.
  // With 150 channels the limit is 149: 200 drops to 149 while 100 stays. With 50 channels both
  // drop to 49.
  put(d, DISPID_FirstPoint, Variant::i4(200));
  put(d, DISPID_LastPoint, Variant::i4(100));
  put(d, DISPID_Data, counts(VT_I4, 150));
  EXPECT_EQ(get(d, DISPID_FirstPoint).lVal, 149);
  EXPECT_EQ(get(d, DISPID_LastPoint).lVal, 100);
  put(d, DISPID_Data, counts(VT_I4, 50));
  EXPECT_EQ(get(d, DISPID_FirstPoint).lVal, 49);
  EXPECT_EQ(get(d, DISPID_LastPoint).lVal, 49);
}

TEST(ControlBuffers, LongSpectrumThenChannelCount) {
  ShownControl sc;
  // The ramp starts at 0, so channel 1023 must still hold 1023 after the cut, and the last point
  // has to fall from 16000 to 1023.
  put(sc.disp(), DISPID_Data, counts(VT_I4, 16385));
  put(sc.disp(), DISPID_LastPoint, Variant::i4(16000));
  put(sc.disp(), DISPID_Npoints, Variant::i2(1024));
  const PlotData& d = sc.ctrl->data();
  ASSERT_EQ(d.bufferCount(), 1024);
  EXPECT_EQ(d.data()[1023], 1023);
  EXPECT_EQ(d.lastPoint(), 1023);
}

TEST(ControlBuffers, NpointsResizesKeepingLeadingCounts) {
  struct Case {
    int16_t from, to;
    // Requests for 0 and -3 end at 1: the control keeps at least one channel.
    int32_t expectCount;
  } cases[] = {{1024, 0, 1}, {1024, -3, 1}, {1024, 512, 512}, {1024, 2048, 2048}};
  for (const Case& tc : cases) {
    ShownControl sc;
    // The ramps start at 1 and 100, so channel k - 1 holds k and 99 + k. A count that was lost or
    // shifted by the resize would show up there.
    put(sc.disp(), DISPID_Data, counts(VT_I4, size_t(tc.from), 1));
    put(sc.disp(), DISPID_ReferenceData, counts(VT_I4, size_t(tc.from), 100));
    // Placing the last point on the last channel makes a shrink move it.
    put(sc.disp(), DISPID_LastPoint, Variant::i4(tc.from - 1));
    sc.paints->take();
    EXPECT_EQ(put(sc.disp(), DISPID_Npoints, Variant::i2(tc.to)), S_OK);
    const PlotData& d = sc.ctrl->data();
    EXPECT_EQ(get(sc.disp(), DISPID_Npoints).iVal, tc.expectCount);
    ASSERT_EQ(d.bufferCount(), tc.expectCount);
    ASSERT_EQ(d.reference().size(), size_t(tc.expectCount));
    // Number of channels present before and after: 512 for 1024 to 512, and 1024 for 1024 to 2048,
    // where the added channels must be zero.
    const int32_t kept = std::min<int32_t>(tc.from, tc.expectCount);
    EXPECT_EQ(d.data()[size_t(kept - 1)], kept);
    EXPECT_EQ(d.reference()[size_t(kept - 1)], 99 + kept);
    if (tc.expectCount > kept) {
      EXPECT_EQ(d.data().back(), 0);
      EXPECT_EQ(d.reference().back(), 0);
    }
    // Shrinking 1024 to 512 gives 511; growing to 2048 leaves 1023 in place.
    EXPECT_EQ(d.lastPoint(), std::min<int32_t>(tc.from - 1, tc.expectCount - 1));
    EXPECT_GE(sc.paints->take(), 1);
  }
}

TEST(ControlBuffers, RangeIsClampedButNotOrdered) {
  ThreeChannels tcn;
  IDispatch* d = tcn.disp();
  put(d, DISPID_FirstPoint, Variant::i4(-5));
  EXPECT_EQ(get(d, DISPID_FirstPoint).lVal, 0);
  put(d, DISPID_LastPoint, Variant::i4(99999));
  EXPECT_EQ(get(d, DISPID_LastPoint).lVal, 2);
  // Twenty channels make room for a first point of 10 and a last point of 5. Both lie within 0 to
  // 19, so they are kept in reverse order and not swapped.
  put(d, DISPID_Npoints, Variant::i2(20));
  put(d, DISPID_FirstPoint, Variant::i4(10));
  put(d, DISPID_LastPoint, Variant::i4(5));
  EXPECT_EQ(get(d, DISPID_FirstPoint).lVal, 10);
  EXPECT_EQ(get(d, DISPID_LastPoint).lVal, 5);
  EXPECT_GE(tcn.paints->take(), 1);
}

// Reference puts are stricter than data puts: unsigned arrays are ignored here. An accepted one is
// written over the leading channels and never changes the channel count, so {5} on (7, 8, 9) gives
// (5, 8, 9).
TEST(ControlBuffers, ReferenceRules) {
  struct Case {
    const char* name;
    std::function<Variant()> value;
    Counts ref;
  } cases[] = {
      {"unsigned ignored",
       [] {
         return array(VT_UI4, {1, 1, 1});
       },
       {7, 8, 9}},
      {"longer is cut",
       [] {
         return array(VT_I4, {1, 2, 3, 4, 5});
       },
       {1, 2, 3}},
      {"shorter overwrites the first", [] { return array(VT_I4, {5}); }, {5, 8, 9}},
      {"above the channel limit refused", [] { return counts(VT_I4, 40000); }, {7, 8, 9}},
  };
  for (const Case& tc : cases) {
    // A fresh control for each row, since an accepted reference would change the starting point of
    // the next.
    ThreeChannels tcn;
    EXPECT_EQ(put(tcn.disp(), DISPID_ReferenceData, tc.value()), S_OK);
    EXPECT_EQ(tcn.ref(), tc.ref) << tc.name;
    EXPECT_EQ(tcn.ctrl->data().npoints(), 3) << tc.name;
    // Holds for the ignored values too, as with data puts.
    EXPECT_TRUE(tcn.ctrl->isModified());
  }
}

TEST(ControlBuffers, PushValueRollsByRollMode) {
  // Rolling left drops channel 0 and puts the new value last; rolling right drops the last channel
  // and puts it first. Mode 9 is none of the defined ones and acts like RollNone. With a single
  // channel both directions just replace it.
  struct Case {
    int32_t rollMode;
    Counts initial, after;
    bool repaints;
  } cases[] = {{RollLeft, {1, 2, 3}, {2, 3, 7}, true},
               {RollRight, {1, 2, 3}, {7, 1, 2}, true},
               {RollNone, {1, 2, 3}, {1, 2, 3}, false},
               {9, {1, 2, 3}, {1, 2, 3}, false},
               {RollLeft, {4}, {7}, true},
               {RollRight, {4}, {7}, true}};
  for (const Case& tc : cases) {
    ShownControl sc;
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, ULONG(tc.initial.size()));
    void* p = nullptr;
    // The lock gives the raw element pointer for the copy and has to be released again before the
    // array can be freed.
    SafeArrayAccessData(psa, &p);
    std::copy(tc.initial.begin(), tc.initial.end(), static_cast<int32_t*>(p));
    SafeArrayUnaccessData(psa);
    put(sc.disp(), DISPID_Data, Variant::array(psa));
    put(sc.disp(), DISPID_RollMode, Variant::i4(tc.rollMode));
    sc.paints->take();
    // The two puts above have marked the control modified; without this reset the check below
    // would not tell whether PushValue does.
    sc.ctrl->setModified(false);
    call(sc.disp(), DISPID_PushValue, {Variant::i4(7)});
    EXPECT_EQ(sc.ctrl->data().data(), tc.after) << tc.rollMode;
    EXPECT_EQ(sc.paints->take() > 0, tc.repaints) << tc.rollMode;
    EXPECT_FALSE(sc.ctrl->isModified());
  }
}

TEST(ControlBuffers, ClearAndClearReferenceZero) {
  ThreeChannels tcn;
  call(tcn.disp(), DISPID_Clear);
  // Clearing zeroes the counts but keeps the three channels and the other buffer.
  EXPECT_EQ(tcn.data(), (Counts{0, 0, 0}));
  EXPECT_EQ(tcn.ref(), (Counts{7, 8, 9}));
  EXPECT_GE(tcn.paints->take(), 1);
  call(tcn.disp(), DISPID_ClearReference);
  EXPECT_EQ(tcn.ref(), (Counts{0, 0, 0}));
  EXPECT_GE(tcn.paints->take(), 1);
  EXPECT_FALSE(tcn.ctrl->isModified());
}

// The start value fixes the type of the sum, so adding goes on in 64 bits.
int64_t total(const Counts& c) { return std::accumulate(c.begin(), c.end(), int64_t(0)); }

TEST(ControlBuffers, NewInstanceShowsTestSetTwoWithPersistedDefaults) {
  ShownControl sc;
  const PlotData& d = sc.ctrl->data();
  EXPECT_EQ(d.npoints(), 256);
  EXPECT_EQ(d.firstPoint(), 0);
  EXPECT_EQ(d.lastPoint(), 255);
  EXPECT_EQ(total(d.data()), 2800);
  EXPECT_EQ(total(d.reference()), 3500);
  // Two peaks, around channels 60 + 6 and 180 + 10.
  auto peak = std::max_element(d.data().begin(), d.data().begin() + 128) - d.data().begin();
  // Each half is searched separately because one search over all channels would find just the
  // higher peak. The tolerance allows the highest channel to lie a little off the centre.
  EXPECT_NEAR(double(peak), 66, 4);
  // The distance is taken from the start of the buffer, so the result is a channel number and not
  // an offset into the second half.
  auto peak2 = std::max_element(d.data().begin() + 128, d.data().end()) - d.data().begin();
  EXPECT_NEAR(double(peak2), 190, 5);
  EXPECT_EQ(get(sc.disp(), DISPID_LabelColor).ulVal, 0xC8FFFFu);
  // Calling TestDataSet with 2 sets the alarm level to 200, yet a new instance showing the same
  // set keeps the default of 0.
  EXPECT_EQ(get(sc.disp(), DISPID_AlarmLevel).lVal, 0);
  EXPECT_FALSE(sc.ctrl->isModified());
  // Same data on every run and in every instance.
  ShownControl other;
  EXPECT_EQ(other.ctrl->data().data(), d.data());
  EXPECT_EQ(other.ctrl->data().reference(), d.reference());
}

TEST(ControlBuffers, TestDataSets) {
  ShownControl sc;
  call(sc.disp(), DISPID_TestDataSet, {Variant::i2(1)});
  // A reference to the control's own buffers, so the checks after the later calls see the new
  // state.
  const PlotData& d = sc.ctrl->data();
  ASSERT_EQ(d.bufferCount(), 21);
  EXPECT_EQ(d.lastPoint(), 20);
  EXPECT_EQ(get(sc.disp(), DISPID_AlarmLevel).lVal, 100);
  for (int i = 0; i <= 20; ++i) {
    // Channel 5, for example, has reference 15 and a count from 14 to 16.
    EXPECT_EQ(d.reference()[size_t(i)], i + 10);
    EXPECT_GE(d.data()[size_t(i)], i + 9);
    EXPECT_LE(d.data()[size_t(i)], i + 11);
  }
  EXPECT_GE(sc.paints->take(), 1);
  // A copy, needed because d follows the control. Set 3 is unknown: it must leave the counts alone
  // but still repaints.
  const Counts before = d.data();
  call(sc.disp(), DISPID_TestDataSet, {Variant::i2(3)});
  EXPECT_EQ(d.data(), before);
  EXPECT_EQ(d.npoints(), 21);
  EXPECT_GE(sc.paints->take(), 1);
  call(sc.disp(), DISPID_TestDataSet, {Variant::i2(2)});
  EXPECT_EQ(d.npoints(), 256);
  EXPECT_EQ(get(sc.disp(), DISPID_AlarmLevel).lVal, 200);
}

}  // namespace
