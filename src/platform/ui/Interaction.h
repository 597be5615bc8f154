#pragma once
// The one gate every modal exchange with the user passes through: message boxes, questions, file
// and folder dialogs, the colour picker, pop-up menus and modal windows.
//
// In the program each request shows the real dialog. A test installs a script (BeginScript, then
// Answer... for each expected dialog, in order): no dialog shows; each request takes the next
// answer, whose Before callback may first act like the user (set control values of a modal window,
// press its button). A request with no answer left, or whose answer is of another kind, is recorded
// as an error (Errors(), naming the dialog) and answered with Cancel, so a test never blocks. On the
// offscreen platform, where nobody could answer, unscripted requests are treated the same way.
//
// Modal windows: with a scripted Window answer next, the window is shown, the answer's Before
// callback runs inside its modal loop, and the window is hidden if the callback left it open (that is
// recorded as an error). Without one, the window runs its modal loop normally (a timer may close it);
// a scripted modal loop still open after ModalTimeoutMs is recorded as an error and hidden.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace platform {

class Window;

enum class DialogKind { Message, OpenFile, SaveFile, SelectFolder, SelectColor, Window, Menu };
std::string DialogKindName(DialogKind kind);

// Which button closed a dialog. File, folder and colour dialogs: Action = chosen, Cancel = dismissed.
enum class DialogButton { Action, Alternate, Cancel };

// What the program asks; filled by the dialogs, read by scripts and by the real dialogs.
struct DialogRequest {
  DialogKind Kind = DialogKind::Message;
  std::string Title;
  // The message of a message box; the prompt of a file, folder or colour dialog.
  std::string Message;
  std::string Explanation;
  // Message boxes: the captions of the visible buttons, and which roles they have.
  std::string ActionCaption;
  std::string AlternateCaption;  // empty: no alternate button
  std::string CancelCaption;     // empty: no cancel button
  int32_t Icon = -1;             // -1 none, 0 note, 1 caution, 2 stop, 3 question
  // File dialogs.
  std::string StartFolder;              // absolute path, empty for the default
  std::string SuggestedName;            // save dialog
  std::vector<std::string> Extensions;  // filter, each with its point (".mov"); empty = any file
  std::string FilterDescription;        // e.g. "video/quicktime; xml"
  bool MultipleSelection = false;       // open dialog
  std::string ActionButtonLabel;        // open dialog's choose button, when set
  // Colour picker.
  Color InitialColor;
  // Pop-up menus: the item texts in order ("-" separators included).
  std::vector<std::string> Items;
  // The window a sheet or modal window belongs to (nullptr: application-modal).
  platform::Window* Parent = nullptr;
  // A modal window being shown.
  platform::Window* ModalWindow = nullptr;

  // One line naming the dialog for error messages: kind, title and message.
  std::string Describe() const;
};

// The file types a file dialog offers for a request: one entry for each kind named in its filter
// ("Tessaplay Project (*.tpj)"), after one that takes every kind together when it names several.
// Empty when the request takes any file.
std::vector<std::string> FileDialogFilters(const DialogRequest& request);

// The user's answer to one request.
struct DialogAnswer {
  DialogButton Button = DialogButton::Action;
  // Chosen files (open: one or more; save: the one file, as typed, maybe without extension;
  // folder: the folder). Absolute paths.
  std::vector<std::string> Paths;
  Color ChosenColor;
  // Pop-up menus: the text of the chosen item (empty: dismissed).
  std::string Choice;
};

// One scripted step: the kind expected, optional text the request must contain, the answer and a
// callback that runs before the answer is given.
struct ScriptedAnswer {
  DialogKind Kind = DialogKind::Message;
  std::string TextContains;
  DialogAnswer Answer;
  std::function<void(const DialogRequest&)> Before;
};

class Interaction {
 public:
  // Script mode for tests. BeginScript clears earlier answers, errors and history.
  static void BeginScript();
  static void EndScript();
  static bool Scripted();
  static void Answer(ScriptedAnswer step);
  // Shorthands: a message box answered with a button; a file or folder dialog answered with
  // paths (none = cancelled); a colour; a pop-up menu choice; a modal window acted on by `act`.
  static void AnswerMessage(DialogButton button, const std::string& textContains = "",
                            std::function<void(const DialogRequest&)> before = nullptr);
  static void AnswerOpen(std::vector<std::string> paths);
  static void AnswerSave(const std::string& path);
  static void AnswerFolder(const std::string& path);
  static void AnswerColor(const Color& color, bool picked = true);
  static void AnswerMenu(const std::string& choice);
  static void AnswerWindow(std::function<void(const DialogRequest&)> act,
                           const std::string& titleContains = "");
  // Answers not used yet.
  static int32_t PendingAnswers();
  // Unscripted or mismatched requests since BeginScript (or the last TakeErrors).
  static std::vector<std::string> Errors();
  static std::vector<std::string> TakeErrors();
  // Every request made while scripted, in order.
  static std::vector<DialogRequest> History();
  // Longest time a scripted modal window may stay open without an answer (default 20000 ms).
  static int32_t ModalTimeoutMs();
  static void SetModalTimeoutMs(int32_t ms);

  // Asks the user: scripted answer, or the real dialog. Used by the dialogs of Dialogs.h.
  static DialogAnswer Ask(const DialogRequest& request);

  // For Window: runs a modal window's loop according to the rules above. `runLoop` runs the
  // nested loop; `hide` hides the window.
  static void RunModalWindow(const DialogRequest& request, const std::function<void()>& runLoop,
                             const std::function<bool()>& stillOpen, const std::function<void()>& hide);

  // Records an error as if a dialog had gone unanswered (used by other modal code paths).
  static void RecordError(const std::string& text);
};

}  // namespace platform
