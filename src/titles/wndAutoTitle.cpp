/*
 * Lets the user choose the field for a project's automatic titles and writes the choice back on
 * closing. init keeps the project in src, which is not owned and must outlive the window, and
 * selects the row for its current field. Event_Close compares the popup with the project and marks
 * it changed only when they differ. The Settings button works apart from this, handing the
 * project's settings object to the title editor.
 */
#include "titles/wndAutoTitle.h"

#include <string>

#include "model/TitleSettingsClass.h"
#include "platform/core/Text.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "titles/wndTitleSmall.h"

wndAutoTitle::wndAutoTitle()
    : platform::Window(platform::WindowKind::Document),
      StaticText2(*this),
      popAutoTitlesField1(*this),
      PushButton1(*this) {
  SetTitle(Language::LNG_AUTOTITLES());
  SetBounds(Left(), Top(), 343, 137);
  SetResizable(false);
  SetCloseButton(true);
  SetMinimizeButton(false);
  SetMaximizeButton(false);

  StaticText2.SetName("StaticText2");
  StaticText2.SetBounds(20, 36, 95, 20);
  StaticText2.SetAlignment(platform::TextAlignment::Right);
  StaticText2.SetTextFont("SmallSystem");
  StaticText2.SetTextSize(11);
  StaticText2.SetText("Show each:");
  popAutoTitlesField1.SetName("popAutoTitlesField1");
  popAutoTitlesField1.SetBounds(127, 37, 196, 20);
  // The row number is the value stored in AutoTitleField, so the order is fixed: Chapter Marker is
  // 2. A new row also needs the upper bound 3 in init raised.
  popAutoTitlesField1.AddRows({"None", "Label", "Chapter Marker", "Keywords"});
  PushButton1.SetName("PushButton1");
  PushButton1.SetBounds(127, 77, 120, 20);
  PushButton1.SetTextFont("SmallSystem");
  PushButton1.SetTextSize(11);
  PushButton1.SetCaption("Settings");
  PushButton1.OnAction = [this] { PushButton1_Action(); };
}

wndAutoTitle::~wndAutoTitle() = default;

void wndAutoTitle::PushButton1_Action() {
  if (!src || !src->AutoTitleSettings) return;
  auto editor = platform::NewWindow<wndTitleSmall>();
  // The preview draws the card at the size the program will.
  int32_t width = 0, height = 0;
  src->PeekOutputDimensions(width, height);
  editor->SetOutputSize(width, height);
  if (editor->init(src->AutoTitleSettings)) {
    src->SetProjectDirty(true);
    src->SetViewerDirty(true);
  }
}

void wndAutoTitle::Event_Close() {
  if (!src) return;
  const int32_t row = popAutoTitlesField1.ListIndex();
  // With no row selected the loaded value stands: a field of 7 selects no row, comes back as 7
  // here and leaves the project unmarked.
  const int32_t field = row >= 0 ? row : loadedField_;
  if (field != src->AutoTitleField) {
    src->AutoTitleField = field;
    src->SetProjectDirty(true);
    src->SetViewerDirty(true);
  }
}

void wndAutoTitle::Event_Open() {
  SetTitle(platform::ReplaceAll(Title(), "...", ""));
}

void wndAutoTitle::init(wndProject* project) {
  src = project;
  Open();
  if (!src) return;
  loadedField_ = src->AutoTitleField;
  popAutoTitlesField1.SetListIndex(loadedField_ >= 0 && loadedField_ <= 3 ? loadedField_ : -1);
  Show();
}
