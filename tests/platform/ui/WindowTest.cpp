// Windows: modal showing, deferred closing, the registry, shared instances and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QThread>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "support/UiScript.h"

using namespace platform;

namespace {

// Lets the event loop run until deferred work (releases, single shots) is done.
void Settle() {
  // One turn may queue work for the next, as when a close leads to a release, so a single turn
  // would not do.
  for (int i = 0; i < 5; ++i) YieldToEventLoop();
}

// Records the events of a window in order.
class RecordingWindow : public Window {
 public:
  explicit RecordingWindow(WindowKind kind = WindowKind::Document) : Window(kind) {}
  std::vector<std::string> events;
  // Returned from Event_CancelClose, where true means that the window stays open.
  bool refuseClose = false;
  void Event_Open() override { events.push_back("Open"); }
  void Event_Close() override { events.push_back("Close"); }
  bool Event_CancelClose(bool quitting) override {
    // Logged before the answer is given, so a refused close leaves a trace too.
    events.push_back(quitting ? "CancelClose(quit)" : "CancelClose");
    return refuseClose;
  }
  bool Event_KeyDown(const std::string& key) override {
    keys.push_back(key);
    return true;
  }
  std::vector<std::string> keys;
};

// The showing call blocks, so a timer started beforehand does the acting from inside the modal
// loop. The four cases cross a modal window and a sheet with closing and hiding, since either way
// of going must end the loop.
TEST(WindowModal, ShowModalAndShowModalWithinReturnOnceTheWindowGoes) {
  struct Case {
    const char* name;
    bool sheet;
    bool hideInsteadOfClose;
  };
  const Case cases[] = {
      {"modal closed", false, false},
      {"modal hidden", false, true},
      {"sheet closed", true, false},
      {"sheet hidden", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = NewWindow<RecordingWindow>();
    parent->Show();
    auto dialog = NewWindow<RecordingWindow>(c.sheet ? WindowKind::Sheet : WindowKind::MovableModal);
    Timer closer;
    bool wasModal = false;
    closer.OnAction = [&] {
      // Read before the window goes, because both values are false again once the showing call has
      // returned.
      wasModal = dialog->IsModal() && dialog->Visible();
      if (c.hideInsteadOfClose)
        dialog->Hide();
      else
        dialog->Close();
    };
    closer.SetPeriod(10);
    closer.SetRunMode(Timer::Mode::Single);
    if (c.sheet)
      dialog->ShowModalWithin(*parent);
    else
      dialog->ShowModal();
    EXPECT_TRUE(wasModal) << "the timer fired inside the modal loop";
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->IsModal());
    // Hiding ends the showing but leaves a window that could be used again; only Close marks it as
    // closed.
    EXPECT_EQ(dialog->IsClosed(), !c.hideInsteadOfClose);
    EXPECT_FALSE(parent->IsClosed());
    // Needed in the two hidden cases, where the window is still open; in the others it is a second
    // close.
    dialog->Close();
    parent->Close();
    Settle();
  }
}

// The title bar of a sheet that sets no title shows its parent's name rather than the program's.
TEST(WindowModal, AnUntitledSheetShowsItsParentsTitle) {
  const struct {
    const char* own;
    const char* shown;
  } cases[] = {{"", "Holiday.tpj"}, {"Save Capture", "Save Capture"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own);
    auto parent = NewWindow<RecordingWindow>();
    parent->SetTitle("Holiday.tpj");
    parent->Show();
    auto sheet = NewWindow<RecordingWindow>(WindowKind::Sheet);
    sheet->SetTitle(c.own);
    Timer closer;
    QString shown;
    closer.OnAction = [&] {
      // Qt keeps its [*] placeholder for the modified mark in the title text, so it is removed
      // before comparing. The title is read here because the sheet is closed by the time
      // ShowModalWithin returns.
      shown = NativeWindow(*sheet)->windowTitle().remove(QStringLiteral("[*]"));
      sheet->Close();
    };
    closer.SetPeriod(10);
    closer.SetRunMode(Timer::Mode::Single);
    sheet->ShowModalWithin(*parent);
    EXPECT_EQ(shown.toStdString(), c.shown);
    // The parent's name is borrowed for the title bar alone; the sheet's own Title stays empty.
    EXPECT_EQ(sheet->Title(), c.own);
    parent->Close();
    Settle();
  }
}

TEST(WindowModal, ScriptedModalWindowIsActedOnInsideItsLoop) {
  tessatest::DialogScript script;
  auto dialog = NewWindow<RecordingWindow>(WindowKind::MovableModal);
  dialog->SetTitle("Output size");
  bool sawVisible = false;
  // Registered before ShowModal, which blocks and returns here only because the answer hides the
  // dialog.
  Interaction::AnswerWindow(
      [&](const DialogRequest& request) {
        EXPECT_EQ(request.ModalWindow, dialog.get());
        sawVisible = dialog->Visible();
        dialog->Hide();
      },
      "Output size");
  dialog->ShowModal();
  EXPECT_TRUE(sawVisible);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->IsClosed()) << "hiding ends the modal showing without closing";
  dialog->Close();
}

TEST(WindowModal, AnswerThatLeavesTheWindowOpenIsReportedAndTheCallReturns) {
  auto dialog = NewWindow<RecordingWindow>(WindowKind::MovableModal);
  {
    tessatest::DialogScript script;
    // An answer that does nothing would leave the modal loop running for good. The expected
    // outcome is one recorded error, a hidden window and a call that returns.
    Interaction::AnswerWindow([](const DialogRequest&) {});
    dialog->ShowModal();
    const std::vector<std::string> errors = Interaction::TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("still open"), std::string::npos);
  }
  EXPECT_FALSE(dialog->Visible());
  // The forced end of the showing hid the dialog without closing it, so that is still left to do.
  dialog->Close();
}

TEST(WindowClose, CloseDuringAYieldingLoopWaitsForTheLoopToEnd) {
  auto window = NewWindow<RecordingWindow>();
  window->Show();
  std::vector<std::string> order;
  {
    BusyGuard guard(*window);
    for (int i = 0; i < 3; ++i) {
      // The close is asked for in the second of three rounds, so the window has to survive two
      // more turns of the event loop after the request.
      if (i == 1) {
        EXPECT_FALSE(window->Close()) << "a busy window defers its close";
      }
      YieldToEventLoop();
      EXPECT_FALSE(window->IsClosed());
      EXPECT_TRUE(window->Visible());
    }
    // Copied while the guard still holds, to show that the deferred close had not even asked
    // CancelClose by then.
    order = window->events;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Open"}));
  EXPECT_TRUE(window->IsClosed()) << "the deferred close ran when the guard ended";
  // CancelClose appears once: the question is put when the deferred close runs and not also when
  // it was requested.
  EXPECT_EQ(window->events, (std::vector<std::string>{"Open", "CancelClose", "Close"}));
}

TEST(WindowClose, RefusedCloseKeepsTheWindow) {
  auto window = NewWindow<RecordingWindow>();
  window->Show();
  window->refuseClose = true;
  // False stands for a refused close as well as for a deferred one; IsClosed and Visible show that
  // the window is untouched.
  EXPECT_FALSE(window->Close());
  EXPECT_FALSE(window->IsClosed());
  EXPECT_TRUE(window->Visible());
  window->refuseClose = false;
  EXPECT_TRUE(window->Close());
  EXPECT_FALSE(window->Visible());
}

// The title-bar boxes reach the window manager as hints; a window without a close box does not
// close on the window manager's request, unless a shown cancel button answers for it.
TEST(WindowClose, TitleBarBoxesAndTheWindowManagersCloseRequest) {
  // The first three flags set up the window and the last two fields are the expected outcome. With
  // a close box the request closes the window directly, even beside a cancel button. Without one
  // it counts as a press of a shown cancel button, or as nothing.
  struct Case {
    const char* what;
    bool closeBox;
    bool cancelButton;
    bool cancelShown;
    bool closes;
    int cancelPresses;
  };
  const Case cases[] = {
      {"close box", true, false, false, true, 0},
      {"close box and a cancel button", true, true, true, true, 0},
      {"no close box", false, false, false, false, 0},
      {"no close box, a cancel button", false, true, true, true, 1},
      {"no close box, a hidden cancel button", false, true, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = NewWindow<RecordingWindow>(WindowKind::MovableModal);
    PushButton cancel(*window);
    int presses = 0;
    cancel.SetCancel(c.cancelButton);
    cancel.SetVisible(c.cancelShown);
    // The press does not close the window by itself; this handler does. In the case without a
    // close box, the closing therefore proves that the action really ran.
    cancel.OnAction = [&] {
      ++presses;
      window->Close();
    };
    window->SetCloseButton(c.closeBox);
    window->Show();
    const Qt::WindowFlags flags = NativeWindow(*window)->windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
    // Qt heeds the single title-bar hints only with this flag set; without it the window gets the
    // default boxes.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(window->Visible()) << "changing the hints keeps the window shown";
    // Closing the native widget takes the path of a window manager's request, unlike Close on the
    // window, which is the program's own and works without a close box.
    NativeWindow(*window)->close();
    Settle();
    EXPECT_EQ(window->IsClosed(), c.closes);
    EXPECT_EQ(presses, c.cancelPresses);
    if (!c.closes) {
      EXPECT_TRUE(window->Visible());
      EXPECT_TRUE(window->Close()) << "the program itself can always close it";
    }
  }

  // The defaults differ by kind: a document window starts with all three boxes, a movable modal
  // one with the close box alone.
  auto document = NewWindow<RecordingWindow>();
  EXPECT_TRUE(document->CloseButton() && document->MinimizeButton() && document->MaximizeButton());
  auto dialog = NewWindow<RecordingWindow>(WindowKind::MovableModal);
  EXPECT_TRUE(dialog->CloseButton());
  EXPECT_FALSE(dialog->MinimizeButton() || dialog->MaximizeButton());
  document->SetMinimizeButton(true);
  document->SetMaximizeButton(false);
  document->SetCloseButton(false);
  // Read after all three setters, so a later change that dropped the minimise hint set first would
  // show.
  const Qt::WindowFlags flags = NativeWindow(*document)->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  document->Close();
  dialog->Close();
}

TEST(WindowClose, ClosedWindowIsReleasedFromTheEventLoopNotInsideItsHandler) {
  std::weak_ptr<RecordingWindow> weak;
  {
    auto window = NewWindow<RecordingWindow>();
    window->Show();
    weak = window;
  }
  // The test's own reference ended with the block, so whatever keeps the window now is not the
  // test.
  ASSERT_FALSE(weak.expired()) << "a shown window is kept alive by the application";
  auto closer = weak.lock();
  bool aliveAfterClose = false;
  closer->OnClose = [&] {};
  RunEvent([&] {
    closer->Close();
    // Drops the last reference the test holds while the handler is still running, so the window's
    // life now hangs on the deferred release.
    closer.reset();
    YieldToEventLoop();  // a handler that yields still has its window
    aliveAfterClose = !weak.expired();
  });
  EXPECT_TRUE(aliveAfterClose);
  // Outside the handler nothing holds the release back any more.
  Settle();
  EXPECT_TRUE(weak.expired());
}

TEST(BusyGuard, RunningCommandRefusesASecondStart) {
  auto window = NewWindow<RecordingWindow>();
  int starts = 0;
  // Kept in a std::function so that the lambda can call itself by name.
  std::function<void(int)> command = [&](int depth) {
    BusyGuard guard(*window, "MakeReelMovie");
    // The first call holds the name and counts 1; its nested call at depth 1 is refused and
    // returns here. Without the refusal depths 0, 1 and 2 would all count, giving 3.
    if (!guard) return;
    ++starts;
    if (depth < 2) command(depth + 1);  // as when a yield lets the same menu choice run again
  };
  command(0);
  EXPECT_EQ(starts, 1);
  // The name is free again as soon as the guard that held it goes out of scope.
  EXPECT_FALSE(BusyGuard::IsRunning("MakeReelMovie"));
  command(0);
  EXPECT_EQ(starts, 2) << "the command starts again once the first run ended";
  BusyGuard other(*window, "Export");
  EXPECT_TRUE(other.Acquired()) << "other commands are not blocked";
}

TEST(WindowKeys, KeyDownReceivesTheFrameworkCharacterCodes) {
  struct Case {
    Qt::Key key;
    QString text;
    std::string expected;
  };
  // Keys without text get a fixed code, such as 28 for Left and 31 for Down. The two rows for the
  // A key differ in text alone, which shows that a printable character is taken from the text and
  // passed on as UTF-8.
  const Case cases[] = {
      {Qt::Key_Left, QString(), std::string(1, char(28))},
      {Qt::Key_Right, QString(), std::string(1, char(29))},
      {Qt::Key_Up, QString(), std::string(1, char(30))},
      {Qt::Key_Down, QString(), std::string(1, char(31))},
      {Qt::Key_Space, QStringLiteral(" "), std::string(1, char(32))},
      {Qt::Key_Return, QStringLiteral("\r"), std::string(1, char(13))},
      {Qt::Key_Escape, QString(), std::string(1, char(27))},
      {Qt::Key_Backspace, QString(), std::string(1, char(8))},
      {Qt::Key_Delete, QString(), std::string(1, char(127))},
      {Qt::Key_A, QStringLiteral("a"), "a"},
      {Qt::Key_A, QStringLiteral("\u00e4"), "\u00e4"},
  };
  auto window = NewWindow<RecordingWindow>();
  window->Show();
  for (const Case& c : cases) {
    window->keys.clear();
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack; a
    // posted one could not.
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
    QApplication::sendEvent(NativeWindow(*window), &press);
    ASSERT_EQ(window->keys.size(), 1u);
    EXPECT_EQ(window->keys[0], c.expected);
  }
  UserCancelled();  // the Esc above
  window->Close();
}

TEST(WindowRegistry, CreationOrderAndFrontWindow) {
  // Windows that exist already are counted first, and the indices below start from there.
  const int32_t before = App().WindowCount();
  auto a = NewWindow<RecordingWindow>();
  auto b = NewWindow<RecordingWindow>();
  auto c = NewWindow<RecordingWindow>();
  ASSERT_EQ(App().WindowCount(), before + 3);
  EXPECT_EQ(App().WindowAt(before), a);
  EXPECT_EQ(App().WindowAt(before + 1), b);
  EXPECT_EQ(App().WindowAt(before + 2), c);
  EXPECT_EQ(App().WindowAt(before + 3), nullptr);
  EXPECT_EQ(App().WindowAt(-1), nullptr);

  // Handles rise with creation, whatever order the windows are shown in later.
  EXPECT_LT(a->Handle(), b->Handle());
  EXPECT_LT(b->Handle(), c->Handle());

  // Shown in an order other than that of creation, so FrontWindow has to follow showing and
  // activation and not the registry's index.
  c->Show();
  a->Show();
  b->Show();
  EXPECT_EQ(App().FrontWindow(), b);
  a->Activate();
  EXPECT_EQ(App().FrontWindow(), a);
  a->Hide();
  EXPECT_EQ(App().FrontWindow(), b) << "a hidden window is not in front";

  b->Close();
  EXPECT_EQ(App().WindowCount(), before + 2);
  // With b gone, c moves from before + 2 to before + 1. The hidden a keeps its place, as hiding
  // does not take a window out of the registry.
  EXPECT_EQ(App().WindowAt(before + 1), c) << "order closes up";
  EXPECT_EQ(App().FrontWindow(), c);
  a->Close();
  c->Close();
  EXPECT_EQ(App().WindowCount(), before);
  Settle();
}

class ProgressLikeWindow : public Window {
 public:
  ProgressLikeWindow() { SetTitle("Progress"); }
};

TEST(WindowRegistry, SharedInstanceIsFreshAfterClose) {
  std::shared_ptr<ProgressLikeWindow> first = SharedWindow<ProgressLikeWindow>();
  first->Show();
  EXPECT_EQ(SharedWindow<ProgressLikeWindow>(), first);
  first->SetTitle("Importing");
  first->Close();
  std::shared_ptr<ProgressLikeWindow> second = SharedWindow<ProgressLikeWindow>();
  // The closed window is still held by first, so its address cannot be reused and the comparison
  // is sound.
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->IsClosed());
  // The title set by the constructor is back, so nothing of the changed one carried over.
  EXPECT_EQ(second->Title(), "Progress");
  std::weak_ptr<ProgressLikeWindow> old = first;
  first.reset();
  Settle();
  EXPECT_TRUE(old.expired());
  second->Close();
  Settle();
}

class SelfShowingWindow : public Window {
 public:
  // Runs before any shared_ptr can own the window, so the application cannot take its reference at
  // this moment and has to do so once construction is over.
  SelfShowingWindow() { Show(); }
};

TEST(WindowLifeCycle, WindowShownByItsConstructorStaysAliveWhileVisible) {
  // The pointer returned here dies at the end of the statement, which leaves the application as
  // the only possible owner.
  std::weak_ptr<SelfShowingWindow> weak = NewWindow<SelfShowingWindow>();
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(weak.lock()->Visible());
  // The temporary from lock() keeps the window alive for the length of the call.
  weak.lock()->Close();
  Settle();
  EXPECT_TRUE(weak.expired());
}

TEST(WindowLifeCycle, OpenRunsOnceAndShowsNothing) {
  auto window = NewWindow<RecordingWindow>();
  // Opening is separate from showing: the event is raised here, and the later Show calls must not
  // raise it again.
  OpenWindow(window);
  EXPECT_FALSE(window->Visible());
  window->Show();
  window->Hide();
  window->Show();
  EXPECT_EQ(window->events, (std::vector<std::string>{"Open"}));
  window->Close();
  window->Show();
  EXPECT_FALSE(window->Visible()) << "a closed window never shows again";
}

TEST(WindowProperties, SizeLimitsResizableAndModifiedMark) {
  auto window = NewWindow<RecordingWindow>();
  window->SetBounds(50, 60, 400, 300);
  EXPECT_EQ(window->Width(), 400);
  EXPECT_EQ(window->Height(), 300);
  window->SetMinWidth(200);
  window->SetMinHeight(150);
  window->Show();
  // Asks for 100 against a minimum of 200, so the width settles at 200.
  window->SetWidth(100);
  QApplication::processEvents();
  EXPECT_EQ(window->Width(), 200) << "the minimum width holds";
  window->SetResizable(false);
  // A window that cannot be resized has its smallest and largest size set equal; Qt has no
  // separate switch that this test could read.
  EXPECT_EQ(NativeWindow(*window)->minimumWidth(), NativeWindow(*window)->maximumWidth());
  window->SetResizable(true);
  EXPECT_NE(NativeWindow(*window)->minimumWidth(), NativeWindow(*window)->maximumWidth());

  window->SetBounds(0, 0, 300, 200);
  window->CenterOnScreen();
  // The free width is split evenly and counted from the left edge of the available area, which
  // need not be 0 where a panel takes up room.
  EXPECT_EQ(window->Left(), Screen::AvailableLeft() + (Screen::AvailableWidth() - 300) / 2);
  EXPECT_EQ(window->Width(), 300);

  // Qt would replace a plain [*] with the modified mark, so a title that contains one has to be
  // protected on its way to the native window and come back unchanged.
  window->SetTitle("Movie [*] One");
  window->SetModified(true);
  EXPECT_TRUE(window->Modified());
  EXPECT_TRUE(NativeWindow(*window)->isWindowModified());
  EXPECT_EQ(window->Title(), "Movie [*] One") << "a literal [*] in a title stays";
  window->Close();
}

// Where the program puts windows: a drawer beside its parent on the side with room (the parent moves
// over when neither side has it), a sheet and a moved or grown window whole on the screen, and a
// modal window the program did not place over the window in front.
TEST(WindowPlacement, DrawersSheetsAndModalWindowsLandOnTheScreenBesideOrOverTheirWindow) {
  const QRect area(Screen::AvailableLeft(), Screen::AvailableTop(), Screen::AvailableWidth(),
                   Screen::AvailableHeight());
  // The positions below are offsets from the edges of the screen and need this much room to make
  // sense.
  ASSERT_GE(area.width(), 600);
  ASSERT_GE(area.height(), 400);
  // Offscreen there is no window manager and so nothing around a window: its frame is its geometry.
  const auto frameOf = [](Window& w) { return NativeWindow(w)->geometry(); };
  // Shows `child` within `parent` and returns, while it is up, the child's place and the parent's
  // frame (which the offscreen platform draws a thin border around).
  const auto showWithin = [&](Window& parent, Window& child) {
    // Filled from the timer because the child is closed again before ShowModalWithin returns.
    std::pair<QRect, QRect> seen;
    Timer closer;
    closer.OnAction = [&] {
      seen = {frameOf(child), NativeWindow(parent)->frameGeometry()};
      child.Close();
    };
    closer.SetPeriod(10);
    closer.SetRunMode(Timer::Mode::Single);
    child.ShowModalWithin(parent);
    return seen;
  };

  struct DrawerCase {
    const char* name;
    int parentLeft, parentWidth;
    const char* side;  // where the drawer opens: "right", "left" or "moved" (right of the moved parent)
  };
  const int w = area.width();
  // The drawer is 200 wide. On a screen 800 wide the first parent leaves 460 on its right; the
  // second leaves 5 there but 495 on its left. The third leaves 130 and 120, too little on either
  // side, so the parent itself has to move.
  const DrawerCase drawers[] = {
      {"room on the right", 40, 300, "right"},
      {"at the right edge", w - 305, 300, "left"},
      {"room on neither side", 120, w - 250, "moved"},
  };
  for (const DrawerCase& c : drawers) {
    SCOPED_TRACE(c.name);
    auto parent = NewWindow<RecordingWindow>();
    parent->SetBounds(area.left() + c.parentLeft, area.top() + 40, c.parentWidth, 300);
    parent->Show();
    auto drawer = NewWindow<RecordingWindow>(WindowKind::Drawer);
    drawer->SetBounds(drawer->Left(), drawer->Top(), 200, 150);
    const auto [d, p] = showWithin(*parent, *drawer);
    EXPECT_TRUE(area.contains(d)) << "drawer at " << d.x() << ", " << d.y();
    EXPECT_TRUE(area.contains(p)) << "parent at " << p.x() << ", " << p.y();
    EXPECT_FALSE(d.intersects(p)) << "the drawer covers its parent";
    // QRect::right() is the last pixel inside, left + width - 1, so two windows that touch differ
    // by one.
    if (std::string(c.side) == "left")
      EXPECT_EQ(d.right() + 1, p.left());
    else
      EXPECT_EQ(d.left(), p.right() + 1);
    // Both sides are yes-or-no values: the parent may leave its place in the moved case and in no
    // other.
    EXPECT_EQ(parent->Left() != area.left() + c.parentLeft, std::string(c.side) == "moved")
        << "parent at " << parent->Left();
    parent->Close();
    Settle();
  }

  // A tall sheet of a window low on the screen comes up whole.
  {
    auto parent = NewWindow<RecordingWindow>();
    // The parent starts 150 above the bottom of the screen, so a sheet 300 high cannot start level
    // with it and still fit.
    parent->SetBounds(area.left() + 100, area.bottom() - 150, 400, 120);
    parent->Show();
    auto sheet = NewWindow<RecordingWindow>(WindowKind::Sheet);
    sheet->SetBounds(sheet->Left(), sheet->Top(), 300, 300);
    const QRect s = showWithin(*parent, *sheet).first;
    EXPECT_TRUE(area.contains(s)) << "sheet at " << s.x() << ", " << s.y();
    parent->Close();
    Settle();
  }

  // A modal window the program never placed opens over the window in front, wherever that stands.
  for (const int left : {area.left() + 10, area.right() - 330}) {
    auto front = NewWindow<RecordingWindow>();
    front->SetBounds(left, area.top() + 60, 320, 400);
    front->Show();
    auto dialog = NewWindow<RecordingWindow>(WindowKind::MovableModal);
    // Gives back the position the dialog already has and changes the size alone; this must not
    // count as placing it.
    dialog->SetBounds(dialog->Left(), dialog->Top(), 240, 100);
    QRect seen;
    Timer closer;
    closer.OnAction = [&] {
      seen = frameOf(*dialog);
      dialog->Hide();
    };
    closer.SetPeriod(10);
    closer.SetRunMode(Timer::Mode::Single);
    dialog->ShowModal();
    // Only the centre has to lie over the front window, which leaves the exact offset open. Trying
    // both sides of the screen rules out one fixed position that happens to fit.
    EXPECT_TRUE(frameOf(*front).contains(seen.center()))
        << "dialog at " << seen.x() << ", " << seen.y() << " for a window at " << left;
    dialog->Close();
    front->Close();
    Settle();
  }

  // A shown window the program moves off the screen, or lets grow past its bottom, stays on it.
  auto window = NewWindow<RecordingWindow>();
  window->SetBounds(area.left() + 20, area.top() + 20, 200, 100);
  window->Show();
  // The position asked for starts 300 beyond the right edge and would also run past the bottom, so
  // both directions need correcting.
  window->SetBounds(area.right() + 300, area.bottom() - 50, 200, 100);
  EXPECT_TRUE(area.contains(frameOf(*window))) << "moved to " << window->Left() << ", " << window->Top();
  window->SetBounds(area.left() + 20, area.bottom() - 150, 200, 100);
  // At 100 high the window fitted; growing by 200 from the same top would pass the bottom edge.
  window->SetHeight(300);
  EXPECT_TRUE(area.contains(frameOf(*window))) << "grown at " << window->Left() << ", " << window->Top();
  // The window is moved up to fit and not cut down in size.
  EXPECT_EQ(window->Height(), 300);
  window->Close();
  Settle();
}

// A drawer, which has no minimise box, comes back when minimised on its own, but stays minimised when
// its parent was minimised with it (bringing it back would bring the parent back too).
TEST(WindowPlacement, ADrawerMinimisedWithItsParentStaysSo) {
  for (const bool withParent : {false, true}) {
    SCOPED_TRACE(withParent ? "with its parent" : "alone");
    auto parent = NewWindow<RecordingWindow>();
    parent->Show();
    auto drawer = NewWindow<RecordingWindow>(WindowKind::Drawer);
    bool drawerMinimised = true;
    Timer minimise;
    minimise.OnAction = [&] {
      // The parent goes first, so the drawer can find it minimised when its own change arrives.
      if (withParent) NativeWindow(*parent)->setWindowState(Qt::WindowMinimized);
      NativeWindow(*drawer)->setWindowState(Qt::WindowMinimized);
      // Up to about 300 milliseconds of events, since the drawer may come back some time after the
      // change and not within it.
      for (int i = 0; i < 30; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
      }
      drawerMinimised = NativeWindow(*drawer)->isMinimized();
      drawer->Close();
    };
    minimise.SetPeriod(10);
    minimise.SetRunMode(Timer::Mode::Single);
    drawer->ShowModalWithin(*parent);
    // Alone the drawer must be back up, which gives false; with its parent it must still be down,
    // which gives true.
    EXPECT_EQ(drawerMinimised, withParent);
    parent->Close();
    Settle();
  }
}

TEST(WindowMenus, ContentKeepsItsSizeWhenAMenuBarComesAndGoes) {
  // The menu code owns the strip above the content once the window is up; it is set here after
  // showing, as that code does.
  auto window = NewWindow<RecordingWindow>();
  window->SetBounds(100, 100, 400, 300);
  window->Show();
  auto* bar = new QWidget;
  bar->setFixedHeight(24);
  SetMenuBarWidget(*window, bar);
  QApplication::processEvents();
  EXPECT_EQ(window->Width(), 400);
  EXPECT_EQ(window->Height(), 300);
  EXPECT_EQ(ContentWidget(*window)->y(), 24);
  // The native window grows by the strip, 300 + 24, while the content keeps its height and starts
  // 24 further down.
  EXPECT_EQ(NativeWindow(*window)->height(), 324);
  // Null takes the strip away, and the native window shrinks back to the content's 300.
  SetMenuBarWidget(*window, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(window->Height(), 300);
  EXPECT_EQ(NativeWindow(*window)->height(), 300);
  window->Close();
}

TEST(WindowMenus, HandlersBoundByItemName) {
  auto window = NewWindow<RecordingWindow>();
  int saves = 0;
  window->AddMenuHandler("FileSave", [&] {
    ++saves;
    return true;
  });
  // HandleMenuItem passes on the handler's answer, so false can mean a handler that declined or a
  // name without one; HasMenuHandler tells the two apart.
  window->AddMenuHandler("FileClose", [] { return false; });
  EXPECT_TRUE(window->HandleMenuItem("FileSave"));
  EXPECT_FALSE(window->HandleMenuItem("FileClose"));
  EXPECT_FALSE(window->HandleMenuItem("EditUndo"));
  EXPECT_TRUE(window->HasMenuHandler("FileSave"));
  EXPECT_FALSE(window->HasMenuHandler("EditUndo"));
  // Still 1 after the HasMenuHandler call, which looks the name up without running the handler.
  EXPECT_EQ(saves, 1);
}

}  // namespace

TEST(WindowFocus, TabFollowsTheFocusOrder) {
  auto w = std::make_shared<RecordingWindow>();
  PushButton a(*w), b(*w), c(*w);
  a.SetCaption("a");
  b.SetCaption("b");
  c.SetCaption("c");
  RecordingWindow other;
  PushButton foreign(other);
  // The order differs from that of creation, so a Tab that simply followed creation would go to b
  // first and fail. The control of the other window sits right after a, where the first Tab would
  // meet it.
  w->SetFocusOrder({&a, &foreign, &c, &b});  // made a, b, c
  w->Show();
  Settle();
  // Tab goes forward through the order, Shift-Tab back; the other window's control is passed over.
  const auto next = [&](bool back) {
    // Looked up on each call, because the key has to go to the control that has the focus now.
    QWidget* focus = NativeWidget(*w->Focus());
    // Qt reports Shift-Tab as a key of its own, Backtab, with the Shift modifier still set.
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    return w->Focus();
  };
  a.SetFocus();
  ASSERT_EQ(w->Focus(), &a);
  // Starting from a, the four calls go to c and b, then back to c and a.
  EXPECT_EQ(next(false), &c);
  EXPECT_EQ(next(false), &b);
  EXPECT_EQ(next(true), &c);
  EXPECT_EQ(next(true), &a);
  w->Close();
  Settle();
}
