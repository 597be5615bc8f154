// The program's windows as a user meets them under a real window manager (openbox, on the X display
// that scripts/wm-run.sh provides): each window, opened the way its menu or key opens it, has its
// whole frame on the screen, the title bar and boxes its kind and settings ask for (a window that
// may not be minimised or maximised comes back when the window manager does it anyway), and no
// control's text cut in its font. With TESSAPLAY_WM_SHOTS naming a folder, every window checked is
// also written there as a picture of the whole screen (scripts/wm-screenshots.sh).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Toolbar1.h"
#include "assembly/wndExport.h"
#include "capture/wndAutoCapture.h"
#include "capture/wndCaptureLarge.h"
#include "capture/wndCapturePrompt.h"
#include "commands/wndAnimation.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/Control.h"
#include "platform/ui/EditField.h"
#include "platform/ui/ExportSettingsWindow.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/JobProgressWindow.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/wndInput.h"
#include "services/wndProgress.h"
#include "support/ListBoxDriver.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"

namespace {

using platform::DialogRequest;
using platform::Interaction;

// Lets events run for `ms` milliseconds, so that the window manager's answers arrive.
void Settle(int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
  QApplication::processEvents();
}

// Runs an X tool with an argument list and returns what it printed. A tool that is missing, hangs or
// fails fails the test: a check that did not run must not pass.
std::string RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  const bool finished = process.waitForFinished(5000);
  EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString()
      << " did not run: " << process.errorString().toStdString() << " "
      << process.readAllStandardError().toStdString() << " (scripts/setup.sh installs the tools)";
  return process.readAllStandardOutput().toStdString();
}

QString WindowId(platform::Window& window) {
  return QStringLiteral("0x%1").arg(platform::NativeWindow(window)->winId(), 0, 16);
}

// The window's frame (title bar and borders included) as the window manager has it on the screen.
QRect OuterFrame(platform::Window& window) {
  return platform::NativeWindow(window)->frameGeometry();
}

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " (" + std::to_string(r.width()) + " x " +
         std::to_string(r.height()) + ")";
}

// Moves a window as the user does when dragging it by its title bar: through the window manager.
void MoveAsUser(platform::Window& window, int x, int y) {
  RunTool("xdotool", {"windowmove", WindowId(window), QString::number(x), QString::number(y)});
  Settle(500);
}

// What the window manager says about a window: the size of its frame on each side, the actions it
// allows the user and the window's state.
struct ManagedState {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool extentsKnown = false;
  std::string allowed;
  std::string state;
  bool Allows(const std::string& action) const {
    return allowed.find("_NET_WM_ACTION_" + action) != std::string::npos;
  }
  bool Is(const std::string& s) const { return state.find("_NET_WM_STATE_" + s) != std::string::npos; }
};

ManagedState QueryManager(platform::Window& window) {
  ManagedState m;
  const QString id = WindowId(window);
  const std::string extents = RunTool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
  m.extentsKnown = std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &m.left,
                               &m.right, &m.top, &m.bottom) == 4;
  m.allowed = RunTool("xprop", {"-id", id, "_NET_WM_ALLOWED_ACTIONS"});
  m.state = RunTool("xprop", {"-id", id, "_NET_WM_STATE"});
  return m;
}

// Waits until the window manager has framed the shown window, then a little longer for painting.
ManagedState WaitUntilManaged(platform::Window& window) {
  ManagedState m;
  for (int i = 0; i < 100; ++i) {
    Settle(30);
    QWidget* frame = platform::NativeWindow(window);
    if (!frame || !frame->isVisible()) continue;
    m = QueryManager(window);
    if (m.extentsKnown && !m.allowed.empty()) break;
  }
  Settle(200);
  return m;
}

// The texts of the window's visible labels and buttons that do not fit their bounds in their font:
// one line per control, naming it.
std::vector<std::string> CutTexts(platform::Window& window) {
  std::vector<std::string> cut;
  for (platform::Control* control : window.AllControls()) {
    QWidget* widget = platform::NativeWidget(*control);
    if (!widget || !widget->isVisible()) continue;
    QString text;
    QRect room;
    bool wraps = false;
    const QFontMetrics fm(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      room = label->contentsRect().marginsRemoved(
          QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
      wraps = label->wordWrap();
      if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) continue;
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      text.remove(QLatin1Char('&'));
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = text;
      QStyle::SubElement element = QStyle::SE_PushButtonContents;
      if (qobject_cast<QCheckBox*>(button)) element = QStyle::SE_CheckBoxContents;
      if (qobject_cast<QRadioButton*>(button)) element = QStyle::SE_RadioButtonContents;
      if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QCheckBox*>(button) &&
          !qobject_cast<QRadioButton*>(button))
        continue;
      room = button->style()->subElementRect(element, &option, button);
      if (element == QStyle::SE_PushButtonContents) room.adjust(2, 0, -2, 0);
    } else {
      continue;
    }
    if (text.trimmed().isEmpty() || room.isEmpty()) continue;
    bool fits = true;
    if (wraps) {
      const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
      fits = needed.height() <= room.height() + 1;
    } else {
      QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
      while (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
      int widest = 0;
      for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
      fits = widest <= room.width() && fm.height() * lines.size() <= room.height() + 2;
    }
    if (!fits)
      cut.push_back(control->Name() + " \"" + text.toStdString() + "\" needs " +
                    std::to_string(fm.horizontalAdvance(text)) + " x " + std::to_string(fm.height()) +
                    ", has " + std::to_string(room.width()) + " x " + std::to_string(room.height()));
  }
  return cut;
}

void SaveScreen(const std::string& name) {
  const char* folder = std::getenv("TESSAPLAY_WM_SHOTS");
  if (!folder || !*folder) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen)
    screen->grabWindow(0).save(QString::fromStdString(std::string(folder) + "/" + name + ".png"), "PNG");
}

// What a window asks of its frame. Unset: the window leaves it to the window manager.
struct Frame {
  bool titleBar = true;
  std::optional<bool> resizable = std::nullopt;
  std::optional<bool> minimise = std::nullopt;
  std::optional<bool> maximise = std::nullopt;
};

// The checks every window gets. `name` names the screenshot and the failures.
void CheckWindow(platform::Window& window, const std::string& name, const Frame& want) {
  SCOPED_TRACE(name);
  QWidget* frame = platform::NativeWindow(window);
  ASSERT_NE(frame, nullptr);
  ManagedState m = WaitUntilManaged(window);
  ASSERT_TRUE(m.extentsKnown) << "the window manager never framed the window";
  SaveScreen(name);

  // The whole frame on a screen.
  const QRect client = frame->geometry();
  const QRect outer = client.adjusted(-m.left, -m.top, m.right, m.bottom);
  QScreen* screen = QGuiApplication::screenAt(client.center());
  ASSERT_NE(screen, nullptr) << "the window is on no screen";
  EXPECT_TRUE(screen->geometry().contains(outer))
      << "frame at " << outer.x() << ", " << outer.y() << " (" << outer.width() << " x " << outer.height()
      << ") is not on the screen";

  // Title bar, resizing and the boxes.
  EXPECT_EQ(m.top > m.bottom + 5, want.titleBar)
      << "title bar (frame extents " << m.top << " top, " << m.bottom << " bottom)";
  if (want.resizable) {
    EXPECT_EQ(m.Allows("RESIZE"), *want.resizable) << "resizable: " << m.allowed;
  }
  if (want.maximise == false && want.resizable == false) {
    EXPECT_FALSE(m.Allows("MAXIMIZE")) << m.allowed;
  }
  if (want.maximise == false && want.resizable != false) {
    RunTool("wmctrl", {"-i", "-r", WindowId(window), "-b", "add,maximized_vert,maximized_horz"});
    Settle(400);
    m = QueryManager(window);
    EXPECT_FALSE(m.Is("MAXIMIZED_VERT") || m.Is("MAXIMIZED_HORZ")) << "stayed maximised: " << m.state;
  }
  if (want.minimise == false) {
    RunTool("xdotool", {"windowminimize", WindowId(window)});
    Settle(600);
    // A window manager may minimise a sheet or drawer only with its parent, as one: then the two stay
    // minimised together, and come back together when the user restores the parent.
    QWidget* parent = frame->parentWidget() ? frame->parentWidget()->window() : nullptr;
    if (parent && parent->isMinimized()) {
      EXPECT_TRUE(frame->isMinimized()) << "came back without its minimised parent";
      RunTool("wmctrl", {"-i", "-a", QStringLiteral("0x%1").arg(parent->winId(), 0, 16)});
      Settle(600);
    }
    m = QueryManager(window);
    EXPECT_FALSE(m.Is("HIDDEN")) << "stayed minimised: " << m.state;
    EXPECT_FALSE(frame->isMinimized());
    // The window manager may have taken other windows with it; they come back with this one.
    for (QWidget* other : QApplication::topLevelWidgets()) {
      if (other->isVisible()) {
        EXPECT_FALSE(other->isMinimized()) << other->windowTitle().toStdString();
      }
    }
  }

  // A modal window takes no other window's command: Ctrl+N, typed in it, opens no project.
  if (window.IsModal()) {
    const size_t projects = Globals::OpenProjects.size();
    frame->activateWindow();
    Settle(100);
    RunTool("xdotool", {"key", "--clearmodifiers", "ctrl+n"});
    Settle(300);
    EXPECT_EQ(Globals::OpenProjects.size(), projects) << "Ctrl+N opened a project window";
  }

  // Texts that fit.
  const std::vector<std::string> cut = CutTexts(window);
  EXPECT_TRUE(cut.empty()) << [&] {
    std::string all;
    for (const std::string& c : cut) all += "\n  " + c;
    return "cut texts:" + all;
  }();
}

class WindowManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    Prefs::apppref = std::make_shared<platform::Dictionary>();
    app_ = std::make_unique<App>();
    app_->SetMenuBar(&MenuBar1::Instance());
    _ApplicationAddMenuHandlers(*app_);
    Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};
  }
  void TearDown() override {
    for (const auto& w : std::vector<std::shared_ptr<wndProject>>(Globals::OpenProjects))
      if (w && !w->IsClosed()) {
        w->SetProjectDirty(false);
        w->Close();
      }
    Settle(100);
    app_.reset();
    Prefs::apppref = nullptr;
  }

  // A shown project window holding one clip of each fixture given.
  std::shared_ptr<wndProject> Project(const std::vector<tessatest::MediaFixture>& clips) {
    std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
    w->OpenProject(nullptr);
    w->Show();
    for (tessatest::MediaFixture clip : clips)
      w->ImportSpot(platform::FolderItem::FromPath(tessatest::MediaFixturePath(clip)), -1, nullptr, {});
    w->UpdateSpotLibraryListbox();
    return w;
  }

  // Chooses a menu item in `from` as the user would; `inside` then acts in the modal window that
  // opens, and closes it.
  void ThroughMenu(platform::Window& from, const std::string& item,
                   const std::function<void(platform::Window&)>& inside) {
    platform::MenuItemPtr menuItem = MenuBar1::Instance().FindItem(item);
    ASSERT_NE(menuItem, nullptr) << item;
    tessatest::DialogScript script;
    bool opened = false;
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      ASSERT_NE(request.ModalWindow, nullptr);
      opened = true;
      inside(*request.ModalWindow);
      if (!request.ModalWindow->IsClosed()) request.ModalWindow->Close();
    });
    ASSERT_TRUE(tessatest::ClickMenuItem(from, *menuItem)) << item << " is not available";
    EXPECT_TRUE(opened) << item << " opened no modal window";
  }

  std::unique_ptr<App> app_;
};

TEST_F(WindowManagerTest, ProjectWindowEmptyAndWithClips) {
  auto empty = Project({});
  CheckWindow(*empty, "project_empty", {.resizable = true, .maximise = false});
  auto clips = Project(
      {tessatest::MediaFixture::MjpegMovStereo, tessatest::MediaFixture::Wav, tessatest::MediaFixture::Png});
  clips->lbLibSpots->SetListIndex(1);
  CheckWindow(*clips, "project_clips", {.resizable = true, .maximise = false});
  // A clip whose file has gone shows offline.
  clips->lbLibSpots->SetListIndex(-1);
  for (int32_t row = 0; row < clips->lbLibSpots->ListCount(); ++row) {
    if (SpotClassPtr clip = clips->lb2spot(clips->lbLibSpots.get(), row)) clip->offline = true;
  }
  clips->UpdateSpotLibraryListbox();
  CheckWindow(*clips, "project_offline", {.resizable = true, .maximise = false});
}

TEST_F(WindowManagerTest, PreferencesAndAbout) {
  auto w = Project({});
  ThroughMenu(*w, "mnuPreferences", [](platform::Window& prefs) {
    CheckWindow(prefs, "preferences", {.resizable = false, .maximise = false});
  });
  ThroughMenu(*w, "mnuAbout", [](platform::Window& about) {
    CheckWindow(about, "about", {.resizable = false, .minimise = false, .maximise = false});
  });
}

TEST_F(WindowManagerTest, ProjectDialogsFromTheMenus) {
  auto w = Project({tessatest::MediaFixture::MjpegMovStereo, tessatest::MediaFixture::Wav});
  w->lbLibSpots->SetListIndex(0);
  ThroughMenu(*w, "mnuMovieSettings", [](platform::Window& settings) {
    CheckWindow(settings, "movie_settings", {.resizable = false, .maximise = false});
  });
  ThroughMenu(*w, "mnuFileExport", [](platform::Window& exporter) {
    CheckWindow(exporter, "export_movie", {.resizable = false, .minimise = false, .maximise = false});
  });
  ThroughMenu(*w, "mnuExportXML", [](platform::Window& deliver) {
    CheckWindow(deliver, "deliver", {.resizable = false, .maximise = false});
  });
  // The speed input has no Cancel: it is answered with a speed in range.
  ThroughMenu(*w, "mnuSpeed", [](platform::Window& input) {
    CheckWindow(input, "speed_input", {.resizable = false, .maximise = false});
    auto& dialog = dynamic_cast<class wndInput&>(input);
    dialog.EditField1.SetText("100");
    dialog.PushButton1.Push();
  });
}

TEST_F(WindowManagerTest, EditorForAMovieASoundAndAPictureAndTheTrimWindow) {
  auto w = Project(
      {tessatest::MediaFixture::MjpegMovStereo, tessatest::MediaFixture::Wav, tessatest::MediaFixture::Png});
  const Frame drawer{.titleBar = false, .resizable = false, .minimise = false, .maximise = false};
  for (const auto& [row, name] : std::vector<std::pair<int32_t, std::string>>{
           {0, "editor_movie"}, {1, "editor_sound"}, {2, "editor_picture"}}) {
    w->lbLibSpots->SetListIndex(row);
    w->lbLibSpots->SetFocus();
    tessatest::DialogScript script;
    bool opened = false;
    Interaction::AnswerWindow([&, name = name](const DialogRequest& request) {
      ASSERT_NE(request.ModalWindow, nullptr);
      opened = true;
      CheckWindow(*request.ModalWindow, name, drawer);
      request.ModalWindow->Close();
    });
    tessatest::PressKeys(*w, "Return");
    EXPECT_TRUE(opened) << name;
  }
  // The trim window works on two adjacent movies.
  auto movies = Project({tessatest::MediaFixture::MjpegMovStereo, tessatest::MediaFixture::SilentMov});
  movies->lbLibSpots->SetListIndex(0);
  movies->lbLibSpots->SetSelected(1, true);
  ThroughMenu(*movies, "mnuTrim", [&](platform::Window& trim) { CheckWindow(trim, "trim", drawer); });
}

TEST_F(WindowManagerTest, ViewerFromThePreviewCommand) {
  auto w = Project({tessatest::MediaFixture::MjpegMovStereo});
  platform::MenuItemPtr preview = MenuBar1::Instance().FindItem("mnuPreview");
  // First where the window manager puts it, then at a place stored by an earlier run in the top left
  // corner (its content there would leave the title bar above the screen) and far off the screen.
  const std::vector<std::pair<std::string, std::optional<std::pair<int32_t, int32_t>>>> places = {
      {"viewer", std::nullopt},
      {"viewer_stored_top_left", std::pair{0, 0}},
      {"viewer_stored_off", std::pair{5000, -400}}};
  for (const auto& [name, stored] : places) {
    SCOPED_TRACE(name);
    if (stored) {
      Prefs::SaveAppPref(2, stored->first);
      Prefs::SaveAppPref(3, stored->second);
    }
    ASSERT_TRUE(tessatest::ClickMenuItem(*w, *preview));
    std::shared_ptr<platform::Window> viewer;
    for (int i = 0; i < 100 && !viewer; ++i) {
      Settle(50);
      for (int32_t k = 0; k < app_->WindowCount(); ++k)
        if (auto candidate = std::dynamic_pointer_cast<class wndViewer>(app_->WindowAt(k));
            candidate && candidate->Visible())
          viewer = candidate;
    }
    ASSERT_NE(viewer, nullptr) << "no viewer came up";
    CheckWindow(*viewer, name, {.resizable = true});
    viewer->Close();
    Settle(100);
  }
}

TEST_F(WindowManagerTest, TitleEditorAutoTitlesMenuTextAndTheAnimationSheet) {
  auto w = Project({tessatest::MediaFixture::Png, tessatest::MediaFixture::Jpeg});
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("mnuInsertTitle")));
  const int32_t titleRow = w->lbLibSpots->ListCount() - 1;
  {
    tessatest::DialogScript script;
    bool opened = false;
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      ASSERT_NE(request.ModalWindow, nullptr);
      opened = true;
      CheckWindow(*request.ModalWindow, "title_editor", {});
      request.ModalWindow->Close();
    });
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(*w->lbLibSpots, titleRow, 0, x, y);
    x += 120;  // past the check box
    tessatest::ListClick(*w->lbLibSpots, x, y);
    tessatest::ListClick(*w->lbLibSpots, x, y, tessatest::kNoModifier, true);
    EXPECT_TRUE(opened) << "a double click on the title card opened no title editor";
  }
  ThroughMenu(*w, "mnuMenuText", [](platform::Window& window) { CheckWindow(window, "menu_text", {}); });
  // The automatic titles window is an ordinary window beside the project.
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("mnuAutoTitle")));
  platform::WindowPtr autoTitles = app_->FrontWindow();
  ASSERT_NE(autoTitles, nullptr);
  ASSERT_NE(autoTitles.get(), w.get()) << "no automatic titles window came up";
  CheckWindow(*autoTitles, "auto_titles", {});
  autoTitles->Close();
  // The animation sheet takes the checked pictures; the title card is left out.
  w->lbLibSpots->SetCellCheck(titleRow, 0, false);
  ThroughMenu(*w, "mnuCreateAnimationSequence",
              [](platform::Window& sheet) { CheckWindow(sheet, "animation_sheet", {}); });
}

TEST_F(WindowManagerTest, TheLicenseAgreement) {
  tessatest::DialogScript script;
  bool opened = false;
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    ASSERT_NE(request.ModalWindow, nullptr);
    opened = true;
    CheckWindow(*request.ModalWindow, "agreement", {});
    request.ModalWindow->Close();
  });
  Globals::ShowEULA(false);
  EXPECT_TRUE(opened);
}

TEST_F(WindowManagerTest, TheNarrationDrawer) {
  platform::SetCaptureDevicesForTesting(
      {{"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
  const std::string capture = tessatest::MakeTempFolder("capture");
  Prefs::SaveAppPref(33, platform::FolderItem::FromPath(capture)->GetSaveInfo());
  auto w = Project({tessatest::MediaFixture::MjpegMovStereo});
  ThroughMenu(*w, "mnuRecordNarration", [](platform::Window& drawer) {
    CheckWindow(drawer, "narration",
                {.titleBar = false, .resizable = false, .minimise = false, .maximise = false});
  });
  platform::ResetCaptureDevicesForTesting();
}

// The capture window with a test camera and microphone, opened by the toolbar's Capture button and
// showing a live picture; its time-lapse sheet; and the prompt after a short capture started and
// stopped with the window's button.
TEST_F(WindowManagerTest, TheCaptureWindowItsTimeLapseSheetAndThePrompt) {
  platform::SetCaptureDevicesForTesting(
      {{"Test Camera", true, "testsrc2=size=320x240:rate=30"},
       {"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
  const std::string capture = tessatest::MakeTempFolder("capture");
  Prefs::SaveAppPref(33, platform::FolderItem::FromPath(capture)->GetSaveInfo());
  auto w = Project({});
  ASSERT_TRUE(tessatest::ClickToolButton(*w->Toolbar11, *w->Toolbar11->toolCapture));
  std::shared_ptr<wndCaptureLarge> c = wndCaptureLarge::OpenWindow();
  ASSERT_NE(c, nullptr) << "the Capture button opened no capture window";
  for (int i = 0; i < 100 && c->Title().find("Previewing") == std::string::npos; ++i) Settle(20);
  EXPECT_NE(c->Title().find("Previewing"), std::string::npos) << c->Title();
  CheckWindow(*c, "capture", {.resizable = false, .maximise = false});

  {
    tessatest::DialogScript script;
    bool opened = false;
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      auto* sheet = dynamic_cast<class wndAutoCapture*>(request.ModalWindow);
      ASSERT_NE(sheet, nullptr);
      opened = true;
      CheckWindow(*sheet, "capture_time_lapse", {.resizable = false, .maximise = false});
      tessatest::ClickControl(sheet->OKCancelButtonGroup1.CancelButton);
    });
    tessatest::ClickControl(c->btnAuto);
    EXPECT_TRUE(opened) << "the Time-Lapse button opened no sheet";
  }

  if (!c->chkPrompt.Value()) tessatest::ClickControl(c->chkPrompt);
  ASSERT_TRUE(c->chkPrompt.Value());
  tessatest::DialogScript script;
  bool prompted = false;
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    auto* prompt = dynamic_cast<wndCapturePrompt*>(request.ModalWindow);
    ASSERT_NE(prompt, nullptr);
    prompted = true;
    CheckWindow(*prompt, "capture_prompt", {.resizable = false, .maximise = false});
    tessatest::ClickControl(prompt->PushButton1);  // "Don't Save"
  });
  tessatest::ClickControl(c->btnCapture);
  ASSERT_TRUE(c->Recording) << "the capture did not start";
  Settle(600);
  tessatest::ClickControl(c->btnCapture);
  // The stop sequence and the prompt follow on the window's timers.
  for (int i = 0; i < 150 && !prompted; ++i) Settle(20);
  EXPECT_TRUE(prompted) << "no prompt followed the capture";
  c->Close();
  Settle(100);
  platform::ResetCaptureDevicesForTesting();
}

// The progress window, checked while File > Import brings in a few files, once it shows the import's
// own message (the file being imported, its poster beside it).
TEST_F(WindowManagerTest, TheProgressWindowWhileImporting) {
  auto w = Project({});
  const std::vector<std::string> files = {
      tessatest::MediaFixturePath(tessatest::MediaFixture::MjpegMovStereo),
      tessatest::MediaFixturePath(tessatest::MediaFixture::Wav),
      tessatest::MediaFixturePath(tessatest::MediaFixture::Png)};
  const int32_t rows = w->lbLibSpots->ListCount();
  tessatest::DialogScript script;
  Interaction::AnswerOpen(files);
  bool checked = false;
  // Looks at each pass of the event loop that the import lets run.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (int32_t k = 0; k < app_->WindowCount() && !checked; ++k) {
      auto progress = std::dynamic_pointer_cast<class wndProgress>(app_->WindowAt(k));
      if (!progress || !progress->Visible() || progress->statMsg1.Text().rfind("Importing ", 0) != 0)
        continue;
      checked = true;
      watch.stop();
      CheckWindow(*progress, "progress", {.resizable = false, .maximise = false});
    }
  });
  watch.start();
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("FileImport")));
  EXPECT_TRUE(checked) << "no progress window was up while the import ran";
  EXPECT_EQ(w->lbLibSpots->ListCount(), rows + 3);
}

// The drawers (clip editor, trim window, narration) of a project window the user dragged against the
// screen's right edge: each opens whole on the screen, beside its project window rather than over it.
// A project window too wide for a drawer on either side is moved over so that both fit.
TEST_F(WindowManagerTest, DrawersOfAProjectWindowAtTheScreensEdge) {
  platform::SetCaptureDevicesForTesting(
      {{"Test Microphone", false, "sine=frequency=500:sample_rate=48000:samples_per_frame=480"}});
  const std::string capture = tessatest::MakeTempFolder("capture");
  Prefs::SaveAppPref(33, platform::FolderItem::FromPath(capture)->GetSaveInfo());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const Frame drawer{.titleBar = false, .resizable = false, .minimise = false, .maximise = false};
  struct Case {
    std::string name;
    int width;  // the project window's; 0 keeps it
    int right;  // room left between the project window's frame and the screen's right edge
  };
  for (const Case& c : std::vector<Case>{{"at_right_edge", 0, 10}, {"wide", 1100, 200}}) {
    SCOPED_TRACE(c.name);
    auto w = Project({tessatest::MediaFixture::MjpegMovStereo, tessatest::MediaFixture::SilentMov});
    WaitUntilManaged(*w);
    if (c.width > 0) {
      w->SetWidth(c.width);
      Settle(300);
    }
    MoveAsUser(*w, screen.right() + 1 - c.right - OuterFrame(*w).width(), 80);
    ASSERT_GT(OuterFrame(*w).right() + 370, screen.right())
        << "no drawer fits right of " << Describe(OuterFrame(*w));
    const auto check = [&](platform::Window& d, const std::string& name) {
      CheckWindow(d, name, drawer);
      const QRect project = OuterFrame(*w);
      EXPECT_TRUE(screen.contains(project)) << "project window at " << Describe(project);
      EXPECT_FALSE(OuterFrame(d).intersects(project.adjusted(4, 0, -4, 0)))
          << "the drawer at " << Describe(OuterFrame(d)) << " covers the project window at "
          << Describe(project);
    };
    w->lbLibSpots->SetListIndex(0);
    w->lbLibSpots->SetFocus();
    {
      tessatest::DialogScript script;
      bool opened = false;
      Interaction::AnswerWindow([&](const DialogRequest& request) {
        ASSERT_NE(request.ModalWindow, nullptr);
        opened = true;
        check(*request.ModalWindow, "drawer_editor_" + c.name);
        request.ModalWindow->Close();
      });
      tessatest::PressKeys(*w, "Return");
      EXPECT_TRUE(opened) << "Return opened no clip editor";
    }
    w->lbLibSpots->SetListIndex(0);
    w->lbLibSpots->SetSelected(1, true);
    ThroughMenu(*w, "mnuTrim", [&](platform::Window& trim) { check(trim, "drawer_trim_" + c.name); });
    ThroughMenu(*w, "mnuRecordNarration",
                [&](platform::Window& narration) { check(narration, "drawer_narration_" + c.name); });
    w->SetProjectDirty(false);
    w->Close();
    Settle(200);
  }
  platform::ResetCaptureDevicesForTesting();
}

// The program viewer opened after the user dragged an animation viewer low on the screen: it comes
// up where that one stood, but whole on the screen, whether it was still open from an earlier
// preview or opens anew.
TEST_F(WindowManagerTest, ViewerAfterAnAnimationViewerStoodLow) {
  auto w = Project({tessatest::MediaFixture::Png, tessatest::MediaFixture::Jpeg});
  platform::MenuItemPtr preview = MenuBar1::Instance().FindItem("mnuPreview");
  const auto findViewer = [&](bool animation) {
    std::shared_ptr<class wndViewer> found;
    for (int i = 0; i < 100 && !found; ++i) {
      Settle(50);
      for (int32_t k = 0; k < app_->WindowCount(); ++k)
        if (auto candidate = std::dynamic_pointer_cast<class wndViewer>(app_->WindowAt(k));
            candidate && candidate->Visible() && candidate->m_savefileonclose == animation)
          found = candidate;
    }
    return found;
  };
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *preview));
  std::shared_ptr<class wndViewer> viewer = findViewer(false);
  ASSERT_NE(viewer, nullptr) << "no viewer came up";
  WaitUntilManaged(*viewer);
  // The user makes it larger than the pictures' own size.
  RunTool("xdotool", {"windowsize", WindowId(*viewer), "640", "520"});
  Settle(500);
  ASSERT_GE(viewer->Height(), 480);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (const bool viewerOpen : {true, false}) {
    SCOPED_TRACE(viewerOpen ? "viewer still open" : "viewer opened anew");
    ThroughMenu(*w, "mnuCreateAnimationSequence", [](platform::Window& sheet) {
      tessatest::ClickControl(dynamic_cast<class wndAnimation&>(sheet).OKCancelButtonGroup1.OKButton);
    });
    std::shared_ptr<class wndViewer> animation = findViewer(true);
    ASSERT_NE(animation, nullptr) << "no animation viewer came up";
    WaitUntilManaged(*animation);
    MoveAsUser(*animation, 300, screen.bottom() + 1 - OuterFrame(*animation).height() * 3 / 4);
    animation->m_savefileonclose = false;  // closes without asking to save
    animation->Close();
    Settle(100);
    if (!viewerOpen) {
      viewer->Close();
      Settle(100);
    }
    ASSERT_TRUE(tessatest::ClickMenuItem(*w, *preview));
    viewer = findViewer(false);
    ASSERT_NE(viewer, nullptr) << "no viewer came up";
    CheckWindow(*viewer, viewerOpen ? "viewer_after_animation_open" : "viewer_after_animation_new",
                {.resizable = true});
  }
  viewer->Close();
  Settle(100);
}

// The speed dialog comes up over the project window it asks for, wherever that window stands.
TEST_F(WindowManagerTest, SpeedDialogOverItsProjectWindow) {
  auto w = Project({tessatest::MediaFixture::MjpegMovStereo});
  WaitUntilManaged(*w);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  MoveAsUser(*w, screen.right() - 40 - OuterFrame(*w).width(), 60);
  w->lbLibSpots->SetListIndex(0);
  ThroughMenu(*w, "mnuSpeed", [&](platform::Window& input) {
    CheckWindow(input, "speed_over_project", {.resizable = false, .maximise = false});
    const QRect project = OuterFrame(*w);
    const QRect dialog = OuterFrame(input);
    EXPECT_TRUE(project.contains(dialog.center()))
        << "the dialog at " << Describe(dialog) << " is not over its project window at " << Describe(project);
    auto& speed = dynamic_cast<class wndInput&>(input);
    speed.EditField1.SetText("100");
    speed.PushButton1.Push();
  });
}

// The project window minimised by the user while its clip editor (a drawer) or the animation sheet
// is open: both stay minimised, and both come back when the user restores the project window.
TEST_F(WindowManagerTest, MinimisingAProjectWindowTakesItsDrawerOrSheetAlong) {
  auto w = Project({tessatest::MediaFixture::Png, tessatest::MediaFixture::Jpeg});
  WaitUntilManaged(*w);
  const auto minimiseAndRestore = [&](platform::Window& child, const std::string& name) {
    SCOPED_TRACE(name);
    WaitUntilManaged(child);
    QWidget* projectFrame = platform::NativeWindow(*w);
    QWidget* childFrame = platform::NativeWindow(child);
    RunTool("xdotool", {"windowminimize", WindowId(*w)});
    Settle(1200);
    EXPECT_TRUE(QueryManager(*w).Is("HIDDEN")) << "the project window came back: " << QueryManager(*w).state;
    EXPECT_TRUE(QueryManager(child).Is("HIDDEN"))
        << "the " << name << " stayed up: " << QueryManager(child).state;
    EXPECT_TRUE(projectFrame->isMinimized());
    RunTool("wmctrl", {"-i", "-a", WindowId(*w)});
    Settle(1200);
    EXPECT_FALSE(QueryManager(*w).Is("HIDDEN")) << QueryManager(*w).state;
    EXPECT_FALSE(QueryManager(child).Is("HIDDEN"))
        << "the " << name << " stayed minimised: " << QueryManager(child).state;
    EXPECT_FALSE(projectFrame->isMinimized());
    EXPECT_FALSE(childFrame->isMinimized());
    EXPECT_TRUE(childFrame->isVisible());
    SaveScreen("minimise_restored_" + name);
  };
  w->lbLibSpots->SetListIndex(0);
  w->lbLibSpots->SetFocus();
  {
    tessatest::DialogScript script;
    bool opened = false;
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      ASSERT_NE(request.ModalWindow, nullptr);
      opened = true;
      minimiseAndRestore(*request.ModalWindow, "clip editor");
      request.ModalWindow->Close();
    });
    tessatest::PressKeys(*w, "Return");
    EXPECT_TRUE(opened) << "Return opened no clip editor";
  }
  ThroughMenu(*w, "mnuCreateAnimationSequence",
              [&](platform::Window& sheet) { minimiseAndRestore(sheet, "animation sheet"); });
}

// Ctrl+Q typed in the "Exporting..." window of a converted export: the quit waits for the export,
// and its question comes only once that window is gone, so nothing covers it. Cancel keeps the
// program running, with the file whole.
TEST_F(WindowManagerTest, AQuitDuringAnExportAsksOnceTheExportWindowIsGone) {
  auto w = Project({tessatest::MediaFixture::MjpegMovStereo});
  w->AskedAspect = true;
  w->CalcOutputDimensions();
  w->SetProjectDirty(true);
  const std::string folder = tessatest::MakeTempFolder("wm-export");
  tessatest::DialogScript script;
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
    ASSERT_NE(dialog, nullptr);
    dialog->radConvSelf.SetValue(true);
    dialog->PushButton1.Push();
  });
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* settings = dynamic_cast<platform::ExportSettingsWindow*>(request.ModalWindow);
    ASSERT_NE(settings, nullptr);
    settings->popFormat.SetListIndex(4);  // WebM
    settings->btnOK.Push();
  });
  Interaction::AnswerSave(folder + "/conv");
  std::shared_ptr<platform::JobProgressWindow> progress;
  auto exportWindowUp = [&] {
    for (int32_t k = 0; k < app_->WindowCount(); ++k) {
      auto p = std::dynamic_pointer_cast<platform::JobProgressWindow>(app_->WindowAt(k));
      if (p && !p->IsClosed() && p->Visible()) return p;
    }
    return std::shared_ptr<platform::JobProgressWindow>();
  };
  bool asked = false;
  std::string shownOverQuestion;
  Interaction::AnswerMessage(platform::DialogButton::Cancel, Language::LNG_SAVEDIRTYPROJECT1(),
                             [&](const DialogRequest&) {
                               asked = true;
                               if (auto p = exportWindowUp()) shownOverQuestion = p->Title();
                               if (progress && !progress->IsClosed()) {
                                 // What the X server says of it, beside what Qt says.
                                 const std::string info = RunTool("xwininfo", {"-id", WindowId(*progress)});
                                 if (info.find("IsViewable") != std::string::npos)
                                   shownOverQuestion += " (mapped)";
                               }
                             });
  bool pressed = false;
  bool quitWaited = false;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    progress = exportWindowUp();
    if (!progress || progress->Title() != "Exporting...") return;
    watch.stop();
    WaitUntilManaged(*progress);
    progress->Activate();
    Settle(100);
    RunTool("xdotool", {"key", "--clearmodifiers", "ctrl+q"});
    pressed = true;
    Settle(300);
    quitWaited = app_->QuitPending();
  });
  watch.start();
  w->ExportMovie();
  EXPECT_TRUE(pressed) << "the export window never came up";
  EXPECT_TRUE(quitWaited) << "the quit did not wait for the export";
  EXPECT_TRUE(asked) << "the quit asked nothing";
  EXPECT_EQ(shownOverQuestion, "") << "the export window was still up";
  EXPECT_FALSE(app_->Quitting());
  EXPECT_FALSE(w->IsClosed());
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(folder + "/conv.webm", report));
  EXPECT_GT(report.duration, 0.5);
}

}  // namespace
