// Enters the private network before anything starts a thread, then one offscreen
// QApplication for the window suites that talk to the analyser peer.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "NetSandbox.h"

int main(int argc, char** argv) {
  ravlink_test::sandbox::enter();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
