#include "app/wndAbout.h"

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "services/Language.h"

// The emblem comes with the interface pictures. Referred to weakly so that the about box also links
// into a program built without them; then it draws no emblem.
__attribute__((weak)) platform::PicturePtr about_icon();

namespace {

// Space between the copyright notice and what follows it (the link, or the separator without one).
constexpr int32_t kLinkGap = 5;

void CentredLabel(platform::StaticText& label, const char* name, int32_t left, int32_t top, int32_t width,
                  int32_t height, double size) {
  label.SetName(name);
  label.SetBounds(left, top, width, height);
  label.SetAlignment(platform::TextAlignment::Center);
  label.SetTextColor(platform::RGB(0, 0, 0));
  label.SetTextSize(size);
}

}  // namespace

wndAbout::wndAbout()
    : StaticText1(*this),
      StaticText2(*this),
      StaticText3(*this),
      Canvas1(*this),
      Separator1(*this),
      statURL(*this) {
  // Named, so the window manager's title bar and window list do not show the program's file name.
  SetTitle(Language::LNG_ABOUT() + " Tessaplay");
  SetBounds(Left(), Top(), 293, 258);
  SetResizable(false);
  SetCloseButton(true);
  SetMinimizeButton(false);
  SetMaximizeButton(false);

  CentredLabel(StaticText1, "StaticText1", 63, 81, 172, 20, 14);
  StaticText1.SetBold(true);
  StaticText1.SetText("Tessaplay");
  CentredLabel(StaticText2, "StaticText2", 47, 99, 201, 20, 10);
  StaticText2.SetText(Language::LNG_VERSION());
  StaticText2.OnOpen = [this] { StaticText2_Open(); };
  // Three lines in our fonts (the notice's two lines, the second wrapped).
  CentredLabel(StaticText3, "StaticText3", 26, 123, 242, 40, 10);
  StaticText3.SetMultiline(true);
  StaticText3.SetText(Language::LNG_ABOUTCOPYRIGHT());
  Canvas1.SetName("Canvas1");
  Canvas1.SetBounds(111, 7, 76, 72);
  Canvas1.OnPaint = [this](platform::Graphics& g) { Canvas1_Paint(g); };
  Separator1.SetName("Separator1");
  Separator1.SetBounds(20, 172, 255, 1);
  CentredLabel(statURL, "statURL", 26, 153, 242, 12, 10);
  statURL.SetMultiline(true);
  statURL.SetText(kTessaplayHomePage);
  // Without a home page the link takes no room: the separator and the window's foot move up.
  if (std::string(kTessaplayHomePage).empty()) {
    statURL.SetVisible(false);
    const int32_t room = Separator1.Top() - (StaticText3.Top() + StaticText3.Height() + kLinkGap);
    Separator1.SetTop(Separator1.Top() - room);
    SetBounds(Left(), Top(), Width(), Height() - room);
  }
}

wndAbout::~wndAbout() = default;

std::string wndAbout::VersionLine() {
  const platform::Application& app = platform::App();
  return Language::LNG_VERSION() + app.ShortVersion() + " " + "Build " +
         platform::Str(app.NonReleaseVersion());
}

void wndAbout::StaticText2_Open() {
  StaticText2.SetText(VersionLine());
}

void wndAbout::Canvas1_Paint(platform::Graphics& g) {
  if (!about_icon) return;
  platform::PicturePtr emblem = about_icon();
  if (!emblem) return;
  g.DrawPicture(emblem, 0, 0, g.Width(), g.Height(), 0, 0, emblem->Width(), emblem->Height());
}
