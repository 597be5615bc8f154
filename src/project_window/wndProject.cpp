// Construction of the project window: its frame (Layout) and its controls (_CreateControls0), with
// the positions, settings and event bindings they are created with. The window's Open event and
// its layout routine (Resize) then move and size the controls for the user; see
// wndProject_Lifecycle.cpp and wndProject_Layout.cpp.
#include "project_window/wndProject.h"

#include "app/MenuBar1.h"
#include "app/ProjectPictures.h"
#include "app/Toolbar1.h"
#include "platform/core/Color.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Timer.h"
#include "project_window/ccSearch.h"
#include "services/Language.h"
#include "services/LittleVSlider.h"
#include "services/PillTextDisplay.h"

namespace {

// The private flavour under which clip rows travel between project windows.
constexpr const char* kClipRowFlavour = "lvpd";

const platform::Color kPromptGrey{148, 148, 148};

// A mixer slider: -1000 (loudest) to 0 (silent), created at -900, following the drag live.
void SetUpMixerSlider(LittleVSlider& slider, const std::string& name, int32_t index, int32_t left,
                      int32_t top, int32_t width) {
  slider.SetName(name);
  slider.SetIndex(index);
  slider.SetBounds(left, top, width, 40);
  // The range goes in before the value, so that -900 already lies within it when it is set. That
  // start is 100 units from the loudest end of a 1000-unit range, and a page step of 20 crosses
  // the whole range in 50 steps.
  slider.SetMinimum(-1000);
  slider.SetMaximum(0);
  slider.SetValue(-900);
  slider.SetLineStep(1);
  slider.SetPageStep(20);
  slider.SetLiveScroll(true);
  slider.reverse = false;
}

// A mixer icon: a canvas showing a picture, taking no focus.
std::unique_ptr<platform::Canvas> MixerIcon(platform::GroupBox& group, const std::string& name, int32_t left,
                                            int32_t top, int32_t size, const platform::PicturePtr& picture) {
  auto canvas = std::make_unique<platform::Canvas>(group);
  canvas->SetName(name);
  // One size serves for both width and height, so the icons are square.
  canvas->SetBounds(left, top, size, size);
  canvas->SetBackdrop(picture);
  canvas->SetAcceptFocus(false);
  canvas->SetEraseBackground(true);
  return canvas;
}

// The small black digit that tells the two effects sliders apart.
std::unique_ptr<platform::StaticText> MixerLabel(platform::GroupBox& group, const std::string& name,
                                                 const std::string& text, int32_t left, int32_t top,
                                                 int32_t height) {
  auto label = std::make_unique<platform::StaticText>(group);
  label->SetName(name);
  // The width is fixed at 11 pixels, enough for a single digit; only the height differs between
  // the labels.
  label->SetBounds(left, top, 11, height);
  label->SetText(text);
  label->SetMultiline(false);
  label->SetAlignment(platform::TextAlignment::Left);
  label->SetTextColor(platform::Color{0, 0, 0});
  label->SetTextFont("SmallSystem");
  label->SetTextSize(9);
  return label;
}

}  // namespace

std::shared_ptr<wndProject> wndProject::NewProjectWindow() {
  // Construction finishes, controls and menu handlers included, before OpenWindow runs, so the
  // Open event finds every control in place. The caller receives a window that has already been
  // handed to OpenWindow.
  std::shared_ptr<wndProject> window = platform::NewWindow<wndProject>();
  platform::OpenWindow(window);
  return window;
}

// The frame comes first because the controls are placed against its size. CreateControls is called
// during construction, so this class's own version runs even if a subclass has another.
wndProject::wndProject() : platform::Window(platform::WindowKind::Document) {
  Layout();
  CreateControls();
  AddMenuHandlers();
}

// The control types are included in this file, which lets the unique_ptr members delete them here.
wndProject::~wndProject() = default;

void wndProject::Layout() {
  SetTitle(Language::LNG_UNTITLED());
  // The menu bar is one shared instance passed by address, so project windows show the same model
  // and the window does not own it.
  SetMenuBar(&MenuBar1::Instance());
  // The size is set before any control exists. Edge locks follow growth of the parent, so changing
  // the size after the reel list is made would move or stretch it away from its designed bounds.
  // The width of 852 leaves 20 pixels to the right of that list, which ends at 481 + 351 = 832.
  SetWidth(852);
  SetHeight(587);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizable(true);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(false);
}

// The clip list is the first control made, so its pointer stands for the whole set. A second run
// would replace every control and lose whatever state and contents the first set had gained. Keep
// the list first in _CreateControls0 if this test is to hold.
void wndProject::CreateControls() {
  // The constructor creates the controls; the framework asks again before opening.
  if (lbLibSpots) return;
  _CreateControls0();
}

// Creation order is also stacking order: a later sibling lies over an earlier one where they
// overlap, which is why the prompts follow the list and the mixer digits follow their icons. The
// handlers capture the window by plain pointer; this works because the window owns the controls
// and so outlives them.
void wndProject::_CreateControls0() {
  // 1: the clip list.
  lbLibSpots = std::make_unique<platform::ListBox>(*this);
  platform::ListBox& list = *lbLibSpots;
  list.SetName("lbLibSpots");
  list.SetBounds(30, 85, 351, 336);
  list.SetColumnCount(1);
  list.SetColumnWidths("*");
  list.SetHasHeading(true);
  list.SetHeading(0, "Spots In Library");
  // This is only a placeholder until lbLibSpots_Open sets the real row height.
  list.SetDefaultRowHeight(-1);
  list.SetGridLinesHorizontal(true);
  list.SetGridLinesVertical(true);
  // Dragging and reordering are both on, so rows can be carried out of the list as well as moved
  // within it. The handlers further down keep the two apart: OnDragRow takes the drag item for a
  // row, while OnDragReorderRows receives the new position.
  list.SetEnableDrag(true);
  list.SetEnableDragReorder(true);
  list.SetSelectionType(platform::ListBox::SelectionMultiple);
  list.OnDoubleClick = [this] { lbLibSpots_DoubleClick(); };
  // Handlers with a result pass it straight back to the list, so the value returned by the
  // window's method is what the list acts on.
  list.OnCellTextPaint = [this](platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y) {
    return lbLibSpots_CellTextPaint(g, row, column, x, y);
  };
  list.OnOpen = [this] { lbLibSpots_Open(); };
  list.OnDropObject = [this](platform::DragItem& item, int32_t action) {
    lbLibSpots_DropObject(item, action);
  };
  list.OnKeyDown = [this](const std::string& key) { return lbLibSpots_KeyDown(key); };
  list.OnChange = [this] { lbLibSpots_Change(); };
  list.OnCellAction = [this](int32_t row, int32_t column) { lbLibSpots_CellAction(row, column); };
  list.OnCellBackgroundPaint = [this](platform::Graphics& g, int32_t row, int32_t column) {
    return lbLibSpots_CellBackgroundPaint(g, row, column);
  };
  list.OnGotFocus = [this] { lbLibSpots_GotFocus(); };
  list.OnDragRow = [this](platform::DragItem& drag, int32_t row) { return lbLibSpots_DragRow(drag, row); };
  list.OnEnableMenuItems = [this] { lbLibSpots_EnableMenuItems(); };
  list.OnConstructContextualMenu = [this](platform::MenuItem& base, int32_t x, int32_t y) {
    return lbLibSpots_ConstructContextualMenu(base, x, y);
  };
  list.OnCellClick = [this](int32_t row, int32_t column, int32_t x, int32_t y) {
    return lbLibSpots_CellClick(row, column, x, y);
  };
  list.OnDragReorderRows = [this](int32_t newPosition, int32_t parentRow) {
    return lbLibSpots_DragReorderRows(newPosition, parentRow);
  };
  list.OnMouseMove = [this](int32_t x, int32_t y) { lbLibSpots_MouseMove(x, y); };
  list.OnDragEnd = [this] { lbLibSpots_DragEnd(); };

  // 2-4: the drag prompts, grey and centred over the empty list.
  const std::string prompts[3] = {Language::LNG_DRAGPROMPT0(), Language::LNG_DRAGPROMPT1(),
                                  Language::LNG_DRAGPROMPT2()};
  const int32_t promptLeft[3] = {49, 52, 58};
  const int32_t promptTop[3] = {121, 183, 245};
  for (int32_t i = 0; i < 3; ++i) {
    auto prompt = std::make_unique<platform::StaticText>(*this);
    prompt->SetName("statDragPrompt");
    // The three prompts share one name and are told apart by this index, which is also their slot
    // in statDragPrompt.
    prompt->SetIndex(i);
    // The first prompt has the same centre as the list: 49 + 313 / 2 and 30 + 351 / 2 both give
    // 205.5. The boxes are 75 high but start 62 apart, so neighbours overlap by 13 pixels.
    prompt->SetBounds(promptLeft[i], promptTop[i], 313, 75);
    prompt->SetText(prompts[i]);
    prompt->SetMultiline(true);
    prompt->SetAlignment(platform::TextAlignment::Center);
    prompt->SetTextColor(kPromptGrey);
    statDragPrompt[i] = std::move(prompt);
  }

  // 5: the search field.
  ccSearch1 = std::make_unique<ccSearch>(*this);
  ccSearch1->SetName("ccSearch1");
  // These bounds replace the 128 by 30 that the search box gives itself; its inner controls are
  // fitted to the new width by its own layout routine.
  ccSearch1->SetBounds(229, 433, 129, 25);
  ccSearch1->Ontextchanged = [this](const std::string& text) { ccSearch1_textchanged(text); };

  // 6-18: the mixer group; positions inside it are relative to the group.
  mixgroup = std::make_unique<platform::GroupBox>(*this);
  mixgroup->SetName("mixgroup");
  mixgroup->SetBounds(134, 472, 161, 98);
  mixgroup->SetCaption("Mixer");
  mixgroup->SetTextFont("SmallSystem");
  // Hiding the group hides its sliders, icons and digits with it, so none of them needs its own
  // visibility setting.
  mixgroup->SetVisible(false);
  platform::GroupBox& group = *mixgroup;

  // Makes one track slider, binds it and stores it under its index. The inner handler copies the
  // index because it runs long after this call has returned; the outer lambda may capture by
  // reference because it is used only within this method.
  auto trackSlider = [&](int32_t index, int32_t left) {
    auto slider = std::make_unique<LittleVSlider>(group);
    SetUpMixerSlider(*slider, "lvTrackVol", index, left, 25, 16);
    slider->OnValueChanged = [this, index] { lvTrackVol_ValueChanged(index); };
    lvTrackVol[index] = std::move(slider);
  };
  // The sliders are created in the order 0, 2, 3, 1, but their indexes still run from left to
  // right: 44, 74, 104 and 135. The array slot and the handler's argument follow the index, not
  // the creation order.
  trackSlider(0, 44);
  trackSlider(2, 104);
  trackSlider(3, 135);
  // The icons start at 67 to 69, just below the sliders, which end at 25 + 40 = 65. Read from the
  // left, video belongs to sliLive, music to track 0, the microphone to track 1 and the two
  // effects icons to tracks 2 and 3.
  Canvas2 = MixerIcon(group, "Canvas2", 67, 68, 26, microphone_24x241());
  Canvas1 = MixerIcon(group, "Canvas1", 6, 69, 24, video_24x242());
  trackSlider(1, 74);
  Canvas3 = MixerIcon(group, "Canvas3", 36, 69, 24, music_24());
  Canvas4 = MixerIcon(group, "Canvas4", 99, 68, 26, effects_24x24());
  Canvas5 = MixerIcon(group, "Canvas5", 130, 67, 26, effects_24x24());
  // The digit lies on its icon: Canvas5 covers 130 to 156 across, and the label starts at 137. It
  // has to be created after the canvas, or the picture would cover it. The same holds for the
  // digit 1 over Canvas4.
  StaticText2 = MixerLabel(group, "StaticText2", "2", 137, 69, 16);
  sliLive = std::make_unique<LittleVSlider>(group);
  // An index of -1, the default for controls, marks a slider that belongs to no indexed set. It is
  // wider than the track sliders, 27 pixels against 16.
  SetUpMixerSlider(*sliLive, "sliLive", -1, 10, 25, 27);
  sliLive->OnValueChanged = [this] { sliLive_ValueChanged(); };
  StaticText1 = MixerLabel(group, "StaticText1", "1", 106, 67, 20);

  // 19: the reel list, kept hidden.
  lbReelSpots = std::make_unique<platform::ListBox>(*this);
  platform::ListBox& reel = *lbReelSpots;
  reel.SetName("lbReelSpots");
  reel.SetBounds(481, 85, 351, 412);
  reel.SetLockTop(true);
  // The right and bottom locks tie the list to the window's far edges, so it follows when the
  // window is resized.
  reel.SetLockRight(true);
  reel.SetLockBottom(true);
  reel.SetColumnCount(1);
  reel.SetColumnWidths("");
  reel.SetHasHeading(true);
  reel.SetHeading(0, "Spots In Reel");
  reel.SetDefaultRowHeight(-1);
  reel.SetGridLinesHorizontal(true);
  reel.SetGridLinesVertical(false);
  // Unlike the clip list, the reel allows no dragging out and selects one row at a time; its rows
  // can only be reordered in place.
  reel.SetEnableDrag(false);
  reel.SetEnableDragReorder(true);
  reel.SetSelectionType(platform::ListBox::SelectionSingle);
  reel.OnOpen = [this] { lbReelSpots_Open(); };
  reel.OnCellTextPaint = [this](platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y) {
    return lbReelSpots_CellTextPaint(g, row, column, x, y);
  };
  reel.OnKeyDown = [this](const std::string& key) { return lbReelSpots_KeyDown(key); };
  reel.OnDragReorderRows = [this](int32_t newPosition, int32_t parentRow) {
    return lbReelSpots_DragReorderRows(newPosition, parentRow);
  };
  reel.OnCellBackgroundPaint = [this](platform::Graphics& g, int32_t row, int32_t column) {
    return lbReelSpots_CellBackgroundPaint(g, row, column);
  };
  reel.OnCellClick = [this](int32_t row, int32_t column, int32_t x, int32_t y) {
    return lbReelSpots_CellClick(row, column, x, y);
  };

  // 20: the total-time display.
  ptdLibTotalTime = std::make_unique<PillTextDisplay>(*this);
  ptdLibTotalTime->SetName("ptdLibTotalTime");
  ptdLibTotalTime->SetBounds(28, 433, 183, 22);
  ptdLibTotalTime->backcolor = platform::Color{195, 205, 148};
  ptdLibTotalTime->forecolor = platform::Color{42, 42, 42};
  ptdLibTotalTime->variablewidth = false;
  ptdLibTotalTime->textsize = 10;
  ptdLibTotalTime->rounded = false;
  ptdLibTotalTime->SetAcceptFocus(false);
  ptdLibTotalTime->SetEraseBackground(true);

  // 21: the toolbar.
  Toolbar11 = std::make_unique<Toolbar1>(*this);
  Toolbar11->SetName("Toolbar11");
  // One handler serves the whole toolbar and receives the pressed button, so it has to tell the
  // buttons apart itself.
  Toolbar11->OnAction = [this](platform::ToolButton& item) { Toolbar11_Action(item); };

  // 22: the reorder timer, armed: it fires once 50 ms after the window is built.
  ReorderRowTimer = std::make_unique<platform::Timer>(*this);
  ReorderRowTimer->SetPeriod(50);
  ReorderRowTimer->OnAction = [this] { ReorderRowTimer_Action(); };
  // The run mode is set last because it starts the timer, which by then has its period and
  // handler. The action therefore also runs once for a new window in which no row has been moved.
  ReorderRowTimer->SetRunMode(platform::Timer::Mode::Single);

  // 23-31: the rest of the two-list layout (library on the left, reel on the right, the buttons
  // between and under them). Event_Open hides them all.
  statLib = std::make_unique<platform::StaticText>(*this);
  statLib->SetName("statLib");
  statLib->SetBounds(30, 20, 120, 20);
  statLib->SetText("Library");
  PopLibs = std::make_unique<platform::PopupMenu>(*this);
  PopLibs->SetName("PopLibs");
  PopLibs->SetBounds(30, 44, 351, 20);
  PopLibs->OnOpen = [this] { PopLibs_Open(); };
  PopLibs->OnChange = [this] { PopLibs_Change(); };
  Separator1 = std::make_unique<platform::Separator>(*this);
  Separator1->SetName("Separator1");
  // The line runs from 20 to 832, ending level with the right edge of the reel list.
  Separator1->SetBounds(20, 70, 812, 4);
  popReels = std::make_unique<platform::PopupMenu>(*this);
  popReels->SetName("popReels");
  popReels->SetBounds(481, 44, 351, 20);
  popReels->OnChange = [this] { popReels_Change(); };
  statReel = std::make_unique<platform::StaticText>(*this);
  statReel->SetName("statReel");
  statReel->SetBounds(481, 20, 120, 20);
  statReel->SetText("Reel");
  bvlAdd = std::make_unique<platform::BevelButton>(*this);
  bvlAdd->SetName("bvlAdd");
  // The button column is centred in the gap between the lists: the library ends at 381 and the
  // reel starts at 481, so a 74-pixel button at 394 leaves 13 pixels on either side.
  bvlAdd->SetBounds(394, 200, 74, 22);
  bvlAdd->SetCaption("Add>");
  bvlAdd->OnAction = [this] { bvlAdd_Action(); };
  bvlInsert = std::make_unique<platform::BevelButton>(*this);
  bvlInsert->SetName("bvlInsert");
  bvlInsert->SetBounds(394, 232, 74, 22);
  bvlInsert->SetCaption("Insert>");
  bvlInsert->OnAction = [this] { bvlInsert_Action(); };
  butExport = std::make_unique<platform::PushButton>(*this);
  butExport->SetName("butExport");
  // The two buttons sit 13 pixels below the reel, which ends at 85 + 412 = 497. This one starts at
  // the reel's left edge, and butView ends at its right edge, 672 + 160 = 832.
  butExport->SetBounds(481, 510, 160, 20);
  butExport->SetCaption("Export Quicktime");
  butExport->OnAction = [this] { butExport_Action(); };
  butView = std::make_unique<platform::PushButton>(*this);
  butView->SetName("butView");
  butView->SetBounds(672, 510, 160, 20);
  butView->SetCaption("Preview");
  butView->OnAction = [this] { butView_Action(); };
}

// Runs from the list's own Open event, so these values override the ones given at creation.
void wndProject::lbLibSpots_Open() {
  lbLibSpots->SetDefaultRowHeight(LBLibRowHeight);
  lbLibSpots->SetTextSize(10);
  lbLibSpots->AcceptFileDrop("special/any");
  // The list takes two kinds of drop, files from outside and clip rows under the private flavour;
  // both arrive in lbLibSpots_DropObject, which has to distinguish them.
  lbLibSpots->AcceptRawDataDrop(kClipRowFlavour);
}
