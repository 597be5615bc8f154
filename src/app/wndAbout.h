#pragma once
// The about box: the emblem, the product name, the version line, the copyright notice and the
// home page. A new window for each showing (App::_mnuAbout_Action), shown modally and closed with its
// close box; it stores nothing.
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

// The product's home page, shown under the copyright notice; empty while the product has none.
inline constexpr const char* kTessaplayHomePage = "";

class wndAbout : public platform::Window {
 public:
  wndAbout();
  ~wndAbout() override;

  platform::StaticText StaticText1;
  platform::StaticText StaticText2;
  platform::StaticText StaticText3;
  platform::Canvas Canvas1;
  platform::Separator Separator1;
  platform::StaticText statURL;

  // Sets the version line: "Version", the short version, a blank, "Build " and the build number.
  void StaticText2_Open();
  // Draws the emblem scaled to fill the whole canvas.
  void Canvas1_Paint(platform::Graphics& g);

  // The version line for an application's version (as StaticText2_Open sets it).
  static std::string VersionLine();
};
