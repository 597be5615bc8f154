#include "model/TitleSettingsClass.h"

#include "services/Language.h"

TitleSettingsClass::TitleSettingsClass() : text(Language::LNG_NEWTITLE()) {}

TitleSettingsClassPtr TitleSettingsClass::clone() const {
  // Every field is a value, so a member-wise copy shares nothing with this record.
  return std::make_shared<TitleSettingsClass>(*this);
}

double TitleSettingsClass::endfreeze() const {
  if (stylenum == 2 || stylenum == 3) return optiondbl1;
  return 0;
}

double TitleSettingsClass::geteffectiveduration() const {
  return leadin + leadout + titlelen + endfreeze();
}

double TitleSettingsClass::fontpointsize(int32_t h) const {
  // Sizes 1 to 12 are the title editor's Small 1 .. Large 4, each larger than the one before; the
  // four Large choices take the smallest divisors so that every choice gives a visible text.
  static constexpr double kDivisor[] = {20, 24, 18, 14, 10, 6, 4, 3, 2, 1.7, 1.5, 1.3, 1.2};
  if (size < 0 || size > 12) return 0;
  return h / kDivisor[size];
}

namespace {
// Picks the text for the static styles (0, 1) or the animated ones (2, 3); empty for any other.
std::string ByStyleFamily(int32_t stylenum, const char* staticText, const char* animatedText) {
  if (stylenum == 0 || stylenum == 1) return staticText;
  if (stylenum == 2 || stylenum == 3) return animatedText;
  return {};
}
}  // namespace

std::string TitleSettingsClass::getFCPStyleName() const {
  switch (stylenum) {
    case 0:
      return "Text";
    case 1:
      return "Lower 3rd";
    case 2:
      return "Scrolling Text";
    case 3:
      return "Typewriter";
    default:
      return {};
  }
}

std::string TitleSettingsClass::getFontParameterId() const {
  return ByStyleFamily(stylenum, "fontname", "font");
}

std::string TitleSettingsClass::getTextParameterId() const {
  return ByStyleFamily(stylenum, "str", "s");
}

std::string TitleSettingsClass::getFontSizeParameterId() const {
  return ByStyleFamily(stylenum, "fontsize", "size");
}

std::string TitleSettingsClass::getFontColorParameterId() const {
  return ByStyleFamily(stylenum, "fontcolor", "col");
}

std::string TitleSettingsClass::getAlignParameterID() const {
  return ByStyleFamily(stylenum, "fontalign", "align");
}

std::string TitleSettingsClass::getFontStyleParameterId() const {
  return ByStyleFamily(stylenum, "fontstyle", "style");
}
