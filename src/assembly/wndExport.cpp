/*
 * Runs the export dialog from the project's command to the finished export.
 * wndProject::ExportMovie creates the window and calls init, which stores the project, fills in
 * the radio captions and enters the modal loop. Next turns the radio buttons into a MovieExport
 * mode, asks for a target file where the mode needs one, and runs the export before closing the
 * window. src links these steps, so init has to come before Next can export anything.
 */
#include "assembly/wndExport.h"

#include "assembly/MovieExport.h"
#include "platform/core/Keyboard.h"
#include "platform/ui/Dialogs.h"
#include "project_window/wndProject.h"
#include "services/Extensions.h"
#include "services/Language.h"

wndExport::wndExport()
    : platform::Window(platform::WindowKind::MovableModal),
      radRef(*this),
      StaticText1(*this),
      Separator1(*this),
      radFulSelf(*this),
      StaticText4(*this),
      Separator2(*this),
      radConvSelf(*this),
      StaticText2(*this),
      PushButton2(*this),
      PushButton1(*this) {
  SetTitle(Language::LNG_EXPORTMOVIE());
  SetBounds(Left(), Top(), 496, 364);
  SetResizable(false);
  SetCloseButton(true);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  // Captions are left out here because init sets them just before the dialog shows.
  auto radio = [](platform::RadioButton& r, const char* name, int32_t x, int32_t y, int32_t w) {
    r.SetName(name);
    r.SetBounds(x, y, w, 20);
  };
  // The left edge of 62 indents each explanation under its radio button, which starts at 40.
  // Heights are fixed, so longer text needs the rows below moved: 148 + 59 ends at 207, ahead of
  // the separator at 219.
  auto text = [](platform::StaticText& t, const char* name, const std::string& s, int32_t y, int32_t h) {
    t.SetName(name);
    t.SetBounds(62, y, 415, h);
    t.SetTextFont("SmallSystem");
    t.SetMultiline(true);
    t.SetText(s);
  };
  radio(radRef, "radRef", 40, 20, 388);
  radRef.SetValue(true);
  // Four lines in our fonts: as tall as the room above the separator allows.
  text(StaticText1, "StaticText1", Language::LNG_EXPORT_EXPLAIN_REF(), 43, 61);
  Separator1.SetName("Separator1");
  Separator1.SetBounds(20, 105, 456, 5);
  radio(radFulSelf, "radFulSelf", 40, 127, 430);
  text(StaticText4, "StaticText4", Language::LNG_EXPORT_EXPLAIN_FQ(), 148, 59);
  Separator2.SetName("Separator2");
  Separator2.SetBounds(20, 219, 456, 5);
  radio(radConvSelf, "radConvSelf", 40, 234, 388);
  text(StaticText2, "StaticText2", Language::LNG_EXPORT_EXPLAIN_CSC(), 257, 55);
  PushButton2.SetName("PushButton2");
  PushButton2.SetBounds(308, 324, 80, 20);
  PushButton2.SetCaption(Language::LNG_CLOSE());
  PushButton1.SetName("PushButton1");
  PushButton1.SetBounds(396, 324, 80, 20);
  PushButton1.SetCaption("Next");
  PushButton1.SetDefault(true);
  PushButton1.OnAction = [this] { PushButton1_Action(); };
  PushButton2.OnAction = [this] { PushButton2_Action(); };
}

wndExport::~wndExport() = default;

// Only the address of the project is kept, so the project must outlive the dialog.
void wndExport::init(wndProject& project) {
  src = &project;
  radRef.SetCaption(Language::LNG_REFERENCEMOVIE());
  radFulSelf.SetCaption(Language::LNG_FULLQUAL_SELFCON());
  radConvSelf.SetCaption(Language::LNG_CONVERTED_SELFCON());
  ShowModal();
}

void wndExport::PushButton1_Action() {
  Hide();
  if (!src) {
    Close();
    return;
  }
  // Reference is the fallback when neither of the other two buttons is set.
  MovieExport::Mode mode = MovieExport::Mode::Reference;
  if (radFulSelf.Value()) mode = MovieExport::Mode::SelfContained;
  if (radConvSelf.Value()) mode = MovieExport::Mode::Converted;
  platform::FolderItemPtr target;
  // A converted export skips this dialog, so Run receives a null target in that mode.
  if (mode != MovieExport::Mode::Converted) {
    platform::SaveAsDialog dialog;
    dialog.SetFilter("video/quicktime");
    dialog.SetInitialDirectory(src->ExportFolder());
    dialog.SetPromptText(Language::LNG_CHOOSEEXPORTFILE());
    dialog.SetSuggestedFileName(Extensions::fileroot(src->ProjName) + ".mov");
    dialog.SetTitle(Language::LNG_EXPORTMOVIE());
    target = dialog.ShowModal();
    // Null means the user cancelled. The window is only hidden at this point, so it still has to
    // be closed.
    if (!target) {
      Close();
      return;
    }
  }
  // Run gets the project through src, so the window closes only after it returns.
  MovieExport(*src, mode).Run(target);
  Close();
}

void wndExport::PushButton2_Action() {
  Close();
}

// Both letter cases are tested because Shift or Caps Lock changes the key. The result is false
// even when the window closes.
bool wndExport::Event_KeyDown(const std::string& key) {
  if ((key == "w" || key == "W") && platform::Keyboard::CommandKey()) Close();
  return false;
}

void wndProject::ExportMovie() {
  auto dialog = platform::NewWindow<wndExport>();
  dialog->init(*this);
}
