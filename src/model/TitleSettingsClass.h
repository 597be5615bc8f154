#pragma once
// The settings of one title card: how its text looks and how long it stays. Held by a title clip
// (SpotClass::titles) and by the project window as the look of automatic titles and the start of
// the next new card. A plain record: every owner keeps its own copy, made with clone(); never share
// one record between two owners. Adding a field: give it its default in the constructor and copy it
// in clone().
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

class TitleSettingsClass;
using TitleSettingsClassPtr = std::shared_ptr<TitleSettingsClass>;

class TitleSettingsClass : public platform::Object {
 public:
  // Gives a new record the defaults below ("New Title" in white on black, size 3, centred, 4 s).
  TitleSettingsClass();

  bool bold = false;
  std::string font = "American Typewriter";
  int32_t size = 3;  // size choice 1..12 (Small 1 .. Large 4); see fontpointsize
  bool shadow = false;
  bool italic = false;
  std::string text;        // the interface string "New Title" in a new record; may hold line ends
  platform::Color bcolor;  // background, black
  platform::Color fcolor{255, 255, 255};  // text, white
  bool bgrad = false;                     // gradient background (not stored in the file)
  double titlelen = 4.0;                  // seconds the text is shown
  bool show = false;                      // copied by clone only
  int32_t fadein = 0;                     // frames; 0 no fade
  int32_t fadeout = 0;                    // frames; 0 no fade
  double leadin = 0;                      // seconds of background before the text
  double leadout = 0;                     // seconds of background after the text
  int32_t stylenum = 0;   // 0 static centred, 1 static lower third, 2 scrolling credits, 3 type-on
  double optiondbl1 = 0;  // end freeze in seconds (styles 2 and 3)
  int32_t editmode = 0;   // 0 before the next clip, 1 over the next clip
  bool transparent = false;
  bool limittoclip = true;
  int32_t alignment = 2;  // 1 left, 2 centred, 3 right
  double EDL_fcpOriginValue = 0;

  // A separate record with equal values.
  TitleSettingsClassPtr clone() const;
  // Seconds of program time the card takes: leadin + leadout + titlelen + endfreeze().
  double geteffectiveduration() const;
  // Seconds the last frame is held: optiondbl1 for styles 2 and 3, else 0.
  double endfreeze() const;
  // The text's point size for an output picture h pixels high: h divided by the divisor of `size`
  // (0:20 1:24 2:18 3:14 4:10 5:6 6:4 7:3 8:2 9:1.7 10:1.5 11:1.3 12:1.2); 0 for any other size.
  double fontpointsize(int32_t h) const;

  // The editing application's text generator for this style and its parameter identifiers;
  // empty for an unknown style.
  std::string getFCPStyleName() const;
  std::string getFontParameterId() const;
  std::string getTextParameterId() const;
  std::string getFontSizeParameterId() const;
  std::string getFontColorParameterId() const;
  std::string getAlignParameterID() const;
  std::string getFontStyleParameterId() const;
};
