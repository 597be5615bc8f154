#pragma once
// The framework's standard dialogs: the alert (MessageDialog, MsgBox), the open, save and folder
// dialogs and the colour picker. Every one goes through Interaction, so tests script the answers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace platform {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
class Window;

// One button of an alert; the alert's ShowModal answers the button object that closed it.
class MessageDialogButton {
 public:
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }

 private:
  friend class MessageDialog;
  MessageDialogButton(std::string caption, bool visible) : caption_(std::move(caption)), visible_(visible) {}
  std::string caption_;
  bool visible_;
};

// The standard alert: an icon, a message, an explanation and up to three buttons. By default the
// action button "OK" is visible, the cancel button "Cancel" and the alternate button "Don't Save" are
// hidden.
class MessageDialog {
 public:
  static constexpr int32_t GraphicNone = -1;
  static constexpr int32_t GraphicNote = 0;
  static constexpr int32_t GraphicCaution = 1;
  static constexpr int32_t GraphicStop = 2;
  static constexpr int32_t GraphicQuestion = 3;

  MessageDialog();
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;

  int32_t Icon() const { return icon_; }
  void SetIcon(int32_t icon) { icon_ = icon; }
  std::string Title() const { return title_; }
  void SetTitle(const std::string& text) { title_ = text; }
  std::string Message() const { return message_; }
  void SetMessage(const std::string& text) { message_ = text; }
  std::string Explanation() const { return explanation_; }
  void SetExplanation(const std::string& text) { explanation_ = text; }

  MessageDialogButton& ActionButton() { return action_; }
  MessageDialogButton& AlternateActionButton() { return alternate_; }
  MessageDialogButton& CancelButton() { return cancel_; }

  // Shows the alert application-modal; returns the button that closed it (the cancel button when
  // the alert was dismissed otherwise).
  MessageDialogButton* ShowModal();
  // Shows the alert as a sheet of `parent`.
  MessageDialogButton* ShowModalWithin(Window& parent);

 private:
  MessageDialogButton* Show(Window* parent);
  int32_t icon_ = GraphicNote;
  std::string title_, message_, explanation_;
  MessageDialogButton action_{"OK", true};
  MessageDialogButton alternate_{"Don't Save", false};
  MessageDialogButton cancel_{"Cancel", false};
};

// A plain message with one OK button.
void MsgBox(const std::string& text);

// Choosing one or more existing files.
class OpenDialog {
 public:
  // File-type names separated by ";" (see FileType.h); empty: any file.
  std::string Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  FolderItemPtr InitialDirectory() const { return initialDirectory_; }
  void SetInitialDirectory(const FolderItemPtr& folder) { initialDirectory_ = folder; }
  std::string PromptText() const { return prompt_; }
  void SetPromptText(const std::string& text) { prompt_ = text; }
  std::string Title() const { return title_; }
  void SetTitle(const std::string& text) { title_ = text; }
  std::string ActionButtonLabel() const { return actionLabel_; }
  void SetActionButtonLabel(const std::string& text) { actionLabel_ = text; }
  bool MultipleSelection() const { return multiple_; }
  void SetMultipleSelection(bool value) { multiple_ = value; }
  bool ShowHiddenFiles() const { return showHidden_; }
  void SetShowHiddenFiles(bool value) { showHidden_ = value; }

  // The first chosen file, or nullptr when cancelled. All chosen files are in Files().
  FolderItemPtr ShowModal();
  FolderItemPtr ShowModalWithin(Window& parent);
  const std::vector<FolderItemPtr>& Files() const { return files_; }
  int32_t FileCount() const { return static_cast<int32_t>(files_.size()); }

 private:
  FolderItemPtr Show(Window* parent);
  std::string filter_, prompt_, title_, actionLabel_;
  FolderItemPtr initialDirectory_;
  bool multiple_ = false, showHidden_ = false;
  std::vector<FolderItemPtr> files_;
};

// Choosing where to save. The first extension of the filter is added to a name that has none of
// the filter's extensions; an existing file is replaced only after the user agreed (a cancelled
// question shows the dialog again).
class SaveAsDialog {
 public:
  std::string Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  FolderItemPtr InitialDirectory() const { return initialDirectory_; }
  void SetInitialDirectory(const FolderItemPtr& folder) { initialDirectory_ = folder; }
  std::string SuggestedFileName() const { return suggested_; }
  void SetSuggestedFileName(const std::string& name) { suggested_ = name; }
  std::string PromptText() const { return prompt_; }
  void SetPromptText(const std::string& text) { prompt_ = text; }
  std::string Title() const { return title_; }
  void SetTitle(const std::string& text) { title_ = text; }

  // The chosen file (it may not exist yet), or nullptr when cancelled.
  FolderItemPtr ShowModal();
  FolderItemPtr ShowModalWithin(Window& parent);

 private:
  FolderItemPtr Show(Window* parent);
  std::string filter_, suggested_, prompt_, title_;
  FolderItemPtr initialDirectory_;
};

// Choosing a folder.
class SelectFolderDialog {
 public:
  FolderItemPtr InitialDirectory() const { return initialDirectory_; }
  void SetInitialDirectory(const FolderItemPtr& folder) { initialDirectory_ = folder; }
  std::string PromptText() const { return prompt_; }
  void SetPromptText(const std::string& text) { prompt_ = text; }
  std::string Title() const { return title_; }
  void SetTitle(const std::string& text) { title_ = text; }

  FolderItemPtr ShowModal();
  FolderItemPtr ShowModalWithin(Window& parent);

 private:
  FolderItemPtr Show(Window* parent);
  std::string prompt_, title_;
  FolderItemPtr initialDirectory_;
};

// Shorthands of the framework.
FolderItemPtr GetOpenFolderItem(const std::string& filter);
FolderItemPtr GetSaveFolderItem(const std::string& filter, const std::string& defaultName);
FolderItemPtr SelectFolder();

// The colour picker on `c`; true (and `c` changed) when the user picked a colour.
bool SelectColor(Color& c, const std::string& prompt);

}  // namespace platform
