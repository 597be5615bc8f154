#include "editors/wndEditor.h"

#include "model/SpotClass.h"
#include "platform/media/MovieFile.h"
#include "project_window/wndProject.h"

wndEditor::wndEditor()
    : platform::Window(platform::WindowKind::Sheet),
      MoviePlayer1(*this),
      chkUseAsBuffer(*this),
      OKCancelButtonGroup1(*this) {
  SetBounds(Left(), Top(), 660, 560);
  MoviePlayer1.SetName("MoviePlayer1");
  MoviePlayer1.SetBounds(10, 10, 640, 496);
  MoviePlayer1.SetEditingEnabled(true);
  chkUseAsBuffer.SetName("chkUseAsBuffer");
  chkUseAsBuffer.SetBounds(10, 520, 200, 20);
  chkUseAsBuffer.SetCaption("Use As Buffer");
  OKCancelButtonGroup1.SetName("OKCancelButtonGroup1");
  OKCancelButtonGroup1.SetBounds(470, 520, 179, 22);
  OKCancelButtonGroup1.OnOKButonPressed = [this] { Close(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] {
    canceled = true;
    Close();
  };
}

wndEditor::~wndEditor() = default;

void wndEditor::init(wndProject& project, const std::shared_ptr<SpotClass>& clip, int32_t clipRow,
                     double position) {
  src = &project;
  spot = clip;
  row = clipRow;
  mPosition = position;
  chkUseAsBuffer.SetValue(clip && clip->useasbufer);
  // Read-only: the editor only shows the media, so a file the user may not write still opens.
  if (platform::FolderItemPtr file = clip ? clip->mediafile() : nullptr) {
    if (platform::MoviePtr movie = platform::OpenAsMovie(file)) {
      movie->SetSelection(clip->intime, clip->length);
      MoviePlayer1.SetMovie(movie);
      MoviePlayer1.SetPosition(position);
    }
  }
  ShowModalWithin(project);
}

void wndEditor::Event_Close() {
  MoviePlayer1.SetMovie(nullptr);
  if (src) {
    if (!canceled && spot) {
      spot->useasbufer = chkUseAsBuffer.Value();
      src->SetBufferMovie(spot->ID, spot->useasbufer);
    }
    src->Editing = false;
  }
  platform::Window::Event_Close();
}
