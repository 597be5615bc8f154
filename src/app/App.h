#pragma once
// The application object: start-up, quit, documents handed to the program and the menu commands
// that need no project window. Only the recent-file opening exists so far.
#include <cstdint>

#include "platform/ui/Application.h"

class App : public platform::Application {
 public:
  using platform::Application::Application;

  // Opens entry `index` (0 = newest) of Globals::RecentFiles as a document of the application
  // object (which brings a window that already holds it to the front). An index with no entry does
  // nothing; a file that is missing or empty gets the "Unable to complete task. / File not found."
  // message and stays listed.
  static void OpenRecentFile(int32_t index);
};
