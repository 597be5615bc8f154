// Entry point of the window-manager checks: like every test program it gets a private HOME and XDG
// folders, but Qt runs on the real X display that scripts/wm-run.sh provides, with openbox managing
// the windows.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "no X display: run this program through scripts/wm-run.sh\n");
    return 1;
  }
  // The checks ask the window manager and act as the user through these tools; a check that cannot
  // run them must not pass.
  for (const char* tool : {"xprop", "xdotool", "wmctrl"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      std::fprintf(stderr, "%s is not installed (scripts/setup.sh installs it)\n", tool);
      return 1;
    }
  }
  // A window manager names itself on the root window; without one nothing here means anything.
  QProcess probe;
  probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  if (!probe.waitForFinished(5000) || !probe.readAllStandardOutput().contains("window id")) {
    std::fprintf(stderr, "no window manager on %s: run this program through scripts/wm-run.sh\n", display);
    return 1;
  }
  return tessatest::RunTestsIsolated(argc, argv, "xcb");
}
