// Opening the clip, title and trim editors and the reel list's additions.
#include <string>

#include "commands/CommandSupport.h"
#include "editors/wndEditor.h"
#include "editors/wndTrim.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "services/ListboxExtensions.h"
#include "titles/wndTitleSmall.h"

bool wndProject::_mnuTrim_Action() {
  platform::ListBox* list = dynamic_cast<platform::ListBox*>(focuscontrol);
  DoTrim(list ? list : lbLibSpots.get());
  return false;
}

// Each editor changes the project when it is closed with OK: none opens while another command
// changes it (every way in comes through these), so the change cannot land inside that command.

void wndProject::EditMovie(const SpotClassPtr& spot, int32_t row, double position) {
  if (Editing) return;
  if (commands::RefusedInsideChange(*this)) return;
  SpotClassPtr clip = spot ? spot : lb2spot(lbLibSpots.get(), row);
  if (!clip) return;
  if (clip->mediatype == SpotClass::kSilence) {
    platform::Beep();
    return;
  }
  // Every other kind opens the editor, a title card too: its labels, chapter marker and edit mode
  // are edited there, while its text has the title editor.
  if (clip->offline) return;
  platform::App().SetMouseCursor(platform::MouseCursor::Wait);
  Editing = true;
  auto editor = platform::NewWindow<wndEditor>();
  // Opened before init: its open event fills the track popup, which init then sets to the clip's
  // track.
  platform::OpenWindow(editor);
  editor->SetTitle(clip->filename);
  editor->init(*this, clip, row, position);
}

void wndProject::finishededit(bool canceled) {
  CloseOpenEditors();
  if (canceled) return;
  GetLibTotalTime();
  if (!PreviewMovie) {
    lbLibSpots->SetFocus();
  } else {
    SetProjectDirty(true);
    SetViewerDirty(true);
  }
}

void wndProject::EditTitles(const SpotClassPtr& spot, int32_t /*row*/) {
  if (!spot || spot->mediatype != SpotClass::kTitle) return;
  if (commands::RefusedInsideChange(*this)) return;
  TitleSettingsClassPtr settings = spot->titles;
  if (!settings) {
    settings = LastTitleSettings ? LastTitleSettings->clone() : std::make_shared<TitleSettingsClass>();
    settings->text = spot->spottitle;
  }
  auto editor = platform::NewWindow<wndTitleSmall>();
  // The preview draws the card at the size the program will.
  int32_t width = 0, height = 0;
  PeekOutputDimensions(width, height);
  editor->SetOutputSize(width, height);
  if (!editor->init(settings)) return;
  spot->titles = settings;
  spot->spottitle = settings->text;
  spot->length = settings->titlelen;
  spot->editmode = settings->editmode;
  LastTitleSettings = settings->clone();
  SetProjectDirty(true);
  SetViewerDirty(true);
}

void wndProject::DoTrim(platform::ListBox* list) {
  if (!list) return;
  if (commands::RefusedInsideChange(*this)) return;
  if (list->SelCount() != 2) {
    platform::MsgBox(Language::LNG_SELECTADJACENTVIDEOCLIPS());
    return;
  }
  int32_t first = -1;
  int32_t last = -1;
  ListboxExtensions::GetSelectionBoundries(*list, first, last);
  if (last != first + 1) {
    platform::MsgBox(Language::LNG_SELECTADJACENTVIDEOCLIPS());
    return;
  }
  SpotClassPtr a = lb2spot(list, first);
  SpotClassPtr b = lb2spot(list, last);
  if (!a || !b || a->offline || b->offline) {
    platform::Beep();
    return;
  }
  if (a->mediatype != SpotClass::kMovie || b->mediatype != SpotClass::kMovie) {
    platform::Beep();
    platform::MsgBox(Language::LNG_SELECTADJACENTVIDEOCLIPS());
    return;
  }
  auto trim = platform::NewWindow<wndTrim>();
  trim->init(*this, a, b, first, last);
}

void wndProject::ReelAddSpot() {
  platform::ListBox& list = *lbLibSpots;
  const int32_t count = list.ListCount();
  commands::RowLoopYield yield;
  for (int32_t row = 0; row < count; ++row) {
    if (list.Selected(row)) {
      lbReelSpots->AddRow("");
      lbReelSpots->SetCellTag(lbReelSpots->LastIndex(), 0, list.CellTag(row, 0).StringValue());
    }
    yield();
  }
  FlushReelSpotList();
  UpdateReelUseCounts();
  SetProjectDirty(true);
  SetViewerDirty(true);
}
