#pragma once
// Opening a document with the application the desktop assigns to it: the desktop's opener
// (xdg-open) started with the file as its one argument, never through a shell.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class FolderItem;

// Hands the file to the desktop's opener. True when the opener started; false for a file that does
// not exist or when there is no opener. `activate` asks that the opening application come forward
// (the desktop's opener always brings it forward; kept for the framework's form of the call).
bool LaunchDocument(const FolderItem& item, bool activate = true);

// Replaces the starting of the opener: the handler receives the program and its argument list and
// answers whether it started. Tests install one to record the request; nullptr restores the desktop.
void SetLaunchHandler(
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> handler);

}  // namespace platform
