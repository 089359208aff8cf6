/*
 * Show logs each request before looking for an answer; an empty queue falls back on DefaultAnswer
 * for the request's style.
 */
#include "ScriptedMsgBox.h"

namespace vorn::forms {

ScriptedMsgBox::ScriptedMsgBox() : previous_(SetMsgBoxService(this)) {}

ScriptedMsgBox::~ScriptedMsgBox() { SetMsgBoxService(previous_); }

MsgResult ScriptedMsgBox::Show(const MsgRequest& request) {
  shown_.push_back(request);
  if (answers_.empty()) return DefaultAnswer(request.style);
  MsgResult r = answers_.front();
  answers_.pop_front();
  return r;
}

}  // namespace vorn::forms
