#pragma once
// Showing a file in the desktop's file manager. The request goes over D-Bus to the freedesktop
// file-manager service (org.freedesktop.FileManager1.ShowItems), which opens the file's folder with
// the file selected and brings the file manager forward; where no such service answers, the file's
// folder is opened with xdg-open, started with an argument list (never through a shell).
#include <functional>
#include <string>

namespace platform {

class FolderItem;

// True when the request was delivered (the service accepted it, or the opener started); false for a
// file that does not exist or when neither way works.
bool ShowInFileManager(const FolderItem& item);

// Replaces the desktop request: the handler receives the file's absolute path and answers whether
// it was delivered. Tests install one to see what would be shown; nullptr restores the desktop.
void SetFileManagerHandler(std::function<bool(const std::string& absolutePath)> handler);

}  // namespace platform
