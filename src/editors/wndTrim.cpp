// The trim window: its controls, the steps and their limits, Reset, the keys and the commit.
#include "editors/wndTrim.h"

#include <cmath>

#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/CarbonDeclares.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

void Place(platform::Control& c, const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
  c.SetName(name);
  c.SetBounds(left, top, width, height);
}

void Label(platform::StaticText& t, const char* name, int32_t left, int32_t top, int32_t width,
           int32_t height, double size) {
  Place(t, name, left, top, width, height);
  t.SetAlignment(platform::TextAlignment::Center);
  t.SetTextSize(size);
}

// Both players start with the same box; init later fits it to each movie's proportions.
void Player(platform::MoviePlayer& p, const char* name, int32_t top) {
  Place(p, name, 18, top, 246, 174);
  p.SetHasBorder(true);
  p.SetControllerVisible(false);
  p.SetAutoPlay(false);
  p.SetLooping(false);
  p.SetAutoResize(false);
}

}  // namespace

wndTrim::wndTrim()
    : platform::Window(platform::WindowKind::Drawer),
      StaticText1(*this),
      MoviePlayer1(*this),
      MoviePlayer2(*this),
      Rectangle1(*this),
      statLimit1(*this),
      statM1Dur(*this),
      statM1TailOffset(*this),
      bvlTMinus(*this),
      bvlTPlus(*this),
      chkLink(*this),
      bvlHMinus(*this),
      bvlHPlus(*this),
      statM2HeadOffset(*this),
      statM2Dur(*this),
      statLinit2(*this),
      BevelButton1(*this),
      statLenChange(*this),
      OKCancelButtonGroup1(*this) {
  SetBounds(Left(), Top(), 346, 461);
  SetResizable(false);
  // No close box: the window manager's close presses Cancel.
  SetCloseButton(false);
  SetTitle(Language::LNG_TRIM());
  // Wholly inside the window: a heading above its top edge is cut.
  Label(StaticText1, "StaticText1", 33, 1, 281, 20, 0);
  StaticText1.SetText(Language::LNG_TRIM());
  Player(MoviePlayer1, "MoviePlayer1", 22);
  Player(MoviePlayer2, "MoviePlayer2", 209);
  Place(Rectangle1, "Rectangle1", 272, 71, 66, 290);
  Rectangle1.SetFillColor(platform::RGB(161, 161, 161));
  Rectangle1.SetBorderColor(platform::RGB(126, 126, 126));
  Rectangle1.SetBorderWidth(1);
  Label(statLimit1, "statLimit1", 272, 82, 66, 22, 18);
  statLimit1.SetText(Language::LNG_LIMIT());
  statLimit1.SetTextColor(platform::RGB(196, 48, 55));
  statLimit1.SetVisible(false);
  Label(statM1Dur, "statM1Dur", 278, 110, 54, 20, 10);
  Label(statM1TailOffset, "statM1TailOffset", 284, 130, 38, 19, 10);
  statM1TailOffset.SetText("+");
  Place(bvlTMinus, "bvlTMinus", 281, 157, 21, 21);
  bvlTMinus.SetCaption("-");
  Place(bvlTPlus, "bvlTPlus", 301, 157, 21, 21);
  bvlTPlus.SetCaption("+");
  Place(chkLink, "chkLink", 275, 191, 59, 20);
  chkLink.SetCaption(Language::LNG_LINK());
  // Link starts on, so the first step rolls the cut instead of changing the program's length.
  chkLink.SetValue(true);
  Place(bvlHMinus, "bvlHMinus", 281, 225, 21, 21);
  bvlHMinus.SetCaption("-");
  Place(bvlHPlus, "bvlHPlus", 301, 225, 21, 21);
  bvlHPlus.SetCaption("+");
  Label(statM2HeadOffset, "statM2HeadOffset", 284, 254, 38, 17, 10);
  statM2HeadOffset.SetText("+");
  Label(statM2Dur, "statM2Dur", 272, 273, 66, 20, 10);
  Label(statLinit2, "statLinit2", 272, 295, 66, 22, 18);
  statLinit2.SetText(Language::LNG_LIMIT());
  statLinit2.SetTextColor(platform::RGB(199, 46, 46));
  statLinit2.SetVisible(false);
  Place(BevelButton1, "BevelButton1", 277, 325, 54, 22);
  BevelButton1.SetCaption(Language::LNG_RESET());
  Label(statLenChange, "statLenChange", 20, 399, 314, 20, 0);
  statLenChange.SetTextColor(platform::RGB(75, 75, 75));
  Place(OKCancelButtonGroup1, "OKCancelButtonGroup1", 84, 431, 179, 22);

  bvlTMinus.OnAction = [this] { bvlTMinus_Action(); };
  bvlTPlus.OnAction = [this] { bvlTPlus_Action(); };
  bvlHMinus.OnAction = [this] { bvlHMinus_Action(); };
  bvlHPlus.OnAction = [this] { bvlHPlus_Action(); };
  BevelButton1.OnAction = [this] { BevelButton1_Action(); };
  // Neither handler writes to the clips. They set a flag and hide the window, and init decides
  // after the modal call.
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
}

wndTrim::~wndTrim() {
  destructor();
}

// The project is only pointed to, not owned; the two movies are shared references and are let go
// here.
void wndTrim::destructor() {
  src = nullptr;
  m1.reset();
  m2.reset();
}

std::string wndTrim::SignedText(int32_t value) {
  if (value > 0) return "+" + std::to_string(value);
  return std::to_string(value);
}

// Gives the player the movie's proportions about its old centre. A portrait movie keeps the height
// and gets a new width; others keep the width. A 1920 x 1080 movie in the 246 x 174 box becomes
// 246 x 138, and the first player's top moves from 22 to 40.
void wndTrim::ScaleMoviePlayer(platform::MoviePlayer& player, const platform::MoviePtr& movie) {
  if (!movie) return;
  const double w = movie->BaseMovieWidth();
  const double h = movie->BaseMovieHeight();
  if (!(w > 0 && h > 0)) return;  // no picture size: the designed size stays
  // The centre is taken before the size changes, since Left and Top are worked out from it
  // afterwards.
  const int32_t cx = platform::ToInt32(player.Left() + player.Width() / 2.0);
  const int32_t cy = platform::ToInt32(player.Top() + player.Height() / 2.0);
  if (w < h) {
    player.SetWidth(platform::ToInt32(player.Height() * (w / h)));
    player.SetLeft(platform::ToInt32(cx - player.Width() / 2.0));
  } else {
    player.SetHeight(platform::ToInt32(player.Width() * (h / w)));
    player.SetTop(platform::ToInt32(cy - player.Height() / 2.0));
  }
}

bool wndTrim::init(wndProject& project, const std::shared_ptr<SpotClass>& spot1,
                   const std::shared_ptr<SpotClass>& spot2, int32_t row1, int32_t row2) {
  src = &project;
  // Offsets count frames of the output rate, not of the media. At 25 fps one frame is 0.04 s.
  flen = 1.0 / Globals::outFPS;
  if (!spot1 || !spot2) {
    platform::Beep();
    Close();
    return false;
  }
  m1 = platform::OpenAsMovie(project.id2file(spot1->ID));
  m2 = platform::OpenAsMovie(project.id2file(spot2->ID));
  if (!m1 || !m2) {
    platform::Beep();
    Close();
    return false;
  }
  ScaleMoviePlayer(MoviePlayer1, m1);
  ScaleMoviePlayer(MoviePlayer2, m2);
  // The Base values stay as read here. Offsets are measured from them and Reset returns to them;
  // only the New lengths move with each step.
  BaseM1Intime = spot1->intime;
  BaseM1Length = NewM1Length = spot1->length;
  BaseM2Intime = spot2->intime;
  BaseM2Length = NewM2Length = spot2->length;
  MoviePlayer1.SetMovie(m1);
  MoviePlayer2.SetMovie(m2);
  update();
  // Turned on again after the modal call, whether the trim is committed or not. A return added in
  // between would leave it off.
  CarbonDeclares::SetWindowGrowTab(project, false);
  MoviePlayer1.SetFocus();
  // The project window's close and the application's quit wait until the trim has ended and been
  // committed; the guard ends after this window has closed.
  platform::BusyGuard busy(project);
  ShowModalWithin(project);
  // A window closed without OK leaves ok_ false and commits nothing. With Link both offsets differ
  // from 0, without it perhaps only one, so each clip is tested again below.
  const bool commit = ok_ && !canceled && (M1TailOffset != 0 || M2HeadOffset != 0);
  if (commit) {
    // One step holds both clips as they were, so Undo takes the trim back whole.
    auto step = std::make_shared<UndoableEventClass>();
    step->type = UndoableEventClass::kClipEdit;
    step->tag = Language::LNG_TRIM();
    // The clones must be taken before the writes below, or Undo would hold the trimmed values.
    // Without an undo engine the trim is still written.
    step->appendparam(row1, spot1->clone());
    step->appendparam(row2, spot2->clone());
    if (project.undo) project.undo->appendevent(step);
    if (M1TailOffset != 0) {
      // Computed from the base and the whole frame count, not from NewM1Length, so rounding from
      // many small steps doesn't reach the clip. The in point stays.
      spot1->length = BaseM1Length + M1TailOffset * flen;
      project.lbLibSpots->InvalidateCell(row1, 0);
    }
    if (M2HeadOffset != 0) {
      // The in point and the length change by opposite amounts, so the out point stays. With an in
      // point of 5 s, a length of 4 s and +10 frames at 25 fps, they become 5.4 and 3.6, and the
      // clip still ends at 9 s.
      spot2->intime = BaseM2Intime + M2HeadOffset * flen;
      spot2->length = BaseM2Length - M2HeadOffset * flen;
      // The old poster position could now lie before the in point, so the poster moves to the new
      // first frame. The picture is read from m2, which must still be open here.
      spot2->posterposition = spot2->intime;
      spot2->posterpic = Globals::FrameToPoster(platform::MoviePictureMBS(m2, spot2->intime),
                                                project.PosterWidth, project.PosterHeight, 0, false);
      project.lbLibSpots->InvalidateCell(row2, 0);
    }
    project.SetProjectDirty(true);
    project.SetViewerDirty(true);
    project.GetLibTotalTime();
  }
  CarbonDeclares::SetWindowGrowTab(project, true);
  if (commit) project.Refresh(true);
  MoviePlayer1.SetMovie(nullptr);
  MoviePlayer2.SetMovie(nullptr);
  // OK and Cancel only hide the window, so it is closed here unless something else has closed it
  // already.
  if (!IsClosed()) Close();
  return false;
}

// Shows the state after a step, whether taken or refused: the players jump to the proposed out and
// in points, and the limit labels show what the last checklimits found.
void wndTrim::update() {
  if (m1) MoviePlayer1.SetPosition(BaseM1Intime + BaseM1Length + M1TailOffset * flen);
  if (m2) MoviePlayer2.SetPosition(BaseM2Intime + M2HeadOffset * flen);
  statM1TailOffset.SetText(SignedText(M1TailOffset));
  statM2HeadOffset.SetText(SignedText(M2HeadOffset));
  // A longer tail adds frames and a later head removes them: tail +5 and head +2 read "+3". Linked
  // steps cancel out.
  statLenChange.SetText(Language::LNG_LENGTHCHANGE() + ": " + SignedText(M1TailOffset - M2HeadOffset) + " " +
                        Language::LNG_FRAMES());
  statLimit1.SetVisible(limit1);
  statLinit2.SetVisible(limit2);
  statM1Dur.SetText(Globals::FormatTotalTime(NewM1Length, 3, false));
  statM2Dur.SetText(Globals::FormatTotalTime(NewM2Length, 3, false));
}

// Tests a step before it is applied and returns true if it must be refused. With Link both clips
// are tested, so a step moves both or neither. The flags are cleared first, so an accepted step
// also takes an old limit label away.
bool wndTrim::checklimits(int32_t which, int32_t step) {
  limit1 = false;
  limit2 = false;
  if (which == 1 || chkLink.Value()) {
    const double p1 = (BaseM1Intime + BaseM1Length) + M1TailOffset * flen + step * flen;
    const double L1 = NewM1Length + step * flen;
    // More than one frame must remain, and the point must lie before the media's end. At 25 fps a
    // clip of 0.08 s refuses -1, as 0.04 is not above one frame.
    limit1 = L1 <= flen || p1 < 0 || p1 >= platform::DurationMBS(m1);
  }
  if (which == 2 || chkLink.Value()) {
    const double p2 = BaseM2Intime + M2HeadOffset * flen + step * flen;
    // A positive step moves the in point later and shortens clip 2, hence the minus here and the
    // plus for clip 1.
    const double L2 = NewM2Length - step * flen;
    limit2 = L2 <= flen || p2 < 0 || p2 >= platform::DurationMBS(m2);
  }
  if (limit1 || limit2) platform::Beep();
  return limit1 || limit2;
}

// Moves clip 1's out point; with Link clip 2's in point moves by the same frames, so one clip
// gains what the other loses. A refused step changes no value, but update still runs to show the
// limit label.
void wndTrim::M1Action(int32_t step) {
  if (!checklimits(1, step)) {
    M1TailOffset += step;
    NewM1Length += step * flen;
    if (chkLink.Value()) {
      M2HeadOffset += step;
      NewM2Length -= step * flen;
    }
  }
  update();
}

// The counterpart for clip 2's in point. With Link on it has the same effect as M1Action; the two
// differ only when Link is off.
void wndTrim::M2Action(int32_t step) {
  if (!checklimits(2, step)) {
    M2HeadOffset += step;
    NewM2Length -= step * flen;
    if (chkLink.Value()) {
      M1TailOffset += step;
      NewM1Length += step * flen;
    }
  }
  update();
}

void wndTrim::BevelButton1_Action() {
  M1TailOffset = 0;
  M2HeadOffset = 0;
  NewM1Length = BaseM1Length;
  NewM2Length = BaseM2Length;
  // A step of 0 tests the points as they stand, so the offsets and lengths must be reset first.
  // Each call clears both flags, so the results are kept in locals until both have run.
  const bool r1 = checklimits(1, 0);
  const bool r2 = checklimits(2, 0);
  limit1 = r1;
  limit2 = r2;
  update();
}

void wndTrim::OKCancelButtonGroup1_OKButonPressed() {
  ok_ = true;
  // Hidden, not closed: init still needs the offsets and the open movies for the commit, and
  // closes the window itself.
  Hide();
}

void wndTrim::OKCancelButtonGroup1_CancelButtonPressed() {
  // Outranks ok_ in init's commit test.
  canceled = true;
  Hide();
}

bool wndTrim::Event_KeyDown(const std::string& key) {
  const int32_t code = platform::Asc(key);
  const bool shift = platform::Keyboard::ShiftKey();
  const bool option = platform::Keyboard::OptionKey();
  // A ten-frame step is tested as one: if only four frames are left, it is refused whole and not
  // shortened.
  const int32_t n = shift ? 10 : 1;
  if (code == 32) {
    // Toggling Link keeps the offsets already made; only later steps are affected.
    chkLink.SetValue(!chkLink.Value());
  } else if (code == 28 || code == 29) {
    const int32_t step = code == 28 ? -n : n;
    // Option picks clip 2's in point, otherwise clip 1's out point moves.
    if (option)
      M2Action(step);
    else
      M1Action(step);
  }
  return false;
}
