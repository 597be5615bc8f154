// Saving an animation sequence from its viewer, and the question asked when an unsaved one closes.
#include "editors/wndViewer.h"
#include "model/FileTypes.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/BinaryStream.h"
#include "platform/ui/Dialogs.h"
#include "services/CarbonDeclares.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

constexpr int64_t kCopyChunk = 1 << 20;
constexpr int32_t kQuestionIcon = 3;

}  // namespace

// The movie is copied into a temporary file beside the target, which replaces the target only when
// it is whole; the temporary movie goes only after that. So the move works from any file system to
// any other, a file the user agreed to replace stays as it was when the move fails, and the movie
// is never lost.
bool wndViewer::PlaceMovie(const platform::FolderItemPtr& target) {
  if (!target || !m_deletefile) return false;
  platform::AtomicFile beside(*target);
  if (!beside.Open()) return false;
  platform::BinaryStreamPtr in = m_deletefile->OpenAsBinaryFile(false);
  platform::BinaryStreamPtr out = beside.Stream();
  if (!in || !out) return false;
  while (!in->EndOfFile()) {
    const std::string chunk = in->Read(kCopyChunk);
    if (chunk.empty()) break;
    out->Write(chunk);
    if (out->WriteError()) return false;
  }
  const bool whole = in->Position() == in->Length();
  in->Close();
  if (!whole || !beside.Commit()) return false;
  platform::MoviePtr movie = MoviePlayer1.Movie();
  if (movie && movie->FilePath() == m_deletefile->AbsolutePath()) movie->SetSaveOnClose(false);
  if (m_deletefile->Exists()) m_deletefile->Delete();
  // The saved file is the user's: nothing of the viewer's refers to it.
  m_deletefile = nullptr;
  return true;
}

bool wndViewer::SaveFile() {
  if (!m_deletefile || !m_deletefile->Exists()) return false;
  if (!FileTypes::pVideoQuicktime) FileTypes::_Initialize();
  platform::SaveAsDialog dialog;
  dialog.SetFilter(FileTypes::Text(FileTypes::pVideoQuicktime));
  dialog.SetSuggestedFileName(m_windowtitle + ".mov");
  platform::FolderItemPtr target = dialog.ShowModal();
  if (!target) return false;
  if (!PlaceMovie(target)) {
    platform::MsgBox("Write Error");
    return false;
  }
  btnSave.SetEnabled(false);
  CarbonDeclares::SetWindowDirty(*this, false);
  Globals::RevealInFinder(target, false);
  return true;
}

void wndViewer::btnSave_Action() {
  if (!SaveFile()) return;
  m_savefileonclose = false;
  Close();
}

bool wndViewer::Event_CancelClose(bool appQuitting) {
  if (m_savefileonclose) {
    const int32_t choice = Globals::UserChoice(
        kQuestionIcon, Language::LNG_SAVEDIRTYGENERIC1() + " " + m_windowtitle + "?",
        Language::LNG_SAVEDIRTYGENERIC2(), Language::LNG_SAVE(), Language::LNG_DONTSAVE(), true, this);
    if (choice == 1) return !SaveFile();
    if (choice != -1) return true;  // Cancel keeps the window
  }
  return platform::Window::Event_CancelClose(appQuitting);
}
