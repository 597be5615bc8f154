#pragma once
// One writing of a project window's project to a stream in the project file format (see
// ProjectFileReader.h for the framing): the header, the project atoms, the automatic title
// settings, the mixer levels, every clip (in dictionary order, which carries no meaning) and every
// library with its clip order. Reels and the values other parts compute are never written.
//
// The writer only writes; the caller chooses the file, writes through a temporary file and decides
// from Write's answer whether the result may replace the old file.
#include <memory>

#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"

class wndProject;
class SpotClass;
class ReelClass;

class ProjectFileWriter {
 public:
  explicit ProjectFileWriter(const wndProject& window);

  // Writes the whole project at the stream's position, big-endian. False when the stream is null or
  // any write failed.
  bool Write(const platform::BinaryStreamPtr& stream);
  // Writes the project to a temporary file beside the target and renames it over the target only
  // when every write succeeded and the data reached the disk; otherwise the target is left as it was.
  // False on any failure.
  bool Save(const platform::FolderItem& target);

 private:
  void WriteHeader(const platform::BinaryStreamPtr& stream);
  void WriteProjectAtoms(const platform::BinaryStreamPtr& stream);
  static void WriteClip(const platform::BinaryStreamPtr& stream, const SpotClass& clip);
  static void WriteLibrary(const platform::BinaryStreamPtr& stream, const ReelClass& lib);

  const wndProject& window_;
};
