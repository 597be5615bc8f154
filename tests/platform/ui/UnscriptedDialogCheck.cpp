// Every test of this program fails when a dialog showed that its script did not answer.
#include "support/UiScript.h"

namespace {
const bool installed = tessatest::InstallUnscriptedDialogCheck();
}  // namespace
