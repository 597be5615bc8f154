/*
 * Describes one project twice, as objects in a window (FillSample) and as file bytes
 * (SampleBytes), so that saving and loading can each be checked against a result made without the
 * other. The two descriptions must be changed together, field by field. SetUp gives the program a
 * fixed version, which the sample's header repeats, and TearDown puts the old one back. Windows
 * made through NewWindow or OpenBytes are remembered and closed after the test, while the dialog
 * script is still in place.
 */
#pragma once
// Real project windows (offscreen) for the project file tests, a temporary folder, scripted
// dialogs, and one sample project with clips of every kind, title settings, posters, three
// libraries and mixer levels, together with its file bytes built from the documented layout.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/FileTypes.h"
#include "model/ProjectFileBytes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace filetest {

// The instance fields belong to one test, while the sample builders are static and need no fixture
// state. A derived fixture that overrides SetUp or TearDown has to call these versions too.
class ProjectFileFixture : public ::testing::Test {
 public:
  void SetUp() override {
    tessatest::InstallUnscriptedDialogCheck();
    FileTypes::_Initialize();
    folder = tessatest::MakeTempFolder("projectfile");
    const platform::Application& app = platform::App();
    // The old version must be read before SetVersion replaces it, or TearDown would have nothing
    // to restore.
    version = {app.MajorVersion(), app.MinorVersion(), app.BugVersion(),
               static_cast<int32_t>(app.StageCode())};
    // SampleBytes starts with Header(2, 5, 1, 2), so a change here must be made there as well.
    platform::App().SetVersion(2, 5, 1, platform::Stage::Beta);
    script = std::make_unique<tessatest::DialogScript>();
  }

  void TearDown() override {
    for (const auto& w : windows) {
      // A test may have closed its window already, and such a window is only dropped from the
      // list.
      if (w && !w->IsClosed()) {
        // Clearing the dirty mark first leaves Close no unsaved changes to ask about.
        w->SetProjectDirty(false);
        w->Close();
      }
    }
    windows.clear();
    script.reset();  // fails the test for a dialog nobody answered or an answer never asked for
    // The version belongs to the application object shared by the whole test program, so leaving
    // it changed would affect later tests.
    platform::App().SetVersion(version[0], version[1], version[2], static_cast<platform::Stage>(version[3]));
  }

  std::shared_ptr<wndProject> NewWindow() {
    std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
    // This second reference keeps the window alive until TearDown, even if the test lets go of its
    // own.
    windows.push_back(w);
    return w;
  }

  // A new window with the project of `bytes` opened from a file named `name` in the folder.
  std::shared_ptr<wndProject> OpenBytes(const std::string& bytes, const std::string& name = "Project.tpj") {
    const std::string path = folder + "/" + name;
    // The file has to exist before OpenProject is called. A second call with the same name writes
    // to the same path, so a test that needs two files must name them differently.
    tessatest::WriteFileBytes(path, bytes);
    std::shared_ptr<wndProject> w = NewWindow();
    // No outcome is checked here. The window comes back whatever OpenProject made of the bytes,
    // which lets damaged files be tested the same way.
    w->OpenProject(platform::FolderItem::FromPath(path));
    return w;
  }

  // Compares pointers, so another window showing the same project does not count.
  static bool Registered(const std::shared_ptr<wndProject>& w) {
    for (const auto& open : Globals::OpenProjects)
      if (open == w) return true;
    return false;
  }

  // ---- The sample project ----

  static platform::PicturePtr Poster(int32_t width, int32_t height, int32_t depth, int32_t transparent,
                                     const std::vector<std::vector<filebytes::Rgb>>& columns) {
    // The depth and transparent values go into the picture header in the file, so a caller must
    // pass the same ones to PicturePayload.
    platform::PicturePtr pic = platform::NewPicture(width, height, depth);
    pic->SetTransparent(transparent);
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < height; ++y) {
        // There is no bounds check: columns needs at least width entries, each with at least
        // height pixels.
        const filebytes::Rgb p = columns[x][y];
        pic->SetPixel(x, y, platform::Color{p.r, p.g, p.b});
      }
    return pic;
  }

  // Two columns of three pixels: the first is red, green and blue from the top, and the pixel at x
  // 1, y 0 is {10, 20, 30}. The pixels all differ and the picture is not square, so swapped axes
  // or colour channels would show. The static local is built once, and the returned reference
  // stays valid.
  static const std::vector<std::vector<filebytes::Rgb>>& MoviePosterPixels() {
    static const std::vector<std::vector<filebytes::Rgb>> pixels = {
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}};
    return pixels;
  }
  // One column of two pixels, which makes a payload of 16 + 2 * 3 = 22 bytes.
  static const std::vector<std::vector<filebytes::Rgb>>& PicturePosterPixels() {
    static const std::vector<std::vector<filebytes::Rgb>> pixels = {{{1, 2, 3}, {4, 5, 6}}};
    return pixels;
  }

  static ReelClassPtr Library(const std::string& id, const std::string& name, const std::string& description,
                              std::vector<std::string> ids) {
    auto lib = std::make_shared<ReelClass>();
    lib->id = id;
    lib->name = name;
    lib->description = description;
    // The order of the IDs is kept, and SampleBytes lists them in that same order.
    lib->spotid = std::move(ids);
    return lib;
  }

  // Fills a window with the sample project (replacing what it held).
  static void FillSample(wndProject& w) {
    // These IDs name the reel and the third library created at the end of this method. The current
    // library is deliberately not the first, so falling back to the first one would be noticed.
    w.CurReelID = "7001";
    w.CurLibID = "4003";
    w.CaptureFolderSaveInfo = "/home/ana/Movies/Capture";
    w.RenderFolderSaveInfo = "/home/ana/Movies/Render";
    w.ExportFolderSaveInfo = "/home/ana/Movies/Export";
    w.SearchTerm = "";
    w.HasMixer = true;
    w.outheight = 480;
    w.outwidth = 640;
    w.AspectFittingIndex = 2;
    w.AspectFittingStyle = 1;
    w.DownstreamLetterboxAspect = 185;
    // The file holds a colour as one number, red in the highest of three bytes: 16, 32, 48 becomes
    // 0x102030.
    w.DownstreamLetterBoxColor = platform::Color{16, 32, 48};
    w.AutoTitleField = 2;
    // Fadeout, italic and optiondbl1 are not set, so they rely on the defaults of
    // TitleSettingsClass agreeing with those of filebytes::Titles.
    auto autoTitles = std::make_shared<TitleSettingsClass>();
    autoTitles->alignment = 1;
    autoTitles->text = "Chapter";
    autoTitles->bcolor = platform::Color{0, 0, 64};
    autoTitles->bold = true;
    autoTitles->fadein = 20;
    autoTitles->fcolor = platform::Color{255, 255, 0};
    autoTitles->font = "Helvetica";
    autoTitles->leadin = 0.5;
    autoTitles->leadout = 0.25;
    autoTitles->shadow = true;
    autoTitles->size = 5;
    autoTitles->stylenum = 1;
    autoTitles->titlelen = 3.0;
    autoTitles->editmode = 1;
    autoTitles->transparent = true;
    w.AutoTitleSettings = autoTitles;
    // Four different levels, one of them zero, reveal a mix-up of tracks or a zero treated as
    // unset.
    w.TrackVolume[0] = 400;
    w.TrackVolume[1] = 256;
    w.TrackVolume[2] = 0;
    w.TrackVolume[3] = 512;
    // The file stores this level on another scale: 0.5 here is -500 in the atom "ptvl".
    w.LiveTrackMixerVol = 0.5;

    // Clips are added one at a time below, so old ones must be cleared first. Libraries and reels
    // are assigned as whole lists and need no clearing.
    w.spots->Clear();
    // Media type, show and speed are left at the SpotClass defaults, which must match the defaults
    // of the Clip struct in SampleBytes.
    auto movie = std::make_shared<SpotClass>();
    movie->ID = "1001";
    movie->filename = "beach.mov";
    movie->agency = "Agency";
    movie->client = "Client";
    movie->spottitle = "Beach";
    movie->chapmarker = "Arrival";
    movie->comments = "first cut";
    movie->intime = 1.5;
    movie->length = 4.25;
    movie->height = 240;
    movie->width = 320;
    movie->volume = 300;
    movie->hideinmenus = true;
    movie->jobnum = "J-7";
    movie->keywords = "sea sand";
    movie->path = "/media/beach.mov";
    movie->posterposition = 2.0;
    movie->moviespecs = "320X240 jpeg / Stereo 16bit 44.1khz Integer";
    // 3.6e9 is above 2147483647, so a signed 32-bit number could not carry this date.
    movie->ddate = 3.6e9;
    movie->totallength = 12.5;
    movie->posterpic = Poster(2, 3, 32, 0, MoviePosterPixels());

    auto picture = std::make_shared<SpotClass>();
    picture->ID = "1002";
    picture->filename = "sunset.jpg";
    picture->spottitle = "Sunset";
    picture->path = "/media/sunset.jpg";
    picture->mediatype = SpotClass::kPicture;
    picture->width = 64;
    picture->height = 48;
    picture->moviespecs = "64X48";
    picture->length = 4.0;
    picture->rotation = 1;
    picture->scaledpicturefile = "/home/ana/Movies/Capture/tp_sunset_640x480r1.jpg";
    picture->editmode = 1;
    picture->ddate = 3.5e9;
    // Depth 24 and transparent 1 differ from the movie poster's 32 and 0, so a fixed value in
    // either header field would show.
    picture->posterpic = Poster(1, 2, 24, 1, PicturePosterPixels());

    auto sound = std::make_shared<SpotClass>();
    sound->ID = "1003";
    sound->filename = "theme.aiff";
    sound->spottitle = "Theme";
    sound->path = "/media/theme.aiff";
    sound->mediatype = SpotClass::kSound;
    sound->tracknum = 1;
    sound->loops = true;
    sound->volume = 128;
    sound->length = 30;
    sound->moviespecs = "Mono 16bit 22.05khz Integer";
    sound->totallength = 30;

    // Has no file name or path, and is the one clip that is not shown.
    auto silence = std::make_shared<SpotClass>();
    silence->ID = "1004";
    silence->spottitle = "Pause";
    silence->mediatype = SpotClass::kSilence;
    silence->tracknum = 3;
    silence->length = 2.0;
    silence->show = false;

    auto title = std::make_shared<SpotClass>();
    title->ID = "1005";
    title->spottitle = "Welcome";
    title->mediatype = SpotClass::kTitle;
    title->titles = std::make_shared<TitleSettingsClass>();
    // The carriage return inside the text has to pass through the file unchanged.
    title->titles->text = "Welcome\rto the show";
    title->titles->stylenum = 2;
    title->titles->optiondbl1 = 1.5;
    title->titles->alignment = 3;
    title->titles->font = "Georgia";
    title->titles->size = 8;
    title->titles->fadein = 20;
    title->titles->fadeout = 20;
    title->titles->leadin = 1;
    title->titles->leadout = 2;
    title->titles->titlelen = 5;
    title->titles->italic = true;

    // Has no poster although it is a movie, which is a different case from the sound: its bytes
    // include a "cpic" atom that says there is no picture.
    auto buffer = std::make_shared<SpotClass>();
    buffer->ID = "1006";
    buffer->filename = "black.mov";
    buffer->spottitle = "Black";
    buffer->path = "/media/black.mov";
    buffer->useasbufer = true;
    buffer->length = 1.0;
    buffer->speed = 2.0;
    buffer->totallength = 1.0;
    buffer->width = 320;
    buffer->height = 240;

    // Each clip is stored under its own ID, in the same order in which SampleBytes writes the
    // clips.
    for (const SpotClassPtr& clip : {movie, picture, sound, silence, title, buffer})
      w.spots->SetValue(clip->ID, clip);

    // One library is empty, and one lists its clips out of ID order, so sorting them would be
    // noticed. Together they hold each of the six clips once.
    w.libs = {Library("4001", "Empty", "", {}),
              Library("4002", "B-roll", "Second reel of shots", {"1006", "1003", "1004"}),
              Library("4003", "Main", "", {"1001", "1002", "1005"})};
    // SampleBytes contains this reel's ID, as the current reel, but not its name.
    auto reel = std::make_shared<ReelClass>();
    reel->id = "7001";
    reel->name = "Reel1";
    w.reels = {reel};
  }

  // The sample project's file, byte by byte from the documented layout.
  static std::string SampleBytes() {
    using namespace filebytes;
    std::string b = Header(2, 5, 1, 2);
    // Atoms are simply joined, so their order here is part of the expected result when whole files
    // are compared.
    b += Atom("prid", "7001") + Atom("plid", "4003") + Atom("pcff", "/home/ana/Movies/Capture") +
         Atom("prff", "/home/ana/Movies/Render") + Atom("peff", "/home/ana/Movies/Export") +
         Atom("psch", "") + Bool("pmxr", true) + Num("poth", 480) + Num("potw", 640) + Num("pasi", 2) +
         Num("pafs", 1) + Num("pdla", 185) + Num("pdlc", 0x102030) + Num("pats", 2);
    // Fields that are not set are still written, with the defaults of Titles, because TitleAtoms
    // puts out the full set each time.
    Titles autoTitles;
    autoTitles.alignment = 1;
    autoTitles.text = "Chapter";
    autoTitles.bcolor = 0x000040;
    autoTitles.bold = true;
    autoTitles.fadein = 20;
    autoTitles.fcolor = 0xFFFF00;
    autoTitles.font = "Helvetica";
    autoTitles.leadin = 0.5;
    autoTitles.leadout = 0.25;
    autoTitles.shadow = true;
    autoTitles.size = 5;
    autoTitles.stylenum = 1;
    autoTitles.titlelen = 3.0;
    autoTitles.editmode = 1;
    autoTitles.transparent = true;
    b += TitleAtoms(autoTitles);
    b += Num("ptv0", 400) + Num("ptv1", 256) + Num("ptv2", 0) + Num("ptv3", 512) + Num("ptvl", -500);

    // The defaults stand for a clip whose fields were not touched. The title clip sets no length,
    // for example, so its "cdur" atom holds 999999999.
    struct Clip {
      std::string id, filename, agency, client, title, chapter, comments;
      double intime = 0, length = 999999999.0;
      int32_t height = 0, width = 0, volume = 256;
      bool buffer = false, hide = false;
      std::string jobnum, keywords, path;
      double poster = -1;
      bool show = true;
      int32_t mediatype = 0;
      std::string specs;
      bool loops = false;
      int32_t track = 0, rotation = 0;
      std::string scaled;
      int32_t editmode = 0;
      double date = 0, speed = 1.0, total = 0;
    };
    // Writes the 29 atoms shared by all kinds of clip, including those that mean nothing for the
    // kind. What depends on the kind, such as a poster or title settings, is appended by the
    // caller afterwards.
    auto clipAtoms = [](const Clip& c) {
      return Atom("ccid", c.id) + Atom("cfnm", c.filename) + Atom("cagn", c.agency) + Atom("ccli", c.client) +
             Atom("cttl", c.title) + Atom("cchp", c.chapter) + Atom("ccmt", c.comments) +
             Num("cint", c.intime) + Num("cdur", c.length) + Num("chgt", c.height) + Num("cwth", c.width) +
             Num("cvol", c.volume) + Bool("cbuf", c.buffer) + Bool("chim", c.hide) + Atom("cjbn", c.jobnum) +
             Atom("ckwd", c.keywords) + Atom("cpth", c.path) + Num("cpst", c.poster) + Bool("csho", c.show) +
             Num("cmed", c.mediatype) + Atom("cssp", c.specs) + Bool("cslp", c.loops) + Num("ctrk", c.track) +
             Num("crot", c.rotation) + Atom("cspf", c.scaled) + Num("cedm", c.editmode) +
             Num("cdat", c.date) + Num("cspd", c.speed) + Num("ctln", c.total);
    };

    Clip movie;
    movie.id = "1001";
    movie.filename = "beach.mov";
    movie.agency = "Agency";
    movie.client = "Client";
    movie.title = "Beach";
    movie.chapter = "Arrival";
    movie.comments = "first cut";
    movie.intime = 1.5;
    movie.length = 4.25;
    movie.height = 240;
    movie.width = 320;
    movie.volume = 300;
    movie.hide = true;
    movie.jobnum = "J-7";
    movie.keywords = "sea sand";
    movie.path = "/media/beach.mov";
    movie.poster = 2.0;
    movie.specs = "320X240 jpeg / Stereo 16bit 44.1khz Integer";
    movie.date = 3.6e9;
    movie.total = 12.5;
    // The payload is 16 header bytes plus 2 * 3 pixels of 3 bytes, 34 in all. The atom's length
    // field says 38, because it counts the four-character code too.
    b += clipAtoms(movie) + Atom("cpic", PicturePayload(2, 3, 32, 0, MoviePosterPixels()));

    Clip picture;
    picture.id = "1002";
    picture.filename = "sunset.jpg";
    picture.title = "Sunset";
    picture.path = "/media/sunset.jpg";
    picture.mediatype = 1;
    picture.width = 64;
    picture.height = 48;
    picture.specs = "64X48";
    picture.length = 4.0;
    picture.rotation = 1;
    picture.scaled = "/home/ana/Movies/Capture/tp_sunset_640x480r1.jpg";
    picture.editmode = 1;
    picture.date = 3.5e9;
    b += clipAtoms(picture) + Atom("cpic", PicturePayload(1, 2, 24, 1, PicturePosterPixels()));

    Clip sound;
    sound.id = "1003";
    sound.filename = "theme.aiff";
    sound.title = "Theme";
    sound.path = "/media/theme.aiff";
    sound.mediatype = 2;
    sound.track = 1;
    sound.loops = true;
    sound.volume = 128;
    sound.length = 30;
    sound.specs = "Mono 16bit 22.05khz Integer";
    sound.total = 30;
    b += clipAtoms(sound);  // a sound keeps no poster

    Clip silence;
    silence.id = "1004";
    silence.title = "Pause";
    silence.mediatype = 3;
    silence.track = 3;
    silence.length = 2.0;
    silence.show = false;
    b += clipAtoms(silence);

    Clip title;
    title.id = "1005";
    title.title = "Welcome";
    title.mediatype = 4;
    Titles cardTitles;
    cardTitles.text = "Welcome\rto the show";
    cardTitles.stylenum = 2;
    cardTitles.optiondbl1 = 1.5;
    cardTitles.alignment = 3;
    cardTitles.font = "Georgia";
    cardTitles.size = 8;
    cardTitles.fadein = 20;
    cardTitles.fadeout = 20;
    cardTitles.leadin = 1;
    cardTitles.leadout = 2;
    cardTitles.titlelen = 5;
    cardTitles.italic = true;
    // An empty "ctsc" atom comes before the title settings. It has no payload, so its length field
    // is 4. The absent poster is still written, after the settings.
    b += clipAtoms(title) + Atom("ctsc", "") + TitleAtoms(cardTitles) + NoPicture("cpic");

    Clip buffer;
    buffer.id = "1006";
    buffer.filename = "black.mov";
    buffer.title = "Black";
    buffer.path = "/media/black.mov";
    buffer.buffer = true;
    buffer.length = 1.0;
    buffer.speed = 2.0;
    buffer.total = 1.0;
    buffer.width = 320;
    buffer.height = 240;
    b += clipAtoms(buffer) + NoPicture("cpic");

    // A library has no end mark or clip count: the "lsid" atoms that follow an "llid" belong to it
    // until the next "llid". The empty library therefore has none.
    b += Atom("llid", "4001") + Atom("lnam", "Empty") + Atom("ldsc", "");
    b += Atom("llid", "4002") + Atom("lnam", "B-roll") + Atom("ldsc", "Second reel of shots") +
         Atom("lsid", "1006") + Atom("lsid", "1003") + Atom("lsid", "1004");
    b += Atom("llid", "4003") + Atom("lnam", "Main") + Atom("ldsc", "") + Atom("lsid", "1001") +
         Atom("lsid", "1002") + Atom("lsid", "1005");
    return b;
  }

  std::string folder;
  std::vector<std::shared_ptr<wndProject>> windows;
  // Held by pointer so that TearDown can end the script at a chosen moment, after the windows have
  // closed and before the version is restored.
  std::unique_ptr<tessatest::DialogScript> script;
  std::array<int32_t, 4> version{};  // the program's version before the test
};

}  // namespace filetest
