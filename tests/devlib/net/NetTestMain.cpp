// Moves the process into a private network before GoogleTest (or anything else) starts a
// thread; the network tests then skip when that was refused.
#include <gtest/gtest.h>

#include "NetSandbox.h"

int main(int argc, char** argv) {
  ravlink_test::sandbox::enter();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
