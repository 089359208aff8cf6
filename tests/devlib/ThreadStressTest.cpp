// The exports called from several threads at once, as a program or script that loads the
// library may call them: one handle shared, separate handles, searches against list reads,
// a close against calls in flight, a stalled analyser beside a working one, and network
// opens against network searches (inside the test's own network namespaces). Run under
// ThreadSanitizer and AddressSanitizer these find races and freed memory being read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "AnalyserPeer.h"
#include "ResultName.h"
#include "SandboxSkip.h"
#include "SimTestFiles.h"
#include "ravlink/ravlink.h"

namespace {

using ravlink::ResultName;
using ravlink_test::AnalyserModel;
using ravlink_test::AnalyserPeer;
using ravlink_test::Fault;
using ravlink_test::TempDir;

constexpr int kThreads = 4;

// Waits (bounded) until the peer has received a request with this command byte.
bool WaitForRequest(const AnalyserPeer& peer, uint8_t command) {
  // Up to 2000 looks with 1 ms between them give the peer about two seconds or more. The size
  // check comes first because the command is the third byte and a shorter request has none.
  for (int i = 0; i < 2000; ++i) {
    for (const auto& r : peer.requests())
      if (r.size() > 2 && r[2] == command) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Runs every body on a thread of its own, all released together, and waits for them all.
void RunTogether(const std::vector<std::function<void()>>& bodies) {
  // The latch counts exactly one arrival per body; with a higher count every thread would wait for
  // good.
  std::latch start(static_cast<std::ptrdiff_t>(bodies.size()));
  std::vector<std::thread> threads;
  // The threads hold references to the latch and the bodies, which is sound because all of them
  // are joined before this function returns.
  for (const auto& body : bodies)
    threads.emplace_back([&start, &body] {
      start.arrive_and_wait();
      body();
    });
  for (std::thread& t : threads) t.join();
}

// A simulator file with a measurement date, times and 4096 channels of counts.
std::string SimText() {
  // The text has no $DEVICE_ID block, so the name and serial number that the search test expects
  // do not come from this file. The date is cut to "12/21/20" when it is read as a parameter.
  std::string s =
      "$SPEC_ID:\r\nthreads\r\n$DATE_MEA:\r\n12/21/2026 10:00:00\r\n$MEAS_TIM:\r\n100 120\r\n"
      "$DATA:\r\n0 4095\r\n";
  for (int i = 0; i < 4096; ++i) s += std::to_string(i % 97 + 1) + "\r\n";
  return s;
}

class RavlinkThreads : public ::testing::Test {
 protected:
  // A variable left over from the environment would put a simulator on the list; a test that wants
  // one there sets it itself.
  void SetUp() override {
    ::unsetenv("OV_SIM_PATH");
    simFile = dir.Write("threads.spe", SimText());
  }
  void TearDown() override {
    ::unsetenv("OV_SIM_PATH");
    FindDevices(5);  // leaves the list empty for the next case
  }
  // On failure the handle stays 0 and only a non-fatal failure is recorded, so callers that go on
  // using it check for 0 first.
  DeviceHandle OpenSim() {
    DeviceHandle h = 0;
    EXPECT_EQ(OpenDevice(simFile.c_str(), DEV_SIMULATOR, &h), ERR_NONE);
    return h;
  }

  TempDir dir;
  std::string simFile;
};

TEST_F(RavlinkThreads, SharedHandleCallsAreSerialised) {
  const DeviceHandle h = OpenSim();
  ASSERT_NE(h, 0u);
  // Several threads report at once, so the counter is atomic.
  std::atomic<int> faults{0};
  auto expectNone = [&](ResultCode rc, const char* what) {
    if (rc != ERR_NONE) {
      ++faults;
      ADD_FAILURE() << what << ": " << ResultName(rc);
    }
  };
  RunTogether({
      [&] {  // the date text while the file is read again
        for (int i = 0; i < 400; ++i) {
          char date[64] = {};
          expectNone(GetParam(h, PAR_FIRMWARE_DATE, date, sizeof date), "GetParam date");
          // RestoreDefaults in the next body replaces this text while it is being copied. Without
          // a lock around both, a half-written or empty date could come out.
          if (std::string(date) != "12/21/20") {
            ++faults;
            ADD_FAILURE() << "torn date text \"" << date << "\"";
          }
        }
      },
      [&] {
        for (int i = 0; i < 200; ++i) expectNone(RestoreDefaults(h), "RestoreDefaults");
      },
      [&] {
        // The channel count changes between calls, so the buffer has room for the largest one, not
        // for the 4096 in the file.
        std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS);
        for (int i = 0; i < 200; ++i) {
          int32_t channels = 0;
          expectNone(ReadSpectrum(h, counts.data(), &channels, nullptr, nullptr), "ReadSpectrum");
          // Only two counts are possible: 4096 from the file or the even rounds of the last body,
          // and 1024 from its odd rounds. Anything else means a read saw a half-made change.
          if (channels != 4096 && channels != 1024) {
            ++faults;
            ADD_FAILURE() << "channel count " << channels;
          }
        }
      },
      [&] {
        for (int i = 0; i < 200; ++i) {
          const int32_t channels = i % 2 ? 1024 : 4096;
          expectNone(SetParam(h, PAR_CHANNELS, &channels, sizeof channels), "SetParam");
          expectNone(StartAcquisition(h), "Start");
          expectNone(StopAcquisition(h), "Stop");
          expectNone(SaveDefaults(h), "SaveDefaults");
        }
      },
  });
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(CloseDevice(h), ERR_NONE);
}

TEST_F(RavlinkThreads, SeparateHandlesWorkSideBySide) {
  std::vector<DeviceHandle> handles(kThreads, 0);
  std::vector<std::function<void()>> bodies;
  for (int t = 0; t < kThreads; ++t)
    bodies.push_back([&, t] {
      std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS);
      for (int i = 0; i < 50; ++i) {
        DeviceHandle h = 0;
        ASSERT_EQ(OpenDevice(simFile.c_str(), DEV_SIMULATOR, &h), ERR_NONE);
        int32_t channels = 0, status = -1;
        EXPECT_EQ(StartAcquisition(h), ERR_NONE);
        EXPECT_EQ(GetAcquisitionStatus(h, &status), ERR_NONE);
        EXPECT_EQ(status, ACQ_RUNNING) << "another thread's device answered";
        EXPECT_EQ(ReadSpectrum(h, counts.data(), &channels, nullptr, nullptr), ERR_NONE);
        EXPECT_EQ(channels, 4096);
        EXPECT_EQ(CloseDevice(h), ERR_NONE);
        // The other threads keep opening devices meanwhile. If a closed handle's number were given
        // out again at once, this second close could hit another thread's device instead of being
        // refused.
        EXPECT_EQ(CloseDevice(h), ERR_INVALID_HANDLE);
        // Each thread writes only its own element and the vector keeps its size, so no lock is
        // needed. The last handle of each thread remains for the comparison after the join.
        handles[static_cast<size_t>(t)] = h;
      }
    });
  RunTogether(bodies);
  for (int a = 0; a < kThreads; ++a)
    for (int b = a + 1; b < kThreads; ++b) EXPECT_NE(handles[a], handles[b]) << "a handle reused";
}

TEST_F(RavlinkThreads, SearchesAgainstListReads) {
  ::setenv("OV_SIM_PATH", simFile.c_str(), 1);
  // The searching thread clears the flag when its 300 rounds are done; the readers run until then,
  // however fast they are.
  std::atomic<bool> searching{true};
  std::atomic<int> seen{0};
  auto reader = [&](bool ex) {
    while (searching) {
      char address[256] = {}, name[256] = {}, serial[256] = {};
      int32_t type = 0;
      // Field 3 is the serial number, so both forms of the call can share the check below.
      const ResultCode rc = ex ? GetDeviceInfoEx(0, serial, sizeof serial, 3)
                               : GetDeviceInfo(0, address, sizeof address, name, sizeof name,
                                               serial, sizeof serial, &type);
      if (rc == ERR_INVALID_ARGUMENT) continue;  // the list was empty at that moment
      // Apart from an empty list, success is the only answer allowed. A failure here ends this
      // reader only; the other threads carry on.
      ASSERT_EQ(rc, ERR_NONE) << ResultName(rc);
      EXPECT_STREQ(serial, "12345678");
      if (!ex) {
        EXPECT_EQ(address, simFile);
        EXPECT_STREQ(name, "Ravlink-SIM");
        EXPECT_EQ(type, DEV_SIMULATOR);
      }
      ++seen;
    }
  };
  RunTogether({
      [&] {
        for (int i = 0; i < 300; ++i) {
          // Every third round uses the extended search, so both entry points compete with the
          // readers.
          const int32_t n = i % 3 ? FindDevices(DEV_SIMULATOR) : FindDevicesEx(DEV_SIMULATOR, 0, 0);
          EXPECT_EQ(n, 1) << "search " << i;
        }
        searching = false;
      },
      [&] { reader(false); },
      [&] { reader(true); },
  });
  // Without this check the test would pass even if each read had met an empty list and compared
  // nothing.
  EXPECT_GT(seen.load(), 0) << "no read ever found the entry";
}

TEST_F(RavlinkThreads, CloseRefusesEveryCallAfterIt) {
  // How the calls interleave differs from run to run, so twenty rounds with a fresh handle each
  // raise the chance of a close landing inside a read.
  for (int round = 0; round < 20; ++round) {
    const DeviceHandle h = OpenSim();
    ASSERT_NE(h, 0u);
    std::atomic<bool> closed{false};
    auto reader = [&] {
      std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS);
      for (int i = 0; i < 200; ++i) {
        // The flag is sampled before the call. If it was already set, the close had returned and
        // the read must be refused; if not, the close may still happen before or during the read,
        // so both outcomes are right. Sampling afterwards would blame reads that began in time.
        const bool after = closed.load();
        int32_t channels = 0;
        const ResultCode rc = ReadSpectrum(h, counts.data(), &channels, nullptr, nullptr);
        if (after)
          EXPECT_EQ(rc, ERR_INVALID_HANDLE) << "a call after CloseDevice: " << ResultName(rc);
        else
          EXPECT_TRUE(rc == ERR_NONE || rc == ERR_INVALID_HANDLE) << ResultName(rc);
      }
    };
    RunTogether({reader, reader, [&] {
                   // Yielding gives the two readers a chance to get going before the close.
                   std::this_thread::yield();
                   EXPECT_EQ(CloseDevice(h), ERR_NONE);
                   closed = true;
                   EXPECT_EQ(CloseDevice(h), ERR_INVALID_HANDLE);
                 }});
  }
}

// Network analysers over loopback; every socket stays inside the test's namespace.
class RavlinkNetThreads : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_PRIVATE_NETWORK(); }
  static DeviceHandle Open(const AnalyserPeer& peer, int32_t timeoutMs) {
    DeviceHandle h = 0;
    EXPECT_EQ(OpenDeviceEx(peer.address().c_str(), DEV_ETHERNET, &h, timeoutMs), ERR_NONE);
    return h;
  }
};

TEST_F(RavlinkNetThreads, CloseWaitsForTheCallInFlight) {
  AnalyserPeer peer;
  ASSERT_TRUE(peer.start());
  const DeviceHandle h = Open(peer, 3000);
  ASSERT_NE(h, 0u);
  // Requests sent while opening are forgotten, so the wait below can only match the read itself.
  peer.clearRequests();
  // The 300 ms delay holds the read open long enough for the close to arrive, yet stays far below
  // the 3000 ms timeout, so the read can still succeed.
  peer.addFault(Fault{.command = 12, .delayMs = 300});
  // The start value is a failure code, so a read that did not run cannot pass as a success. Only
  // one thread writes these two variables, and they are looked at after the join.
  ResultCode readRc = ERR_NOT_SUPPORTED;
  int32_t channels = 0;
  RunTogether({
      [&] {
        std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS);
        readRc = ReadSpectrum(h, counts.data(), &channels, nullptr, nullptr);
      },
      [&] {
        // Closing before the request is out would test a refused read instead of one in flight.
        EXPECT_TRUE(WaitForRequest(peer, 12)) << "the read never reached the analyser";
        EXPECT_EQ(CloseDevice(h), ERR_NONE);
      },
  });
  // A connection closed under the read would have cut it off.
  EXPECT_EQ(readRc, ERR_NONE) << ResultName(readRc);
  EXPECT_EQ(channels, 16384);
  int32_t status = 0;
  EXPECT_EQ(GetAcquisitionStatus(h, &status), ERR_INVALID_HANDLE);
}

TEST_F(RavlinkNetThreads, AStalledAnalyserHoldsUpOnlyItsOwnCalls) {
  AnalyserPeer stalled, working;
  ASSERT_TRUE(stalled.start());
  ASSERT_TRUE(working.start());
  const DeviceHandle slow = Open(stalled, 2000);
  const DeviceHandle fast = Open(working, 2000);
  ASSERT_NE(slow, 0u);
  ASSERT_NE(fast, 0u);
  stalled.clearRequests();
  // With no reply to command 5, the status call on this analyser waits until its 2000 ms timeout
  // ends it.
  stalled.addFault(Fault{.command = 5, .silent = true});
  std::atomic<bool> stalledDone{false};
  RunTogether({
      [&] {
        int32_t status = 0;
        EXPECT_EQ(GetAcquisitionStatus(slow, &status), ERR_RECEIVE_FAILED);
        stalledDone = true;
      },
      [&] {
        // The other work begins only once the stalled call is known to be waiting; otherwise it
        // might finish first and show nothing.
        EXPECT_TRUE(WaitForRequest(stalled, 5)) << "the stalled call never went out";
        std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS);
        for (int i = 0; i < 20; ++i) {
          int32_t status = -1;
          EXPECT_EQ(GetAcquisitionStatus(fast, &status), ERR_NONE);
          EXPECT_EQ(ReadSpectrum(fast, counts.data(), nullptr, nullptr, nullptr), ERR_NONE);
        }
        // These calls use neither handle. A library-wide lock held during the stalled exchange
        // would block the search, the list read or the open here, even if calls on other handles
        // went through.
        EXPECT_EQ(FindDevices(DEV_SIMULATOR), 0);
        char text[16];
        EXPECT_EQ(GetDeviceInfoEx(0, text, sizeof text, 0), ERR_INVALID_ARGUMENT);
        DeviceHandle other = 0;
        EXPECT_EQ(OpenDevice("", DEV_SIMULATOR, &other), ERR_NONE);
        EXPECT_EQ(CloseDevice(other), ERR_NONE);
        // The flag is still false only if everything above finished within the stalled call's 2 s,
        // so added work in this body must stay well under that time.
        EXPECT_FALSE(stalledDone.load()) << "the other calls waited for the stalled analyser";
      },
  });
  EXPECT_EQ(CloseDevice(slow), ERR_NOT_OPEN) << "the failed exchange closed its connection";
  EXPECT_EQ(CloseDevice(fast), ERR_NONE);
}

TEST_F(RavlinkNetThreads, OpensAgainstSearches) {
  REQUIRE_FAR_END();
  // The searches reach out on the network, so the test goes no further if it finds an interface
  // other than these two.
  for (const std::string& name : ravlink_test::sandbox::interfaceNames())
    ASSERT_TRUE(name == "lo" || name == "v0") << "unexpected interface " << name;
  AnalyserPeer far, near;
  bool started = false;
  // The far peer has to be started from within the far end; the flag carries its result out, since
  // the return value of inFarEnd is checked separately.
  ASSERT_TRUE(ravlink_test::sandbox::inFarEnd([&] {
    started = far.start(AnalyserPeer::Options{.tcp = true, .udp = true, .tcpPort = 8888});
  }));
  ASSERT_TRUE(started);
  ASSERT_TRUE(near.start());
  // The expected serial number is fetched before the threads start, so the far model need not be
  // touched while they run.
  const std::string farSerial =
      far.withModel([](AnalyserModel& m) { return m.text(PAR_SERIAL_NUMBER); });

  std::atomic<bool> searching{true};
  auto opener = [&](const std::string& address) {
    // Each round opens, asks and closes, so connections come and go throughout the searches.
    for (int i = 0; i < 15; ++i) {
      DeviceHandle h = 0;
      const ResultCode rc = OpenDevice(address.c_str(), DEV_ETHERNET, &h);
      ASSERT_EQ(rc, ERR_NONE) << address << ": " << ResultName(rc);
      char serial[64] = {};
      EXPECT_EQ(GetParam(h, PAR_SERIAL_NUMBER, serial, sizeof serial), ERR_NONE);
      EXPECT_EQ(CloseDevice(h), ERR_NONE);
    }
  };
  RunTogether({
      [&] {
        for (int i = 0; i < 12; ++i) {
          // The last argument alternates between 0 and 1, so both kinds of search run against the
          // opens.
          const int32_t n = FindDevicesEx(DEV_ETHERNET, 50, i % 2);
          EXPECT_GE(n, 1) << "search " << i;
        }
        searching = false;
      },
      [&] {
        while (searching) {
          char serial[256] = {};
          const ResultCode rc = GetDeviceInfoEx(0, serial, sizeof serial, 3);
          // An error is accepted because the list can be empty while a search rebuilds it. An
          // entry that is there must be complete and must be the far analyser.
          if (rc == ERR_NONE) {
            EXPECT_EQ(serial, farSerial);
          }
        }
      },
      [&] { opener(ravlink_test::sandbox::kFarAddress); },
      [&] { opener(near.address()); },
  });
  // This fixture has no TearDown, so the list is emptied here for the tests that follow.
  FindDevices(5);
}

}  // namespace
