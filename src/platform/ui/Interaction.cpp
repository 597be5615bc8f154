/*
 * Puts each dialog request either to the user or to a queue of scripted answers. Ask() serves the
 * dialogs that return a value: it shows a Qt dialog, or in automatic mode takes the next answer
 * from the queue. RunModalWindow() serves the program's own windows, whose loop runs in both modes
 * while a timer plays the user or enforces a time limit. All of it shares one ScriptState, where
 * automatic requests go into the history and mismatches into the errors. A script is begun first,
 * then its answers are queued in the order the dialogs will come.
 */
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <memory>

#include "platform/core/FileType.h"
#include "platform/core/Text.h"
#include "platform/core/detail/NativePath.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace platform {

namespace {

const char* const kProgramDisplayName = "Tessaplay";

struct ScriptState {
  bool scripted = false;
  std::deque<ScriptedAnswer> answers;
  std::vector<std::string> errors;
  std::vector<DialogRequest> history;
  int32_t modalTimeoutMs = 20000;
};

ScriptState& State() {
  static auto* state = new ScriptState;  // never destroyed: dialogs may come during shutdown
  return *state;
}

// Nobody can answer a real dialog on the offscreen platform: treat it as a test without answers.
bool Answerable() {
  return QGuiApplication::platformName() != QStringLiteral("offscreen");
}

// With the offscreen platform this holds even outside a script, so a request there finds no answer
// and is recorded as an error instead of blocking.
bool Automatic() {
  return State().scripted || !Answerable();
}

// An empty text fits every request. Otherwise it is enough that one of the title, message,
// explanation, suggested name or menu items contains it.
bool Matches(const DialogRequest& request, const std::string& text) {
  if (text.empty()) return true;
  for (const std::string* field :
       {&request.Title, &request.Message, &request.Explanation, &request.SuggestedName})
    if (InStr(*field, text) > 0) return true;
  for (const std::string& item : request.Items)
    if (InStr(item, text) > 0) return true;
  return false;
}

DialogAnswer Cancelled() {
  DialogAnswer answer;
  answer.Button = DialogButton::Cancel;
  return answer;
}

QWidget* ParentWidget(const DialogRequest& request) {
  return request.Parent ? NativeWindow(*request.Parent) : QApplication::activeWindow();
}

// Qt separates filters with ";;". A request without extensions gives an empty string, and the
// dialog then gets no filter.
QString NameFilter(const DialogRequest& request) {
  QStringList filters;
  for (const std::string& f : FileDialogFilters(request)) filters << QString::fromStdString(f);
  return filters.join(QStringLiteral(";;"));
}

// Extensions carry their point, so {".mp4", ".mov"} becomes "*.mp4 *.mov".
std::string Patterns(const std::vector<std::string>& extensions) {
  std::string patterns;
  for (const std::string& ext : extensions) patterns += (patterns.empty() ? "*" : " *") + ext;
  return patterns;
}

DialogAnswer ShowMessage(const DialogRequest& request) {
  QMessageBox box(ParentWidget(request));
  switch (request.Icon) {
    case 0:
      box.setIcon(QMessageBox::Information);
      break;
    case 1:
      box.setIcon(QMessageBox::Warning);
      break;
    case 2:
      box.setIcon(QMessageBox::Critical);
      break;
    case 3:
      box.setIcon(QMessageBox::Question);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  if (!request.Title.empty()) box.setWindowTitle(QString::fromStdString(request.Title));
  box.setText(QString::fromStdString(request.Message));
  if (!request.Explanation.empty()) box.setInformativeText(QString::fromStdString(request.Explanation));
  // With a parent the box blocks that window only; without one it keeps the modality exec() gives
  // it.
  if (request.Parent) box.setWindowModality(Qt::WindowModal);
  QPushButton* action = box.addButton(QString::fromStdString(request.ActionCaption), QMessageBox::AcceptRole);
  QPushButton* alternate = nullptr;
  if (!request.AlternateCaption.empty())
    alternate = box.addButton(QString::fromStdString(request.AlternateCaption), QMessageBox::DestructiveRole);
  QPushButton* cancel = nullptr;
  if (!request.CancelCaption.empty())
    cancel = box.addButton(QString::fromStdString(request.CancelCaption), QMessageBox::RejectRole);
  box.setDefaultButton(action);
  // Escape and the close box then act as the cancel button.
  if (cancel) box.setEscapeButton(cancel);
  box.exec();
  DialogAnswer answer;
  // Compared by button, not by the result of exec(). Whatever is neither the action nor the
  // alternate button, null included, counts as Cancel.
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == action)
    answer.Button = DialogButton::Action;
  else if (alternate && clicked == alternate)
    answer.Button = DialogButton::Alternate;
  else
    answer.Button = DialogButton::Cancel;
  return answer;
}

DialogAnswer ShowFileDialog(const DialogRequest& request) {
  QFileDialog dialog(ParentWidget(request));
  // The prompt names the task in the title bar: in place of the "Look in" label it squeezed the
  // folder box and the name field to nothing.
  std::string title = request.Title.empty() ? Trim(ReplaceAll(request.Message, "\r", " ")) : request.Title;
  if (!title.empty()) dialog.setWindowTitle(QString::fromStdString(title));
  if (!request.StartFolder.empty()) dialog.setDirectory(detail::PathToQt(request.StartFolder));
  const QString filter = NameFilter(request);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  switch (request.Kind) {
    case DialogKind::OpenFile:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(request.MultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
      if (!request.ActionButtonLabel.empty())
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(request.ActionButtonLabel));
      break;
    case DialogKind::SaveFile:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      // The platform asks about replacing a file itself, after adding the extension.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
      if (!request.SuggestedName.empty()) dialog.selectFile(QString::fromStdString(request.SuggestedName));
      break;
    // Folder selection comes here: ShowReal() passes only the open, save and folder kinds.
    default:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (request.Parent) dialog.setWindowModality(Qt::WindowModal);
  if (dialog.exec() != QDialog::Accepted) return Cancelled();
  DialogAnswer answer;
  for (const QString& file : dialog.selectedFiles()) answer.Paths.push_back(detail::PathFromQt(file));
  // An accepted dialog without a path is turned into Cancel, so callers need not handle an
  // accepted answer with nothing in it.
  if (answer.Paths.empty()) return Cancelled();
  return answer;
}

DialogAnswer ShowColorDialog(const DialogRequest& request) {
  const Color c = request.InitialColor;
  const QColor chosen = QColorDialog::getColor(QColor(c.Red, c.Green, c.Blue), ParentWidget(request),
                                               QString::fromStdString(request.Message));
  // Qt reports a cancelled picker as an invalid colour; black is a valid one.
  if (!chosen.isValid()) return Cancelled();
  DialogAnswer answer;
  answer.ChosenColor = RGB(chosen.red(), chosen.green(), chosen.blue());
  return answer;
}

// Pops up at the mouse and answers with the item's text, not its position, so two items with the
// same text cannot be told apart. An item "-" becomes a separator.
DialogAnswer ShowMenu(const DialogRequest& request) {
  QMenu menu;
  for (const std::string& item : request.Items) {
    if (item == "-")
      menu.addSeparator();
    else
      menu.addAction(QString::fromStdString(item));
  }
  QAction* chosen = menu.exec(QCursor::pos());
  if (!chosen) return Cancelled();
  DialogAnswer answer;
  answer.Choice = chosen->text().toStdString();
  return answer;
}

DialogAnswer ShowReal(const DialogRequest& request) {
  switch (request.Kind) {
    case DialogKind::Message:
      return ShowMessage(request);
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    case DialogKind::SelectFolder:
      return ShowFileDialog(request);
    case DialogKind::SelectColor:
      return ShowColorDialog(request);
    case DialogKind::Menu:
      return ShowMenu(request);
    // The program's own windows have no Qt dialog to show; they go through RunModalWindow(). One
    // that comes here is answered with Cancel.
    case DialogKind::Window:
      break;
  }
  return Cancelled();
}

}  // namespace

std::string DialogKindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Message:
      return "message box";
    case DialogKind::OpenFile:
      return "open dialog";
    case DialogKind::SaveFile:
      return "save dialog";
    case DialogKind::SelectFolder:
      return "folder dialog";
    case DialogKind::SelectColor:
      return "colour picker";
    case DialogKind::Window:
      return "modal window";
    case DialogKind::Menu:
      return "pop-up menu";
  }
  return "dialog";
}

// Joins only the parts that are filled in. A save dialog titled Export with the suggested name
// a.mov reads: save dialog "Export" [a.mov].
std::string DialogRequest::Describe() const {
  std::string text = DialogKindName(Kind);
  if (!Title.empty()) text += " \"" + Title + "\"";
  if (!Message.empty()) text += ": " + Message;
  if (!Explanation.empty()) text += " / " + Explanation;
  if (!SuggestedName.empty()) text += " [" + SuggestedName + "]";
  return text;
}

// Starts from nothing: answers, errors and history of an earlier script are dropped. The modal
// time limit is not reset.
void Interaction::BeginScript() {
  ScriptState& s = State();
  s.scripted = true;
  s.answers.clear();
  s.errors.clear();
  s.history.clear();
}

// Unused answers are dropped, but errors and history stay readable until the next BeginScript().
void Interaction::EndScript() {
  State().scripted = false;
  State().answers.clear();
}

bool Interaction::Scripted() {
  return State().scripted;
}

// Answers are used strictly in the order they were added, whatever their kind.
void Interaction::Answer(ScriptedAnswer step) {
  State().answers.push_back(std::move(step));
}

void Interaction::AnswerMessage(DialogButton button, const std::string& textContains,
                                std::function<void(const DialogRequest&)> before) {
  ScriptedAnswer step;
  step.Kind = DialogKind::Message;
  step.TextContains = textContains;
  step.Answer.Button = button;
  step.Before = std::move(before);
  Answer(std::move(step));
}

// No paths means the user cancels.
static void AnswerPaths(DialogKind kind, std::vector<std::string> paths) {
  ScriptedAnswer step;
  step.Kind = kind;
  step.Answer.Button = paths.empty() ? DialogButton::Cancel : DialogButton::Action;
  step.Answer.Paths = std::move(paths);
  Interaction::Answer(std::move(step));
}

void Interaction::AnswerOpen(std::vector<std::string> paths) {
  AnswerPaths(DialogKind::OpenFile, std::move(paths));
}
// An empty path must become an empty list: a list holding one empty string would count as a
// choice.
void Interaction::AnswerSave(const std::string& path) {
  AnswerPaths(DialogKind::SaveFile,
              path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
}
void Interaction::AnswerFolder(const std::string& path) {
  AnswerPaths(DialogKind::SelectFolder,
              path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
}

void Interaction::AnswerColor(const Color& color, bool picked) {
  ScriptedAnswer step;
  step.Kind = DialogKind::SelectColor;
  step.Answer.Button = picked ? DialogButton::Action : DialogButton::Cancel;
  step.Answer.ChosenColor = color;
  Answer(std::move(step));
}

void Interaction::AnswerMenu(const std::string& choice) {
  ScriptedAnswer step;
  step.Kind = DialogKind::Menu;
  step.Answer.Button = choice.empty() ? DialogButton::Cancel : DialogButton::Action;
  step.Answer.Choice = choice;
  Answer(std::move(step));
}

// Sets no button, because a window's result is read from the window itself. The action has to
// close the window; if it is still open afterwards, an error is recorded and it is hidden.
void Interaction::AnswerWindow(std::function<void(const DialogRequest&)> act,
                               const std::string& titleContains) {
  ScriptedAnswer step;
  step.Kind = DialogKind::Window;
  step.TextContains = titleContains;
  step.Before = std::move(act);
  Answer(std::move(step));
}

int32_t Interaction::PendingAnswers() {
  return static_cast<int32_t>(State().answers.size());
}

std::vector<std::string> Interaction::Errors() {
  return State().errors;
}

// Hands over the errors and leaves the list empty, so each is reported once. Errors() returns a
// copy and keeps them.
std::vector<std::string> Interaction::TakeErrors() {
  std::vector<std::string> errors;
  errors.swap(State().errors);
  return errors;
}

std::vector<DialogRequest> Interaction::History() {
  return State().history;
}

int32_t Interaction::ModalTimeoutMs() {
  return State().modalTimeoutMs;
}
void Interaction::SetModalTimeoutMs(int32_t ms) {
  State().modalTimeoutMs = ms;
}

// Flushed at once, so the line is out even if the program stops soon after.
void Interaction::RecordError(const std::string& text) {
  State().errors.push_back(text);
  std::fprintf(stderr, "Tessaplay: %s\n", text.c_str());
  std::fflush(stderr);
}

// Builds the filter rows: one for all extensions together, then one for each file type named in
// the description. Parts that are blank, unknown or without extensions get no row of their own.
// Without extensions there are no rows at all.
std::vector<std::string> FileDialogFilters(const DialogRequest& request) {
  if (request.Extensions.empty()) return {};
  // Each registered kind of the filter by its own name; extensions named bare stay with the whole.
  std::vector<std::string> names, kinds;
  for (const std::string& part : Split(request.FilterDescription, ";")) {
    const std::string name = Trim(part);
    const FileType* type = name.empty() ? nullptr : FindFileType(name);
    if (!type || type->ExtensionList().empty()) continue;
    names.push_back(name);
    kinds.push_back(name + " (" + Patterns(type->ExtensionList()) + ")");
  }
  // One type that covers all the extensions needs no row for the whole, which would only repeat
  // it. The comparison fails when the request has further extensions, and the whole row is then
  // kept.
  if (kinds.size() == 1 && FilterExtensions(request.FilterDescription) == request.Extensions) return kinds;
  std::string all;
  // Two types are named in full, as "A or B", but only if they cover everything. More types, or
  // extra extensions, read "All supported files"; with no known type the description itself is
  // used.
  if (names.size() == 2 && FilterExtensions(request.FilterDescription) == request.Extensions)
    all = names[0] + " or " + names[1];
  else if (!names.empty())
    all = "All supported files";
  else
    all = request.FilterDescription.empty() ? "Files" : request.FilterDescription;
  // The row for everything comes first because Qt starts with the first filter.
  std::vector<std::string> filters = {all + " (" + Patterns(request.Extensions) + ")"};
  filters.insert(filters.end(), kinds.begin(), kinds.end());
  return filters;
}

DialogAnswer Interaction::Ask(const DialogRequest& given) {
  // A message without a title of its own carries the program's name, not the executable's that
  // the toolkit would put there.
  DialogRequest request = given;
  if (request.Kind == DialogKind::Message && request.Title.empty()) request.Title = kProgramDisplayName;
  if (!Automatic()) return ShowReal(request);
  ScriptState& s = State();
  // Recorded before the answer is looked up, so the history also holds requests that end in an
  // error.
  s.history.push_back(request);
  if (s.answers.empty()) {
    RecordError("unscripted " + request.Describe());
    return Cancelled();
  }
  // Taken off the queue before the checks, so a mismatch uses up its answer and the next request
  // meets the next one. It also comes before step.Before, which may open a dialog itself: that
  // nested request must find the following answer, not this one.
  ScriptedAnswer step = std::move(s.answers.front());
  s.answers.pop_front();
  if (step.Kind != request.Kind) {
    RecordError("expected a " + DialogKindName(step.Kind) + ", got " + request.Describe());
    return Cancelled();
  }
  if (!Matches(request, step.TextContains)) {
    RecordError("expected a " + DialogKindName(step.Kind) + " with \"" + step.TextContains + "\", got " +
                request.Describe());
    return Cancelled();
  }
  // Runs before the answer is returned, while the caller still waits, so it can inspect the
  // request or prepare what the caller will look at next.
  if (step.Before) step.Before(request);
  return step.Answer;
}

// Runs a window's loop and returns when it ends. In automatic mode a timer is set first, since
// runLoop() blocks and only something fired inside it can act on the window.
void Interaction::RunModalWindow(const DialogRequest& request, const std::function<void()>& runLoop,
                                 const std::function<bool()>& stillOpen, const std::function<void()>& hide) {
  if (!Automatic()) {
    runLoop();
    return;
  }
  ScriptState& s = State();
  s.history.push_back(request);
  // Shared with the timer callbacks, which can fire after this function has returned. Once it is
  // true they leave stillOpen and hide alone, as what those refer to may be gone.
  auto done = std::make_shared<bool>(false);
  const std::string description = request.Describe();
  // Unlike in Ask(), an answer that does not fit stays in the queue: it may be meant for a dialog
  // that this window opens while it runs.
  if (!s.answers.empty() && s.answers.front().Kind == DialogKind::Window &&
      Matches(request, s.answers.front().TextContains)) {
    ScriptedAnswer step = std::move(s.answers.front());
    // Removed before the loop starts, so dialogs opened by the answer's action take the answers
    // after it.
    s.answers.pop_front();
    // The answer acts from inside the modal loop, as the user would.
    QTimer::singleShot(0, qApp, [done, step, request, stillOpen, hide, description] {
      // The window may have closed by itself before the timer fired; the action is then skipped.
      if (*done) return;
      if (step.Before) step.Before(request);
      // Checked again because the action normally closes the window. Hiding one that stayed open
      // lets the loop end, so a script cannot hang here.
      if (!*done && stillOpen()) {
        RecordError(description + " still open after its scripted answer");
        hide();
      }
    });
    runLoop();
    *done = true;
    return;
  }
  // No answer for this window: it runs normally (its own code or a timer closes it), but never
  // beyond the time limit.
  QTimer::singleShot(State().modalTimeoutMs, qApp, [done, stillOpen, hide, description] {
    // A window that closed within the limit, 20000 ms unless changed, leaves this timer with
    // nothing to do.
    if (*done || !stillOpen()) return;
    // The error is recorded before hiding, so it is already there when the loop ends and the
    // caller goes on.
    RecordError("unanswered " + description + " was never closed");
    hide();
  });
  runLoop();
  *done = true;
}

}  // namespace platform
