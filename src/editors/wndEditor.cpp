// The clip editor's window: its controls as designed, the binding of their events, and the small
// window events (layout, menu enabling, activation).
#include "editors/wndEditor.h"

#include "app/ProjectPictures.h"
#include "model/SpotClass.h"
#include "model/UndoableEventClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Language.h"

namespace {

// Gives a control its name and its bounds, in the order left, top, width, height, within the
// window.
void Place(platform::Control& c, const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
  c.SetName(name);
  c.SetBounds(left, top, width, height);
}

// Sets up a square picture button, with size serving as both width and height. The action is bound
// separately by the caller.
void Bevel(platform::BevelButton& b, const char* name, int32_t left, int32_t top, int32_t size,
           const platform::PicturePtr& icon, const std::string& help) {
  Place(b, name, left, top, size, size);
  b.SetIcon(icon);
  b.SetHelpTag(help);
}

}  // namespace

// Each control is a member that takes this window as its owner. Members are built in the order the
// class declares them, whatever the order here. The body then sets positions, starting values and
// event handlers. Handlers are attached after starting values where a change would fire them.
wndEditor::wndEditor()
    : platform::Window(platform::WindowKind::Drawer),
      MoviePlayer1(*this),
      bvlSelAll(*this),
      bvlIn(*this),
      bvlOut(*this),
      bvlPlaySel(*this),
      bvlPlay(*this),
      bvlPause(*this),
      bvlSplit(*this),
      bvlPoster(*this),
      bvlSlip(*this),
      popEditMode(*this),
      ptDur(*this),
      popTrack(*this),
      chkLoop(*this),
      cnvLoop(*this),
      ImageWell1(*this),
      cnvFast(*this),
      sldSpeed(*this),
      statMidSpeed(*this),
      cnvSlow(*this),
      statSpeed(*this),
      cnvSpkrLoud(*this),
      sldVolume(*this),
      statMidVol(*this),
      cnvSpkrSoft(*this),
      statWndTitle(*this),
      Separator1(*this),
      statTitle(*this),
      efspottitle(*this),
      statChap(*this),
      efchapmarker(*this),
      statKeywords(*this),
      efkeywords(*this),
      btnCancel(*this),
      btnOK(*this),
      PushButton3(*this),
      statAgency(*this),
      efAgency(*this),
      statClient(*this),
      efClient(*this),
      statDate(*this),
      efDate(*this),
      statJob(*this),
      efJobNum(*this),
      statComments(*this),
      efComments(*this),
      chkUseAsBuffer(*this),
      chkhideinmenus(*this) {
  // Keeps the window's position and sets its size to 370 by 470. Controls placed below with a left
  // of 370 or more, such as bvlPause and the agency fields, therefore lie outside the visible
  // area.
  SetBounds(Left(), Top(), 370, 470);
  SetResizable(false);
  // No close box: the window manager's close presses Cancel.
  SetCloseButton(false);

  Place(MoviePlayer1, "MoviePlayer1", 38, 21, 303, 230);
  MoviePlayer1.SetHasBorder(true);
  MoviePlayer1.SetStepButtons(true);
  MoviePlayer1.SetSpeaker(false);
  MoviePlayer1.SetAutoPlay(false);
  MoviePlayer1.SetLooping(false);
  MoviePlayer1.SetAutoResize(false);
  // The handlers capture this and are held by the window's own member control, so the pointer they
  // use stays valid as long as that control exists.
  MoviePlayer1.OnPlay = [this] { MoviePlayer1_Play(); };
  MoviePlayer1.OnStop = [this] { MoviePlayer1_Stop(); };
  MoviePlayer1.OnOpen = [this] { MoviePlayer1_Open(); };
  MoviePlayer1.OnMouseExit = [this] { MoviePlayer1_MouseExit(); };

  // The small buttons are 24 pixels square at top 293. Play is 29 pixels at top 291, which keeps
  // its middle, 305.5, level with theirs at 305.
  Bevel(bvlSelAll, "bvlSelAll", 45, 293, 24, wiz_16(), Language::LNG_SELECTALL());
  Bevel(bvlIn, "bvlIn", 75, 293, 24, InPoint_16(), Language::LNG_HELP_SETINPOINT());
  Bevel(bvlOut, "bvlOut", 104, 293, 24, OutPoint_16(), Language::LNG_HELP_SETOUTPOINT());
  Bevel(bvlPlaySel, "bvlPlaySel", 150, 293, 24, play_in_out_16(), Language::LNG_HELP_PLAY_IN_OUT());
  Bevel(bvlPlay, "bvlPlay", 180, 291, 29, play_16(), Language::LNG_HELP_PLAY());
  // Placed at left 435, beyond the window's 370, as well as hidden below, so making it visible is
  // not enough to bring it into view.
  Bevel(bvlPause, "bvlPause", 435, 59, 29, pause_16(), Language::LNG_HELP_PAUSE());
  Bevel(bvlSplit, "bvlSplit", 232, 293, 24, cut_16a(), Language::LNG_HELP_SPLITCLIP());
  Bevel(bvlPoster, "bvlPoster", 262, 293, 24, Poster_16(), Language::LNG_HELP_SETPOSTER());
  Bevel(bvlSlip, "bvlSlip", 291, 293, 24, pan_16x16_wh_bk(), "Move Selection -m");
  // Play and Pause stand out from the row's small bevels.
  bvlPlay.SetBevel(platform::BevelButton::BevelStyle::Round);
  bvlPause.SetBevel(platform::BevelButton::BevelStyle::Round);
  bvlPause.SetVisible(false);
  bvlSelAll.OnAction = [this] { bvlSelAll_Action(); };
  bvlIn.OnAction = [this] { bvlIn_Action(); };
  bvlOut.OnAction = [this] { bvlOut_Action(); };
  bvlPlaySel.OnAction = [this] { bvlPlaySel_Action(); };
  bvlPlay.OnAction = [this] { bvlPlay_Action(); };
  bvlPause.OnAction = [this] { bvlPause_Action(); };
  bvlSplit.OnAction = [this] { bvlSplit_Action(); };
  bvlPoster.OnAction = [this] { bvlPoster_Action(); };
  bvlSlip.OnAction = [this] { bvlSlip_Action(); };

  Place(popEditMode, "popEditMode", 30, 264, 62, 20);
  popEditMode.AddRow("AV");
  popEditMode.AddRow("V");
  popEditMode.SetListIndex(0);
  popEditMode.SetTextSize(10);
  // Bound after the rows and the first choice are set, so filling the popup cannot call the
  // handler while the window is still being built.
  popEditMode.OnChange = [this] { popEditMode_Change(); };
  Place(ptDur, "ptDur", 111, 265, 116, 16);
  ptDur.backcolor = platform::RGB(0xC3, 0xCD, 0x94);
  ptDur.forecolor = platform::RGB(0x2A, 0x2A, 0x2A);
  ptDur.textsize = 9;
  ptDur.rounded = false;
  ptDur.variablewidth = false;
  // Wide enough for the longest track name, "Narration", in the small font, up to the loop box.
  Place(popTrack, "popTrack", 231, 264, 84, 18);
  popTrack.SetTextSize(10);
  popTrack.SetVisible(false);
  // The loop box starts at 316, one pixel after popTrack ends at 231 + 84 = 315, and its picture
  // follows at 316 + 19 = 335. Widening any one of the three means moving its neighbours.
  Place(chkLoop, "chkLoop", 316, 265, 19, 18);
  chkLoop.SetHelpTag(Language::LNG_LOOP());
  // The box and its picture cnvLoop are separate controls, both hidden at first, so they have to
  // be shown and hidden together.
  chkLoop.SetVisible(false);
  Place(cnvLoop, "cnvLoop", 335, 266, 18, 18);
  cnvLoop.SetBackdrop(loop_16x16());
  cnvLoop.SetVisible(false);
  // Also outside the 370-wide window at its designed place, and hidden at first.
  Place(ImageWell1, "ImageWell1", 417, 221, 89, 81);
  ImageWell1.SetImage(music_32());
  ImageWell1.SetVisible(false);

  // The speed column runs down the left edge: the fast picture ends at 67, the slider spans 74 to
  // 174 and the slow picture starts at 178.
  Place(cnvFast, "cnvFast", 5, 41, 26, 26);
  cnvFast.SetBackdrop(fast());
  Place(sldSpeed, "sldSpeed", 8, 74, 16, 100);
  // The range is symmetric, so the starting value 0 is its middle and goes with the 100% that
  // statSpeed shows at first. The slider's value is thus not itself a percentage.
  sldSpeed.SetMinimum(-1000);
  sldSpeed.SetMaximum(1000);
  sldSpeed.SetValue(0);
  sldSpeed.SetLineStep(1);
  sldSpeed.SetPageStep(20);
  // Changes are reported while the knob is being dragged, so the handler runs many times in one
  // drag.
  sldSpeed.SetLiveScroll(true);
  // Bound after the range and the value, so that setting those does not run the handler.
  sldSpeed.OnValueChanged = [this] { sldSpeed_ValueChanged(); };
  Place(statMidSpeed, "statMidSpeed", 26, 108, 8, 20);
  statMidSpeed.SetText(".");
  statMidSpeed.SetTextSize(16);
  // The dot beside the slider also takes clicks, as do the percentage below and the matching dot
  // of the volume slider.
  statMidSpeed.OnMouseDown = [this](int32_t x, int32_t y) { return statMidSpeed_MouseDown(x, y); };
  Place(cnvSlow, "cnvSlow", 3, 178, 26, 26);
  cnvSlow.SetBackdrop(slow());
  // Under the slow picture, clear of the window's edge, tall enough for its text.
  Place(statSpeed, "statSpeed", 2, 212, 28, 14);
  statSpeed.SetText("100%");
  statSpeed.SetAlignment(platform::TextAlignment::Center);
  statSpeed.SetTextSize(9);
  statSpeed.OnMouseDown = [this](int32_t x, int32_t y) { return statSpeed_MouseDown(x, y); };
  Place(cnvSpkrLoud, "cnvSpkrLoud", 346, 41, 28, 25);
  cnvSpkrLoud.SetBackdrop(volume_24x24());
  // Both speaker pictures take clicks, unlike the fast and slow pictures, which get no handler
  // here.
  cnvSpkrLoud.OnMouseDown = [this](int32_t x, int32_t y) { return cnvSpkrLoud_MouseDown(x, y); };
  Place(sldVolume, "sldVolume", 348, 74, 16, 100);
  sldVolume.SetMinimum(0);
  sldVolume.SetMaximum(512);
  // The start value lies above the middle of the range, which is 256, unlike the speed slider's.
  sldVolume.SetValue(400);
  sldVolume.SetLineStep(1);
  sldVolume.SetPageStep(20);
  sldVolume.SetLiveScroll(true);
  // Turns the slider's direction round, with the loud picture above it and the soft one below;
  // sldSpeed keeps the default direction.
  sldVolume.reverse = true;
  sldVolume.OnValueChanged = [this] { sldVolume_ValueChanged(); };
  Place(statMidVol, "statMidVol", 366, 108, 8, 20);
  statMidVol.SetText(".");
  statMidVol.SetTextSize(16);
  statMidVol.OnMouseDown = [this](int32_t x, int32_t y) { return statMidVol_MouseDown(x, y); };
  Place(cnvSpkrSoft, "cnvSpkrSoft", 346, 177, 24, 28);
  cnvSpkrSoft.SetBackdrop(volume_off24x24());
  cnvSpkrSoft.OnMouseDown = [this](int32_t x, int32_t y) { return cnvSpkrSoft_MouseDown(x, y); };

  // Lowered to show its whole height above the player.
  Place(statWndTitle, "statWndTitle", -13, 1, 389, 20);
  // Shown until other text is set.
  statWndTitle.SetText("Untitled");
  statWndTitle.SetAlignment(platform::TextAlignment::Center);
  Place(Separator1, "Separator1", 22, 329, 331, 9);
  Place(statTitle, "statTitle", 22, 346, 86, 17);
  statTitle.SetText("Label");
  // The three captions are right-aligned and end between 108 and 111, just before their fields at
  // 117 and 118, so their differing widths do not show.
  statTitle.SetAlignment(platform::TextAlignment::Right);
  Place(efspottitle, "efspottitle", 117, 346, 221, 18);
  // Widened to the left, its right end kept, so the whole caption shows.
  Place(statChap, "statChap", 0, 370, 111, 21);
  statChap.SetText("Chapter Marker");
  statChap.SetAlignment(platform::TextAlignment::Right);
  Place(efchapmarker, "efchapmarker", 118, 373, 220, 18);
  Place(statKeywords, "statKeywords", 0, 399, 110, 20);
  statKeywords.SetText("Keywords");
  statKeywords.SetAlignment(platform::TextAlignment::Right);
  Place(efkeywords, "efkeywords", 117, 401, 221, 18);
  // The tops given to Cancel and OK are only starting values: resize() places both from the
  // window's height.
  Place(btnCancel, "btnCancel", 96, 439, 80, 20);
  btnCancel.SetCaption(Language::LNG_CANCEL());
  // Makes Cancel the button for the Escape key, as SetDefault makes OK the one for Return.
  btnCancel.SetCancel(true);
  btnCancel.OnAction = [this] { btnCancel_Action(); };
  Place(btnOK, "btnOK", 186, 439, 80, 20);
  btnOK.SetCaption(Language::LNG_OK());
  btnOK.SetDefault(true);
  btnOK.OnAction = [this] { btnOK_Action(); };
  Place(PushButton3, "PushButton3", 435, 169, 80, 20);
  PushButton3.SetCaption("Play");
  PushButton3.OnAction = [this] { PushButton3_Action(); };

  // From here to the comments field, the controls lie to the right of the window's 370 pixels.
  // They are not hidden, so widening the window would bring them into view.
  Place(statAgency, "statAgency", 441, 430, 86, 20);
  statAgency.SetText("Agency");
  Place(efAgency, "efAgency", 538, 429, 264, 22);
  Place(statClient, "statClient", 441, 460, 86, 20);
  statClient.SetText("Client");
  Place(efClient, "efClient", 538, 460, 264, 22);
  Place(statDate, "statDate", 409, 495, 86, 20);
  statDate.SetText("Date");
  Place(efDate, "efDate", 503, 493, 96, 22);
  Place(statJob, "statJob", 606, 494, 56, 20);
  statJob.SetText("Job #");
  Place(efJobNum, "efJobNum", 671, 493, 96, 22);
  Place(statComments, "statComments", 442, 535, 85, 21);
  statComments.SetText("Comments");
  Place(efComments, "efComments", 538, 535, 264, 68);
  efComments.SetMultiline(true);
  efComments.SetScrollbarVertical(true);
  Place(chkUseAsBuffer, "chkUseAsBuffer", 409, 340, 117, 20);
  chkUseAsBuffer.SetCaption("Use As Buffer");
  // Hidden outright, while chkhideinmenus below is out of view only through its position.
  chkUseAsBuffer.SetVisible(false);
  Place(chkhideinmenus, "chkhideinmenus", 409, 371, 253, 20);
  chkhideinmenus.SetCaption("Hide In Menus");

  // The arrows and Space belong to the key table, which a popup, the loop box or a slider would keep
  // for itself once clicked: a click on them gives the keys to the window, whose KeyDown is the table.
  for (platform::Control* c :
       std::initializer_list<platform::Control*>{&popEditMode, &popTrack, &chkLoop, &sldSpeed, &sldVolume})
    c->SetClickFocus(false);
}

wndEditor::~wndEditor() {
  // An ordinary method despite its name, so the clean-up can also be called directly; the members
  // themselves are destroyed afterwards.
  destructor();
}

// Lets go of the clip and of src. Both end up empty, so a second call does nothing more.
void wndEditor::destructor() {
  mspot.reset();
  src = nullptr;
}

// Keeps OK and Cancel 32 pixels above the bottom edge: at height 470 their top is 438, and their
// height of 20 leaves 12 pixels below. Nothing else moves with the window's size.
void wndEditor::resize() {
  const int32_t h = Height();
  btnOK.SetTop(h - 32);
  btnCancel.SetTop(h - 32);
}

void wndEditor::Event_Resizing() {
  resize();
}

void wndEditor::Event_EnableMenuItems() {
  // A drawer shows no bar of its own: the application's bar is the one its pass works on.
  platform::MenuBar* bar = platform::MenuBarOf(*this);
  // The application may have no bar either, hence the second test.
  if (!bar) bar = platform::App().MenuBar();
  if (bar) {
    // The clip commands of the Edit menu are turned off while the editor's pass runs. A name that
    // the bar does not have is skipped.
    for (const char* name : {"mnuEditCopy", "mnuEditCut", "mnuEditDuplicate", "mnuEditPaste"})
      if (platform::MenuItemPtr item = bar->FindItem(name)) item->SetEnabled(false);
  }
  // The base class runs last, so whatever it sets for these items stands.
  platform::Window::Event_EnableMenuItems();
}

void wndEditor::Event_Activate() {
  // The cursor is set for the whole application, so a shape left over from another window does not
  // stay on over the editor.
  platform::App().SetMouseCursor(platform::MouseCursor::Arrow);
  platform::Window::Event_Activate();
}

void wndEditor::PushButton3_Action() {}
