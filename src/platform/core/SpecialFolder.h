#pragma once
// The user's standard folders, as the framework's SpecialFolder and DocumentsFolder functions gave
// them: Documents and Desktop from the desktop's standard locations, the preferences folder under
// $XDG_CONFIG_HOME, the temporary folder from $TMPDIR. Each call looks the location up afresh.
#include "platform/core/FolderItem.h"

namespace platform {

class SpecialFolder {
 public:
  static FolderItemPtr Documents();    // made when missing
  static FolderItemPtr Desktop();      // the home folder where there is no desktop folder
  static FolderItemPtr Preferences();  // $XDG_CONFIG_HOME/Tessaplay, made when missing
  static FolderItemPtr Temporary();
  static FolderItemPtr ApplicationFolder();  // the folder holding the running program
  static FolderItemPtr UserHome();
};

// The framework's shorthand names for the same folders.
inline FolderItemPtr DocumentsFolder() {
  return SpecialFolder::Documents();
}
inline FolderItemPtr DesktopFolder() {
  return SpecialFolder::Desktop();
}
inline FolderItemPtr PreferencesFolder() {
  return SpecialFolder::Preferences();
}
inline FolderItemPtr TemporaryFolder() {
  return SpecialFolder::Temporary();
}

// A new, empty file with a unique name in the temporary folder, readable and writable by this user
// only. nullptr when none can be made. Its name carries this process's writer tag (see AtomicFile);
// the files that processes now gone left there (a kill, a crash) are removed first.
FolderItemPtr GetTemporaryFolderItem();

}  // namespace platform
