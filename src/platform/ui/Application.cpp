#include "platform/ui/Application.h"
#include "platform/media/Movie.h"
#include "platform/ui/JobProgressWindow.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/FolderItem.h"
#include "platform/core/ResourceFork.h"
#include "platform/core/System.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/KeyTracking.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {

Application* instance = nullptr;

// The windows of the process, independent of which Application object is current.
struct WindowRegistry {
  std::vector<platform::Window*> windows;     // open windows, creation order
  std::vector<platform::Window*> frontOrder;  // most recently brought forward last
  std::vector<WindowPtr> keptAlive;           // shown windows the application keeps alive
  // Closed windows whose last application reference goes once no event handler is running.
  std::vector<WindowPtr> pendingRelease;
  bool releaseScheduled = false;
  int32_t eventDepth = 0;

  void ScheduleRelease();
  void FlushReleases();
};

// Never destroyed: windows may still go during static destruction.
WindowRegistry& Registry() {
  static auto* registry = new WindowRegistry;
  return *registry;
}

}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> ownedQt;
  int argc = 0;
  std::vector<std::string> argvStorage;
  std::vector<char*> argv;
  bool opened = false;
  bool opening = false;
  bool quitting = false;
  bool quitPending = false;
  bool running = false;
  std::deque<FolderItemPtr> pendingDocuments;
  int32_t major = 0, minor = 1, bug = 0, nonRelease = 0;
  Stage stage = Stage::Development;
  std::string shortVersion, longVersion;
  platform::MouseCursor cursor = platform::MouseCursor::Arrow;
  bool cursorOverridden = false;
  platform::MenuBar* menuBar = nullptr;
  std::string failureMessage = "An unexpected error occurred: %1";
  int32_t failureCount = 0;
  std::string lastFailure;
  int32_t failureDepth = 0;
  QObject* keyFilter = nullptr;

  void Attach();
  void DeliverDocuments(Application& app);
};

void WindowRegistry::ScheduleRelease() {
  if (releaseScheduled || pendingRelease.empty() || !qApp) return;
  releaseScheduled = true;
  QMetaObject::invokeMethod(
      qApp, [] { Registry().FlushReleases(); }, Qt::QueuedConnection);
}

void WindowRegistry::FlushReleases() {
  releaseScheduled = false;
  // Inside a handler that yields, the windows wait: RunEvent schedules them again on its way out.
  if (eventDepth > 0) return;
  std::vector<WindowPtr> releasing;
  releasing.swap(pendingRelease);
  releasing.clear();
}

void Application::Impl::Attach() {
  // Long movie jobs show our progress window and let events run while they work.
  Movie::SetFlattenHandler(&MakeJobProgress);
  if (QApplication::instance()) {
    qApp->setQuitOnLastWindowClosed(false);
    keyFilter = InstallKeyTracking();
    // The core library has no widgets, so the audible beep is supplied here.
    SetBeepHandler([] { QApplication::beep(); });
    // The program's icon for its windows, and the desktop entry they belong to.
    ResourceFork::Application();  // makes sure the compiled-in resources are registered
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessaplay/icon/tessaplay-256.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaplay"));
  }
}

void Application::Impl::DeliverDocuments(Application& app) {
  while (!pendingDocuments.empty()) {
    FolderItemPtr item = pendingDocuments.front();
    pendingDocuments.pop_front();
    app.RunEvent([&] { app.Event_OpenDocument(item); });
  }
}

Application::Application() : impl_(std::make_unique<Impl>()) {
  if (!QApplication::instance()) {
    impl_->argvStorage = {"tessaplay"};
    impl_->argv = {impl_->argvStorage[0].data(), nullptr};
    impl_->argc = 1;
    impl_->ownedQt = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
  }
  impl_->Attach();
  instance = this;
}

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!QApplication::instance()) impl_->ownedQt = std::make_unique<QApplication>(argc, argv);
  impl_->Attach();
  instance = this;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  AddArguments(arguments);
}

Application::~Application() {
  if (impl_->cursorOverridden) QApplication::restoreOverrideCursor();
  // Windows go while Qt is still there.
  if (impl_->ownedQt) ReleaseAllWindows();
  // The watcher belongs to the Qt application; once that is gone (an implicit application object
  // ends with the program's statics) it is left alone.
  if (QCoreApplication::instance()) delete impl_->keyFilter;
  if (instance == this) instance = nullptr;
}

Application::Impl& Application::Private() const {
  return *impl_;
}

int32_t Application::Run() {
  Open();
  int32_t code = 0;
  if (!impl_->quitting) {
    impl_->running = true;
    code = QApplication::exec();
    impl_->running = false;
  }
  RunEvent([this] { Event_Close(); });
  return code;
}

void Application::Open() {
  if (impl_->opened || impl_->opening) return;
  impl_->opening = true;
  RunEvent([this] { Event_Open(); });
  impl_->opened = true;
  impl_->opening = false;
  impl_->DeliverDocuments(*this);
}

bool Application::IsOpened() const {
  return impl_->opened;
}

bool Application::Quit() {
  if (impl_->quitting) return true;
  // A busy window (a modal editor within a project window, a long operation) ends first; its
  // guard runs the quit again when it ends.
  impl_->quitPending = false;
  for (platform::Window* w : Registry().windows) {
    const Window::Impl& wi = w->Private();
    if (!wi.closed && w->Busy()) {
      impl_->quitPending = true;
      return false;
    }
  }
  // Every open window may refuse, in creation order; a window already closing is not asked again.
  const std::vector<platform::Window*> order = Registry().windows;
  for (platform::Window* w : order) {
    const Window::Impl& wi = w->Private();
    if (wi.closing || wi.closed || !wi.opened) continue;
    bool cancel = false;
    RunEvent([&] { cancel = w->Event_CancelClose(true); });
    if (cancel) return false;
  }
  impl_->quitting = true;
  for (platform::Window* w : std::vector<platform::Window*>(Registry().windows)) {
    Window::Impl& wi = w->Private();
    if (wi.closed || wi.closing) continue;
    if (wi.opened) RunEvent([w] { w->Event_Close(); });
    wi.FinishClose();
  }
  if (impl_->running) QApplication::exit(0);
  return true;
}

bool Application::Quitting() const {
  return impl_->quitting;
}

bool Application::QuitPending() const {
  return impl_->quitPending;
}

void Application::OpenDocument(const FolderItemPtr& item) {
  if (!item) return;
  impl_->pendingDocuments.push_back(item);
  if (impl_->opened) impl_->DeliverDocuments(*this);
}

void Application::AddArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument[0] == '-') continue;
    // The argument's bytes as they are: a file's name need not be UTF-8.
    std::error_code error;
    std::string path = std::filesystem::absolute(argument, error).lexically_normal().string();
    if (error) continue;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    FolderItemPtr item = FolderItem::FromPath(path);
    if (item && item->Exists()) OpenDocument(item);
  }
}

int32_t Application::MajorVersion() const {
  return impl_->major;
}
int32_t Application::MinorVersion() const {
  return impl_->minor;
}
int32_t Application::BugVersion() const {
  return impl_->bug;
}
Stage Application::StageCode() const {
  return impl_->stage;
}
int32_t Application::NonReleaseVersion() const {
  return impl_->nonRelease;
}
std::string Application::ShortVersion() const {
  if (!impl_->shortVersion.empty()) return impl_->shortVersion;
  return std::to_string(impl_->major) + "." + std::to_string(impl_->minor) + "." + std::to_string(impl_->bug);
}
std::string Application::LongVersion() const {
  return impl_->longVersion.empty() ? "Tessaplay " + ShortVersion() : impl_->longVersion;
}
void Application::SetVersion(int32_t major, int32_t minor, int32_t bug, Stage stage, int32_t nonRelease) {
  impl_->major = major;
  impl_->minor = minor;
  impl_->bug = bug;
  impl_->stage = stage;
  impl_->nonRelease = nonRelease;
}
void Application::SetShortVersion(const std::string& text) {
  impl_->shortVersion = text;
}
void Application::SetLongVersion(const std::string& text) {
  impl_->longVersion = text;
}
std::string Application::ExecutableName() const {
  return QApplication::applicationName().toStdString();
}

platform::MouseCursor Application::MouseCursor() const {
  return impl_->cursor;
}

void Application::SetMouseCursor(platform::MouseCursor cursor) {
  impl_->cursor = cursor;
  if (impl_->cursorOverridden) {
    QApplication::restoreOverrideCursor();
    impl_->cursorOverridden = false;
  }
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor) {
    case platform::MouseCursor::Arrow:
      return;  // no override: every widget shows its own cursor again
    case platform::MouseCursor::Wait:
      shape = Qt::WaitCursor;
      break;
    case platform::MouseCursor::Hand:
      shape = Qt::PointingHandCursor;
      break;
    case platform::MouseCursor::IBeam:
      shape = Qt::IBeamCursor;
      break;
    case platform::MouseCursor::Cross:
      shape = Qt::CrossCursor;
      break;
    case platform::MouseCursor::SplitterHorizontal:
      shape = Qt::SplitHCursor;
      break;
    case platform::MouseCursor::SplitterVertical:
      shape = Qt::SplitVCursor;
      break;
  }
  QApplication::setOverrideCursor(QCursor(shape));
  impl_->cursorOverridden = true;
}

int32_t Application::WindowCount() const {
  return static_cast<int32_t>(Registry().windows.size());
}

WindowPtr Application::WindowAt(int32_t index) const {
  if (index < 0 || index >= WindowCount()) return nullptr;
  return Registry().windows[static_cast<size_t>(index)]->weak_from_this().lock();
}

WindowPtr Application::FrontWindow() const {
  for (auto it = Registry().frontOrder.rbegin(); it != Registry().frontOrder.rend(); ++it) {
    platform::Window* w = *it;
    if (w->Visible() && !w->IsClosed()) return w->weak_from_this().lock();
  }
  return nullptr;
}

platform::MenuBar* Application::MenuBar() const {
  return impl_->menuBar;
}
void Application::SetMenuBar(platform::MenuBar* bar) {
  if (impl_->menuBar == bar) return;
  impl_->menuBar = bar;
  // Open document windows without a bar of their own show the new one.
  for (platform::Window* w : std::vector<platform::Window*>(Registry().windows)) {
    Window::Impl& wi = w->Private();
    if ((wi.opened || wi.opening) && !wi.closed && !wi.menuBar) wi.AttachMenuBar();
  }
}

bool Application::RunEvent(const std::function<void()>& handler) {
  struct Depth {
    Depth() { ++Registry().eventDepth; }
    ~Depth() {
      if (--Registry().eventDepth == 0) Registry().ScheduleRelease();
    }
  } depth;
  std::string what;
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  ++impl_->failureCount;
  impl_->lastFailure = what;
  std::fprintf(stderr, "Tessaplay: an event handler failed: %s\n", what.c_str());
  std::fflush(stderr);
  // A failure while the failure message is up is only logged: no cascade of message boxes.
  if (impl_->failureDepth == 0) {
    ++impl_->failureDepth;
    std::string text = impl_->failureMessage;
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, what);
    DialogRequest request;
    request.Kind = DialogKind::Message;
    request.Icon = 2;
    request.Message = text;
    request.ActionCaption = "OK";
    try {
      Interaction::Ask(request);
    } catch (...) {
    }
    --impl_->failureDepth;
  }
  return false;
}

std::string Application::FailureMessage() const {
  return impl_->failureMessage;
}
void Application::SetFailureMessage(const std::string& text) {
  impl_->failureMessage = text;
}
int32_t Application::FailureCount() const {
  return impl_->failureCount;
}
std::string Application::LastFailure() const {
  return impl_->lastFailure;
}

void Application::Event_Open() {
  if (OnOpen) OnOpen();
}
void Application::Event_Close() {
  if (OnClose) OnClose();
}
void Application::Event_OpenDocument(FolderItemPtr item) {
  if (OnOpenDocument) OnOpenDocument(item);
}
void Application::Event_EnableMenuItems() {
  if (OnEnableMenuItems) OnEnableMenuItems();
}

Application& App() {
  // An application object made on demand (a program or tool that never made its own) lives until
  // the process ends: destroying it, and the Qt application it made, among the program's static
  // destructors would run after Qt's own statics are gone.
  // A program object made later takes its place as the instance; the made one stays listed here, so
  // it is still owned rather than lost.
  static auto* madeOnDemand = new std::vector<Application*>;
  if (!instance) madeOnDemand->push_back(new Application());
  return *instance;
}

int32_t& YieldDepth() {
  static int32_t depth = 0;
  return depth;
}

void YieldToEventLoop() {
  struct Depth {
    Depth() { ++YieldDepth(); }
    ~Depth() { --YieldDepth(); }
  } depth;
  // Deferred deletions wait for the outer loop: a window is never deleted under a running handler.
  QApplication::sendPostedEvents();
  QApplication::processEvents(QEventLoop::AllEvents);
}

void RunWhileAnswering(const std::function<void()>& work) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;  // rethrown on the GUI thread
  };
  auto shared = std::make_shared<Shared>();
  std::thread thread([&work, shared] {
    try {
      work();
    } catch (...) {
      shared->failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->done = true;
    shared->ended.notify_all();
  });
  // A turn of the event loop every few milliseconds: the windows repaint and the keys are read
  // while the file is read.
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (!shared->done) {
    lock.unlock();
    YieldToEventLoop();
    lock.lock();
    shared->ended.wait_for(lock, std::chrono::milliseconds(5), [&] { return shared->done; });
  }
  lock.unlock();
  thread.join();
  if (shared->failure) std::rethrow_exception(shared->failure);
}

bool UserCancelled() {
  return TakeUserCancel();
}

void RunEvent(const std::function<void()>& handler) {
  App().RunEvent(handler);
}

// ---------------------------------------------------------------------------------------------
// Window registry

void RegisterWindow(platform::Window* window) {
  auto& windows = Registry().windows;
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

void UnregisterWindow(platform::Window* window) {
  auto& impl = Registry();
  impl.windows.erase(std::remove(impl.windows.begin(), impl.windows.end(), window), impl.windows.end());
  impl.frontOrder.erase(std::remove(impl.frontOrder.begin(), impl.frontOrder.end(), window),
                        impl.frontOrder.end());
}

void BringWindowToFront(platform::Window* window) {
  auto& impl = Registry();
  if (window->IsClosed()) return;
  impl.frontOrder.erase(std::remove(impl.frontOrder.begin(), impl.frontOrder.end(), window),
                        impl.frontOrder.end());
  impl.frontOrder.push_back(window);
}

void KeepWindowAlive(platform::Window* window) {
  WindowPtr strong = window->weak_from_this().lock();
  if (!strong) return;
  auto& kept = Registry().keptAlive;
  if (std::find(kept.begin(), kept.end(), strong) == kept.end()) kept.push_back(strong);
}

void ReleaseWindowLater(platform::Window* window) {
  WindowPtr strong = window->weak_from_this().lock();
  if (!strong) return;
  auto& impl = Registry();
  auto it = std::find(impl.keptAlive.begin(), impl.keptAlive.end(), strong);
  if (it == impl.keptAlive.end()) return;
  impl.keptAlive.erase(it);
  // The last reference may go with this event; it is dropped from the event loop once no handler
  // runs, never inside the handler that closed the window.
  impl.pendingRelease.push_back(std::move(strong));
  impl.ScheduleRelease();
}

void ReleaseAllWindows() {
  std::vector<WindowPtr> kept;
  kept.swap(Registry().keptAlive);
  std::vector<WindowPtr> pending;
  pending.swap(Registry().pendingRelease);
  kept.clear();
  pending.clear();
}

std::vector<platform::Window*> OpenWindowsInOrder() {
  return Registry().windows;
}

std::vector<platform::Window*> WindowsFrontFirst() {
  const auto& order = Registry().frontOrder;
  return {order.rbegin(), order.rend()};
}

}  // namespace platform
