/*
 * Builds the toolbar's items in display order and keeps a pointer to each for the owning window.
 * The push buttons take their icons from the shared picture accessors, so building the first
 * toolbar also reads those pictures.
 */
#include "app/Toolbar1.h"

#include <string>

#include "app/ProjectPictures.h"

namespace {

using platform::ToolButton;

platform::ToolButtonPtr MakeItem(platform::Toolbar& bar, const std::string& name, const std::string& caption,
                                 ToolButton::ButtonStyle style, const platform::PicturePtr& icon) {
  auto item = std::make_shared<ToolButton>();
  item->SetName(name);
  item->SetStyle(style);
  item->SetEnabled(true);
  item->SetCaption(caption);
  item->SetHelpTag("");
  // Separators are passed nullptr and skip this step; an icon given with any other style would be
  // ignored.
  if (style == ToolButton::ButtonStyle::PushButton) item->SetIcon(icon);
  bar.Append(item);
  return item;
}

}  // namespace

// MakeItem() appends each item before it returns, so the order of these statements is the order on
// the bar.
Toolbar1::Toolbar1(platform::Window& owner) : platform::Toolbar(owner) {
  const auto push = ToolButton::ButtonStyle::PushButton;
  const auto separator = ToolButton::ButtonStyle::Separator;
  toolSave = MakeItem(*this, "toolSave", "Save", push, save_32());
  ToolItem3 = MakeItem(*this, "ToolItem3", "Untitled", separator, nullptr);
  toolCapture = MakeItem(*this, "toolCapture", "Capture", push, videocam_32x32());
  toolTitles = MakeItem(*this, "toolTitles", "Add Titles", push, titlecard_32x32());
  toolVO = MakeItem(*this, "toolVO", "Untitled", push, microphone_32x32());
  toolMixer = MakeItem(*this, "toolMixer", "Mixer", push, mixer_32x32());
  ToolItem1 = MakeItem(*this, "ToolItem1", "Untitled", separator, nullptr);
  toolPreview = MakeItem(*this, "toolPreview", "Preview", push, preview7());
  toolExport = MakeItem(*this, "toolExport", "Export", push, exp_32());
}

Toolbar1::~Toolbar1() {
  // The assignments run from right to left, so toolExport is cleared first.
  toolSave = ToolItem3 = toolCapture = toolTitles = toolVO = toolMixer = ToolItem1 = toolPreview =
      toolExport = nullptr;
}
