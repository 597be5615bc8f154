// The viewer as the progress display of a program rebuild: the bar and its message take the place
// of the time display. Movie building runs inside one event handler, so each call repaints the
// window at once; nothing else would paint it before the build ends.
#include "editors/wndViewer.h"

void wndViewer::progInc(int32_t amount) {
  ProgressBar1.SetValue(ProgressBar1.Value() + amount);
  ProgMsg.Refresh();
  UpdateNow();
}

void wndViewer::progInit(const std::string& message, int32_t maximum, bool /*keepLayout*/) {
  PillTextDisplay1.SetVisible(false);
  ProgressBar1.SetVisible(true);
  ProgMsg.SetVisible(true);
  ProgMsg.SetText(message);
  ProgressBar1.SetMaximum(maximum);
  // Every build starts its bar at 0, also after one that did not close its display.
  ProgressBar1.SetValue(0);
  UpdateNow();
}

void wndViewer::progSetVal(int32_t value) {
  ProgressBar1.SetValue(value);
  UpdateNow();
}

void wndViewer::progclose() {
  ProgressBar1.SetMaximum(0);
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(false);
  ProgMsg.SetVisible(false);
  PillTextDisplay1.SetVisible(true);
}
