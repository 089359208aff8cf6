/*
 * Both macros ask the sandbox for a namespace and, when there is none, skip with its reason;
 * GTEST_SKIP returns only from the function it stands in, so they belong directly in a void test
 * body or SetUp, not in a helper.
 */
#pragma once
// Skips a network test, with the reason, where the private network could not be made.
#include <gtest/gtest.h>

#include "NetSandbox.h"

#define REQUIRE_PRIVATE_NETWORK()                                                       \
  do {                                                                                  \
    if (!ravlink_test::sandbox::privateNetwork())                                       \
      GTEST_SKIP() << "no private network namespace: " << ravlink_test::sandbox::why(); \
  } while (0)

#define REQUIRE_FAR_END()                                                       \
  do {                                                                          \
    if (!ravlink_test::sandbox::farEnd())                                       \
      GTEST_SKIP() << "no far-end namespace: " << ravlink_test::sandbox::why(); \
  } while (0)
