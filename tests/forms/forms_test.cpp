#include <gtest/gtest.h>

#include "MsgBox.h"
#include "PumpEvents.h"
#include "ScriptedMsgBox.h"

using namespace vorn::forms;

TEST(MsgBox, DefaultButtonOfEachStyle) {
  // The default-button flag picks by position: vbYesNo with vbDefaultButton2 gives the second
  // button, No. Without a flag the first one counts.
  struct Case {
    int style;
    MsgResult expected;
  } cases[] = {
      {vbOKOnly | vbExclamation, vbOK},
      {vbOKCancel | vbDefaultButton2, vbCancel},
      {vbYesNo | vbQuestion, vbYes},
      {vbYesNo | vbDefaultButton2, vbNo},
      {vbYesNoCancel | vbDefaultButton3, vbCancel},
      {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
      {vbRetryCancel, vbRetry},
      {7, vbOK},  // no such button set
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.style), c.expected) << c.style;
}

TEST(MsgBox, ScriptRecordsAndAnswersInOrderThenFallsBackToDefault) {
  ScriptedMsgBox script;
  script.Answer(vbNo);
  EXPECT_EQ(MsgBox("first", vbYesNo | vbQuestion, "Title"), vbNo);
  // The single scripted answer is spent, so the style's default, Yes, is returned; the omitted
  // title is recorded as "Vorn".
  EXPECT_EQ(MsgBox("second", vbYesNo), vbYes);
  ASSERT_EQ(script.Shown().size(), 2u);
  EXPECT_EQ(script.Shown()[0].prompt, "first");
  EXPECT_EQ(script.Shown()[0].title, "Title");
  EXPECT_EQ(script.Shown()[0].icon(), vbQuestion);
  EXPECT_EQ(script.Shown()[1].title, "Vorn");
}

TEST(MsgBox, NestedScriptsRestoreThePreviousService) {
  ScriptedMsgBox outer;
  {
    ScriptedMsgBox inner;
    MsgBox("to inner");
    EXPECT_EQ(inner.Shown().size(), 1u);
  }
  MsgBox("to outer");
  EXPECT_EQ(outer.Shown().size(), 1u);
}

TEST(PumpEvents, HookRunsUntilRemovedAndMayReplaceItself) {
  int calls = 0;
  pumpEvents();  // nothing installed: no effect
  auto old = setPumpEventsHook([&] {
    ++calls;
    // This replaces the callable while it is still executing, so the pump must keep it alive until
    // it returns. The second pump finds no hook, and calls stays 1.
    setPumpEventsHook({});  // a hook that removes itself while running
  });
  EXPECT_FALSE(old);
  pumpEvents();
  pumpEvents();
  EXPECT_EQ(calls, 1);
}
