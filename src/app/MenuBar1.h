#pragma once
// The application's one menu bar: File, Edit, Tools, Viewer, Window and Help. Built once, on first
// use, and shown by the application and every project window, so each item has one state seen in
// whichever window is in front. Handlers are bound to items by name elsewhere (the application, the
// project window, the viewer); this class only builds the tree.
//
// To add an item: add it to its menu's building method in display order, with its name, text and
// shortcut; bind its handler by name where it belongs.
#include <cstdint>
#include <memory>

#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"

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

// ---- Module accessors of the menu bar's items ----
// Each looks its item up by name, on every call, in the application's menu bar (the member of that
// index for mnuTrackSilence); nullptr when the application has no menu bar or the bar no such item.
platform::MenuItemPtr FileMenu();
platform::MenuItemPtr mnuRecordNarration();
platform::MenuItemPtr mnuCreateAnimationSequence();
platform::MenuItemPtr mnuEditCut();
platform::MenuItemPtr mnuEditCopy();
platform::MenuItemPtr mnuEditPaste();
platform::MenuItemPtr mnuEditDuplicate();
platform::MenuItemPtr mnuTrackSilence(int32_t index);
platform::MenuItemPtr mnuSpeed();
platform::MenuItemPtr mnuMovieSettings();
platform::MenuItemPtr mnuViewerAutoPlay();
platform::MenuItemPtr mnuViewerLocate();
platform::MenuItemPtr mnuViewerLoop();
platform::MenuItemPtr mnuViewerStartAtBegining();
platform::MenuItemPtr mnuWindow();
std::shared_ptr<platform::AppleMenuItem> mnuAbout();
platform::MenuItemPtr mnuHelp();

// A further member of the Insert Silence group. Make() builds it with the group's first settings
// (name "mnuTrackSilence", text "Untitled") and installs it behind the members already there, with
// the next index; it answers nullptr (installing nothing) when the application's menu bar has no
// such group. The accessor function above hides the class name in plain use: write
// `mnuTrackSilence::Make()`, or `class mnuTrackSilence` for the type.
class mnuTrackSilence : public platform::MenuItem {
 public:
  mnuTrackSilence();
  static std::shared_ptr<class mnuTrackSilence> Make();
};
// ---- end of module accessors ----
