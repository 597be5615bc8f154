// The folders this program writes its own media into: the capture folder (one for the whole
// application, remembered in the preferences) and each project's render folder; and the scaled
// JPEG copies of pictures that go into the capture folder.
#include <set>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "project_window/wndProject.h"
#include "services/Extensions.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

constexpr int32_t kPrefCaptureFolder = 33;
constexpr int32_t kMaxScaledCopyVariants = 10000;

bool UsableFolder(const platform::FolderItemPtr& folder) {
  return folder && folder->Exists() && folder->Directory() && folder->IsWriteable();
}

// A folder made when missing; nullptr when it cannot be.
platform::FolderItemPtr MadeFolder(const platform::FolderItemPtr& folder) {
  if (!folder) return nullptr;
  if (!folder->Exists()) folder->CreateAsFolder();
  return folder->Directory() ? folder : nullptr;
}

// Render folders the user chose (or confirmed) in a dialog since the program started. A folder named
// by a project file is not among them until the user has seen it once: a file from elsewhere must
// not choose silently where this program writes.
std::set<std::string>& ConfirmedRenderFolders() {
  static std::set<std::string> confirmed;
  return confirmed;
}

std::string ScaledCopyName(const std::string& root, int32_t variant, int32_t width, int32_t height,
                           int32_t quarterTurns) {
  std::string name = "tp_" + root;
  if (variant > 1) name += "-" + platform::Str(variant);
  name += "_" + platform::Str(width) + "x" + platform::Str(height);
  if (quarterTurns != 0) name += "r" + platform::Str(quarterTurns);
  return name + ".jpg";
}

}  // namespace

platform::FolderItemPtr wndProject::CaptureFolder() {
  const std::string saved = Prefs::GetAppPrefStr(kPrefCaptureFolder, "");
  platform::FolderItemPtr folder;
  if (saved.empty()) {
    platform::FolderItemPtr documents = platform::DocumentsFolder();
    platform::FolderItemPtr home = MadeFolder(documents ? documents->Child("Tessaplay") : nullptr);
    folder = MadeFolder(home ? home->Child(Language::LNG_CAPTURE()) : nullptr);
  } else {
    folder = platform::GetFolderItem(saved);
  }
  if (!UsableFolder(folder)) folder = BrowseCaptureFolder(platform::DocumentsFolder());
  if (!folder) return nullptr;
  Prefs::SaveAppPref(kPrefCaptureFolder, folder->GetSaveInfo());
  return folder;
}

platform::FolderItemPtr wndProject::BrowseCaptureFolder(const platform::FolderItemPtr& start) {
  platform::SelectFolderDialog dialog;
  dialog.SetPromptText(Language::LNG_SELECTCAPTUREFOLDER());
  dialog.SetInitialDirectory(start);
  platform::FolderItemPtr folder = dialog.ShowModal();
  if (!folder) return nullptr;
  Prefs::SaveAppPref(kPrefCaptureFolder, folder->GetSaveInfo());
  return folder;
}

platform::FolderItemPtr wndProject::RenderFolder() {
  platform::FolderItemPtr start;
  if (!RenderFolderSaveInfo.empty()) {
    platform::FolderItemPtr folder = platform::GetFolderItem(RenderFolderSaveInfo);
    if (UsableFolder(folder)) {
      if (ConfirmedRenderFolders().count(folder->GetSaveInfo())) return folder;
      start = folder;  // offered once, in the dialog
    }
  }
  platform::SelectFolderDialog dialog;
  dialog.SetPromptText(Language::LNG_SELECTRENDERFOLDER());
  if (start) dialog.SetInitialDirectory(start);
  platform::FolderItemPtr folder = dialog.ShowModal();
  if (!folder) return nullptr;
  // Not a change of the project: the folder is saved with the project's next save.
  RenderFolderSaveInfo = folder->GetSaveInfo();
  ConfirmedRenderFolders().insert(RenderFolderSaveInfo);
  return folder;
}

platform::FolderItemPtr wndProject::CreateScaledPictureFile(const std::shared_ptr<platform::Picture>& pic,
                                                            const std::string& filename, int32_t width,
                                                            int32_t height, int32_t quarterTurns,
                                                            const std::string& ownCopy) {
  if (!pic) return nullptr;
  if (width < 1) width = 640;
  if (height < 1) height = 480;
  platform::PicturePtr scaled = Globals::FrameToPoster(pic, width, height, quarterTurns, true);
  if (!scaled) return nullptr;
  platform::FolderItemPtr folder = CaptureFolder();
  if (!folder) return nullptr;

  // The clip's own copy is replaced; a file of that name that belongs to something else (the same
  // camera name from another folder) is kept and this copy takes the next free name.
  const std::string root = Extensions::fileroot(filename);
  const platform::FolderItemPtr own = ownCopy.empty() ? nullptr : platform::GetFolderItem(ownCopy);
  const std::string ownInfo = own ? own->GetSaveInfo() : std::string();
  platform::FolderItemPtr target;
  for (int32_t variant = 1;; ++variant) {
    if (variant > kMaxScaledCopyVariants) return nullptr;
    target = folder->Child(ScaledCopyName(root, variant, width, height, quarterTurns));
    if (!target) return nullptr;
    if (!target->Exists() || (!ownInfo.empty() && target->GetSaveInfo() == ownInfo)) break;
  }
  if (target->Directory() || !target->SaveAsJPEG(*scaled)) return nullptr;
  return target;
}
