// The control base: placement, edge locks, opening order, control arrays and focus events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "support/MenuDriver.h"
#include "support/WindowDriver.h"

using namespace platform;

namespace {

// Checks the order in which controls open, how they follow a resized window, how they are found by
// name and index, and where the keyboard goes. This pointer is shared by the open handlers below,
// which add a name only while it is set. The opening test points it at a local list and has to set
// it back to null before that list is destroyed; the other tests leave it null. The form window
// puts a container with one inner control between two plain controls, so that the log shows
// nesting as well as order.
std::vector<std::string>* openLog = nullptr;

class PlainControl : public Control {
 public:
  // The parent type is a template parameter so that the same control can be built on a window or
  // inside a container.
  template <class Parent>
  PlainControl(Parent& parent, const std::string& name) : Control(parent) {
    SetName(name);
    // A line edit is used because it can take the keyboard, which the focus tests depend on.
    AttachNativeWidget(*this, new QLineEdit());
  }
  void Event_Open() override {
    if (openLog) openLog->push_back(Name());
  }
};

class Panel : public ContainerControl {
 public:
  // The namespace is spelled out because the Window() member function of controls hides the class
  // name here. The inner control is built on the panel itself and so becomes its child.
  explicit Panel(platform::Window& owner) : ContainerControl(owner), inner(*this, "inner") {
    SetName("panel");
  }
  void Event_Open() override {
    if (openLog) openLog->push_back(Name());
  }
  PlainControl inner;
};

class FormWindow : public Window {
 public:
  FormWindow() : first(*this, "first"), panel(*this), last(*this, "last") { SetBounds(10, 10, 400, 300); }
  void Event_Open() override {
    if (openLog) openLog->push_back("window");
  }
  // Members are constructed in the order they are declared, and the expected opening log follows
  // it: first, then the panel with its inner control, then last.
  PlainControl first;
  Panel panel;
  PlainControl last;
};

TEST(ControlBase, ControlsOpenBeforeTheirWindowAndChildrenBeforeTheirContainer) {
  std::vector<std::string> log;
  openLog = &log;
  auto window = NewWindow<FormWindow>();
  EXPECT_TRUE(log.empty());
  window->Show();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "inner", "panel", "last", "window"}));

  // A control made after the window opened opens from the event loop.
  log.clear();
  // Construction alone must not open the control: a virtual call made by the base constructor
  // would not reach the override in the derived class.
  auto late = std::make_unique<PlainControl>(*window, "late");
  EXPECT_TRUE(log.empty());
  YieldToEventLoop();
  EXPECT_EQ(log, (std::vector<std::string>{"late"}));
  late.reset();
  openLog = nullptr;
  window->Close();
}

TEST(ControlBase, LockedEdgesFollowTheWindow) {
  struct Case {
    const char* name;
    bool left, top, right, bottom;
    int32_t x, y, w, h;  // expected after the window grew by 100 x 50
  };
  // The window grows from 300 by 200 to 400 by 250. A lock on the right alone moves the control
  // from 20 to 120, while left and right together stretch it from 80 to 180. Vertically, bottom
  // alone gives a top of 30 + 50 = 80, and top with bottom gives a height of 22 + 50 = 72.
  const Case cases[] = {
      {"left top", true, true, false, false, 20, 30, 80, 22},
      {"right", false, true, true, false, 120, 30, 80, 22},
      {"left right", true, true, true, false, 20, 30, 180, 22},
      {"bottom", true, false, false, true, 20, 80, 80, 22},
      {"all", true, true, true, true, 20, 30, 180, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = NewWindow<Window>();
    window->SetBounds(0, 0, 300, 200);
    // Declared after the window, the control is destroyed first, while its window still exists.
    PlainControl control(*window, "c");
    control.SetBounds(20, 30, 80, 22);
    control.SetLockLeft(c.left);
    control.SetLockTop(c.top);
    control.SetLockRight(c.right);
    control.SetLockBottom(c.bottom);
    window->Show();
    window->SetBounds(0, 0, 400, 250);
    QApplication::processEvents();
    EXPECT_EQ(control.Left(), c.x);
    EXPECT_EQ(control.Top(), c.y);
    EXPECT_EQ(control.Width(), c.w);
    EXPECT_EQ(control.Height(), c.h);
    EXPECT_EQ(NativeWidget(control)->geometry(), QRect(c.x, c.y, c.w, c.h));
    window->Close();
  }
}

TEST(ControlBase, ControlArraysAndProperties) {
  auto window = NewWindow<Window>();
  // Each control has its own allocation, so the pointers held by the handlers stay valid when the
  // vector grows.
  std::vector<std::unique_ptr<PlainControl>> sliders;
  std::vector<int32_t> moved;
  for (int32_t i = 0; i < 4; ++i) {
    sliders.push_back(std::make_unique<PlainControl>(*window, "lvTrackVol"));
    sliders.back()->SetIndex(i);
    PlainControl* member = sliders.back().get();
    // The member pointer is captured by value and the index is read when the event comes, so each
    // handler reports its own control.
    member->OnMouseEnter = [&moved, member] { moved.push_back(member->Index()); };
  }
  EXPECT_EQ(window->FindControl("lvTrackVol", 2), sliders[2].get());
  // With no index given, the search returns the first element of the array.
  EXPECT_EQ(window->FindControl("lvTrackVol"), sliders[0].get());
  EXPECT_EQ(window->FindControl("lvTrackVol", 7), nullptr);
  window->Show();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(NativeWidget(*sliders[3]), &enter);
  EXPECT_EQ(moved, (std::vector<int32_t>{3})) << "one handler, told the index";

  PlainControl& c = *sliders[0];
  c.SetHelpTag("Volume of track 1");
  EXPECT_EQ(NativeWidget(c)->toolTip().toStdString(), "Volume of track 1");
  c.SetEnabled(false);
  EXPECT_FALSE(NativeWidget(c)->isEnabled());
  c.SetVisible(false);
  EXPECT_TRUE(NativeWidget(c)->isHidden());
  c.SetBold(true);
  c.SetTextSize(12);
  EXPECT_TRUE(NativeWidget(c)->font().bold());
  EXPECT_EQ(NativeWidget(c)->font().pixelSize(), 12) << "points at 72 dpi, as in drawing";
  EXPECT_EQ(c.Window(), window.get());
  EXPECT_EQ(c.Parent(), nullptr);
  sliders.clear();
  EXPECT_TRUE(window->Controls().empty()) << "a destroyed control leaves its window";
  window->Close();
}

TEST(ControlBase, FocusEventsAndTheWindowsFocusControl) {
  auto window = NewWindow<FormWindow>();
  std::vector<std::string> log;
  window->first.OnGotFocus = [&] { log.push_back("first got"); };
  window->first.OnLostFocus = [&] { log.push_back("first lost"); };
  window->last.OnGotFocus = [&] { log.push_back("last got"); };
  window->Show();
  // Qt gives keyboard focus only within the active window, so without this the focus events might
  // not come.
  QApplication::setActiveWindow(NativeWindow(*window));
  window->first.SetFocus();
  QApplication::processEvents();
  window->last.SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"first got", "first lost", "last got"}));
  EXPECT_TRUE(window->last.HasFocus());
  EXPECT_FALSE(window->first.HasFocus());
  EXPECT_EQ(window->Focus(), &window->last);
  window->Close();
}

// A click gives a control the keyboard unless the control is told otherwise: then the click is the
// window's, as on its background, and the window takes the keys. Tab reaches the control either way.
TEST(ControlBase, AClickGivesTheKeyboardWhereTheControlLetsIt) {
  auto window = NewWindow<FormWindow>();
  window->Show();
  QApplication::setActiveWindow(NativeWindow(*window));
  QApplication::processEvents();
  // Ending on true again shows that the setting can be switched back on after it was off.
  for (bool clickFocus : {true, false, true}) {
    SCOPED_TRACE(clickFocus ? "click focus on" : "click focus off");
    window->last.SetClickFocus(clickFocus);
    EXPECT_EQ(window->last.ClickFocus(), clickFocus);
    // Starting from another control makes the result of the click visible in both cases.
    window->first.SetFocus();
    tessatest::ClickControl(window->last);
    EXPECT_EQ(window->Focus(), clickFocus ? &window->last : nullptr);
    std::string key;
    window->OnKeyDown = [&](const std::string& k) {
      key = k;
      return true;
    };
    tessatest::PressKeys(*window, "x");
    // With click focus on, the line edit takes the letter and the window's handler is not called;
    // with it off, the window gets the key.
    EXPECT_EQ(key, clickFocus ? "" : "x");
    // The handler claims every key and refers to a string local to this pass, so it is removed
    // before Tab is pressed and before that string goes.
    window->OnKeyDown = nullptr;
    // The inner control comes just before last in creation order, so a single Tab should land
    // there.
    window->panel.inner.SetFocus();
    tessatest::PressKeys(*window, "Tab");
    EXPECT_EQ(window->Focus(), &window->last);
  }
  window->Close();
}

}  // namespace
