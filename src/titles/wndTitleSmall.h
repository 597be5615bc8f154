#pragma once
// The title editor: a modal dialog that edits one title card's settings, with a preview rendered by
// the same routine that movie building uses. init() edits the caller's record in place and only
// after OK; while the dialog is open every edit goes to the working copy `mts` or stays in the
// controls. A window-manager close counts as Cancel (the dialog has no close box; the cancel button
// is pressed instead).
//
// Values that the popups cannot show (a size, style or edit mode outside their rows, a font that is
// not installed) are kept as they came unless the user picks a row: the font shows as an extra first
// row with its own name, the other popups select no row.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/media/Movie.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class TitleSettingsClass;

class wndTitleSmall : public platform::Window {
 public:
  wndTitleSmall();
  ~wndTitleSmall() override;

  bool canceled = false;
  bool changing = false;
  platform::EditableMoviePtr mmovie;
  std::shared_ptr<TitleSettingsClass> mts;
  platform::FolderItemPtr mfolder;

  platform::StaticText StaticText5;
  platform::PopupMenu popFont;
  platform::StaticText StaticText1;
  platform::Rectangle Rectangle1;
  platform::StaticText StaticText7;
  platform::PopupMenu popSize;
  platform::StaticText StaticText2;
  platform::Rectangle Rectangle2;
  platform::CheckBox chkBold;
  platform::CheckBox chkItalic;
  platform::PopupMenu popStyle;
  platform::PopupMenu popWhere;
  platform::PopupMenu popTransparent;
  platform::GroupBox GroupBox1;
  platform::StaticText StaticText10;
  platform::EditField efLeadIn;
  platform::StaticText statTitle;
  platform::EditField efTitleLen;
  platform::StaticText statOption1L;
  platform::EditField efOption1;
  platform::StaticText StaticText12;
  platform::EditField efLeadOut;
  platform::CheckBox chkFadeIn;
  platform::CheckBox chkFadeOut;
  platform::CheckBox chkLimit;
  platform::EditField EditField1;
  platform::StaticText StaticText13;
  platform::BevelButton bvlAlign;
  platform::Separator Separator3;
  platform::MoviePlayer MoviePlayer1;
  platform::PushButton btnPreview;
  OKCancelButtonGroup OKCancelButtonGroup1;
  platform::CheckBox chkGrad;

  // Handlers, bound to the controls by the constructor.
  void popFont_Open();
  void popFont_Change();
  bool Rectangle1_MouseDown(int32_t x, int32_t y);
  void popSize_Change();
  bool Rectangle2_MouseDown(int32_t x, int32_t y);
  void popStyle_Change();
  void popWhere_Change();
  void popTransparent_Change();
  void chkFadeIn_Action();
  void EditField1_TextChange();
  void bvlAlign_Action();
  void btnPreview_Action();
  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();
  void Event_Close() override;

  // Refreshes what depends on the working copy: colour tiles, the edit field's alignment and text,
  // the fade boxes and the label over the title field (by style), "Limit to clip" (by edit mode).
  void Update();
  // The program's output size, at which the preview draws the card (the player scales it for
  // display), so the preview shows what the program will; 640 x 480 unless set, as the program
  // takes when no clip gives a size. A size below 1 keeps what was set.
  void SetOutputSize(int32_t width, int32_t height);
  // Runs the dialog modally on `ts`; true after OK (the record then holds the controls' values),
  // false after Cancel (the record is untouched).
  bool init(const std::shared_ptr<TitleSettingsClass>& ts);
  // Writes every control into the record.
  void Form2TitleSettings(TitleSettingsClass& ts);
  // The alignment button's icon for 1 left, 2 centre, 3 right; other values leave it.
  void setalignbutton(int32_t alignment);

  // The number a time field's text reads: Val with a comma read as the point.
  static double FieldSeconds(const std::string& text);

 private:
  // Lets go of the preview: the player drops the movie, then its file is deleted.
  void DropPreview();
  // The values loaded that no popup row stands for, stored back unless the user picks a row.
  int32_t loadedSize_ = 0;
  int32_t loadedStyle_ = 0;
  int32_t loadedEditMode_ = 0;
  bool missingFontRow_ = false;
  int32_t outWidth_ = 640;
  int32_t outHeight_ = 480;
};

using wndTitleSmallPtr = std::shared_ptr<wndTitleSmall>;
