// The concrete controls: change events raised by values set from code, radio groups, slider
// orientation, popup rows, default and cancel buttons, tab panel pages and control arrays.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "support/UiScript.h"

using namespace platform;

namespace {

// Exercises the concrete controls from both sides: values set from code, and key and mouse events
// or clicks delivered to their native widgets. Each group of tests has a window class that builds
// its controls as members and attaches handlers that count or log, so a test acts, then compares
// both the control's value and the recorded events. Counters are reset between steps where only
// the next change matters. Events go out synchronously as press and release pairs, so results can
// be read straight after the call.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &release);
}

// Press and release share one point, given in the target's own coordinates. The release lists no
// held buttons, since that set describes the state after the event.
void Click(QWidget* target, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// One of each control that has a change event, each counting its events.
class ValuesWindow : public Window {
 public:
  ValuesWindow()
      : check(*this),
        radioA(*this),
        radioB(*this),
        slider(*this),
        popup(*this),
        combo(*this),
        field(*this),
        tabs(*this),
        bevel(*this),
        push(*this) {
    SetBounds(40, 40, 500, 400);
    check.OnAction = [this] { ++events["check"]; };
    radioA.OnAction = [this] { ++events["radioA"]; };
    radioB.OnAction = [this] { ++events["radioB"]; };
    slider.SetBounds(10, 10, 150, 20);
    slider.OnValueChanged = [this] { ++events["slider"]; };
    // Rows are added before the change handler is attached, so filling the list cannot be counted;
    // the combo box and the tab panel are set up in the same order.
    popup.AddRows({"zero", "one", "two"});
    popup.OnChange = [this] { ++events["popup"]; };
    combo.AddRows({"Largest", "Smallest", "1280"});
    combo.OnChange = [this] { ++events["combo"]; };
    field.OnTextChange = [this] { ++events["text"]; };
    field.OnSelChange = [this] { ++events["sel"]; };
    tabs.SetBounds(10, 200, 300, 150);
    tabs.Append("A");
    tabs.Append("B");
    tabs.OnChange = [this] { ++events["tabs"]; };
    // As a toggle the button has a value that each click flips, which the code and click checks
    // both need.
    bevel.SetButtonType(BevelButton::ButtonKind::Toggles);
    bevel.OnAction = [this] { ++events["bevel"]; };
    push.OnAction = [this] { ++events["push"]; };
  }
  // Reading a missing key creates it with zero, so an event that was not raised compares as 0
  // without any setup.
  std::map<std::string, int> events;
  CheckBox check;
  RadioButton radioA, radioB;
  Slider slider;
  PopupMenu popup;
  ComboBox combo;
  EditField field;
  TabPanel tabs;
  BevelButton bevel;
  PushButton push;
};

TEST(Controls, ValuesSetFromCodeRaiseTheChangeEventOncePerChange) {
  struct Case {
    const char* name;
    const char* event;
    // Runs on the one window shared by the whole table, so each entry starts from the values the
    // earlier ones left.
    std::function<void(ValuesWindow&)> set;
    // False for actions rather than settings: replacing a selection or pushing a button a second
    // time is a new event.
    bool repeatIsSilent;  // setting the same value again raises nothing
  };
  const Case cases[] = {
      {"check box", "check", [](ValuesWindow& w) { w.check.SetValue(true); }, true},
      {"radio button", "radioA", [](ValuesWindow& w) { w.radioA.SetValue(true); }, true},
      {"slider", "slider", [](ValuesWindow& w) { w.slider.SetValue(42); }, true},
      {"popup row", "popup", [](ValuesWindow& w) { w.popup.SetListIndex(2); }, true},
      {"combo row", "combo", [](ValuesWindow& w) { w.combo.SetListIndex(1); }, true},
      {"combo text", "combo", [](ValuesWindow& w) { w.combo.SetText("720"); }, true},
      {"field text", "text", [](ValuesWindow& w) { w.field.SetText("hello"); }, true},
      {"field caret", "sel", [](ValuesWindow& w) { w.field.SetSelStart(1); }, true},
      {"field selection", "sel", [](ValuesWindow& w) { w.field.SetSelLength(3); }, true},
      {"field sel text", "text", [](ValuesWindow& w) { w.field.SetSelText("J"); }, false},
      {"tab panel", "tabs", [](ValuesWindow& w) { w.tabs.SetValue(1); }, true},
      {"toggle bevel", "bevel", [](ValuesWindow& w) { w.bevel.SetValue(true); }, true},
      {"push button", "push", [](ValuesWindow& w) { w.push.Push(); }, false},
  };
  auto window = NewWindow<ValuesWindow>();
  window->Show();
  // Gives the field a text that differs from "hello", so the field text entry is a real change.
  window->field.SetText("abcdef");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One call may raise events of other kinds too, so the counts start afresh and only the named
    // event is checked.
    window->events.clear();
    c.set(*window);
    EXPECT_EQ(window->events[c.event], 1);
    if (c.repeatIsSilent) {
      c.set(*window);
      // The count is not cleared between the two calls, so a total of 1 means that the second
      // raised nothing.
      EXPECT_EQ(window->events[c.event], 1);
    }
  }
  // The values themselves.
  EXPECT_TRUE(window->check.Value());
  EXPECT_EQ(window->slider.Value(), 42);
  EXPECT_EQ(window->popup.Text(), "two");
  // "hello" with the caret at 1 and a selection length of 3 selects "ell"; replacing that with "J"
  // leaves "hJo".
  EXPECT_EQ(window->field.Text(), "hJo");
  EXPECT_EQ(window->combo.Text(), "720");
  // Row 1 was chosen by the entry before the text was set to "720", so the index had to be cleared
  // and not merely left alone.
  EXPECT_EQ(window->combo.ListIndex(), -1) << "a text set from code chooses no row";
  EXPECT_EQ(window->tabs.Value(), 1);
  EXPECT_TRUE(window->bevel.Value());

  // User actions raise the same events once.
  window->events.clear();
  qobject_cast<QAbstractButton*>(NativeWidget(window->check))->click();
  // The table left row 2 chosen, so going to row 0 is a change; the check box and the bevel button
  // were left on, so their clicks turn them off.
  qobject_cast<QComboBox*>(NativeWidget(window->popup))->setCurrentIndex(0);
  qobject_cast<QAbstractButton*>(NativeWidget(window->bevel))->click();
  EXPECT_EQ(window->events["check"], 1);
  EXPECT_FALSE(window->check.Value());
  EXPECT_EQ(window->events["popup"], 1);
  EXPECT_EQ(window->events["bevel"], 1);
  EXPECT_FALSE(window->bevel.Value()) << "a toggling bevel button flips on each click";
  window->Close();
}

TEST(Controls, ChangeHandlersThatThrowAreContainedAndTheValueStays) {
  tessatest::DialogScript script;
  // The failing handler brings up a message inside SetValue, so its answer has to be queued first.
  Interaction::AnswerMessage(DialogButton::Action, "handler failed");
  auto window = NewWindow<ValuesWindow>();
  const int32_t failuresBefore = App().FailureCount();
  window->slider.OnValueChanged = [] { throw std::runtime_error("handler failed"); };
  window->slider.SetValue(7);
  // The exception ends in the boundary and the new value is not rolled back.
  EXPECT_EQ(window->slider.Value(), 7);
  EXPECT_EQ(App().FailureCount(), failuresBefore + 1);
  window->Close();
}

class RadioWindow : public Window {
 public:
  RadioWindow() : a(*this), b(*this), c(*this), box(*this), x(box), y(box) {
    SetBounds(40, 40, 300, 300);
    box.SetBounds(10, 120, 200, 100);
    int32_t i = 0;
    for (RadioButton* r : {&a, &b, &c, &x, &y}) {
      // The remainder restarts the rows for the second group: a, b and c get tops of 10, 35 and
      // 60, then x and y get 10 and 35.
      r->SetBounds(10, 10 + 25 * (i % 3), 120, 20);
      // The button pointer is captured by value, as the loop variable is gone by the time the
      // handler runs.
      r->OnAction = [this, r] { actions.push_back(r); };
      ++i;
    }
  }
  std::vector<RadioButton*> actions;
  // These three are children of the window and the two after the box are children of the box. The
  // box has to be declared before x and y, because it is passed to their constructors.
  RadioButton a, b, c;
  GroupBox box;
  RadioButton x, y;
};

TEST(Controls, RadioButtonsOfOneParentAreExclusiveAndGroupsAreSeparate) {
  auto w = NewWindow<RadioWindow>();
  w->Show();
  w->a.SetValue(true);
  w->x.SetValue(true);
  EXPECT_TRUE(w->a.Value());
  EXPECT_TRUE(w->x.Value()) << "the group box's buttons are a group of their own";

  w->actions.clear();
  w->b.SetValue(true);
  EXPECT_FALSE(w->a.Value());
  EXPECT_TRUE(w->b.Value());
  EXPECT_FALSE(w->c.Value());
  EXPECT_TRUE(w->x.Value());
  // Button a was turned off by the group and raised nothing, so the list holds b alone.
  EXPECT_EQ(w->actions, (std::vector<RadioButton*>{&w->b})) << "only the button turned on raises Action";

  qobject_cast<QAbstractButton*>(NativeWidget(w->c))->click();
  EXPECT_TRUE(w->c.Value());
  EXPECT_FALSE(w->b.Value());
  EXPECT_EQ(w->actions.back(), &w->c);

  w->c.SetValue(false);
  EXPECT_FALSE(w->a.Value() || w->b.Value() || w->c.Value()) << "code may leave no button on";
  // Turning a button on from the empty state shows that the group still works after being left
  // with none chosen.
  w->a.SetValue(true);
  EXPECT_TRUE(w->a.Value());
  w->Close();
}

class SliderWindow : public Window {
 public:
  SliderWindow() : slider(*this) {
    SetBounds(40, 40, 300, 300);
    // The range, line step and page step are fixed here because the expected slider values are
    // worked out from them.
    slider.SetMinimum(0);
    slider.SetMaximum(100);
    slider.SetLineStep(1);
    slider.SetPageStep(20);
  }
  Slider slider;
};

TEST(Controls, SliderLiesAlongItsLongSideWithTheMinimumAtTheTopWhenVertical) {
  struct Case {
    const char* name;
    int32_t width, height;
    bool vertical;
    bool clickNearStart;  // the top of a vertical slider, the left of a horizontal one
    int key;
    // From 50, a page of 20 toward the click gives 30 or 70, and a line step of 1 gives 49 or 51.
    int32_t afterClick, afterKey;  // from value 50
  };
  // With the minimum at the top, Up lowers the value and Down raises it. That is the reverse of a
  // plain vertical QSlider, whose maximum is at the top.
  const Case cases[] = {
      {"vertical, click top", 16, 200, true, true, Qt::Key_Up, 30, 49},
      {"vertical, click bottom", 16, 200, true, false, Qt::Key_Down, 70, 51},
      {"horizontal, click left", 200, 16, false, true, Qt::Key_Left, 30, 49},
      {"horizontal, click right", 200, 16, false, false, Qt::Key_Right, 70, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = NewWindow<SliderWindow>();
    w->slider.SetBounds(10, 10, c.width, c.height);
    w->Show();
    QApplication::processEvents();
    EXPECT_EQ(w->slider.IsVertical(), c.vertical);
    QWidget* native = NativeWidget(w->slider);
    w->slider.SetValue(50);
    // On a slider 200 long this gives position 2 or 197, near the ends and well away from a thumb
    // in the middle, so the click lands in the track.
    const QPoint at = c.vertical ? QPoint(c.width / 2, c.clickNearStart ? 2 : c.height - 3)
                                 : QPoint(c.clickNearStart ? 2 : c.width - 3, c.height / 2);
    Click(native, at);
    EXPECT_EQ(w->slider.Value(), c.afterClick) << "a click in the track pages toward it";
    // The click has moved the value, so it is put back to 50 before the key is tried.
    w->slider.SetValue(50);
    SendKey(native, c.key);
    EXPECT_EQ(w->slider.Value(), c.afterKey) << "an arrow key moves the thumb the way it points";
    w->Close();
  }

  // Turning a slider on its side turns it upright, and values stay in range.
  auto w = NewWindow<SliderWindow>();
  w->slider.SetBounds(0, 0, 200, 16);
  w->Show();
  EXPECT_FALSE(w->slider.IsVertical());
  w->slider.SetBounds(0, 0, 16, 200);
  QApplication::processEvents();
  EXPECT_TRUE(w->slider.IsVertical());
  w->slider.SetValue(500);
  // A value above the range is cut to the maximum instead of being refused, so 500 becomes 100.
  EXPECT_EQ(w->slider.Value(), 100);
  w->slider.SetMinimum(-1000);
  w->slider.SetMaximum(0);
  // The value was 100, above the new maximum, so narrowing the range pulls it down to 0.
  EXPECT_EQ(w->slider.Value(), 0);
  w->Close();
}

class PopupWindow : public Window {
 public:
  PopupWindow() : popup(*this), combo(*this) {
    popup.OnChange = [this] { ++popupChanges; };
    combo.OnChange = [this] { ++comboChanges; };
  }
  int popupChanges = 0;
  int comboChanges = 0;
  PopupMenu popup;
  ComboBox combo;
};

TEST(Controls, PopupRowsAndListIndexMinusOneForNoRow) {
  auto w = NewWindow<PopupWindow>();
  PopupMenu& p = w->popup;
  EXPECT_EQ(p.ListIndex(), -1);
  p.AddRow("Don't Fit");
  p.AddRows({"Matte", "Crop", "Stretch"});
  EXPECT_EQ(p.ListCount(), 4);
  // Nothing is chosen until code or the user does it, so no change event is raised either.
  EXPECT_EQ(p.ListIndex(), -1) << "adding rows chooses none";
  EXPECT_EQ(p.Text(), "");
  EXPECT_EQ(w->popupChanges, 0);
  EXPECT_EQ(p.List(3), "Stretch");
  EXPECT_EQ(p.List(4), "");
  // Rows out of range at either end read as empty text, so callers need no bounds check before
  // asking.
  EXPECT_EQ(p.List(-1), "");

  p.SetRowTag(1, Variant("matte"));
  p.SetRowTag(9, Variant(1));  // ignored
  EXPECT_EQ(p.RowTag(1).StringValue(), "matte");
  EXPECT_TRUE(p.RowTag(0).IsNull());
  // The tag set for row 9 was dropped, and reading a row that does not exist gives null.
  EXPECT_TRUE(p.RowTag(9).IsNull());

  p.SetListIndex(3);
  EXPECT_EQ(p.Text(), "Stretch");
  EXPECT_EQ(w->popupChanges, 1);
  p.SetListIndex(-1);
  EXPECT_EQ(p.ListIndex(), -1);
  EXPECT_EQ(p.Text(), "");
  // Clearing the choice counts as a change, just as choosing a row does.
  EXPECT_EQ(w->popupChanges, 2);
  p.SetListIndex(17);
  EXPECT_EQ(p.ListIndex(), -1) << "a row that does not exist chooses none";
  // The list already had no chosen row, so the bad index changes nothing and the count stays at 2.
  EXPECT_EQ(w->popupChanges, 2);

  // Rows moving under the chosen row keep it chosen and raise nothing; removing it clears it.
  p.SetListIndex(2);  // "Crop"
  // Reset after "Crop" is chosen, so from here on only changes caused by moving or removing rows
  // are counted.
  w->popupChanges = 0;
  p.InsertRow(0, "First");
  // Inserting above shifts "Crop" from row 2 to 3 and the tag of "Matte" from row 1 to 2.
  EXPECT_EQ(p.ListIndex(), 3);
  EXPECT_EQ(p.Text(), "Crop");
  EXPECT_TRUE(p.RowTag(0).IsNull());
  EXPECT_EQ(p.RowTag(2).StringValue(), "matte") << "tags move with their rows";
  p.RemoveRow(0);
  EXPECT_EQ(p.ListIndex(), 2);
  EXPECT_EQ(w->popupChanges, 0);
  // This time the chosen row itself goes, which clears the choice and counts as one change.
  p.RemoveRow(2);
  EXPECT_EQ(p.ListIndex(), -1);
  EXPECT_EQ(w->popupChanges, 1);
  // Ignored, because there is no such row: three of the four original rows remain.
  p.RemoveRow(99);
  EXPECT_EQ(p.ListCount(), 3);
  p.SetListIndex(0);
  p.DeleteAllRows();
  EXPECT_EQ(p.ListCount(), 0);
  EXPECT_EQ(p.ListIndex(), -1);
  // Choosing row 0 was the second change, and deleting the rows cleared that choice as the third.
  EXPECT_EQ(w->popupChanges, 3);

  // A combo box: choosing a row fills the field; typing leaves no row chosen.
  ComboBox& c = w->combo;
  c.SetText("800");
  c.AddRows({"Largest", "Smallest"});
  EXPECT_EQ(c.Text(), "800") << "adding rows keeps the typed text";
  EXPECT_EQ(c.ListIndex(), -1);
  c.SetListIndex(1);
  EXPECT_EQ(c.Text(), "Smallest");
  w->comboChanges = 0;
  // An editable QComboBox takes its typing in an inner line edit, so the keys are sent there and
  // not to the combo box.
  QLineEdit* line = qobject_cast<QComboBox*>(NativeWidget(c))->lineEdit();
  line->setFocus();
  // End puts the caret after the text and drops any selection, so the letter is appended instead
  // of replacing what was selected.
  SendKey(line, Qt::Key_End);
  SendKey(line, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(c.Text(), "Smallestx");
  EXPECT_EQ(c.ListIndex(), -1);
  EXPECT_EQ(w->comboChanges, 1);
  w->Close();
}

class DialogWindow : public Window {
 public:
  DialogWindow() : field(*this), notes(*this), ok(*this), cancel(*this) {
    SetBounds(40, 40, 300, 200);
    field.SetBounds(10, 10, 200, 22);
    notes.SetBounds(10, 40, 200, 60);
    // A multi-line field uses Return for a line break, which is why the table expects an empty log
    // when the focus is here.
    notes.SetMultiline(true);
    ok.SetCaption("&OK");
    ok.SetDefault(true);
    ok.SetBounds(200, 150, 80, 20);
    cancel.SetCaption("Cancel");
    cancel.SetCancel(true);
    cancel.SetBounds(100, 150, 80, 20);
    ok.OnAction = [this] { log.push_back("ok"); };
    cancel.OnAction = [this] { log.push_back("cancel"); };
    OnKeyDown = [this](const std::string& key) {
      log.push_back("key");
      // True claims the key for the window, so the default and cancel buttons do not see it.
      return swallowKeys;
    };
  }
  std::vector<std::string> log;
  bool swallowKeys = false;
  EditField field;
  EditField notes;
  PushButton ok;
  PushButton cancel;
};

TEST(Controls, ReturnAndEscapePressTheDefaultAndCancelButtons) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    bool inNotes;  // focus in the multi-line field
    bool okEnabled;
    bool windowSwallows;  // the window's KeyDown handles the key itself
    std::vector<std::string> expected;
  };
  // Where "key" is followed by a button, the window was asked before the button was pressed. The
  // multi-line case logs neither, as the field used the key first, and the disabled button leaves
  // "key" alone.
  const Case cases[] = {
      {"return in a field", Qt::Key_Return, Qt::NoModifier, false, true, false, {"key", "ok"}},
      {"enter", Qt::Key_Enter, Qt::KeypadModifier, false, true, false, {"key", "ok"}},
      {"escape", Qt::Key_Escape, Qt::NoModifier, false, true, false, {"key", "cancel"}},
      {"ctrl+period", Qt::Key_Period, Qt::ControlModifier, false, true, false, {"key", "cancel"}},
      {"return in a multi-line field", Qt::Key_Return, Qt::NoModifier, true, true, false, {}},
      {"disabled default button", Qt::Key_Return, Qt::NoModifier, false, false, false, {"key"}},
      {"window takes the key", Qt::Key_Return, Qt::NoModifier, false, true, true, {"key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case starts with an empty log and the focus and button states of the
    // constructor.
    auto w = NewWindow<DialogWindow>();
    w->Show();
    w->ok.SetEnabled(c.okEnabled);
    w->swallowKeys = c.windowSwallows;
    QWidget* target = NativeWidget(c.inNotes ? static_cast<Control&>(w->notes) : w->field);
    const QString text = c.key == Qt::Key_Period ? QString(".") : QString();
    SendKey(target, c.key, c.mods, text);
    EXPECT_EQ(w->log, c.expected);
    w->Close();
  }
}

class TabWindow : public Window {
 public:
  // The radio buttons need their pages while they are being constructed, so tabs must be declared
  // before them. Page makes the missing ones: the first call adds "Page 1", the second adds "Page
  // 2", and the third finds it there.
  TabWindow() : tabs(*this), onFirst(Page(0)), onSecond(Page(1)), onSecond2(Page(1)) {
    SetBounds(40, 40, 400, 300);
    tabs.SetBounds(20, 14, 300, 200);
    onFirst.SetBounds(30, 40, 100, 20);
    onSecond.SetBounds(30, 40, 100, 20);
    onSecond2.SetBounds(30, 70, 100, 20);
    // Attached after the pages were added, so building the panel is not counted as a change.
    tabs.OnChange = [this] { ++changes; };
  }
  // Adds pages until index i exists, then returns that page as the parent for a control. It must
  // not be called before tabs has been constructed.
  ContainerControl& Page(int32_t i) {
    while (tabs.PanelCount() <= i) tabs.Append("Page " + std::to_string(tabs.PanelCount() + 1));
    return tabs.Panel(i);
  }
  int changes = 0;
  TabPanel tabs;
  RadioButton onFirst;
  RadioButton onSecond, onSecond2;
};

TEST(Controls, TabPanelShowsTheControlsOfTheCurrentPageOnly) {
  auto w = NewWindow<TabWindow>();
  w->Show();
  QApplication::processEvents();
  QWidget* frame = NativeWindow(*w);
  EXPECT_EQ(w->tabs.Value(), 0);
  // Page indexes start at 0 while the captions count from 1.
  EXPECT_EQ(w->tabs.Caption(1), "Page 2");
  // isVisibleTo asks whether the widget would show if the frame did, so the answer depends on the
  // page and not on the state of the window on screen.
  EXPECT_TRUE(NativeWidget(w->onFirst)->isVisibleTo(frame));
  EXPECT_FALSE(NativeWidget(w->onSecond)->isVisibleTo(frame));
  // Positions are relative to the tab panel's top left corner.
  EXPECT_EQ(NativeWidget(w->onFirst)->mapTo(frame, QPoint(0, 0)) -
                NativeWidget(w->tabs)->mapTo(frame, QPoint(0, 0)),
            QPoint(30, 40));

  // A click on the second tab.
  auto* bar = NativeWidget(w->tabs)->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  // The tab's rectangle is in the bar's own coordinates, which is what the click helper expects.
  Click(bar, bar->tabRect(1).center());
  EXPECT_EQ(w->tabs.Value(), 1);
  EXPECT_EQ(w->changes, 1);
  EXPECT_FALSE(NativeWidget(w->onFirst)->isVisibleTo(frame));
  EXPECT_TRUE(NativeWidget(w->onSecond)->isVisibleTo(frame));

  // A page's radio buttons are their own group.
  w->onFirst.SetValue(true);
  w->onSecond.SetValue(true);
  // The button on the first page stays on after one on the second page is turned on; only
  // onSecond2, which shares the page, turns onSecond off.
  EXPECT_TRUE(w->onFirst.Value());
  w->onSecond2.SetValue(true);
  EXPECT_FALSE(w->onSecond.Value());

  w->tabs.SetValue(5);  // no such page
  // A bad page index leaves the current page in place, unlike a popup menu, where a bad row clears
  // the choice.
  EXPECT_EQ(w->tabs.Value(), 1);
  // There are two pages, 0 and 1, so 2 is the first index out of range; asking for it throws
  // instead of adding a page.
  EXPECT_THROW(w->tabs.Panel(2), std::out_of_range);
  w->Close();
}

// A control array: "chkUsercolor" elements 1 and 2 share one handler that is told the index.
class ArrayWindow : public Window {
 public:
  ArrayWindow() {
    for (int32_t i = 1; i <= 2; ++i) {
      boxes.push_back(std::make_unique<CheckBox>(*this));
      CheckBox& box = *boxes.back();
      box.SetName("chkUsercolor");
      box.SetIndex(i);
      // The captured reference is to the check box on the heap, not to the vector's slot, so it
      // stays valid when the second box is added.
      box.OnAction = [this, &box] { chkUsercolor_Action(box.Index()); };
    }
  }
  void chkUsercolor_Action(int32_t index) { changed.push_back(index); }
  // Declared before the boxes, this list is destroyed after them and so is there as long as a
  // handler can write to it.
  std::vector<int32_t> changed;
  std::vector<std::unique_ptr<CheckBox>> boxes;
};

TEST(Controls, ControlArrayMembersReportTheirIndexToTheSharedHandler) {
  auto w = NewWindow<ArrayWindow>();
  auto* second = dynamic_cast<CheckBox*>(w->FindControl("chkUsercolor", 2));
  // Null means either that no such element was found or that it is not a check box; both would
  // make the next line fail.
  ASSERT_NE(second, nullptr);
  second->SetValue(true);
  // The element at position 0 has index 1, since the array counts from 1. With index 2 set first
  // from code, the log reads 2, 1.
  qobject_cast<QAbstractButton*>(NativeWidget(*w->boxes[0]))->click();
  EXPECT_EQ(w->changed, (std::vector<int32_t>{2, 1}));
  w->Close();
}

}  // namespace
