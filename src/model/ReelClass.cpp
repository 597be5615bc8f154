#include "model/ReelClass.h"

#include <algorithm>

ReelClassPtr ReelClass::clone() const {
  // All fields are values: the copy's spotid is a list of its own.
  return std::make_shared<ReelClass>(*this);
}

void ReelClass::removespotid(const std::string& id) {
  spotid.erase(std::remove(spotid.begin(), spotid.end(), id), spotid.end());
}
