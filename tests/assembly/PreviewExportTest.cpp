// The preview and the movie exports on real project windows built from colour-and-tone clips: what
// the viewer is given, what lands at the user's path, and what a cancel or a failure leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "assembly/wndAspect.h"
#include "assembly/wndExport.h"
#include "editors/wndViewer.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieExportJob.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExportSettingsWindow.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/JobProgressWindow.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Language.h"
#include "support/ColourToneClips.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogButton;
using platform::DialogRequest;
using platform::Interaction;

class PreviewExport : public ::testing::Test {
 protected:
  void SetUp() override {
    w = wndProject::NewProjectWindow();
    ASSERT_NE(w, nullptr);
    dir = fs::temp_directory_path() / ("tp-pe-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    red = Movie(tessatest::ColourToneMovie("red", 160, 120, 1.0, 440), 1.0);
    blue = Movie(tessatest::ColourToneMovie("blue", 160, 120, 1.5, 880), 1.5);
    w->ProjName = "Summer Trip";
  }
  void TearDown() override {
    if (wndViewerPtr viewer = ExistingViewer()) viewer->Close();
    platform::Movie::SetFlattenHandler(nullptr);
    w->SetProjectDirty(false);
    w->Close();
    fs::remove_all(dir);
  }
  SpotClassPtr Movie(const std::string& path, double seconds, int32_t width = 160, int32_t height = 120) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(w->spots->Count() + 1);
    clip->mediatype = SpotClass::kMovie;
    clip->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
    clip->filename = fs::path(path).filename().string();
    clip->length = seconds;
    clip->width = width;
    clip->height = height;
    w->spots->SetValue(clip->ID, clip);
    w->lbLibSpots->AddRow("");
    w->lbLibSpots->SetCellTag(w->lbLibSpots->LastIndex(), 0, clip->ID);
    w->lbLibSpots->SetCellCheck(w->lbLibSpots->LastIndex(), 0, true);
    return clip;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const DialogRequest& r : Interaction::History())
      if (r.Kind == platform::DialogKind::Message && r.Message.find("already exists") == std::string::npos)
        texts.push_back(r.Message);
    return texts;
  }
  // The export dialog with a mode chosen and Next pressed.
  static void ChooseMode(const std::function<platform::RadioButton&(wndExport&)>& radio) {
    Interaction::AnswerWindow([=](const DialogRequest& request) {
      auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
      ASSERT_NE(dialog, nullptr);
      radio(*dialog).SetValue(true);
      dialog->PushButton1.Push();
    });
  }
  static void ConverterSettings(int32_t format, bool ok) {
    Interaction::AnswerWindow([=](const DialogRequest& r) {
      auto* s = dynamic_cast<platform::ExportSettingsWindow*>(r.ModalWindow);
      ASSERT_NE(s, nullptr);
      s->popFormat.SetListIndex(format);
      (ok ? s->btnOK : s->btnCancel).Push();
    });
  }

  std::shared_ptr<wndProject> w;
  fs::path dir;
  SpotClassPtr red, blue;
};

platform::RadioButton& Ref(wndExport& d) {
  return d.radRef;
}
platform::RadioButton& Full(wndExport& d) {
  return d.radFulSelf;
}
platform::RadioButton& Conv(wndExport& d) {
  return d.radConvSelf;
}

TEST_F(PreviewExport, PreviewGoesToTheViewerWhichDeletesItsFile) {
  tessatest::DialogScript script;
  w->ShowPreview(0);
  ASSERT_NE(w->PreviewMovie, nullptr);
  ASSERT_NE(w->PreviewTempFile, nullptr);
  const std::string first = w->PreviewTempFile->AbsolutePath();
  wndViewerPtr viewer = ExistingViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->getparent(), w.get());
  EXPECT_EQ(viewer->MoviePlayer1.Movie(), w->PreviewMovie);
  EXPECT_EQ(viewer->Title(), " Tessaplay " + Language::LNG_PREVIEW());
  EXPECT_NEAR(viewer->MoviePlayer1.Duration(), 2.5, 0.05);
  EXPECT_EQ(w->proginpoints.size(), 2u);

  w->SetViewerDirty(true);
  viewer->Timer1_Action();
  EXPECT_EQ(viewer->PillTextDisplay1.text(), Language::LNG_MSG_DIRTYVIEWER());

  // A second preview: built anew, the first file gone, the viewer current again.
  w->ShowPreview(0);
  ASSERT_NE(w->PreviewTempFile, nullptr);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(viewer->dirty);
  const std::string second = w->PreviewTempFile->AbsolutePath();
  EXPECT_TRUE(fs::exists(second));

  viewer->Close();
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(w->PreviewMovie, nullptr);
  EXPECT_EQ(w->PreviewTempFile, nullptr);
  w->SetViewerDirty(true);  // no preview: nothing to mark, nothing made
}

TEST_F(PreviewExport, ARebuildWhileTheViewerShowsReportsInTheViewer) {
  tessatest::DialogScript script;
  w->ShowPreview(0);
  wndViewerPtr viewer = ExistingViewer();
  ASSERT_NE(viewer, nullptr);
  const auto reset = [&] {
    viewer->ProgMsg.SetText("");
    viewer->ProgressBar1.SetMaximum(0);
    viewer->ProgressBar1.SetValue(0);
  };

  // The viewer shows a preview already: the rebuild's progress runs in it, one step per row. Its
  // display closes at the end, so the bar is read as the viewer paints it during the build.
  std::vector<std::pair<int32_t, int32_t>> bars;
  platform::Canvas probe(*viewer);
  probe.SetBounds(0, 0, 4, 4);
  probe.OnPaint = [&](platform::Graphics&) {
    if (viewer->ProgressBar1.Visible())
      bars.emplace_back(viewer->ProgressBar1.Maximum(), viewer->ProgressBar1.Value());
  };
  platform::YieldToEventLoop();
  reset();
  w->ShowPreview(0);
  EXPECT_EQ(ExistingViewer(), viewer);
  EXPECT_EQ(viewer->ProgMsg.Text(), "Updating...");
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.back(), std::make_pair(2, 2));

  // A build that does not ask for the viewer leaves it alone.
  reset();
  const platform::FolderItemPtr reference = platform::FolderItem::FromPath((dir / "reference.mov").string());
  EXPECT_NE(w->MakeReelMovie(false, reference, false, false, 0), nullptr);
  EXPECT_EQ(viewer->ProgMsg.Text(), "");
  EXPECT_EQ(viewer->ProgressBar1.Maximum(), 0);
}

TEST_F(PreviewExport, NothingCheckedPreviewsNothing) {
  for (int32_t row = 0; row < 2; ++row) w->lbLibSpots->SetCellCheck(row, 0, false);
  tessatest::DialogScript script;
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_NOCLIPSCHECKED());
  w->ShowPreview(0);
  EXPECT_EQ(w->PreviewMovie, nullptr);
  EXPECT_EQ(ExistingViewer(), nullptr);
}

TEST_F(PreviewExport, OneClipPreviewShowsItsSpan) {
  red->intime = 0.25;
  red->length = 0.5;
  red->spottitle = "Red";
  w->LiveSndTrackID = {2};
  w->LiveSndClipVol = {0.5};
  w->lbLibSpots->SetListIndex(0);
  w->PreviewOneClip(w->lbLibSpots.get());
  ASSERT_NE(w->PreviewMovie, nullptr);
  EXPECT_DOUBLE_EQ(w->PreviewMovie->SelectionStart(), 0.25);
  EXPECT_DOUBLE_EQ(w->PreviewMovie->SelectionLength(), 0.5);
  EXPECT_TRUE(w->LiveSndTrackID.empty());
  wndViewerPtr viewer = ExistingViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Title(), " Red");
  EXPECT_EQ(viewer->m_oneclipindex, 0);
  EXPECT_NEAR(viewer->MoviePlayer1.Position(), 0.25, 0.01);
}

TEST_F(PreviewExport, EachModeWritesTheProgram) {
  tessatest::DialogScript script;
  // Reference: a movie that reopens with the program's length and refers to the clips.
  ChooseMode(Ref);
  Interaction::AnswerSave((dir / "ref.mov").string());
  w->ExportMovie();
  EXPECT_EQ(Interaction::History()[1].SuggestedName, "Summer Trip.mov");
  platform::MoviePtr reopened =
      platform::OpenAsMovie(platform::FolderItem::FromPath((dir / "ref.mov").string()));
  ASSERT_NE(reopened, nullptr);
  EXPECT_NEAR(reopened->Duration(), 2.5, 0.05);

  // Self-contained: one video and one audio stream, the program's duration.
  ChooseMode(Full);
  Interaction::AnswerSave((dir / "full.mov").string());
  w->ExportMovie();
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe((dir / "full.mov").string(), report));
  int video = 0, audio = 0;
  for (const auto& s : report.streams) {
    video += s.codecType == "video";
    audio += s.codecType == "audio";
  }
  EXPECT_EQ(video, 1);
  EXPECT_EQ(audio, 1);
  EXPECT_NEAR(report.duration, 2.5, 0.1);

  // Converted: the converter's dialogs choose format and file.
  ChooseMode(Conv);
  ConverterSettings(4, true);  // WebM
  Interaction::AnswerSave((dir / "conv").string());
  w->ExportMovie();
  ASSERT_TRUE(tessatest::RunFfprobe((dir / "conv.webm").string(), report));
  EXPECT_NE(report.formatName.find("webm"), std::string::npos);
  EXPECT_NEAR(report.duration, 2.5, 0.1);

  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"conv.webm", "full.mov", "ref.mov"}));
}

// Clips of two sizes give the 4:3 output 640 x 481, which the encoders write at an even height:
// the converter's settings say the size the file gets, in the menu and in the fields.
TEST_F(PreviewExport, TheConverterSaysTheSizeTheFileWillHave) {
  Movie(tessatest::ColourToneMovie("green", 320, 240, 1.0, 660), 1.0, 320, 240);
  int32_t width = 0, height = 0;
  w->PeekOutputDimensions(width, height);
  ASSERT_EQ(height % 2, 1) << width << " x " << height;
  for (int32_t format : {0, 3}) {  // H.264 in MP4, Motion JPEG in QuickTime
    SCOPED_TRACE(format);
    tessatest::DialogScript script;
    ChooseMode(Conv);
    std::string row, fields;
    Interaction::AnswerWindow([&](const DialogRequest& r) {
      auto* s = dynamic_cast<platform::ExportSettingsWindow*>(r.ModalWindow);
      ASSERT_NE(s, nullptr);
      s->popFormat.SetListIndex(format);
      row = s->popSize.List(0);
      fields = s->fldWidth.Text() + " x " + s->fldHeight.Text();
      s->btnOK.Push();
    });
    const std::string target = (dir / ("odd" + std::to_string(format))).string();
    Interaction::AnswerSave(target);
    w->ExportMovie();
    tessatest::FfprobeReport report;
    ASSERT_TRUE(tessatest::RunFfprobe(target + (format == 0 ? ".mp4" : ".mov"), report));
    std::string written;
    for (const auto& s : report.streams)
      if (s.codecType == "video") written = std::to_string(s.width) + " x " + std::to_string(s.height);
    EXPECT_EQ(written, std::to_string(width) + " x " + std::to_string(height + 1));
    EXPECT_EQ(row, "Movie size (" + written + ")");
    EXPECT_EQ(fields, written);
  }
}

// Cancels leave nothing and say nothing; failures leave nothing and say so once; an old file at
// the path stays as it was, and the project is as it was.
TEST_F(PreviewExport, CancelsAndFailuresLeaveNothing) {
  const std::string target = (dir / "old.mov").string();
  const std::string project = (dir / "p.tpj").string();
  const std::string source = platform::GetFolderItem(red->path)->AbsolutePath();
  std::unique_ptr<tessatest::RunInJob> esc;
  const struct {
    const char* what;
    std::function<platform::RadioButton&(wndExport&)> mode;
    std::string path;  // the save dialog's answer ("" cancels)
    std::function<void()> arrange;
    std::string message;  // start of the one message expected; empty for none
    bool fullDisk = false;
    bool converter = false;
  } cases[] = {
      {"save dialog cancelled", Ref, "", nullptr, ""},
      {"build cancelled", Ref, target,
       [&] { esc = std::make_unique<tessatest::RunInJob>([this] { tessatest::PressKeys(*w, "Esc"); }); }, ""},
      {"flatten cancelled", Full, target,
       [] {
         platform::Movie::SetFlattenHandler(
             [](const std::string&, bool) { return [](double) { return false; }; });
       },
       ""},
      {"converter settings cancelled", Conv, "", nullptr, "", false, true},
      {"disk full while flattening", Full, target, nullptr, Language::LNG_UNABLETOCOMPLETETASK() + " : ",
       true},
      {"a clip's media as target", Full, source, nullptr, Language::LNG_WRITEERROR()},
      {"the project file as target", Ref, project, nullptr, Language::LNG_WRITEERROR()},
  };
  tessatest::WriteFileBytes(project, "project");
  w->projectsaveinfo = platform::FolderItem::FromPath(project)->GetSaveInfo();
  const std::string mediaBytes = tessatest::ReadFileBytes(source);
  w->CalcOutputDimensions();  // every build settles the output size first; that is not the export's
  for (const auto& c : cases) {
    tessatest::WriteFileBytes(target, "old");
    w->SetProjectDirty(false);
    const std::string before = tessatest::DescribeProject(*w);
    {
      tessatest::DialogScript script;
      ChooseMode(c.mode);
      if (c.converter) {
        ConverterSettings(1, false);
      } else {
        Interaction::AnswerSave(c.path);
        if (!c.path.empty() && fs::exists(c.path))
          Interaction::AnswerMessage(DialogButton::Action, "already exists");
      }
      if (!c.message.empty()) Interaction::AnswerMessage(DialogButton::Action);
      if (c.arrange) c.arrange();
      if (c.fullDisk) {
        tessatest::FileSizeLimit limit(64 * 1024);
        w->ExportMovie();
      } else {
        w->ExportMovie();
      }
      platform::Movie::SetFlattenHandler(nullptr);
      if (esc) EXPECT_TRUE(esc->Ran()) << c.what;
      esc = nullptr;
      const std::vector<std::string> messages = Messages();
      if (c.message.empty()) {
        EXPECT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages[0]);
      } else {
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << c.what << ": " << messages[0];
      }
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"old.mov", "p.tpj"})) << c.what;
    EXPECT_EQ(tessatest::ReadFileBytes(target), "old") << c.what;
    EXPECT_EQ(tessatest::ReadFileBytes(project), "project") << c.what;
    EXPECT_EQ(tessatest::ReadFileBytes(source), mediaBytes) << c.what;
    EXPECT_FALSE(w->ProjectDirty) << c.what;
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
  }
}

// The chapters ffprobe reads from a file, as "start-end title" with the times in milliseconds.
std::vector<std::string> ProbedChapters(const std::string& path) {
  const std::vector<std::string> args = {
      "-v",           "error", "-show_entries", "chapter=start_time,end_time:chapter_tags=title", "-of",
      "csv=p=0:nk=1", path};
  std::string out;
  tessatest::RunProgram("ffprobe", args, &out);
  std::vector<std::string> chapters;
  size_t at = 0;
  while (at < out.size()) {
    const size_t eol = std::min(out.find('\n', at), out.size());
    const std::string line = out.substr(at, eol - at);
    at = eol + 1;
    if (line.empty()) continue;
    const size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
    const auto ms = [](const std::string& s) { return std::to_string(std::llround(std::stod(s) * 1000)); };
    chapters.push_back(ms(line.substr(0, c1)) + "-" + ms(line.substr(c1 + 1, c2 - c1 - 1)) + " " +
                       (c2 == std::string::npos ? "" : line.substr(c2 + 1)));
  }
  return chapters;
}

// The other chapter list of a MOV or MP4 file, which ffprobe merges into the chapter track's: the
// starts and titles of its "chpl" atom (version, flags, 4 reserved bytes, a count, then per chapter
// a 64-bit start in 100 ns and a title of one length byte), as "start title" in milliseconds.
std::vector<std::string> ListedChapters(const std::string& path) {
  const std::string d = tessatest::ReadFileBytes(path);
  const size_t at = d.find("chpl");
  if (at == std::string::npos || at + 13 > d.size()) return {};
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(d[i]); };
  std::vector<std::string> chapters;
  size_t i = at + 13;
  for (int n = byte(at + 12); n > 0 && i + 9 <= d.size(); --n) {
    uint64_t start = 0;
    for (int k = 0; k < 8; ++k) start = start << 8 | byte(i + k);
    const size_t length = byte(i + 8);
    chapters.push_back(std::to_string(start / 10000) + " " + d.substr(i + 9, length));
    i += 9 + length;
  }
  return chapters;
}

// A chapter marker on the second clip: every exported file starts its chapters where the chapter
// text puts them, in the chapter track and in the file's other chapter list alike.
TEST_F(PreviewExport, ChaptersStartWhereTheChapterTextPutsThem) {
  blue->chapmarker = "Part Two";
  const struct {
    const char* what;
    std::function<platform::RadioButton&(wndExport&)> mode;
    int32_t format;  // converter format; -1 for none
    std::string answer, file;
    bool twoLists;  // MOV and MP4 keep a second list beside the chapter track
  } cases[] = {
      {"reference", Ref, -1, "ref.mov", "ref.mov", false},
      {"self-contained", Full, -1, "full.mov", "full.mov", true},
      {"converted to MP4", Conv, 0, "conv", "conv.mp4", true},
      {"converted to QuickTime", Conv, 3, "convq", "convq.mov", true},
      {"converted to WebM", Conv, 4, "convw", "convw.webm", false},
  };
  const std::vector<std::string> expected = {"0-1000 ", "1000-2500 Part Two"};
  for (const auto& c : cases) {
    tessatest::DialogScript script;
    ChooseMode(c.mode);
    if (c.format >= 0) ConverterSettings(c.format, true);
    Interaction::AnswerSave((dir / c.answer).string());
    w->ExportMovie();
    EXPECT_TRUE(Messages().empty()) << c.what;
    const std::string path = (dir / c.file).string();
    ASSERT_TRUE(fs::exists(path)) << c.what;
    EXPECT_EQ(ProbedChapters(path), expected) << c.what;
    if (c.twoLists) {
      EXPECT_EQ(ListedChapters(path), (std::vector<std::string>{"0 ", "1000 Part Two"})) << c.what;
    }
  }
}

// The picture of a written movie at a time: through the program's own reader and renderer for a
// reference movie (as the viewer shows it), decoded by FFmpeg for a rendered one.
platform::PicturePtr OutputFrame(const std::string& path, bool reference, double t) {
  if (reference) {
    platform::MoviePtr movie = platform::OpenAsMovie(platform::FolderItem::FromPath(path));
    return movie ? platform::MovieRenderer(movie).FrameAt(t) : nullptr;
  }
  const auto info = platform::ProbeMedia(path);
  if (!info) return nullptr;
  for (const auto& s : info->streams)
    if (s.kind == platform::MediaStreamInfo::Kind::Video) return platform::DecodeFrameAt(*info, s.index, t);
  return nullptr;
}

// A 16:9 clip and a portrait clip in a 4:3 program of 160 x 120, under each fitting style chosen in
// the movie settings: the preview, the reference movie, the self-contained movie and the converted
// movie show the same picture, the one the style asks for.
TEST_F(PreviewExport, FittingStylesShowTheSamePictureInEveryOutput) {
  for (const SpotClassPtr& clip : {red, blue}) clip->show = false;
  for (int32_t row = 0; row < 2; ++row) w->lbLibSpots->SetCellCheck(row, 0, false);
  Movie(tessatest::ColourToneMovie("lime", 320, 180, 1.0, 440), 1.0, 320, 180);
  Movie(tessatest::ColourToneMovie("yellow", 120, 160, 1.0, 880), 1.0, 120, 160);
  const platform::Color kBlack = platform::RGB(0, 0, 0), G = platform::RGB(0, 255, 0),
                        Y = platform::RGB(255, 255, 0);
  struct Look {
    double t;
    platform::Color centre, top, left;  // at the middle, the middle of the top edge, of the left edge
  };
  const struct {
    int32_t style;
    int32_t width, height;  // of the frame
    Look wide, tall;
  } cases[] = {
      // Natural sizes, centred: the movie box spans the wide clip; the tall one stands in its middle.
      {0, 320, 180, {0.5, G, G, G}, {1.5, Y, kBlack, kBlack}},
      // Matte: the wide clip between bars above and below, the tall one between bars at the sides.
      {1, 160, 120, {0.5, G, kBlack, G}, {1.5, Y, Y, kBlack}},
      // Crop and Stretch: every picture fills the frame.
      {2, 160, 120, {0.5, G, G, G}, {1.5, Y, Y, Y}},
      {3, 160, 120, {0.5, G, G, G}, {1.5, Y, Y, Y}},
  };
  const auto click = [this](const char* item) {
    return tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem(item));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("fitting style " + std::to_string(c.style));
    {
      tessatest::DialogScript script;
      Interaction::AnswerWindow([&](const DialogRequest& request) {
        auto* d = dynamic_cast<wndAspect*>(request.ModalWindow);
        ASSERT_NE(d, nullptr);
        d->RadioButton1.SetValue(true);  // 4:3
        d->ComboBox1.SetText("160");
        d->PopupMenu1.SetListIndex(c.style);
        d->OKCancelButtonGroup1.OKButton.Push();
      });
      ASSERT_TRUE(click("mnuMovieSettings"));
    }
    ASSERT_EQ(w->AspectFittingStyle, c.style);
    const std::string style = std::to_string(c.style);
    {
      tessatest::DialogScript script;
      ChooseMode(Ref);
      Interaction::AnswerSave((dir / ("ref" + style + ".mov")).string());
      ASSERT_TRUE(click("mnuFileExport"));
      ChooseMode(Full);
      Interaction::AnswerSave((dir / ("full" + style + ".mov")).string());
      ASSERT_TRUE(click("mnuFileExport"));
      ChooseMode(Conv);
      ConverterSettings(0, true);  // MP4
      Interaction::AnswerSave((dir / ("conv" + style)).string());
      ASSERT_TRUE(click("mnuFileExport"));
      ASSERT_TRUE(click("mnuPreview"));
      EXPECT_TRUE(Messages().empty());
    }
    ASSERT_NE(w->PreviewMovie, nullptr);
    for (const Look& look : {c.wide, c.tall}) {
      const struct {
        const char* name;
        platform::PicturePtr frame;
      } outputs[] = {
          {"preview", platform::MovieRenderer(w->PreviewMovie).FrameAt(look.t)},
          {"reference", OutputFrame((dir / ("ref" + style + ".mov")).string(), true, look.t)},
          {"self-contained", OutputFrame((dir / ("full" + style + ".mov")).string(), false, look.t)},
          {"converted", OutputFrame((dir / ("conv" + style + ".mp4")).string(), false, look.t)},
      };
      for (const auto& o : outputs) {
        SCOPED_TRACE(std::string(o.name) + " at " + std::to_string(look.t));
        ASSERT_NE(o.frame, nullptr);
        ASSERT_EQ(o.frame->Width(), c.width);
        ASSERT_EQ(o.frame->Height(), c.height);
        const struct {
          int32_t x, y;
          platform::Color expected;
        } probes[] = {{c.width / 2, c.height / 2, look.centre},
                      {c.width / 2, 3, look.top},
                      {3, c.height / 2, look.left}};
        for (const auto& p : probes) {
          const platform::Color got = o.frame->Pixel(p.x, p.y);
          EXPECT_TRUE(std::abs(got.Red - p.expected.Red) <= 40 &&
                      std::abs(got.Green - p.expected.Green) <= 40 &&
                      std::abs(got.Blue - p.expected.Blue) <= 40)
              << "(" << p.x << ", " << p.y << ") is " << int(got.Red) << "," << int(got.Green) << ","
              << int(got.Blue);
        }
      }
    }
  }
}

TEST_F(PreviewExport, ACancelWhileTheLastRowsCardIsDrawnLeavesNoExport) {
  // The last row ends in a title card: the automatic title of the last clip, or a card row.
  const struct {
    const char* what;
    bool cardRow;
  } cases[] = {{"automatic title", false}, {"card row", true}};
  for (const auto& c : cases) {
    auto settings = std::make_shared<TitleSettingsClass>();
    settings->titlelen = 1;
    if (c.cardRow) {
      w->AutoTitleField = 0;
      SpotClassPtr card = Movie(platform::GetFolderItem(red->path)->AbsolutePath(), 1);
      card->mediatype = SpotClass::kTitle;
      card->path.clear();
      card->titles = settings;
    } else {
      blue->spottitle = "Blue";
      w->AutoTitleField = 1;
      w->AutoTitleSettings = settings;
    }
    const std::string target = (dir / (std::string(c.cardRow ? "card" : "auto") + ".mov")).string();
    tessatest::DialogScript script;
    ChooseMode(Ref);
    Interaction::AnswerSave(target);
    tessatest::RunInJob esc([this] { tessatest::PressKeys(*w, "Esc"); }, 2);  // a card inside the build
    w->ExportMovie();
    EXPECT_TRUE(esc.Ran()) << c.what;
    EXPECT_FALSE(fs::exists(target)) << c.what;
    EXPECT_TRUE(Messages().empty()) << c.what;
    EXPECT_EQ(w->PreviewMovie, nullptr) << c.what;
  }
}

TEST_F(PreviewExport, TheFirstPreviewAfterAnEscShowsTheProgram) {
  tessatest::DialogScript script;
  tessatest::PressKeys(*w, "Esc");  // closing a menu, say, before the preview was asked for
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("mnuPreview")));
  EXPECT_NE(w->PreviewMovie, nullptr);
  EXPECT_NE(ExistingViewer(), nullptr);
}

// True while a job's progress window with this title shows.
bool ProgressShown(const std::string& title) {
  for (int32_t i = 0; i < platform::App().WindowCount(); ++i) {
    auto progress = std::dynamic_pointer_cast<platform::JobProgressWindow>(platform::App().WindowAt(i));
    if (progress && !progress->IsClosed() && progress->Visible() &&
        (title.empty() || progress->Title() == title))
      return true;
  }
  return false;
}

// Ctrl+Q while the export's progress window shows: the quit waits for the export, whose file is
// whole, then asks its question with no progress window left over it, and ends as answered. Quitting
// closes every window of the process, so each case runs in a child process that reports by its exit
// code.
TEST_F(PreviewExport, AQuitDuringAnExportWaitsForItAndEndsAsAnswered) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    std::function<platform::RadioButton&(wndExport&)> mode;
    const char* progressTitle;
    const char* file;
    bool converted;
  } kinds[] = {
      {"self-contained", Full, "Writing the movie...", "full.mov", false},
      {"converted", Conv, "Exporting...", "conv.webm", true},
  };
  const struct {
    const char* what;
    DialogButton button;
    bool quits;
  } answers[] = {
      {"Save", DialogButton::Action, true},
      {"Don't Save", DialogButton::Alternate, true},
      {"Cancel", DialogButton::Cancel, false},
  };
  const std::string projectFile = (dir / "Summer Trip.tpj").string();
  w->CalcOutputDimensions();
  for (const auto& kind : kinds) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(kind.what) + ", " + answer.what);
      const std::string target = (dir / kind.file).string();
      auto child = [&] {
        ChooseMode(kind.mode);
        if (kind.converted) {
          ConverterSettings(4, true);  // WebM
          Interaction::AnswerSave((dir / "conv").string());
        } else {
          Interaction::AnswerSave(target);
        }
        int32_t asked = 0;
        bool progressOverQuestion = false;
        Interaction::AnswerMessage(answer.button, Language::LNG_SAVEDIRTYPROJECT1(),
                                   [&](const DialogRequest&) {
                                     ++asked;
                                     progressOverQuestion = ProgressShown("");
                                   });
        if (answer.button == DialogButton::Action) Interaction::AnswerSave(projectFile);
        // The key goes in at the first pass of the event loop that finds the progress window up.
        bool pressed = false;
        std::deque<std::unique_ptr<tessatest::RunInJob>> passes;
        std::function<void()> pressWhenShown = [&] {
          if (!ProgressShown(kind.progressTitle)) {
            passes.push_back(std::make_unique<tessatest::RunInJob>(pressWhenShown));
            return;
          }
          pressed = true;
          tessatest::PressKeys(*w, "Cmd+Q");
        };
        passes.push_back(std::make_unique<tessatest::RunInJob>(pressWhenShown));
        w->SetProjectDirty(true);
        w->ExportMovie();
        int code = 0;
        if (!pressed) code |= 1;
        tessatest::FfprobeReport report;
        if (!tessatest::RunFfprobe(target, report) || std::abs(report.duration - 2.5) > 0.1) code |= 2;
        if (asked != 1 || progressOverQuestion) code |= 4;
        if (platform::App().Quitting() != answer.quits || w->IsClosed() != answer.quits) code |= 8;
        if (answer.button == DialogButton::Action && !fs::exists(projectFile)) code |= 16;
        if (Interaction::PendingAnswers() != 0) code |= 32;
        std::_Exit(code);
      };
      EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
    }
  }
}

}  // namespace
