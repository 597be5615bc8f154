#pragma once
// The application's one menu bar: File, Edit, Tools, Viewer, Window and Help. Built once, on first
// use, and shown by the application and every project window, so each item has one state seen in
// whichever window is in front. Handlers are bound to items by name elsewhere (the application, the
// project window, the viewer); this class only builds the tree.
//
// To add an item: add it to its menu's building method in display order, with its name, text and
// shortcut; bind its handler by name where it belongs.
#include <memory>

#include "platform/ui/MenuBar.h"

class MenuBar1 : public platform::MenuBar {
 public:
  MenuBar1();
  ~MenuBar1() override;

  // The shared instance, made on first call.
  static MenuBar1& Instance();
  // Drops the shared instance (at shut-down).
  static void ReleaseInstance();

  // One building method per top-level menu, in menu order.
  void Untitled0();  // File
  void Untitled1();  // Edit
  void Untitled2();  // Tools
  void Untitled3();  // Viewer
  void Untitled4();  // Window
  void Untitled5();  // Help

 private:
  static std::shared_ptr<MenuBar1> _implicitInstance;
};
