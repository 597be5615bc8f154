#pragma once
// Scripted dialogs in tests. A DialogScript puts Interaction in script mode for its lifetime; at its
// end every unscripted or mismatched dialog and every answer left unused fails the running test.
// InstallUnscriptedDialogCheck adds a listener that fails any test during which a dialog went
// unanswered, also in tests that made no script.
#include <string>

namespace tessatest {

class DialogScript {
 public:
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // Checks now (and clears) what the destructor would check.
  void Verify();
};

// Call once per test program (a static initializer in one of its files is enough).
bool InstallUnscriptedDialogCheck();

}  // namespace tessatest
