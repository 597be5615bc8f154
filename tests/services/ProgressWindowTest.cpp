// The progress window: its designed layout, the four progress calls, and calls after it closed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/TextAlignment.h"
#include "services/ProgressInterface.h"
#include "services/wndProgress.h"

namespace {

using platform::TextAlignment;

// Runs the progress window through its calls and reads the bar and message fields back after each
// one. This helper holds the state of a window nobody has used yet. It is applied to a new window
// and again to the shared one obtained after a close, so anything left over from an earlier job
// would show. Each test closes the windows it opened.
void ExpectDesignedWindow(class wndProgress& w) {
  EXPECT_TRUE(w.Visible()) << "visible from creation";
  EXPECT_EQ(w.Kind(), platform::WindowKind::Floating);
  EXPECT_EQ(w.Width(), 371);
  EXPECT_EQ(w.Height(), 123);
  EXPECT_FALSE(w.Resizable());
  EXPECT_EQ(w.ProgressBar1.Maximum(), 100);
  EXPECT_EQ(w.ProgressBar1.Value(), 0);
  EXPECT_EQ(w.statMsg1.Text(), "Opening project...");
  EXPECT_EQ(w.statMsg1.Left(), 15);
  EXPECT_EQ(w.statMsg1.Width(), 245);
  EXPECT_EQ(w.statMsg1.Alignment(), TextAlignment::Left);
  EXPECT_EQ(w.StaticText1.Text(), "Press Command + period to cancel");
  EXPECT_EQ(w.Canvas1.Left(), 270);
  EXPECT_EQ(w.Canvas1.Width(), 81);
}

TEST(ProgressWindow, DesignedLayoutAndCentredMessage) {
  auto w = platform::NewWindow<class wndProgress>();
  ExpectDesignedWindow(*w);

  w->progInit("Building movie", 10, true);
  EXPECT_EQ(w->statMsg1.Left(), 15) << "keepLayout keeps the designed place";
  EXPECT_EQ(w->statMsg1.Width(), 245);
  EXPECT_EQ(w->statMsg1.Alignment(), TextAlignment::Left);

  // Without keepLayout the message takes the window's whole width, 0 to 371, and is centred there.
  w->progInit("Building movie", 10, false);
  EXPECT_EQ(w->statMsg1.Left(), 0);
  EXPECT_EQ(w->statMsg1.Width(), 371);
  EXPECT_EQ(w->statMsg1.Alignment(), TextAlignment::Center);

  w->progInit("Again", 20, true);
  EXPECT_EQ(w->statMsg1.Left(), 0) << "nothing restores the centred layout";
  EXPECT_EQ(w->statMsg1.Alignment(), TextAlignment::Center);
  w->progclose();
}

TEST(ProgressWindow, CountingThroughTheInterface) {
  auto w = platform::NewWindow<class wndProgress>();
  ProgressInterface& progress = *w;
  progress.progInit("Importing", 50, true);
  EXPECT_EQ(w->ProgressBar1.Maximum(), 50);
  EXPECT_EQ(w->statMsg1.Text(), "Importing");
  // Increments add to the current value: 0 + 1 + 4 = 5, and the -2 further down takes 5 to 3.
  progress.progInc(1);
  progress.progInc(4);
  EXPECT_EQ(w->ProgressBar1.Value(), 5);
  progress.progInit("Second pass", 80, true);
  EXPECT_EQ(w->ProgressBar1.Maximum(), 80);
  EXPECT_EQ(w->ProgressBar1.Value(), 5) << "a new init keeps the bar's value";
  progress.progInc(-2);
  EXPECT_EQ(w->ProgressBar1.Value(), 3);
  progress.progSetVal(0);
  EXPECT_EQ(w->ProgressBar1.Value(), 0);
  progress.progclose();
  EXPECT_TRUE(w->IsClosed());
}

TEST(ProgressWindow, SharedWindowIsFreshAfterClose) {
  // This is the function wndProgress, which hides the class of the same name; that is why the
  // other tests have to write "class wndProgress" for the type.
  wndProgressPtr first = wndProgress();
  EXPECT_EQ(wndProgress(), first) << "one shared window while it is open";
  first->progInit("Extracting sound", 5, false);
  first->progInc(3);
  first->progclose();

  wndProgressPtr second = wndProgress();
  EXPECT_NE(second, first);
  ExpectDesignedWindow(*second);
  second->progclose();
}

TEST(ProgressWindow, CallsAfterTheUserClosedItDoNothing) {
  auto w = platform::NewWindow<class wndProgress>();
  w->progInit("Working", 10, true);
  w->progInc(2);
  w->Close();  // the close box
  w->progInc(1);
  w->progSetVal(7);
  w->progInit("Still working", 99, false);
  w->progclose();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(w->Visible()) << "a closed window does not come back";
  // Value 2 and maximum 10 date from before the close. Had the later calls got through, the value
  // would be 3 or 7 and the maximum 99.
  EXPECT_EQ(w->ProgressBar1.Value(), 2);
  EXPECT_EQ(w->ProgressBar1.Maximum(), 10);
}

}  // namespace
