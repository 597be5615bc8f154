#pragma once
// The application object: the event loop, the application events, the registry of windows, the
// mouse cursor and the exception boundary every event goes through. There is one instance; App()
// returns it (making a plain one on first use when the program did not make a subclass).
//
// It attaches to a Qt application that already exists (tests make one) and makes one otherwise.
// Run() raises Event_Open, then delivers the documents that were requested before (Event_OpenDocument,
// in order of request), runs the event loop until Quit(), and raises Event_Close.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/MenuHandlers.h"

namespace platform {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
class MenuBar;
class Window;
using WindowPtr = std::shared_ptr<Window>;

enum class MouseCursor { Arrow, Wait, Hand, IBeam, Cross, SplitterHorizontal, SplitterVertical };

// Release stage of the build (StageCode).
enum class Stage : int32_t { Development = 0, Alpha = 1, Beta = 2, Final = 3 };

// Its menu handlers (MenuHandlers) are tried after the front window's.
class Application : public MenuHandlers {
 public:
  // `argc`/`argv` are used only when no Qt application exists yet; their file arguments become
  // document requests (see AddArguments).
  Application();
  Application(int& argc, char** argv);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the application (see above) and returns the exit code.
  int32_t Run();
  // Raises Event_Open now if it has not run, then delivers waiting documents (used by Run, and by
  // tests that drive the application without Run).
  void Open();
  bool IsOpened() const;
  // Ends the event loop once the current event is done; windows get Event_CancelClose(true) and
  // may refuse, which cancels the quit. Returns false when refused. While a window is busy (see
  // BusyGuard) the quit waits: it returns false and runs, questions and all, when the last busy
  // window's guard ends.
  bool Quit();
  bool Quitting() const;
  // True while a quit waits for a busy window.
  bool QuitPending() const;

  // A request to open a document: delivered as Event_OpenDocument, at once when Event_Open has run,
  // otherwise kept until it has.
  void OpenDocument(const FolderItemPtr& item);
  // Every argument that names an existing file becomes a document request (program arguments,
  // not counting the program name).
  void AddArguments(const std::vector<std::string>& arguments);

  // Version of the program, set by the program at start.
  int32_t MajorVersion() const;
  int32_t MinorVersion() const;
  int32_t BugVersion() const;
  Stage StageCode() const;
  int32_t NonReleaseVersion() const;
  // "1.2.3" unless set explicitly.
  std::string ShortVersion() const;
  std::string LongVersion() const;
  void SetVersion(int32_t major, int32_t minor, int32_t bug, Stage stage = Stage::Final,
                  int32_t nonRelease = 0);
  void SetShortVersion(const std::string& text);
  void SetLongVersion(const std::string& text);
  std::string ExecutableName() const;

  platform::MouseCursor MouseCursor() const;
  // The cursor shown over every window of the application.
  void SetMouseCursor(platform::MouseCursor cursor);

  // Open windows in creation order.
  int32_t WindowCount() const;
  WindowPtr WindowAt(int32_t index) const;
  // The active (most recently brought forward, visible) window, or nullptr.
  WindowPtr FrontWindow() const;

  // The menu bar shown by document windows that do not name their own.
  platform::MenuBar* MenuBar() const;
  void SetMenuBar(platform::MenuBar* bar);

  // Runs one event handler: an exception it throws is caught, written to stderr and shown as the
  // failure message (through Interaction). Returns false when the handler threw.
  bool RunEvent(const std::function<void()>& handler);
  // The message shown when an event handler fails; `%1` is replaced by the exception's text.
  std::string FailureMessage() const;
  void SetFailureMessage(const std::string& text);
  // Counts the failures caught by RunEvent (for tests).
  int32_t FailureCount() const;
  std::string LastFailure() const;

  virtual void Event_Open();
  virtual void Event_Close();
  virtual void Event_OpenDocument(FolderItemPtr item);
  // The application's part of the menu enabling pass (raised by the menu code).
  virtual void Event_EnableMenuItems();

  std::function<void()> OnOpen;
  std::function<void()> OnClose;
  std::function<void(FolderItemPtr item)> OnOpenDocument;
  std::function<void()> OnEnableMenuItems;

  struct Impl;
  Impl& Private() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// The one application object.
Application& App();

// Lets waiting events run (input, timers, repaints); for long loops on the GUI thread.
void YieldToEventLoop();
// Runs `work` on a thread of its own and lets events run on the GUI thread (repaints, input, timers,
// a cancel key noted for UserCancelled) until it ends; for reading a file the user waits on, which
// may take seconds on a slow disk or a busy machine. The work calls no subsystem code and touches no
// window; the caller keeps its window busy (BusyGuard) so that no command runs inside the wait.
void RunWhileAnswering(const std::function<void()>& work);
// True when Esc or Ctrl+. was pressed since the last call (the flag is cleared by reading it).
bool UserCancelled();

// The running time of one cancellable job (an import, a drop, a build, an export, a title card): every
// such job holds one while it runs and reads UserCancelled inside it. Opening the outermost scope
// forgets a cancel pressed before it (closing a menu or a dialog with Esc, minutes earlier), so only a
// cancel pressed while the job runs stops it; a scope opened inside a running job (the build of an
// export, the card of a build) keeps the cancel that job has not read yet. Closing the outermost
// scope forgets a cancel no check read, so it cannot reach whatever runs next.
class CancelScope {
 public:
  CancelScope();
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

  // How many cancellable jobs run now, one inside another (0 when none).
  static int32_t Running();
};

}  // namespace platform
