// The main window against the analyser peer on loopback, inside the test's own network
// namespace: connect by address, poll, then the peer falls silent and goes away.
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <numeric>

#include "../../main/ui/TopLevelFixture.h"
#include "AnalyserPeer.h"
#include "DeviceParams.h"
#include "SandboxSkip.h"
#include "ScriptedMsgBox.h"

using namespace vorn::forms;

namespace {

class ConnectionPeer : public vorn_test::TopLevelTest {
 protected:
  // The order matters: the private network comes before anything that opens a socket, and the
  // device library is set before a test opens the window. A fatal failure to start the peer ends
  // the set-up, and GoogleTest then does not run the test body.
  void SetUp() override {
    REQUIRE_PRIVATE_NETWORK();
    TopLevelTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be asked for here
    // before going on.
    if (IsSkipped()) return;
    if (!std::filesystem::exists(vorn_test::binDir() / "libravlink.so"))
      GTEST_SKIP() << "libravlink.so not built";
    io_ = std::make_unique<Vorn_IO>(vorn_test::binDir().string());
    // Only the raw pointer is handed over; io_ stays the owner and must outlive its use.
    SetDeviceIO(io_.get());
    ASSERT_TRUE(peer_.start());
    peer_.withModel([](ravlink_test::AnalyserModel& m) { m.growWhileRunning = true; });
  }
  // Taken down in reverse: the window goes while the device library and the peer still exist, then
  // the pointer is cleared before io_ is destroyed with the fixture.
  void TearDown() override {
    window_.reset();
    SetDeviceIO(nullptr);
    peer_.stop();
    TopLevelTest::TearDown();
  }
  int64_t total() const {
    // The 64-bit start value makes accumulate add in 64 bits; with a plain 0 the sum would be an
    // int and could overflow.
    return std::accumulate(g_.gSpectrum.begin(), g_.gSpectrum.end(), int64_t{0});
  }
  std::string shownPanel(int n) {
    auto* l = widget<QLabel>(TopLevelModel::Panel(n).c_str());
    return l ? l->text().toStdString() : "";
  }

  ScriptedMsgBox boxes_;
  ravlink_test::AnalyserPeer peer_;
  std::unique_ptr<Vorn_IO> io_;
};

TEST_F(ConnectionPeer, PollThenSilentThenGone) {
  TopLevel& w = open();
  ASSERT_TRUE(w.ConnectMCA(peer_.address(), DEV_ETHERNET, true))
      << (boxes_.Shown().empty() ? "" : boxes_.Shown()[0].prompt);
  EXPECT_EQ(g_.gDeviceName, "Peer MCA");
  EXPECT_EQ(g_.gChannels, 16384);
  w.tmrRefresh->stop();  // the test drives the ticks

  w.mnuMCAStart_Click();
  ASSERT_TRUE(g_.gAcquiring);
  // The first tick gives the sum to compare with. The next must be larger, which relies on
  // growWhileRunning from the set-up.
  w.tmrRefresh_Timer();
  const int64_t first = total();
  w.tmrRefresh_Timer();
  EXPECT_GT(total(), first) << "the peer's spectrum grows while it runs";
  EXPECT_EQ(shownPanel(3), "Acquiring");
  int16_t n = 0;
  w.mainPlot().get_Npoints(&n);
  EXPECT_EQ(n, 16384);
  // Copied before the fault is added, so the checks after the loss compare with the last good
  // read.
  const std::vector<int32_t> kept = g_.gSpectrum;
  EXPECT_TRUE(boxes_.Shown().empty());

  // Silent: the next exchange waits for the device time-out, once.
  ravlink_test::Fault silent;
  silent.times = -1;
  silent.silent = true;
  peer_.addFault(silent);
  QElapsedTimer clock;
  clock.start();
  w.tmrRefresh_Timer();
  const qint64 stalled = clock.elapsed();
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  // rfind from position 0 tests for a prefix only; the reason that follows is left open.
  EXPECT_EQ(boxes_.Shown()[0].prompt.rfind("Connection to the MCA lost: ", 0), 0u)
      << boxes_.Shown()[0].prompt;
  EXPECT_LT(stalled, 15000) << "one device time-out, not one per exchange";
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_FALSE(g_.gConnected);
  EXPECT_FALSE(g_.gAcquiring);
  EXPECT_FALSE(w.tmrRefresh->isActive());
  EXPECT_EQ(g_.gSpectrum, kept) << "the last spectrum read stays";
  w.mainPlot().get_Npoints(&n);
  EXPECT_EQ(n, 16384);
  EXPECT_NE(shownPanel(3), "Acquiring");
  EXPECT_TRUE(w.model().at("mnuFileSave").enabled);

  // Gone: no further exchange, no further report.
  peer_.stop();
  clock.restart();
  // The timer has been stopped, so the ticks are called by hand. With the handle at 0 they must
  // return without trying the peer again, which the time limit and the unchanged number of boxes
  // show.
  for (int i = 0; i < 3; ++i) w.tmrRefresh_Timer();
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(g_.gSpectrum, kept);
}

TEST_F(ConnectionPeer, ConnectByAddressToNobody) {
  TopLevel& w = open();
  // The address is read while the peer is running. Once it has stopped nobody listens there, and
  // the message ends in the library's text for code -8.
  const std::string address = peer_.address();
  peer_.stop();
  EXPECT_FALSE(w.ConnectMCA(address, DEV_ETHERNET, true));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].prompt, "Could not open MCA: Connection failed");
  EXPECT_FALSE(g_.gConnected);
}

}  // namespace
