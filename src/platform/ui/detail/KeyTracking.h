#pragma once
// The application-wide key watcher: feeds the core key tracker (held keys and modifiers) from real
// key events and notes the user's cancel keys (Esc, Ctrl+.) for UserCancelled.
#include <Qt>

#include <cstdint>

class QObject;

namespace platform {

// Installs the watcher on the Qt application; returns it (owned by the caller).
QObject* InstallKeyTracking();
// True when a cancel key was pressed since the last call; clears the note.
bool TakeUserCancel();
// Notes a cancel key press as the watcher does (for code that sees keys first).
void NoteUserCancel();
// The Mac virtual key code of a Qt key (-1 when it has none).
int32_t MacKeyCode(int qtKey, bool keypad = false);

}  // namespace platform
