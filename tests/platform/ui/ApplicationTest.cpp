// The application object: document requests, the exception boundary, quitting, cancel keys and the
// key tracker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/detail/NativePath.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/DragSupport.h"
#include "platform/ui/detail/Native.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

using namespace platform;

namespace {

// Drives the application object, windows and keyboard state through public calls and through Qt
// events sent straight to a native widget, then compares logs and counters. The application here
// appends each delivered event to a list, so the tests can check order as well as occurrence. Some
// tests build their own application while others use whatever App() returns, whose failure count
// carries over between tests and is therefore compared as a difference. Answers to failure
// messages are queued before the failing call, because the message comes up inside that call.
class OrderApplication : public Application {
 public:
  std::vector<std::string> events;
  void Event_Open() override {
    events.push_back("Open");
    Application::Event_Open();
  }
  void Event_OpenDocument(FolderItemPtr item) override { events.push_back("Document " + item->Name()); }
};

std::string MakeFile(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before its path is returned.
  std::ofstream(path) << "x";
  return path;
}

TEST(ApplicationDocuments, RequestsBeforeOpenWaitAndCommandLineFilesArrive) {
  const std::string folder = tessatest::MakeTempFolder("appdocs");
  const std::string one = MakeFile(folder, "one.tpj");
  const std::string two = MakeFile(folder, "two movie.mov");
  OrderApplication app;
  EXPECT_EQ(&App(), &app);
  // Only the two existing files reach the log: the missing path and "-flag" leave no event. The
  // space in the second name shows that an argument is taken whole.
  app.AddArguments({one, folder + "/missing.tpj", "-flag", two});
  // Made after the arguments and before Open, this request is delivered last of the waiting ones.
  // It names one.tpj again, so the log also shows that duplicates are kept.
  app.OpenDocument(FolderItem::FromPath(one));
  EXPECT_TRUE(app.events.empty()) << "nothing is delivered before Open";
  app.Open();
  EXPECT_EQ(app.events, (std::vector<std::string>{"Open", "Document one.tpj", "Document two movie.mov",
                                                  "Document one.tpj"}));
  app.OpenDocument(FolderItem::FromPath(two));
  EXPECT_EQ(app.events.back(), "Document two movie.mov") << "after Open, at once";
  app.Open();
  // Five is Open itself, the three documents that waited and the one delivered directly; a second
  // run of Open would make it at least six.
  EXPECT_EQ(app.events.size(), 5u) << "Open runs once";
}

// File names are bytes: a Latin-1 "café" (the é one byte, not UTF-8) given on the command line,
// dropped from another program or chosen in a file dialog is the file itself, not a name Qt's text
// turned into another.
TEST(ApplicationDocuments, NamesThatAreNotUtf8ArriveAsTheirFiles) {
  const std::string folder = tessatest::MakeTempFolder("appdocs");
  // The hex escape ends at the dot because that is no hex digit; a letter from a to f in its place
  // would be read as part of the escape.
  const std::string cafe = MakeFile(folder, "caf\xE9.tpj");
  OrderApplication app;
  app.AddArguments({cafe});
  app.Open();
  EXPECT_EQ(app.events, (std::vector<std::string>{"Open", "Document caf\xE9.tpj"}));

  QMimeData dropped;  // as a file manager offers it: the name's bytes percent-encoded
  dropped.setUrls(
      {QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(cafe).toPercentEncoding("/"))});
  const DragItem drop = detail::DecodeDragItem(dropped);
  // This stops the test on null, since the next line dereferences the item.
  ASSERT_NE(drop.FolderItem(), nullptr);
  EXPECT_EQ(drop.FolderItem()->NativePath(), cafe);

  // What Qt's file dialog hands back: the name decoded, the é lost to a replacement character.
  const QString chosen = QFile::decodeName(QByteArray::fromStdString(cafe));
  // Confirms the premise: the text has lost the byte E9, so PathFromQt cannot rebuild the path
  // from the string alone.
  ASSERT_TRUE(chosen.contains(QChar::ReplacementCharacter));
  EXPECT_EQ(detail::PathFromQt(chosen), cafe);
}

TEST(ApplicationVersion, FieldsAndShortVersion) {
  Application& app = App();
  app.SetVersion(1, 5, 2, Stage::Beta, 7);
  EXPECT_EQ(app.MajorVersion(), 1);
  EXPECT_EQ(app.MinorVersion(), 5);
  EXPECT_EQ(app.BugVersion(), 2);
  EXPECT_EQ(app.StageCode(), Stage::Beta);
  EXPECT_EQ(app.NonReleaseVersion(), 7);
  // The derived text uses only the first three numbers; stage and non-release number do not appear
  // until a text is set explicitly.
  EXPECT_EQ(app.ShortVersion(), "1.5.2");
  app.SetShortVersion("1.5b7");
  EXPECT_EQ(app.ShortVersion(), "1.5b7");
  app.SetShortVersion("");
}

class ThrowingWindow : public Window {
 public:
  void Event_Open() override { throw std::runtime_error("poster missing"); }
};

TEST(ApplicationExceptionBoundary, HandlerFailureIsCaughtLoggedAndShown) {
  tessatest::DialogScript script;
  // One answer is queued for one expected message; it has to be in place before Show, which runs
  // the failing open handler.
  Interaction::AnswerMessage(DialogButton::Action, "poster missing");
  const int32_t failures = App().FailureCount();
  auto window = NewWindow<ThrowingWindow>();
  EXPECT_NO_THROW(window->Show());
  EXPECT_TRUE(window->IsOpened()) << "the window goes on after its failed handler";
  EXPECT_EQ(App().FailureCount(), failures + 1);
  EXPECT_EQ(App().LastFailure(), "poster missing");

  // A menu handler that throws counts as not handled.
  Interaction::AnswerMessage(DialogButton::Action, "unknown exception");
  // An int is thrown because it does not derive from std::exception and so carries no message
  // text; the boundary has to supply its own.
  window->AddMenuHandler("FileSave", []() -> bool { throw 42; });
  EXPECT_FALSE(window->HandleMenuItem("FileSave"));
  EXPECT_EQ(App().FailureCount(), failures + 2);
  window->Close();
}

TEST(ApplicationExceptionBoundary, FailureWhileTheFailureMessageIsUpIsOnlyLogged) {
  tessatest::DialogScript script;
  // The callback runs while the first message is up and fails inside a nested RunEvent. No answer
  // is queued for a second message, and LastFailure ends as "second" because the nested failure is
  // recorded later.
  Interaction::AnswerMessage(DialogButton::Action, "first", [](const DialogRequest&) {
    RunEvent([] { throw std::runtime_error("second"); });
  });
  RunEvent([] { throw std::runtime_error("first"); });
  EXPECT_EQ(App().LastFailure(), "second");
}

class QuitWindow : public Window {
 public:
  bool refuse = false;
  std::vector<bool> asked;
  int closes = 0;
  bool Event_CancelClose(bool quitting) override {
    // The flag tells a quit (true) from a plain close (false), so the list gives both how often
    // the window was asked and why.
    asked.push_back(quitting);
    return refuse;
  }
  void Event_Close() override {
    ++closes;
    Window::Event_Close();
  }
};

TEST(ApplicationQuit, AnyWindowMayRefuseAndOtherwiseAllClose) {
  OrderApplication app;
  app.Open();
  auto a = NewWindow<QuitWindow>();
  auto b = NewWindow<QuitWindow>();
  a->Show();
  b->Show();
  b->refuse = true;
  EXPECT_FALSE(app.Quit());
  EXPECT_FALSE(app.Quitting());
  // Window a did not refuse, yet it stays open: one refusal has to leave every window as it was,
  // so closing cannot start before the answers are in.
  EXPECT_FALSE(a->IsClosed());
  EXPECT_EQ(b->asked, (std::vector<bool>{true}));
  b->refuse = false;
  EXPECT_TRUE(app.Quit());
  EXPECT_TRUE(a->IsClosed());
  EXPECT_TRUE(b->IsClosed());
  EXPECT_EQ(a->closes, 1);
  EXPECT_EQ(b->closes, 1);
}

TEST(ApplicationQuit, RunEndsWhenTheLastWindowsCloseQuits) {
  OrderApplication app;
  std::shared_ptr<QuitWindow> window;
  Timer closer;
  std::vector<std::string> log;
  app.OnClose = [&] { log.push_back("app close"); };
  app.OnOpen = [&] {
    // The pointer is declared outside the handler so that the window can still be examined after
    // Run has returned.
    window = NewWindow<QuitWindow>();
    window->OnClose = [&] {
      log.push_back("window close");
      app.Quit();
    };
    window->Show();
    // The timer fires from the event loop, so the close happens inside Run. The window's close
    // handler then calls Quit, the application's close handler follows, and Run returns 0.
    closer.OnAction = [&] { window->Close(); };  // as the user's click on the close box
    closer.SetPeriod(5);
    closer.SetRunMode(Timer::Mode::Single);
  };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(window->asked, (std::vector<bool>{false})) << "the closing window is not asked again by the quit";
  EXPECT_EQ(log, (std::vector<std::string>{"window close", "app close"}));
}

TEST(ApplicationKeys, CancelKeysAndTheKeyTracker) {
  auto window = NewWindow<Window>();
  window->Show();
  QWidget* target = NativeWindow(*window);
  // Reading clears the note, so this drops a cancel left over from earlier events before the first
  // check.
  UserCancelled();
  const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                        const QString& text = QString()) {
    QKeyEvent event(type, key, mods, text);
    // sendEvent delivers before it returns, so each expectation can follow its key without running
    // the event loop.
    QApplication::sendEvent(target, &event);
  };
  EXPECT_FALSE(UserCancelled());
  send(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(UserCancelled());
  EXPECT_FALSE(UserCancelled()) << "reading clears the note";
  send(QEvent::KeyPress, Qt::Key_Period, Qt::ControlModifier);
  EXPECT_TRUE(UserCancelled());
  send(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
  EXPECT_FALSE(UserCancelled()) << "a plain period is no cancel";

  // The press of a modifier key arrives with that modifier not yet in the flags, so the tracker
  // has to go by the key itself.
  send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  EXPECT_TRUE(Keyboard::CommandKey()) << "Command is Ctrl";
  send(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(MacKey::K));
  send(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(MacKey::K));
  send(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
  EXPECT_TRUE(Keyboard::OptionKey()) << "Option is Alt";
  // The release still lists Alt among the modifiers; a tracker that trusted the flags would keep
  // Option down.
  send(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_FALSE(Keyboard::CommandKey());
  EXPECT_FALSE(Keyboard::OptionKey());
  window->Close();
}

TEST(ApplicationCursor, CursorChangesAndReturnsToArrow) {
  App().SetMouseCursor(MouseCursor::Wait);
  EXPECT_EQ(App().MouseCursor(), MouseCursor::Wait);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  App().SetMouseCursor(MouseCursor::SplitterHorizontal);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SplitHCursor);
  // Qt stacks override cursors. Two changes came before this one, so a null cursor afterwards
  // shows that the second replaced the first instead of being pushed on top of it.
  App().SetMouseCursor(MouseCursor::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
