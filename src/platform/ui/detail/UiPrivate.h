#pragma once
// Private state shared by the platform's window, control and application code. Only the platform
// UI library's own .cpp files include this.
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

class QEventLoop;
class QApplication;

namespace platform {

class WindowFrame;

// Repaints the widget at once, also while repaints are paced (PacedRepaints.h).
void RepaintNow(QWidget* widget);
// While repaints are paced, whether a menu pass the program asks for (EnableMenuItems()) waits, to
// run once about a thirtieth of a second has passed since the last one, or when the pacing ends.
bool HoldMenuPass();

struct Window::Impl {
  platform::Window* self = nullptr;
  WindowKind kind = WindowKind::Document;
  int32_t handle = 0;
  QPointer<WindowFrame> frame;
  QPointer<QWidget> content;
  QPointer<QWidget> menuBarWidget;
  std::vector<Control*> controls;
  std::string title;
  int32_t minWidth = 64, minHeight = 32, maxWidth = 0, maxHeight = 0;
  bool resizable = true;
  // Title-bar boxes; the window manager gets explicit hints once one of them has been set.
  bool closeButton = true, minimizeButton = true, maximizeButton = true;
  bool boxesChosen = false;
  bool modified = false;
  bool opened = false;
  bool opening = false;
  bool controlsCreated = false;
  bool closed = false;
  bool closing = false;
  bool closePending = false;
  bool everShown = false;
  // Set once the program gave the window a position; until then the window manager places it.
  bool positioned = false;
  int32_t busyCount = 0;
  platform::MenuBar* menuBar = nullptr;
  std::vector<QEventLoop*> modalLoops;
  QPointer<QWidget> sheetParent;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  void ApplySizeLimits();
  // The window flags for the kind and the title-bar boxes.
  void ApplyWindowFlags();
  // A close request from the window manager to a window without a close box.
  void RefusedClose();
  int32_t MenuHeight() const;
  void QuitModalLoops();
  void AttachMenuBar();
  void FinishClose();
  void RunModal(platform::Window* parent);
};

struct Control::Impl {
  Control* self = nullptr;
  platform::Window* window = nullptr;
  std::weak_ptr<bool> windowAlive;
  ContainerControl* container = nullptr;
  QPointer<QWidget> widget;
  QObject* filter = nullptr;
  std::string name;
  int32_t index = -1;
  int32_t left = 0, top = 0, width = 80, height = 22;
  bool visible = true, enabled = true;
  std::string helpTag;
  std::string font;
  double textSize = 0;
  bool bold = false, italic = false, underline = false;
  bool lockLeft = true, lockTop = true, lockRight = false, lockBottom = false;
  bool opened = false;
  bool clickFocus = true;
  int designedFocusPolicy = -1;  // the widget's own policy, kept while clicks give no focus
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  uint64_t sequence = 0;

  QWidget* ParentContent() const;
  void ApplyFont();
  void ApplyAll();
  void ApplyClickFocus();
  // Follows a resize of the parent's content by (dx, dy).
  void ParentResized(int32_t dx, int32_t dy);
};

struct ContainerControl::ContainerImpl {
  std::vector<Control*> controls;
  QPointer<QWidget> content;
  QObject* filter = nullptr;
};

// Opens a control and, for containers, their children first.
void OpenControlTree(Control& control);
// Applies edge locks of `controls` after their parent grew by (dx, dy).
void FollowParentResize(const std::vector<Control*>& controls, int32_t dx, int32_t dy);
// Watches a content widget's resizes and moves/stretches its locked controls.
QObject* InstallLockFollower(QWidget* content, std::function<const std::vector<Control*>&()> controls,
                             std::function<void()> resized);

// The application's window registry (kept by Application::Impl).
// How many YieldToEventLoop calls are running, one inside another.
int32_t& YieldDepth();

void RegisterWindow(platform::Window* window);
void UnregisterWindow(platform::Window* window);
void BringWindowToFront(platform::Window* window);
void KeepWindowAlive(platform::Window* window);
void ReleaseWindowLater(platform::Window* window);
std::vector<platform::Window*> OpenWindowsInOrder();
// The windows that have been brought forward, the front-most first.
std::vector<platform::Window*> WindowsFrontFirst();

// Where the menu code registered its menu bar builder (SetMenuBarAttacher).
std::function<void(platform::Window&, platform::MenuBar*)>& MenuBarAttacherSlot();

}  // namespace platform
