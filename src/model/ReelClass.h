#pragma once
// A library or a reel of a project: a named, dated, ordered list of clip IDs. The project window
// keeps its libraries in `libs` and its reels in `reels`; the clips themselves live in its `spots`
// dictionary and are referred to here only by ID. A plain record; clone() copies it whole.
#include <memory>
#include <string>
#include <vector>
#include "platform/core/Object.h"

class ReelClass;
using ReelClassPtr = std::shared_ptr<ReelClass>;

class ReelClass : public platform::Object {
 public:
  std::string name;
  std::string description;
  double creationdate = 0;  // seconds since 1904, local time
  double modifieddate = 0;
  std::vector<std::string> spotid;  // clip IDs in order
  std::string id;
  std::string Print_MenuHeaderText;
  std::string Print_MenuFooterText;
  std::string Print_MenuFooterStyle;
  std::string Print_MenuHeaderStyle;
  std::string Print_MenuAlignData;

  // A copy with the same values (id included) and its own spotid list.
  ReelClassPtr clone() const;
  // Removes every element equal to `id` from spotid; the others keep their order.
  void removespotid(const std::string& id);
};
