#include "editors/wndViewer.h"

#include "app/MenuBar1.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {
std::weak_ptr<class wndViewer>& Instance() {
  static std::weak_ptr<class wndViewer> instance;
  return instance;
}

bool MenuChecked(const std::string& name, bool otherwise) {
  platform::MenuItemPtr item = MenuBar1::Instance().FindItem(name);
  return item ? item->Checked() : otherwise;
}
}  // namespace

wndViewer::wndViewer()
    : platform::Window(platform::WindowKind::Document),
      MoviePlayer1(*this),
      statTime(*this),
      ProgressBar1(*this),
      statProgress(*this) {
  SetTitle("Tessaplay " + Language::LNG_PREVIEW());
  SetBounds(Left(), Top(), 640, 520);
  MoviePlayer1.SetName("MoviePlayer1");
  MoviePlayer1.SetBounds(0, 0, 640, 496);
  statTime.SetName("statTime");
  statTime.SetBounds(8, 498, 400, 20);
  ProgressBar1.SetName("ProgressBar1");
  ProgressBar1.SetBounds(200, 500, 240, 16);
  ProgressBar1.SetVisible(false);
  statProgress.SetName("statProgress");
  statProgress.SetBounds(8, 498, 190, 20);
  statProgress.SetVisible(false);
  MoviePlayer1.OnPlay = [this] { Playing = true; };
  MoviePlayer1.OnStop = [this] { Playing = false; };
}

wndViewer::~wndViewer() {
  MoviePlayer1.SetMovie(nullptr);
  if (mFile && mFile->Exists()) mFile->Delete();
}

void wndViewer::DropMovie() {
  MoviePlayer1.Stop();
  // The player lets go of the movie's files before SetMovie returns, so the file can go now.
  MoviePlayer1.SetMovie(nullptr);
  if (mFile && mFile->Exists()) mFile->Delete();
  mFile = nullptr;
}

void wndViewer::init(wndProject& project, const platform::MoviePtr& movie,
                     const platform::FolderItemPtr& file, double position, bool audioOnly, int32_t clipIndex,
                     const std::string& title, bool saveOnClose) {
  DropMovie();
  src = &project;
  mFile = file;
  mAudioOnly = audioOnly;
  mClipIndex = clipIndex;
  mSaveOnClose = saveOnClose;
  mDirty = false;
  SetTitle(title);
  const int32_t left = Prefs::GetAppPrefInt(2, Left());
  const int32_t top = Prefs::GetAppPrefInt(3, Top());
  int32_t width = Prefs::GetAppPrefInt(4, 640);
  int32_t height = Prefs::GetAppPrefInt(5, 480);
  if (project.ResetViewerSize) {
    width = project.outwidth > 0 ? project.outwidth : width;
    height = project.outheight > 0 ? project.outheight : height;
    project.ResetViewerSize = false;
  }
  if (audioOnly) height = 72 - MoviePlayer1.ControllerHeight() - 24;
  SetBounds(left, top, width, height + MoviePlayer1.ControllerHeight() + 24);
  MoviePlayer1.SetBounds(0, 0, width, height + MoviePlayer1.ControllerHeight());
  statTime.SetTop(height + MoviePlayer1.ControllerHeight() + 2);
  MoviePlayer1.SetLooping(MenuChecked("mnuViewerLoop", false));
  MoviePlayer1.SetAutoPlay(MenuChecked("mnuViewerAutoPlay", false));
  MoviePlayer1.SetMovie(movie);
  setposition(position, false);
  Show();
}

void wndViewer::ShowTime() {
  statTime.SetText(mDirty ? Language::LNG_MSG_DIRTYVIEWER()
                          : Globals::FormatTotalTime(MoviePlayer1.Position(), 0, false));
}

void wndViewer::setDirty(bool flag) {
  mDirty = flag;
  ShowTime();
}

void wndViewer::setposition(double time, bool echo) {
  mEcho = echo;
  MoviePlayer1.SetPosition(time);
  if (!echo) lastposition = time;
  ShowTime();
}

void wndViewer::togglePlay() {
  MoviePlayer1.SetFocus();
  if (!Playing)
    MoviePlayer1.Play();
  else
    MoviePlayer1.Stop();
}

void wndViewer::progInit(const std::string& message, int32_t maximum, bool /*keepLayout*/) {
  statTime.SetVisible(false);
  statProgress.SetText(message);
  statProgress.SetVisible(true);
  ProgressBar1.SetMaximum(maximum);
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(true);
}

void wndViewer::progInc(int32_t amount) {
  ProgressBar1.SetValue(ProgressBar1.Value() + amount);
}

void wndViewer::progSetVal(int32_t value) {
  ProgressBar1.SetValue(value);
}

void wndViewer::progclose() {
  ProgressBar1.SetVisible(false);
  statProgress.SetVisible(false);
  statTime.SetVisible(true);
  ShowTime();
}

void wndViewer::Event_Close() {
  MoviePlayer1.Stop();
  MoviePlayer1.SetMovie(nullptr);
  // The project drops its side first, so it sees its file and forgets it.
  if (src) src->ClearPreview();
  DropMovie();
  src = nullptr;
  platform::Window::Event_Close();
}

wndViewerPtr wndViewer() {
  wndViewerPtr current = Instance().lock();
  if (!current || current->IsClosed()) {
    current = platform::NewWindow<class wndViewer>();
    Instance() = current;
  }
  return current;
}

wndViewerPtr ExistingViewer() {
  wndViewerPtr current = Instance().lock();
  return current && !current->IsClosed() ? current : nullptr;
}
