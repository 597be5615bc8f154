#pragma once
// The strip above a window's content that holds the window's native menu bar and its toolbar. It is
// installed as the window's menu bar widget (SetMenuBarWidget), so the window counts it outside its
// content: Width, Height and the controls' positions stay as they are when it grows or shrinks.
// Only the platform UI library's own .cpp files include this.
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace platform {

class Window;

namespace detail {

class WindowTopArea : public QWidget {
 public:
  WindowTopArea();

  QMenuBar* MenuBarWidget() const { return menuBar_; }
  QToolBar* ToolBarWidget() const { return toolBar_; }

  // Replaces the menu bar (nullptr: none; the old one is deleted) / the tool bar (the old one is
  // only taken out). Call inside Change.
  void SetMenuBarWidget(QMenuBar* bar);
  void SetToolBarWidget(QToolBar* bar);

  // Applies `change` to the strip (adding, removing, showing or hiding its bars), then lays the
  // window out again: the content keeps its size and the frame its top left corner.
  void Change(platform::Window& window, const std::function<void()>& change);

  // The height the strip needs at the width of its window (a menu bar wraps when narrow).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void Arrange();

  QVBoxLayout* layout_ = nullptr;
  QPointer<QMenuBar> menuBar_;
  QPointer<QToolBar> toolBar_;
};

// The window's strip, made and installed on first use / nullptr when it has none.
WindowTopArea& TopAreaOf(platform::Window& window);
WindowTopArea* ExistingTopArea(platform::Window& window);

}  // namespace detail
}  // namespace platform
