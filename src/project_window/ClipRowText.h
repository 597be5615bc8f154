#pragma once
// The text lines of one clip row of the clip list, worked out in one place for the row painter and
// for anything else that must show or check exactly what a row reads. Empty lines are not drawn.
#include <string>

class SpotClass;

struct ClipRowText {
  std::string line1;     // label, or the title of a silence or title card (drawn bold)
  std::string line2;     // speed, running time and size; a title card's running time
  std::string line3;     // the clip's date
  std::string line4;     // movie details
  bool warning = false;  // the details name a muxed or protected stream
};

// showOriginalFilename: preference 25 (the file name follows a label that differs from it).
ClipRowText ClipRowLines(const SpotClass& clip, bool showOriginalFilename);
