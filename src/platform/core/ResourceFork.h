#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Picture.h"
#include "platform/core/Sound.h"

namespace platform {

class ResourceFork;
using ResourceForkPtr = std::shared_ptr<ResourceFork>;

// Resources looked up by type and id: the program's own pictures, sounds and texts. Each resource is
// a file <root>/<type folder>/<id>.<extension>, the type folder being the four-character type with
// trailing spaces removed ("PICT", "snd ", "TEXT" -> PICT, snd, TEXT). The program's resources are
// compiled in under ":/tessaplay" (resources/resources.qrc); another root is an ordinary folder.
class ResourceFork {
 public:
  // The program's own resources: the compiled-in ones, or the folder set below.
  static ResourceForkPtr Application();
  // Makes Application() read from a folder of one's own (tests); an empty root goes back to the
  // compiled-in resources. What callers have cached from the old resources is theirs to drop.
  static void SetApplicationRoot(const std::string& root);

  explicit ResourceFork(std::string root);
  const std::string& Root() const { return root_; }

  // The picture with that id (type "PICT"), or nullptr when there is none or it is no picture.
  PicturePtr GetPicture(int32_t id) const;
  // The sound with that id (type "snd "), or nullptr.
  SoundPtr GetSound(int32_t id) const;
  // The bytes of any resource; empty when there is none.
  std::string GetResource(const std::string& type, int32_t id) const;

  // The file that holds a resource, or empty when there is none. When several files carry the id,
  // the one whose name sorts first wins.
  std::string ResourcePath(const std::string& type, int32_t id) const;
  // Folder name of a type: trailing spaces removed; empty for a type that is not 1 to 4 letters,
  // digits, spaces, '_' or '-' (so no type can reach outside the root).
  static std::string TypeFolder(const std::string& type);

 private:
  std::string root_;
};

}  // namespace platform
