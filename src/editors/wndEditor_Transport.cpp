// The clip editor's transport: the player's events, the transport and mark buttons, the marks,
// select-all and the key table (frame steps, selection jumps, the J/K/L shuttle).
#include <algorithm>

#include "assembly/MyQT.h"
#include "editors/wndEditor.h"
#include "model/SpotClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/Control.h"
#include "services/Globals.h"

namespace {
// AsyncKeyDown takes the code of a key, not a character, so this can't be swapped with the letter
// test that is("k") makes on the typed text.
constexpr int32_t kKeyK = 0x28;
}

void wndEditor::MoviePlayer1_Open() {
  MoviePlayer1.SetEditingEnabled(true);
}

// Button swapping sits in the Play and Stop events rather than in the button actions, so playback
// started or ended from the keyboard shows the right button too.
void wndEditor::MoviePlayer1_Play() {
  MoviePlayer1.SetRate(mspeed);
  IsPlaying = true;
  bvlPlay.SetVisible(false);
  bvlPause.SetVisible(true);
}

void wndEditor::MoviePlayer1_Stop() {
  IsPlaying = false;
  bvlPlay.SetVisible(true);
  bvlPause.SetVisible(false);
}

// mSelStart and mSelEnd are the marks that count. A selection changed inside the player is put
// back to them once the pointer leaves.
void wndEditor::MoviePlayer1_MouseExit() {
  MoviePlayer1.SetSelStart(mSelStart);
  MoviePlayer1.SetSelLength(mSelEnd - mSelStart);
  MoviePlayer1.Refresh(true);
}

void wndEditor::bvlPlay_Action() {
  // playselected leaves these two modes set; they are cleared so that the button plays on past the
  // out mark.
  MoviePlayer1.SetPlaySelection(false);
  MoviePlayer1.SetLooping(false);
  MoviePlayer1.Play();
}

void wndEditor::bvlPause_Action() {
  MoviePlayer1.Stop();
}
void wndEditor::bvlIn_Action() {
  setin();
}
void wndEditor::bvlOut_Action() {
  setout();
}
void wndEditor::bvlPoster_Action() {
  setposter();
}
void wndEditor::bvlPlaySel_Action() {
  playselected();
}
void wndEditor::bvlSlip_Action() {
  slip();
}

void wndEditor::setin() {
  const double p = MoviePlayer1.Position();
  // The in mark stays before the out mark.
  if (p >= mSelEnd) {
    platform::Beep();
    return;
  }
  mSelStart = p;
  MoviePlayer1.SetSelStart(p);
  MoviePlayer1.SetSelLength(mSelEnd - mSelStart);
  MoviePlayer1.Refresh(true);
  // A movie's poster follows its in mark. setout leaves the poster alone.
  if (mspot && mspot->mediatype == SpotClass::kMovie) setposter();
  UpdateTimeDisplay();
}

void wndEditor::setout() {
  const double p = MoviePlayer1.Position();
  if (p <= mSelStart) {
    platform::Beep();
    return;
  }
  mSelEnd = p;
  MoviePlayer1.SetSelStart(mSelStart);
  MoviePlayer1.SetSelLength(mSelEnd - mSelStart);
  MoviePlayer1.Refresh(true);
  UpdateTimeDisplay();
}

void wndEditor::setposter() {
  mposterpos = MoviePlayer1.Position();
  posterdirty = true;
}

void wndEditor::playselected() {
  MoviePlayer1.SetPlaySelection(true);
  MoviePlayer1.SetLooping(mspot && mspot->mediatype == SpotClass::kSound ? chkLoop.Value() : false);
  MoviePlayer1.SetPosition(MoviePlayer1.SelStart());
  MoviePlayer1.Play();
}

// Moves the selection to the playhead and keeps its length where the movie allows. With 2 to 5 s
// selected, the playhead at 8 s and a 10 s movie, the length is cut from 3 to 2 and the marks
// become 8 and 10.
void wndEditor::slip() {
  const double p = MoviePlayer1.Position();
  double len = std::abs(MoviePlayer1.SelLength());
  // The out mark stops at the movie's end; without any length left nothing moves.
  if (HasMovie()) len = std::min(len, MoviePlayer1.Duration() - p);
  if (!(len > 0)) {
    platform::Beep();
    return;
  }
  // Both marks are set before setin, which compares the playhead with mSelEnd: in the example
  // above the old out mark of 5 would make it beep and stop.
  mSelStart = p;
  mSelEnd = p + len;
  // setin's order check would refuse nothing here: the out mark lies after p.
  setin();
}

void wndEditor::bvlSelAll_Action() {
  if (!HasMovie()) return;
  platform::SelectAllMBS(MoviePlayer1);
  // The marks must follow the player's selection, or the next MouseExit would bring the old ones
  // back.
  mSelStart = 0;
  mSelEnd = MoviePlayer1.Duration();
  UpdateTimeDisplay();
}

double wndEditor::FrameStep() const {
  double step = 0;
  if (mspot && mspot->mediatype == SpotClass::kMovie) step = MyQT::MyQT_FrameDuration(MoviePlayer1.Movie());
  // Clips other than movies, and movies that report no frame duration, step by the default rate.
  // At 25 fps a step is 0.04 s, or 0.8 s with Option.
  if (step == 0) step = 1.0 / Globals::defaultFPS;
  if (platform::Keyboard::AsyncOptionKey()) step *= 20;
  return step;
}

bool wndEditor::Event_KeyDown(const std::string& key) {
  // Keys typed into a field are the field's.
  if (dynamic_cast<platform::EditField*>(Focus())) return false;
  const double step = FrameStep();
  const int32_t code = platform::Asc(key);
  auto is = [&](const char* letter) { return platform::LowerText(key) == letter; };
  platform::MoviePlayer& p = MoviePlayer1;
  // Tested before the plain key with the same code, which would otherwise catch it.
  if (code == 28 && platform::Keyboard::CommandKey()) {
    p.SetPosition(0);
  } else if (code == 28) {
    p.SetPosition(p.Position() - step);
  } else if (code == 29) {
    p.SetPosition(p.Position() + step);
  } else if (code == 30) {
    if (HasMovie()) MyQT::MyQT_MoviePlayerSelJump(p, false);
  } else if (code == 31) {
    if (HasMovie()) MyQT::MyQT_MoviePlayerSelJump(p, true);
  } else if (is("i")) {
    setin();
  } else if (is("o")) {
    setout();
  } else if (is("p")) {
    setposter();
  } else if (is("s")) {
    playselected();
  } else if (key == "\\" || key == "|" || key == "/") {
    SplitClip();
  } else if (is("m")) {
    slip();
  } else if (code == 32) {
    // Play is called directly here, so the selection and looping modes of the last play button
    // stay in force.
    if (IsPlaying)
      p.Stop();
    else
      p.Play();
  } else if (is("l")) {
    // With K held, L steps one frame instead of shuttling, and playback stops first so the step
    // isn't overrun.
    if (platform::Keyboard::AsyncKeyDown(kKeyK)) {
      if (IsPlaying) p.Stop();
      p.SetPosition(p.Position() + step);
    } else if (p.Rate() == 1.0) {
      p.SetRate(2.0);
    } else if (p.Rate() == 2.0) {
      p.SetRate(3.0);
    } else {
      p.SetRate(1.0);
      p.Play();
    }
  } else if (is("j")) {
    if (platform::Keyboard::AsyncKeyDown(kKeyK)) {
      if (IsPlaying) p.Stop();
      p.SetPosition(p.Position() - step);
    } else if (p.Rate() == -1.0) {
      p.SetRate(-2.0);
    } else if (p.Rate() == -2.0) {
      p.SetRate(-3.0);
    } else {
      // Play comes first because its event sets the rate to mspeed, which would replace a reverse
      // rate set earlier.
      if (!IsPlaying) p.Play();
      p.SetRate(-1.0);
    }
  } else if (is("k")) {
    p.Stop();
  }
  // False also after a key that was acted on, so the result doesn't tell whether the key was used.
  return false;
}
