// Result codes by name in messages: every code of the header has its own constant's name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ResultName.h"
#include "ravlink/ravlink.h"

namespace {

// The table checks chosen codes against exact names; the loop after it checks the whole range for
// form and uniqueness.
TEST(RavlinkResultName, NamesEachCodeAsItsConstant) {
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {
      {ERR_NONE, "ERR_NONE"},
      {ERR_NOT_OPEN, "ERR_NOT_OPEN"},
      {ERR_INVALID_PARAMETER, "ERR_INVALID_PARAMETER"},
      {ERR_CONNECTION_FAILED, "ERR_CONNECTION_FAILED"},
      {ERR_RECEIVE_FAILED, "ERR_RECEIVE_FAILED"},
      {ERR_INVALID_HANDLE, "ERR_INVALID_HANDLE"},
      {ERR_OUT_OF_RANGE, "ERR_OUT_OF_RANGE"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ravlink::ResultName(c.code), c.name) << c.code;

  std::set<std::string> names;
  // The walk counts down from ERR_NONE, so codes missing from the table are covered too; a gap
  // would answer "unknown result" and fail the prefix check.
  for (int32_t code = ERR_NONE; code >= ERR_OUT_OF_RANGE; --code) {
    const std::string name = ravlink::ResultName(code);
    EXPECT_EQ(name.rfind("ERR_", 0), 0u) << code << ": " << name;
    names.insert(name);
  }
  // Duplicates collapse in the set. A last code of -3 would need 4 names, zero included.
  EXPECT_EQ(names.size(), static_cast<size_t>(1 - ERR_OUT_OF_RANGE)) << "a name given twice";
}

TEST(RavlinkResultName, OtherValuesAreNoCode) {
  for (const int32_t code : {1, -17, -99, 199790100})
    EXPECT_STREQ(ravlink::ResultName(code), "unknown result") << code;
}

}  // namespace
