/*
 * Tests the toolbars of a window: what their buttons show, where a click goes, and how the strip
 * above the content comes and goes without resizing the content. Each test builds the same
 * nine-item toolbar on a fresh window, then compares the toolbar's own objects with what the
 * helpers or Qt's widgets report as shown. A click ends either in an overridden Event_Action or in
 * a bound OnAction, and both record button names in order. A button belongs to one toolbar at a
 * time, and the tests rely on that when they move one or press a foreign one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/MenuNative.h"
#include "support/MenuDriver.h"

namespace {

using platform::ToolButton;
using platform::ToolButtonPtr;
using Style = platform::ToolButton::ButtonStyle;

// The project window's toolbar: seven buttons in three groups.
class ProjectToolbar : public platform::Toolbar {
 public:
  explicit ProjectToolbar(platform::Window& owner) : Toolbar(owner) {
    // Separators are items like the others and take up an index, so toolVO is Item(4) and the
    // count is nine for seven buttons. Their caption is never compared with what is shown.
    const struct {
      const char* name;
      Style style;
      const char* caption;
    } items[] = {
        {"toolSave", Style::PushButton, "Save"},       {"ToolItem3", Style::Separator, "Untitled"},
        {"toolCapture", Style::PushButton, "Capture"}, {"toolTitles", Style::PushButton, "Add Titles"},
        {"toolVO", Style::PushButton, "Untitled"},     {"toolMixer", Style::PushButton, "Mixer"},
        {"ToolItem1", Style::Separator, "Untitled"},   {"toolPreview", Style::PushButton, "Preview"},
        {"toolExport", Style::PushButton, "Export"}};
    for (const auto& item : items) {
      auto button = std::make_shared<ToolButton>(item.name, item.caption, item.style);
      // The icon size matters to the height test, which expects a strip of at least 32 pixels.
      if (item.style == Style::PushButton) button->SetIcon(std::make_shared<platform::Picture>(32, 32));
      Append(button);
    }
  }
  void Event_Action(ToolButton& button) override { clicked.push_back(button.Name()); }
  std::vector<std::string> clicked;
};

class ToolbarTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = platform::NewWindow<platform::Window>();
    window_->SetBounds(120, 120, 500, 320);
  }
  // Runs after the test body's locals are gone, so toolbars and controls built there are destroyed
  // before their window closes.
  void TearDown() override { window_->Close(); }
  platform::WindowPtr window_;
};

TEST_F(ToolbarTest, ShowsItsButtonsInOrder) {
  ProjectToolbar toolbar(*window_);
  window_->Show();
  ASSERT_EQ(toolbar.Count(), 9);
  EXPECT_EQ(toolbar.Item(0)->Name(), "toolSave");
  EXPECT_EQ(toolbar.Item(8)->Name(), "toolExport");
  // One past the last index gives null instead of failing.
  EXPECT_EQ(toolbar.Item(9), nullptr);
  EXPECT_EQ(toolbar.Child("toolVO"), toolbar.Item(4));
  int32_t separators = 0;
  for (int32_t i = 0; i < toolbar.Count(); ++i) {
    const ToolButtonPtr button = toolbar.Item(i);
    const tessatest::ShownToolButton shown = tessatest::ShownInToolbar(toolbar, *button);
    SCOPED_TRACE(button->Name());
    EXPECT_TRUE(shown.Shown);
    EXPECT_EQ(shown.Separator, button->IsSeparator());
    EXPECT_TRUE(shown.Enabled);
    EXPECT_EQ(button->Toolbar(), &toolbar);
    if (button->IsSeparator()) {
      ++separators;
      continue;
    }
    EXPECT_EQ(shown.Caption, button->Caption());
    EXPECT_TRUE(shown.HelpTag.empty());
    EXPECT_TRUE(shown.HasIcon);
  }
  EXPECT_EQ(separators, 2);

  // What the owner sets when the window opens shows at once; captions are literal.
  ToolButtonPtr vo = toolbar.Child("toolVO");
  // Qt takes a single & in an action's text as the mark of a shortcut letter, so this caption
  // comes through whole only if the toolbar allows for that.
  vo->SetCaption("Narration & Voice");
  vo->SetHelpTag("Record Narration");
  vo->SetEnabled(false);
  const tessatest::ShownToolButton shown = tessatest::ShownInToolbar(toolbar, *vo);
  EXPECT_EQ(shown.Caption, "Narration & Voice");
  EXPECT_EQ(shown.HelpTag, "Record Narration");
  EXPECT_FALSE(shown.Enabled);
}

TEST_F(ToolbarTest, AClickOnAnEnabledButtonRaisesAction) {
  ProjectToolbar toolbar(*window_);
  window_->Show();
  // Declared before the toolbar whose handler refers to it, so it outlives that toolbar.
  std::vector<std::string> bound;
  platform::Toolbar plain(*window_);
  plain.OnAction = [&](ToolButton& button) { bound.push_back(button.Name()); };
  auto mixer = std::make_shared<ToolButton>("toolMixer", "Mixer");
  plain.Append(mixer);

  EXPECT_TRUE(tessatest::ClickToolButton(toolbar, *toolbar.Child("toolPreview")));
  toolbar.Child("toolSave")->SetEnabled(false);
  // The result is left unchecked; that nothing happened shows in toolbar.clicked, which holds
  // toolPreview alone.
  tessatest::ClickToolButton(toolbar, *toolbar.Child("toolSave"));
  toolbar.Press(*toolbar.Child("ToolItem3"));  // a separator does nothing
  // Press must compare the button's toolbar with itself. Otherwise this call would add toolMixer
  // to the clicked list checked below.
  toolbar.Press(*mixer);                       // not this toolbar's button
  EXPECT_TRUE(tessatest::ClickToolButton(plain, *mixer));
  EXPECT_EQ(toolbar.clicked, (std::vector<std::string>{"toolPreview"}));
  EXPECT_EQ(bound, (std::vector<std::string>{"toolMixer"}));

  // A button moved to another toolbar belongs to that one only.
  toolbar.Append(mixer);
  // Append alone took the button out of its former toolbar; nobody removed it there.
  EXPECT_EQ(plain.Count(), 0);
  EXPECT_EQ(mixer->Toolbar(), &toolbar);
  EXPECT_TRUE(tessatest::ClickToolButton(toolbar, *mixer));
  EXPECT_EQ(toolbar.clicked.back(), "toolMixer");
}

TEST_F(ToolbarTest, TheContentAndItsControlsStayPutAsTheToolbarComesAndGoes) {
  platform::PushButton button(*window_);
  button.SetBounds(10, 20, 90, 24);
  window_->Show();
  EXPECT_EQ(tessatest::TopStripHeight(*window_), 0);
  {
    ProjectToolbar toolbar(*window_);
    // Kept to compare with the height after hiding and showing again, as the exact figure depends
    // on font and style.
    const int32_t withToolbar = tessatest::TopStripHeight(*window_);
    EXPECT_GE(withToolbar, 32);  // icons are 32 pixels high, captions below them
    // Width and Height measure the content, so the strip makes the native window taller and leaves
    // these at 500 by 320. A control's Top counts from the content's edge and stays at 20 for the
    // same reason.
    EXPECT_EQ(window_->Height(), 320);
    EXPECT_EQ(window_->Width(), 500);
    EXPECT_EQ(button.Top(), 20);
    toolbar.SetVisible(false);
    EXPECT_FALSE(toolbar.Visible());
    // A hidden toolbar gives up its strip completely and leaves no empty band.
    EXPECT_EQ(tessatest::TopStripHeight(*window_), 0);
    EXPECT_EQ(window_->Height(), 320);
    toolbar.SetVisible(true);
    EXPECT_EQ(tessatest::TopStripHeight(*window_), withToolbar);
  }
  // Gone with its owner's member: nothing is left above the content.
  EXPECT_EQ(tessatest::TopStripHeight(*window_), 0);
  EXPECT_EQ(window_->Height(), 320);
}

TEST_F(ToolbarTest, SitsBelowTheMenuBarAndFollowsTheEnablingPass) {
  auto bar = std::make_shared<platform::MenuBar>();
  auto file = std::make_shared<platform::MenuItem>("FileMenu", "&File");
  bar->Append(file);
  file->Append(std::make_shared<platform::MenuItem>("FileSave", "Save", "Cmd+S"));
  window_->SetMenuBar(bar.get());
  ProjectToolbar toolbar(*window_);
  bool dirty = false;
  // The handler copies dirty into the button whenever the enabling pass runs, so each
  // EnableMenuItems call below shows the value dirty had at that moment.
  window_->OnEnableMenuItems = [&] { toolbar.Child("toolSave")->SetEnabled(dirty); };
  window_->Show();
  const int32_t menuOnly = tessatest::TopStripHeight(*window_) - 1;
  EXPECT_GT(menuOnly, 0);
  EXPECT_EQ(window_->Height(), 320);

  platform::EnableMenuItems(bar.get(), window_.get());
  EXPECT_FALSE(tessatest::ShownInToolbar(toolbar, *toolbar.Child("toolSave")).Enabled);
  dirty = true;
  platform::EnableMenuItems(bar.get(), window_.get());
  EXPECT_TRUE(tessatest::ShownInToolbar(toolbar, *toolbar.Child("toolSave")).Enabled);

  // Dropping the menu bar keeps the toolbar.
  window_->SetMenuBar(nullptr);
  // The window was given a bare pointer, so the bar is detached from it before this reference is
  // dropped.
  bar.reset();
  // Gives work put off by dropping the bar a chance to run before the strip is measured again.
  platform::YieldToEventLoop();
  platform::YieldToEventLoop();
  EXPECT_TRUE(tessatest::ShownInToolbar(toolbar, *toolbar.Child("toolSave")).Shown);
  EXPECT_GE(tessatest::TopStripHeight(*window_), 32);
  EXPECT_EQ(window_->Height(), 320);
}

}  // namespace

// The project window is 385 pixels wide: its seven buttons, icons above the captions its owner
// gives them, all fit, with no arrow for buttons that do not.
TEST_F(ToolbarTest, SevenButtonsWithIconsAboveCaptionsFitANarrowWindow) {
  window_->SetBounds(120, 120, 385, 640);
  ProjectToolbar toolbar(*window_);
  // toolSave is left out and keeps the caption Save from the table; the separators have no entry
  // either, so the lookup passes over them.
  const std::map<std::string, std::string> captions = {{"toolCapture", "Capture"}, {"toolTitles", "Titles"},
                                                       {"toolVO", "Narration"},    {"toolMixer", "Mixer"},
                                                       {"toolPreview", "Preview"}, {"toolExport", "Export"}};
  for (int32_t i = 0; i < toolbar.Count(); ++i) {
    auto found = captions.find(toolbar.Item(i)->Name());
    if (found != captions.end()) toolbar.Item(i)->SetCaption(found->second);
  }
  window_->Show();
  // Qt decides during layout whether the arrow is needed, so pending events are handled before the
  // widgets are looked at.
  QApplication::processEvents();
  QToolBar* bar = platform::detail::ToolBarWidget(toolbar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  // This is the object name Qt gives its own overflow arrow. The button exists even when
  // everything fits, so the test asks for its visibility and treats a missing one as a failure.
  const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(more->isVisible());
  int shown = 0;
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    QWidget* button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible()) << action->iconText().toStdString();
    // A button's geometry is relative to the bar, so its right edge can be compared directly with
    // the bar's width.
    EXPECT_LE(button->geometry().right(), bar->width());
    ++shown;
  }
  // Without the count the loop would also pass on a bar that has no buttons.
  EXPECT_EQ(shown, 7);
}
