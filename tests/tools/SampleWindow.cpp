// A window with one of each platform control, for looking at them: shown, painted, grabbed to the PNG
// named by the first argument, and closed. scripts/screenshot.sh runs it under a virtual X server.
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ImageWell.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Separator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace {

using namespace platform;

// A small picture for the icons and the image well: a blue square with a yellow dot.
PicturePtr SampleIcon(int32_t size) {
  PicturePtr p = NewPicture(size, size);
  Graphics& g = p->Graphics();
  g.SetForeColor(Color{40, 90, 200});
  g.FillRect(0, 0, size, size);
  g.SetForeColor(Color{250, 210, 40});
  // The dot is half the icon's size and centred: at size 32 it starts at 8, 8 and is 16 across.
  g.FillOval(size / 4, size / 4, size / 2, size / 2);
  return p;
}

// The menu bar every document window shows: menus with shortcuts, a separator, a check mark, a
// submenu, a disabled item and a literal "&".
std::shared_ptr<MenuBar> SampleMenuBar() {
  auto bar = std::make_shared<MenuBar>();
  // Appends straight to the bar, so the order of the calls is the order of the menus.
  auto menu = [&](const std::string& name, const std::string& text) {
    auto item = std::make_shared<MenuItem>(name, text);
    bar->Append(item);
    return item;
  };
  // Returns the new child so that the caller can set its state or use it as the parent of further
  // items.
  auto item = [](const MenuItemPtr& parent, const std::string& name, const std::string& text,
                 const std::string& keys = "") {
    auto child = std::make_shared<MenuItem>(name, text, keys);
    parent->Append(child);
    return child;
  };
  MenuItemPtr file = menu("FileMenu", "&File");
  item(file, "FileNew", "New Project", "Cmd+N");
  item(file, "FileOpen", "Open Project...", "Cmd+O");
  item(file, "UntitledSeparator4", "-");
  item(file, "FileSaveAs", "Save Project As...", "Cmd+Shift+ S");
  item(file, "UntitledSeparator0", "-");
  // Built directly because the helper above makes only plain MenuItem objects.
  file->Append(std::make_shared<QuitMenuItem>("FileQuit", "Quit", "Cmd+Q"));
  MenuItemPtr edit = menu("EditMenu", "&Edit");
  item(edit, "EditUndo", "&Undo", "Cmd+Z")->SetAutoEnable(false);
  MenuItemPtr silence = item(edit, "mnuInsertSilence", "Insert Silence");
  // Its parent is itself an item of the Edit menu, which turns "Insert Silence" into a submenu.
  item(silence, "mnuTrackSilence", "Music")->SetIndex(0);
  item(edit, "mnuEditInvertSelection", "Invert Selection", "Shift+I");
  MenuItemPtr viewer = menu("mnuViewer", "Viewer");
  item(viewer, "mnuViewerLoop", "Loop")->SetChecked(true);
  MenuItemPtr window = menu("mnuWindow", "Window");
  // Set as literal text so that the "&" is shown. In the captions above, such as "&File", it marks
  // the shortcut letter instead.
  item(window, "mnuWindowItem", "")->SetLiteralText("R&D Review");
  menu("mnuHelp", "Help")->Append(std::make_shared<AppleMenuItem>("mnuAbout", "About Tessaplay..."));
  return bar;
}

// A project window's toolbar: push buttons with icons, in groups parted by separators.
void FillToolbar(Toolbar& toolbar) {
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"toolSave", "Save"},     {"ToolItem3", ""}, {"toolCapture", "Capture"},
                 {"toolTitles", "Titles"}, {"ToolItem1", ""}, {"toolExport", "Export"}};
  for (const auto& b : buttons) {
    // An empty caption in the table stands for a separator, which gets no icon.
    const bool separator = b.caption[0] == 0;
    auto button = std::make_shared<ToolButton>(
        b.name, b.caption,
        separator ? ToolButton::ButtonStyle::Separator : ToolButton::ButtonStyle::PushButton);
    if (!separator) button->SetIcon(SampleIcon(32));
    toolbar.Append(button);
  }
  // Looked up by name, so this has to follow the loop and match the table's "toolCapture". It
  // shows how a disabled button is drawn.
  toolbar.Child("toolCapture")->SetEnabled(false);
}

// Holds the controls as members, so they live exactly as long as the window. The constructor gives
// them their parents, positions and sample values; only the toolbar stays empty until FillToolbar
// is called on it.
class SampleWindow : public platform::Window {
 public:
  // Most controls have the window as parent. Those inside the group box or on a tab page are given
  // that container instead, and their bounds below count from its corner.
  SampleWindow()
      : caption(*this),
        ok(*this),
        cancel(*this),
        bevel(*this),
        bevelText(*this),
        check(*this),
        radio1(*this),
        radio2(*this),
        field(*this),
        notes(*this),
        popup(*this),
        combo(*this),
        slider(*this),
        vslider(*this),
        progress(*this),
        busy(*this),
        group(*this),
        groupCheck(group),
        rect(*this),
        round(*this),
        rule(*this),
        well(*this),
        tabs(*this),
        tabField(Page(0)),
        tabCheck(Page(1)),
        canvas(*this),
        list(*this) {
    SetTitle("Sample controls");
    SetBounds(80, 80, 640, 560);

    caption.SetBounds(10, 10, 300, 20);
    caption.SetText("Static text: one of each control");
    caption.SetBold(true);
    ok.SetBounds(10, 36, 80, 22);
    ok.SetCaption("&OK");
    ok.SetDefault(true);
    cancel.SetBounds(96, 36, 80, 22);
    cancel.SetCaption("Cancel");
    cancel.SetCancel(true);
    bevel.SetBounds(184, 34, 28, 28);
    bevel.SetIcon(SampleIcon(16));
    bevelText.SetBounds(218, 34, 92, 28);
    bevelText.SetIcon(SampleIcon(16));
    bevelText.SetCaption("Bevel");
    // As a toggle the button keeps its value, so setting it to true shows the pressed look.
    bevelText.SetButtonType(BevelButton::ButtonKind::Toggles);
    bevelText.SetValue(true);

    check.SetBounds(10, 68, 140, 20);
    check.SetCaption("Check box");
    check.SetValue(true);
    radio1.SetBounds(150, 68, 80, 20);
    radio1.SetCaption("Radio 1");
    radio1.SetValue(true);
    radio2.SetBounds(230, 68, 80, 20);
    radio2.SetCaption("Radio 2");

    field.SetBounds(10, 96, 300, 22);
    field.SetText("Edit field");
    notes.SetBounds(10, 124, 300, 60);
    notes.SetMultiline(true);
    notes.SetStyled(true);
    notes.SetText("Styled multi-line field\nwith a bold word.");
    // Offsets count from zero and the line break counts as one. The first line is 23 characters,
    // the second starts at 24, and "bold" begins at 31 and is 4 long. The style applies to the
    // selection, so the selection comes first.
    notes.SetSelStart(31);
    notes.SetSelLength(4);
    notes.SetSelBold(true);
    // Moves the selection's start off the bold word before the window is grabbed.
    notes.SetSelStart(0);

    popup.SetBounds(10, 192, 145, 22);
    popup.AddRows({"Don't Fit", "Matte", "Crop", "Stretch"});
    // The rows must exist before one is chosen. The index counts from zero, so 3 is "Stretch".
    popup.SetListIndex(3);
    combo.SetBounds(165, 192, 145, 22);
    combo.AddRows({"Largest", "Smallest", "1280", "720"});
    combo.SetText("Largest");

    slider.SetBounds(10, 224, 260, 20);
    slider.SetMinimum(50);
    slider.SetMaximum(400);
    // The limits are set before the value, so 185 already lies within 50 to 400 when it arrives.
    slider.SetValue(185);
    // No orientation is set anywhere; only the bounds, 20 wide and 100 high, are those of an
    // upright slider. Its value of -900 lies a tenth of the way from -1000 to 0.
    vslider.SetBounds(286, 220, 20, 100);
    vslider.SetMinimum(-1000);
    vslider.SetMaximum(0);
    vslider.SetValue(-900);
    progress.SetBounds(10, 252, 260, 18);
    progress.SetMaximum(100);
    progress.SetValue(60);
    busy.SetBounds(10, 276, 260, 18);
    // A maximum of zero leaves no fraction to show, so this bar shows the busy state, unlike the
    // one above at 60 of 100.
    busy.SetMaximum(0);

    group.SetBounds(330, 10, 150, 80);
    group.SetCaption("Group box");
    groupCheck.SetBounds(12, 30, 120, 20);
    groupCheck.SetCaption("Inside a group");

    rect.SetBounds(500, 16, 26, 26);
    rect.SetFillColor(Color{195, 205, 148});
    round.SetBounds(536, 16, 90, 26);
    round.SetOvalWidth(24);
    round.SetOvalHeight(24);
    round.SetBorderColor(Color{135, 135, 135});
    rule.SetBounds(500, 50, 126, 12);
    well.SetBounds(500, 66, 60, 60);
    well.SetImage(SampleIcon(32));

    tabs.SetBounds(330, 134, 296, 120);
    // Both pages exist by now, because the initializers of tabField and tabCheck made sure of them
    // through Page.
    tabs.SetCaption(0, "Application");
    tabs.SetCaption(1, "Import");
    tabField.SetBounds(20, 40, 200, 22);
    tabField.SetText("On the first tab");
    // Shares its position with the edit field, which is no clash because the two are on different
    // pages.
    tabCheck.SetBounds(20, 40, 200, 20);
    tabCheck.SetCaption("On the second tab");

    canvas.SetBounds(330, 262, 296, 58);
    // Runs when the canvas is painted, not here. It reads the size from the graphics, so the
    // drawing follows the bounds; at a height of 58 the text's baseline is at 33.
    canvas.OnPaint = [](Graphics& g) {
      g.SetForeColor(Color{195, 205, 148});
      g.FillRoundRect(0, 0, g.Width(), g.Height(), 16, 16);
      g.SetForeColor(Color{42, 42, 42});
      g.SetTextSize(12);
      g.DrawString("Canvas painted through Graphics", 12, g.Height() / 2 + 4);
    };

    list.SetBounds(10, 336, 616, 214);
    list.SetColumnCount(3);
    // The star column takes what the fixed 24 and 90 leave of the list's 616, roughly 500.
    list.SetColumnWidths("24,*,90");
    list.SetColumnType(0, ListBox::TypeCheckbox);
    list.SetHasHeading(true);
    list.SetHeading(1, "Clip");
    list.SetHeading(2, "Length");
    list.SetSelectionType(ListBox::SelectionMultiple);
    // Far more rows than fit, so the list has to scroll. Row 0 is "Clip 1", 5 s, unticked; row 1
    // is "Clip 2", 6 s, ticked. Every third row is unticked, and the lengths run up to 59 s at row
    // 54 and start again at 5 s.
    for (int32_t row = 0; row < 5000; ++row) {
      // The first text is empty because that column shows a check box, whose state is set
      // separately.
      list.AddRow("", "Clip " + std::to_string(row + 1), std::to_string(5 + row % 55) + " s");
      list.SetCellCheck(row, 0, row % 3 != 0);
    }
    list.SetSelected(1, true);
    // Both rows stay selected only because multiple selection was turned on above.
    list.SetSelected(2, true);
  }

  // Adds pages until page i exists, then returns it; a page already there is reused. It is called
  // while the members are still being constructed, so it may touch only tabs, which has to be
  // built by then.
  ContainerControl& Page(int32_t i) {
    while (tabs.PanelCount() <= i) tabs.Append("Page");
    return tabs.Panel(i);
  }

  // Members are constructed in the order declared here, whatever the initializer list says. A
  // container must therefore come before its contents: group before groupCheck, and tabs before
  // tabField and tabCheck.
  StaticText caption;
  PushButton ok, cancel;
  BevelButton bevel, bevelText;
  CheckBox check;
  RadioButton radio1, radio2;
  EditField field, notes;
  PopupMenu popup;
  ComboBox combo;
  Slider slider, vslider;
  ProgressBar progress, busy;
  GroupBox group;
  CheckBox groupCheck;
  platform::Rectangle rect;
  RoundRectangle round;
  Separator rule;
  ImageWell well;
  TabPanel tabs;
  EditField tabField;
  CheckBox tabCheck;
  Canvas canvas;
  ListBox list;
  platform::Toolbar tools{*this};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sample_window OUTPUT.png\n");
    return 2;
  }
  const std::string output = argv[1];
  // Qt is told of the program name only, so the output path is never read as one of its options.
  // The count is a variable because QApplication keeps a reference to it.
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();
  // Held here until main ends, since the application is handed only a plain pointer to the menu
  // bar.
  std::shared_ptr<platform::MenuBar> menus = SampleMenuBar();
  app.SetMenuBar(menus.get());
  app.AddMenuHandler("FileNew", [] { return false; });
  auto window = platform::NewWindow<SampleWindow>();
  // Filled before the window is shown, so the buttons are there from the first painting.
  FillToolbar(window->tools);
  window->Show();
  // Let the window manager map it and the controls paint.
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(25);
  }
  QWidget* native = platform::NativeWindow(*window);
  // The result is kept so that the window is closed in either case before a failure is reported.
  const bool saved = native->grab().save(QString::fromStdString(output), "PNG");
  window->Close();
  QApplication::processEvents();
  if (!saved) {
    std::fprintf(stderr, "sample_window: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
