// The viewer's window: its controls as designed, the shared accessor, init, the resize rule and
// layout, the stored bounds, the Viewer menu handlers and the close.
#include "editors/wndViewer.h"

#include <algorithm>
#include <cmath>

#include "app/MenuBar1.h"
#include "app/ProjectPictures.h"
#include "model/SpotClass.h"
#include "platform/core/Text.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Screen.h"
#include "project_window/wndProject.h"
#include "services/CarbonDeclares.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

constexpr int32_t kPrefViewerLeft = 2;
constexpr int32_t kPrefViewerTop = 3;
constexpr int32_t kPrefViewerWidth = 4;
constexpr int32_t kPrefViewerHeight = 5;
constexpr int32_t kAudioOnlyHeight = 72;
constexpr int32_t kMinimumSize = 64;

std::weak_ptr<class wndViewer>& Instance() {
  static std::weak_ptr<class wndViewer> instance;
  return instance;
}

bool MenuChecked(const std::string& name) {
  platform::MenuItemPtr item = MenuBar1::Instance().FindItem(name);
  return item && item->Checked();
}

void Place(platform::Control& c, const char* name, int32_t left, int32_t top, int32_t width, int32_t height) {
  c.SetName(name);
  c.SetBounds(left, top, width, height);
}

// A size and position kept within [low, low + room]: shrunk to the room, then moved inside it.
void Fit(int32_t& position, int32_t& size, int32_t low, int32_t room) {
  if (room <= 0) return;
  size = std::min(size, room);
  position = std::clamp(position, low, low + room - size);
}

}  // namespace

wndViewer::wndViewer()
    : platform::Window(platform::WindowKind::Document),
      rectBackground(*this),
      MoviePlayer1(*this),
      bvlEdit(*this),
      PillTextDisplay1(*this),
      btnSave(*this),
      ProgressBar1(*this),
      ProgMsg(*this),
      Timer1(*this) {
  SetTitle(Language::LNG_PREVIEW());
  SetBounds(Left(), Top(), 640, 522);
  SetMinWidth(kMinimumSize);
  SetMinHeight(kMinimumSize);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizable(true);
  SetCloseButton(true);
  SetMinimizeButton(false);
  SetMaximizeButton(false);

  Place(rectBackground, "rectBackground", 0, 0, 640, 522);
  rectBackground.SetFillColor(platform::RGB(0xA0, 0xA0, 0xA0));
  rectBackground.SetBorderWidth(0);
  rectBackground.SetLockRight(true);
  rectBackground.SetLockBottom(true);
  // A press on the background is a press in the window.
  rectBackground.OnMouseDown = [this](int32_t x, int32_t y) { return Event_MouseDown(x, y); };

  Place(MoviePlayer1, "MoviePlayer1", 0, 0, 640, 475);
  MoviePlayer1.SetControllerVisible(true);
  MoviePlayer1.SetStepButtons(true);
  MoviePlayer1.SetSpeaker(true);
  MoviePlayer1.SetHasBorder(true);
  MoviePlayer1.SetAutoResize(false);
  MoviePlayer1.SetLooping(false);
  MoviePlayer1.SetAutoPlay(false);
  MoviePlayer1.OnPlay = [this] { MoviePlayer1_Play(); };
  MoviePlayer1.OnStop = [this] { MoviePlayer1_Stop(); };

  Place(bvlEdit, "bvlEdit", 27, 484, 28, 28);
  bvlEdit.SetIcon(editvideo_24x24_whbk());
  bvlEdit.SetHelpTag(Language::LNG_EDIT());
  bvlEdit.OnAction = [this] { bvlEdit_Action(); };

  Place(PillTextDisplay1, "PillTextDisplay1", 206, 484, 228, 20);
  PillTextDisplay1.rounded = true;
  PillTextDisplay1.textsize = 10;
  PillTextDisplay1.variablewidth = true;
  PillTextDisplay1.forecolor = platform::RGB(0x2A, 0x2A, 0x2A);
  PillTextDisplay1.backcolor = platform::RGB(0xC3, 0xCD, 0x94);

  Place(btnSave, "btnSave", 519, 484, 85, 20);
  btnSave.SetCaption(Language::LNG_SAVE());
  btnSave.SetVisible(false);
  btnSave.SetLockLeft(false);
  btnSave.SetLockTop(false);
  btnSave.SetLockRight(true);
  btnSave.SetLockBottom(true);
  btnSave.OnAction = [this] { btnSave_Action(); };

  Place(ProgressBar1, "ProgressBar1", 206, 560, 228, 20);
  ProgressBar1.SetMaximum(100);
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(false);
  ProgressBar1.SetLockTop(false);
  ProgressBar1.SetLockBottom(true);

  Place(ProgMsg, "ProgMsg", 206, 505, 228, 17);
  ProgMsg.SetTextFont("SmallSystem");
  ProgMsg.SetTextSize(10);
  ProgMsg.SetAlignment(platform::TextAlignment::Center);
  ProgMsg.SetTextColor(platform::RGB(0, 0, 0));
  ProgMsg.SetText("prog");
  ProgMsg.SetVisible(false);
  ProgMsg.SetLockTop(false);
  ProgMsg.SetLockBottom(true);

  Timer1.SetPeriod(100);
  Timer1.SetRunMode(platform::Timer::Mode::Multiple);
  Timer1.OnAction = [this] { Timer1_Action(); };

  AddMenuHandlers();
}

wndViewer::~wndViewer() {
  destructor();
}

void wndViewer::destructor() {
  // At the end of the program the project window may have gone first.
  if (src && !srcAlive_.expired()) src->ClearPreview();
  src = nullptr;
}

void wndViewer::AddMenuHandlers() {
  AddMenuHandler("mnuViewerLocate", [this] { return _mnuViewerLocate_Action(); });
  AddMenuHandler("mnuViewerActualSize", [this] { return _mnuViewerActualSize_Action(); });
}

// ---- init -----------------------------------------------------------------------------------------

void wndViewer::init(wndProject* project, const platform::MoviePtr& movie,
                     const platform::FolderItemPtr& file, double position, bool audioOnly,
                     int32_t oneclipindex, const std::string& title, bool savefileonclose) {
  // The previous owner's preview ends here: its list would otherwise drive a movie it did not build.
  if (src && src != project) src->ClearPreview();

  src = project;
  srcAlive_ = project ? project->weak_from_this() : std::weak_ptr<platform::Window>();
  m_oneclipindex = oneclipindex;
  m_savefileonclose = savefileonclose;
  m_windowtitle = title;
  AudioOnlyMode = audioOnly;
  m_oneclipid.clear();
  if (src && oneclipindex >= 0)
    if (SpotClassPtr clip = src->lb2spot(src->lbLibSpots.get(), oneclipindex)) m_oneclipid = clip->ID;

  btnSave.SetVisible(savefileonclose);
  btnSave.SetEnabled(savefileonclose);
  bvlEdit.SetVisible(!savefileonclose);
  CarbonDeclares::SetWindowDirty(*this, savefileonclose);

  // Bounds. The rule of Event_Resized runs once the size is set.
  resizing_ = true;
  if (audioOnly) {
    lockaspect = false;
    SetMinHeight(kAudioOnlyHeight);
    SetMaxHeight(kAudioOnlyHeight);
    SetHeight(kAudioOnlyHeight);
  } else {
    lockaspect = true;
    SetMaxHeight(32000);
    if (!savefileonclose && src) {
      int32_t left = Left(), top = Top(), width = Width(), height = Height();
      if (!src->ResetViewerSize) {
        left = Prefs::GetAppPrefInt(kPrefViewerLeft, left);
        top = Prefs::GetAppPrefInt(kPrefViewerTop, top);
        width = Prefs::GetAppPrefInt(kPrefViewerWidth, width);
        height = Prefs::GetAppPrefInt(kPrefViewerHeight, height);
      } else {
        if (src->outwidth > 0) width = src->outwidth;
        if (src->outheight > 0) height = src->outheight;
        src->ResetViewerSize = false;
      }
      // Stored bounds may come from another screen: the window comes back onto this one.
      width = std::max(width, MinWidth());
      height = std::max(height, MinHeight());
      Fit(left, width, platform::Screen::AvailableLeft(), platform::Screen::AvailableWidth());
      Fit(top, height, platform::Screen::AvailableTop(), platform::Screen::AvailableHeight());
      SetBounds(left, top, width, height);
    }
  }
  resizing_ = false;
  Event_Resized();

  // The movie shown before goes, and its temporary file with it.
  if (MoviePlayer1.Movie()) {
    MoviePlayer1.Stop();
    DropMovie();
  }
  m_deletefile = file;

  PillTextDisplay1.Settext(Globals::FormatTotalTime(platform::DurationMBS(movie), 3, false));

  MoviePlayer1.SetMovie(movie);
  MoviePlayer1.SetPosition(position);
  MoviePlayer1.SetLooping(MenuChecked("mnuViewerLoop"));
  if (MenuChecked("mnuViewerAutoPlay")) MoviePlayer1.Play();

  m_locate = MenuChecked("mnuViewerLocate");
  mEcho = m_locate;

  SetTitle(" " + title);
  Show();
}

// ---- Layout ---------------------------------------------------------------------------------------

void wndViewer::Event_Open() {
  PillTextDisplay1.rounded = true;
  Globals::center(PillTextDisplay1);
  Globals::center(ProgressBar1);
  Globals::center(ProgMsg);
  ProgressBar1.SetTop(PillTextDisplay1.Top());
  ProgMsg.SetTop(ProgressBar1.Top() + ProgressBar1.Height() + 3);
  platform::Window::Event_Open();
}

void wndViewer::KeepAspect() {
  if (!lockaspect || !src) return;
  const double aspect = src->aspectratio;
  if (!std::isfinite(aspect) || aspect <= 0) return;
  double h = Width() / aspect + 40;
  const int32_t available = platform::Screen::AvailableHeight();
  int32_t width = Width();
  if (available > 0 && h > available) {
    h = available - 80;
    width = platform::ToInt32((h - 40) * aspect);
  }
  SetBounds(Left(), Top(), width, platform::ToInt32(h));
}

void wndViewer::Layout() {
  const int32_t h = Height();
  bvlEdit.SetTop(h - 42);
  bvlEdit.SetLeft(20);
  PillTextDisplay1.SetTop(h - 40);
  Globals::center(PillTextDisplay1);
  ProgressBar1.SetTop(PillTextDisplay1.Top());
  ProgressBar1.SetWidth(PillTextDisplay1.Width());
  Globals::center(ProgressBar1);
  Globals::center(ProgMsg);
  ProgMsg.SetTop(ProgressBar1.Top() + 18);
  MoviePlayer1.SetWidth(Width());
  MoviePlayer1.SetHeight(h - 50);
  rectBackground.SetBounds(0, 0, Width(), h);
}

void wndViewer::Event_Resized() {
  // The rule's own change of the size comes back here; it is laid out but not ruled again.
  if (!resizing_) {
    resizing_ = true;
    KeepAspect();
    resizing_ = false;
  }
  Layout();
  // Only a new size is stored: an animation viewer opening at its designed size leaves the size
  // the user gave the preview.
  if (Width() != storedWidth_ || Height() != storedHeight_) {
    if (!AudioOnlyMode) Prefs::SaveAppPref(kPrefViewerHeight, Height());
    Prefs::SaveAppPref(kPrefViewerWidth, Width());
    storedWidth_ = Width();
    storedHeight_ = Height();
  }
  Refresh();
  platform::Window::Event_Resized();
}

void wndViewer::Event_Moved() {
  Prefs::SaveAppPref(kPrefViewerTop, Top());
  Prefs::SaveAppPref(kPrefViewerLeft, Left());
  platform::Window::Event_Moved();
}

// ---- Viewer menu ----------------------------------------------------------------------------------

bool wndViewer::_mnuViewerLocate_Action() {
  // The application's handler runs next and toggles the check mark: take its new state now.
  m_locate = !MenuChecked("mnuViewerLocate");
  return false;
}

bool wndViewer::_mnuViewerActualSize_Action() {
  platform::MoviePtr movie = MoviePlayer1.Movie();
  // A movie without picture has no size of its own.
  if (!movie || movie->BaseMovieWidth() <= 0) return false;
  SetWidth(movie->BaseMovieWidth());
  Event_Resized();
  return false;
}

// ---- Small methods --------------------------------------------------------------------------------

void wndViewer::setposition(double time, bool echo) {
  mEcho = echo;
  MoviePlayer1.SetPosition(time);
  if (!echo) lastposition = time;
}

void wndViewer::togglePlay() {
  MoviePlayer1.SetFocus();
  if (Playing)
    MoviePlayer1.Stop();
  else
    MoviePlayer1.Play();
}

void wndViewer::setDirty(bool flag) {
  dirty = flag;
}

// ---- Close ----------------------------------------------------------------------------------------

void wndViewer::DropMovie() {
  platform::MoviePtr movie = MoviePlayer1.Movie();
  // The movie is not written again to a file that goes now.
  if (movie && m_deletefile && movie->FilePath() == m_deletefile->AbsolutePath())
    movie->SetSaveOnClose(false);
  MoviePlayer1.SetMovie(nullptr);
  if (m_deletefile && m_deletefile->Exists()) m_deletefile->Delete();
  m_deletefile = nullptr;
}

void wndViewer::Event_Close() {
  // Stop raises the Stop event before it returns, so Playing is false from here on.
  MoviePlayer1.Stop();
  if (src) {
    src->ClearPreview();
    src = nullptr;
  }
  DropMovie();
  platform::Window::Event_Close();
}

// ---- The shared viewer ----------------------------------------------------------------------------

wndViewerPtr wndViewer() {
  wndViewerPtr current = Instance().lock();
  if (!current || current->IsClosed()) {
    current = platform::NewWindow<class wndViewer>();
    Instance() = current;
    platform::OpenWindow(current);
  }
  return current;
}

wndViewerPtr ExistingViewer() {
  wndViewerPtr current = Instance().lock();
  return current && !current->IsClosed() ? current : nullptr;
}
