/*
 * Keeps the file types, raw flavours and texts a control accepts, and tests a whole drag against
 * them. AcceptsDrop walks the entries and stops at the first match, so an accepted drop may also
 * carry entries the control did not ask for. Event_DropObject only forwards to the handler and
 * checks nothing itself.
 */
#include "platform/ui/DropTarget.h"

#include <algorithm>
#include <vector>

#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/detail/DragSupport.h"

namespace platform {

struct DropTarget::Impl {
  std::vector<std::string> fileTypes;
  std::vector<std::string> flavours;
  bool text = false;

  bool AcceptsFile(const FolderItem& file) const {
    for (const std::string& type : fileTypes) {
      if (TextEquals(type, "special/any")) return true;
      if (TextEquals(type, "special/folder")) {
        if (file.Directory()) return true;
        continue;
      }
      // A folder is matched by the two special names above and by no other type.
      if (file.Directory()) continue;
      if (const FileType* record = FindFileType(type)) {
        const std::vector<std::string> extensions = record->ExtensionList();
        // A registered type without extensions falls through to the comparison with the file's own
        // type name.
        if (!extensions.empty() && NameMatchesExtensions(file.Name(), extensions)) return true;
      }
      if (TextEquals(type, file.Type())) return true;
    }
    return false;
  }
};

DropTarget::DropTarget() : impl_(std::make_unique<Impl>()) {}
DropTarget::~DropTarget() = default;

void DropTarget::AcceptFileDrop(const std::string& fileType) {
  // Repeated calls add up. The string "a/b; c/d;;a/b" leaves a/b and c/d: parts are trimmed, and
  // empty or known ones are dropped.
  for (const std::string& part : Split(fileType, ";")) {
    const std::string name = Trim(part);
    if (name.empty()) continue;
    auto& types = impl_->fileTypes;
    if (std::none_of(types.begin(), types.end(), [&](const std::string& t) { return TextEquals(t, name); }))
      types.push_back(name);
  }
}

void DropTarget::AcceptRawDataDrop(const std::string& flavour) {
  auto& flavours = impl_->flavours;
  if (!flavour.empty() && std::find(flavours.begin(), flavours.end(), flavour) == flavours.end())
    flavours.push_back(flavour);
}

void DropTarget::AcceptTextDrop() {
  impl_->text = true;
}

void DropTarget::NoDrops() {
  impl_->fileTypes.clear();
  impl_->flavours.clear();
  impl_->text = false;
}

bool DropTarget::AcceptsDrop(const DragItem& item) const {
  // Reads the entries directly rather than through NextItem, which would move the current item.
  for (const DragEntry& entry : item.Private().items) {
    if (entry.file && impl_->AcceptsFile(*entry.file)) return true;
    if (entry.hasText && impl_->text) return true;
    for (const DragRawEntry& raw : entry.raw) {
      const auto& flavours = impl_->flavours;
      if (std::find(flavours.begin(), flavours.end(), raw.flavour) != flavours.end()) return true;
    }
  }
  return false;
}

void DropTarget::Event_DropObject(DragItem& item, int32_t action) {
  if (OnDropObject) OnDropObject(item, action);
}

}  // namespace platform
