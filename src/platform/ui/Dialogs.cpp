/*
 * Shows the standard dialogs by packing their settings into a DialogRequest, passing it to
 * Interaction::Ask and turning the DialogAnswer into a button, folder items or a colour. In the
 * dialog classes, ShowModal and ShowModalWithin differ only in the parent they hand to the private
 * Show, which does the work. The save dialog goes further: it asks in a loop, completes the file
 * name and uses a MessageDialog to confirm a replacement. The free functions at the end are short
 * forms that show a dialog without a parent.
 */
#include "platform/ui/Dialogs.h"

#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// No folder becomes an empty path in the request; ItemOf does the reverse for answers, giving
// nullptr for an empty path.
std::string FolderPath(const FolderItemPtr& folder) {
  return folder ? folder->AbsolutePath() : std::string();
}

FolderItemPtr ItemOf(const std::string& path) {
  return path.empty() ? nullptr : FolderItem::FromPath(path);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

MessageDialog::MessageDialog() = default;

MessageDialogButton* MessageDialog::ShowModal() {
  return Show(nullptr);
}

MessageDialogButton* MessageDialog::ShowModalWithin(Window& parent) {
  return Show(&parent);
}

// The returned pointer refers to a member of this dialog. Callers compare it with the address of
// ActionButton() and the others, and must not keep it longer than the dialog.
MessageDialogButton* MessageDialog::Show(Window* parent) {
  DialogRequest request;
  request.Kind = DialogKind::Message;
  request.Title = title_;
  request.Message = message_;
  request.Explanation = explanation_;
  request.Icon = icon_;
  request.Parent = parent;
  // The request has no separate visible flags: a hidden button is sent as an empty caption,
  // whatever caption it holds.
  request.ActionCaption = action_.visible_ ? action_.caption_ : std::string();
  request.AlternateCaption = alternate_.visible_ ? alternate_.caption_ : std::string();
  request.CancelCaption = cancel_.visible_ ? cancel_.caption_ : std::string();
  const DialogAnswer answer = Interaction::Ask(request);
  // Cancel is the fallback, and it may be returned even while hidden, because it also stands for
  // an alert that was dismissed without a button.
  MessageDialogButton* chosen = &cancel_;
  switch (answer.Button) {
    case DialogButton::Action:
      chosen = &action_;
      break;
    case DialogButton::Alternate:
      chosen = &alternate_;
      break;
    case DialogButton::Cancel:
      chosen = &cancel_;
      break;
  }
  // A button the alert did not show cannot have closed it.
  if (!chosen->visible_ && chosen != &cancel_) {
    Interaction::RecordError("answer names a hidden button of " + request.Describe());
    chosen = &cancel_;
  }
  return chosen;
}

void MsgBox(const std::string& text) {
  DialogRequest request;
  request.Kind = DialogKind::Message;
  request.Message = text;
  request.ActionCaption = "OK";
  Interaction::Ask(request);
}

// ---------------------------------------------------------------------------------------------

FolderItemPtr OpenDialog::ShowModal() {
  return Show(nullptr);
}
FolderItemPtr OpenDialog::ShowModalWithin(Window& parent) {
  return Show(&parent);
}

FolderItemPtr OpenDialog::Show(Window* parent) {
  // Emptied before asking, so that after a cancelled dialog Files() does not still hold the choice
  // of an earlier showing.
  files_.clear();
  DialogRequest request;
  request.Kind = DialogKind::OpenFile;
  request.Title = title_;
  request.Message = prompt_;
  request.StartFolder = FolderPath(initialDirectory_);
  request.Extensions = FilterExtensions(filter_);
  request.FilterDescription = filter_;
  request.MultipleSelection = multiple_;
  request.ActionButtonLabel = actionLabel_;
  request.Parent = parent;
  const DialogAnswer answer = Interaction::Ask(request);
  if (answer.Button != DialogButton::Action) return nullptr;
  for (const std::string& path : answer.Paths) {
    // Paths that give no item are skipped before the single-selection limit applies: for an empty
    // path followed by two good ones, a single selection keeps the first good one.
    if (FolderItemPtr item = ItemOf(path)) files_.push_back(item);
    if (!multiple_ && !files_.empty()) break;
  }
  return files_.empty() ? nullptr : files_.front();
}

// ---------------------------------------------------------------------------------------------

FolderItemPtr SaveAsDialog::ShowModal() {
  return Show(nullptr);
}
FolderItemPtr SaveAsDialog::ShowModalWithin(Window& parent) {
  return Show(&parent);
}

FolderItemPtr SaveAsDialog::Show(Window* parent) {
  const std::vector<std::string> extensions = FilterExtensions(filter_);
  // A working copy: the loop changes the suggestion after a declined replacement, while the
  // dialog's own setting stays as the caller made it.
  std::string suggested = suggested_;
  for (;;) {
    DialogRequest request;
    request.Kind = DialogKind::SaveFile;
    request.Title = title_;
    request.Message = prompt_;
    request.StartFolder = FolderPath(initialDirectory_);
    request.SuggestedName = suggested;
    request.Extensions = extensions;
    request.FilterDescription = filter_;
    request.Parent = parent;
    const DialogAnswer answer = Interaction::Ask(request);
    if (answer.Button != DialogButton::Action || answer.Paths.empty()) return nullptr;
    FolderItemPtr item = ItemOf(answer.Paths.front());
    // The root or an item without a name cannot be a file to save to, so it counts as cancelled.
    if (!item || item->Name().empty() || item->Name() == "/") return nullptr;
    std::string name = item->Name();
    // Trailing dots go before the extension is added, so they do not double up: if the first
    // extension is ".txt", "report." becomes "report.txt". The renamed item stays in the folder
    // the user chose.
    if (!NameMatchesExtensions(name, extensions)) {
      while (!name.empty() && name.back() == '.') name.pop_back();
      FolderItemPtr folder = item->Parent();
      FolderItemPtr renamed = folder ? folder->Child(name + extensions.front()) : nullptr;
      if (!renamed) return nullptr;
      item = renamed;
    }
    // A new file needs no question. This check must follow the renaming, since the completed name
    // may exist where the typed one did not.
    if (!item->Exists()) return item;
    // Replacing is the user's decision, asked after the extension was added so it names the
    // file that would really be overwritten.
    MessageDialog question;
    question.SetIcon(MessageDialog::GraphicCaution);
    question.SetMessage("\u201C" + item->DisplayName() + "\u201D already exists. Do you want to replace it?");
    FolderItemPtr folder = item->Parent();
    question.SetExplanation("A file with the same name already exists in \u201C" +
                            (folder ? folder->DisplayName() : std::string("/")) +
                            "\u201D. Replacing it will overwrite its current contents.");
    question.ActionButton().SetCaption("Replace");
    // An alert hides its cancel button by default; without this the user would see only Replace.
    question.CancelButton().SetVisible(true);
    MessageDialogButton* choice = parent ? question.ShowModalWithin(*parent) : question.ShowModal();
    // The address tells which button closed the alert; any other result counts as a refusal.
    if (choice == &question.ActionButton()) return item;
    // After a refusal the dialog comes back with the completed name, extension included, but again
    // at the initial directory.
    suggested = item->Name();
  }
}

// ---------------------------------------------------------------------------------------------

FolderItemPtr SelectFolderDialog::ShowModal() {
  return Show(nullptr);
}
FolderItemPtr SelectFolderDialog::ShowModalWithin(Window& parent) {
  return Show(&parent);
}

FolderItemPtr SelectFolderDialog::Show(Window* parent) {
  DialogRequest request;
  request.Kind = DialogKind::SelectFolder;
  request.Title = title_;
  request.Message = prompt_;
  request.StartFolder = FolderPath(initialDirectory_);
  request.Parent = parent;
  const DialogAnswer answer = Interaction::Ask(request);
  // Only the first path counts here, and an answer without paths is treated like a cancelled
  // dialog.
  if (answer.Button != DialogButton::Action || answer.Paths.empty()) return nullptr;
  return ItemOf(answer.Paths.front());
}

// ---------------------------------------------------------------------------------------------

FolderItemPtr GetOpenFolderItem(const std::string& filter) {
  // Multiple selection is left off, so at most one file comes back.
  OpenDialog dialog;
  dialog.SetFilter(filter);
  return dialog.ShowModal();
}

// The extension and replacement rules of SaveAsDialog apply here too, so the returned item's name
// can differ from the one typed.
FolderItemPtr GetSaveFolderItem(const std::string& filter, const std::string& defaultName) {
  SaveAsDialog dialog;
  dialog.SetFilter(filter);
  dialog.SetSuggestedFileName(defaultName);
  return dialog.ShowModal();
}

FolderItemPtr SelectFolder() {
  SelectFolderDialog dialog;
  return dialog.ShowModal();
}

// The picker starts from the current value of c, which is left untouched unless the user confirms.
bool SelectColor(Color& c, const std::string& prompt) {
  DialogRequest request;
  request.Kind = DialogKind::SelectColor;
  request.Message = prompt;
  request.InitialColor = c;
  const DialogAnswer answer = Interaction::Ask(request);
  if (answer.Button != DialogButton::Action) return false;
  c = answer.ChosenColor;
  return true;
}

}  // namespace platform
