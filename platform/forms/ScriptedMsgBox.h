#pragma once
// A message-box service for tests: records every request and answers from a script.
#include <deque>
#include <vector>

#include "MsgBox.h"

namespace vorn::forms {

class ScriptedMsgBox : public IMsgBoxService {
 public:
  // Installs itself for its lifetime and restores the previous service at its end.
  ScriptedMsgBox();
  ~ScriptedMsgBox() override;
  ScriptedMsgBox(const ScriptedMsgBox&) = delete;
  ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

  // Answers given in order; when the script is used up each box gets its default button.
  void Answer(MsgResult result) { answers_.push_back(result); }

  MsgResult Show(const MsgRequest& request) override;

  const std::vector<MsgRequest>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  std::deque<MsgResult> answers_;
  std::vector<MsgRequest> shown_;
  IMsgBoxService* previous_;
};

}  // namespace vorn::forms
