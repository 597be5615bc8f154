#pragma once
// The application object: start-up, quit, documents handed to the program and the menu commands
// that need no project window. Start-up runs in main: _InitFileTypes, _NewAppInstance,
// _ApplicationAddMenuHandlers, then the event loop (Run), whose first event is Event_Open.
//
// A further application command: a method `_<item name>_Action` here, defined beside its concern,
// and its binding added to _ApplicationAddMenuHandlers.
#include <cstdint>
#include <memory>

#include "platform/ui/Application.h"

class App : public platform::Application {
 public:
  using platform::Application::Application;

  // Completes the menu bar, reads the preferences, asks for the user agreement when the version
  // changed and performs the start-up action the user chose (preference 23).
  void Event_Open() override;
  // Stores the user colours and writes the preferences file, when the preferences were read.
  void Event_Close() override;
  // Brings the window that holds the project to the front, or opens the project in a new window.
  void Event_OpenDocument(platform::FolderItemPtr item) override;

  // Menu handlers bound by item name; each answers false.
  bool _FileOpen_Action();
  bool _FileNew_Action();
  bool _mnuClearRecentFile_Action();

  // ---- Shell commands: debug census, preferences, about box, Viewer options, help ----
  // Brings the object-list debug window up to date (no menu item carries this name).
  bool _mnuToolsDump_Action();
  // The preferences window, then the frame rate and time display from the stored preferences.
  bool _mnuPreferences_Action();
  bool _mnuAbout_Action();
  // Each inverts its item's check mark and stores it under its preference key.
  bool _mnuViewerLoop_Action();
  bool _mnuViewerStartAtBegining_Action();
  bool _mnuViewerAutoPlay_Action();
  bool _mnuViewerLocate_Action();
  // Opens the user's guide (Language::LNG_HELPFILE in the program's folder) with the desktop's
  // opener; a missing guide does nothing.
  bool _mnuHelpHelp_Action();
  // Edit > Select All and Edit > Clear on the front window's focused text field; true when one
  // took the command.
  bool EditSelectAll_Action();
  bool EditClear_Action();
  void Event_EnableMenuItems() override;
  // ---- end of shell commands ----

  // Opens entry `index` (0 = newest) of Globals::RecentFiles as a document of the application
  // object (which brings a window that already holds it to the front). An index with no entry does
  // nothing; a file that is missing or empty gets the "Unable to complete task. / File not found."
  // message and stays listed.
  static void OpenRecentFile(int32_t index);
};

// Start-up routines, run once by main in this order before the event loop.
// Builds the file types that the dialogs, the project window and the preferences file rely on.
void _InitFileTypes();
// Makes the application object (program arguments naming files become document requests) and
// gives it the shared menu bar.
std::unique_ptr<App> _NewAppInstance(int& argc, char** argv);
// Binds the application's menu handlers to their item names.
void _ApplicationAddMenuHandlers(App& app);
// Sets the application's version from the build's version header.
void ApplyBuildVersion(App& app);
// Releases what start-up made (the lists of open projects and recent files, the Open Recent
// submenu, the preference store, the menu bar, the file types). Run after the application object
// is gone, so that no window still shows the menu bar.
void _ReleaseAppState();
