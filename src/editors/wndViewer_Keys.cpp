// The viewer's playback keys, the mouse press that turns the echo on, and going back to editing at
// the viewed position.
#include "editors/wndViewer.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/ui/EditField.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

constexpr int32_t kLeftArrow = 28, kRightArrow = 29, kUpArrow = 30, kDownArrow = 31, kSpace = 32;
// Where the player takes a position past its end as the end.
constexpr double kFarEnd = 9999999999.0;

}  // namespace

void wndViewer::JumpClip(int32_t direction) {
  // A one-clip viewer's playhead is a time in the clip's media, not in the program.
  if (!src || m_oneclipindex != -1) return;
  int32_t row = src->FindClipByTime(PastCut(MoviePlayer1.Position())) + direction;
  if (!src) return;  // closed while the search yielded
  // Rows whose clip is not in the program have no time of their own there.
  const std::vector<double>& ends = src->proginpoints;
  while (row >= 0 && row < static_cast<int32_t>(ends.size()) && ends[static_cast<size_t>(row)] == -1)
    row += direction;
  setposition(src->GetProgramIntimeByClip(row), true);
}

bool wndViewer::Event_KeyDown(const std::string& key) {
  // Keys typed into a field are the field's.
  if (dynamic_cast<platform::EditField*>(Focus())) return false;
  double step = 1.0 / Globals::defaultFPS;
  if (platform::Keyboard::AsyncOptionKey()) step *= 20;
  const bool command = platform::Keyboard::AsyncCommandKey();
  const bool kHeld = platform::Keyboard::AsyncKeyDown(platform::MacKey::K);
  const int32_t code = platform::Asc(key);
  auto is = [&](const char* letter) { return platform::TextEquals(key, letter); };
  platform::MoviePlayer& p = MoviePlayer1;
  if (is("w") && command) {
    p.Stop();
    Close();
  } else if (code == kLeftArrow && command) {
    p.SetPosition(0);
  } else if (code == kRightArrow && command) {
    p.SetPosition(kFarEnd);
  } else if (code == kLeftArrow) {
    p.SetPosition(p.Position() - step);
  } else if (code == kRightArrow) {
    p.SetPosition(p.Position() + step);
  } else if (code == kUpArrow && src) {
    JumpClip(-1);
  } else if (code == kDownArrow && src) {
    JumpClip(1);
  } else if (is("e")) {
    edit();
  } else if (code == kSpace) {
    if (Playing)
      p.Stop();
    else
      p.Play();
  } else if (is("l") && kHeld) {
    if (!Playing) p.Play();
    p.SetRate(0.333);
  } else if (is("l")) {
    if (p.Rate() == 1.0) {
      p.SetRate(2.0);
    } else if (p.Rate() == 2.0) {
      p.SetRate(3.0);
    } else {
      p.SetRate(1.0);
      p.Play();
    }
  } else if (is("j") && kHeld) {
    if (!Playing) p.Play();
    p.SetRate(-0.333);
  } else if (is("j")) {
    if (p.Rate() == -1.0) {
      p.SetRate(-2.0);
    } else if (p.Rate() == -2.0) {
      p.SetRate(-3.0);
    } else {
      if (!Playing) p.Play();
      p.SetRate(-1.0);
    }
  } else if (is("k")) {
    p.Stop();
  }
  // The key is never marked as consumed.
  return false;
}

bool wndViewer::Event_MouseDown(int32_t /*x*/, int32_t /*y*/) {
  // The user took the viewer in hand: changes of the stopped playhead are reported from now on.
  mEcho = true;
  return false;
}

void wndViewer::bvlEdit_Action() {
  edit();
}

void wndViewer::edit() {
  if (!src) return;
  MoviePlayer1.Stop();
  wndProject* project = src;
  const double position = MoviePlayer1.Position();
  if (m_oneclipindex == -1) {
    const double t = PastCut(position);
    project->IndicateViewerPosition(t);
    project->Show();
    project->EditAtProgramPosition(t);
    return;
  }
  // The clip may have moved in the list since it was shown, or be gone.
  const int32_t row = m_oneclipid.empty() ? -1 : project->ID2LbIndex(project->lbLibSpots.get(), m_oneclipid);
  if (row < 0) {
    platform::Beep();
    return;
  }
  project->Show();
  project->EditMovie(nullptr, row, position);
}
