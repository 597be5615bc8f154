/*
 * Gives each test its own project window and temporary folder, and turns library clips into a
 * checked XML document. The clip helpers go through Add, which ties a list row to a clip by ID,
 * and then adjust the clip they get back. A test either sets program times with Place and calls
 * Write, or derives from the fixture and runs the window's own export. Dialog answers are scripted
 * between SetUp and TearDown, and any script error fails the test at the end.
 */
#pragma once
// A real offscreen project window with clips on generated media, for the export's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fcp_xml/FcpXmlExport.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "support/ColourToneClips.h"
#include "support/InterchangeXmlCheck.h"

class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    w = wndProject::NewProjectWindow();
    ASSERT_NE(w, nullptr);
    platform::Interaction::BeginScript();
    // The process ID and test name keep test processes that run side by side out of each other's
    // folders, which TearDown deletes whole.
    folder = std::filesystem::temp_directory_path() /
             ("fcpxml_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};
    Globals::defaultFPS = 30;
    w->outheight = 480;
    w->TrackVolume = {512, 512, 512, 512, 0};
  }
  void TearDown() override {
    EXPECT_TRUE(platform::Interaction::Errors().empty())
        << (platform::Interaction::Errors().empty() ? "" : platform::Interaction::Errors()[0]);
    platform::Interaction::EndScript();
    // Globals outlives the window, so a frame rate changed by a test is put back here.
    Globals::defaultFPS = 30;
    w->SetProjectDirty(false);
    w->Close();
    std::filesystem::remove_all(folder);
  }

  // Registers the clip under its ID in the spots and as the tag of a new, checked row. Callers go
  // on changing the returned clip, so the window has to hold this same object. IDs start at 101
  // because nextID is incremented before use.
  SpotClassPtr Add(int32_t mediatype, const std::string& path, double length) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(++nextID);
    clip->mediatype = mediatype;
    clip->path = path.empty() ? "" : platform::FolderItem::FromPath(path)->GetSaveInfo();
    clip->filename = std::filesystem::path(path).filename().string();
    clip->spottitle = "clip" + clip->ID + ".mov";
    clip->length = length;
    clip->totallength = length;
    clip->show = true;
    w->spots->SetValue(clip->ID, clip);
    w->lbLibSpots->AddRow("");
    const int32_t row = w->lbLibSpots->LastIndex();
    w->lbLibSpots->SetCellTag(row, 0, clip->ID);
    w->lbLibSpots->SetCellCheck(row, 0, true);
    return clip;
  }
  SpotClassPtr Movie(const std::string& colour, double seconds, int tone = 440) {
    SpotClassPtr clip =
        Add(SpotClass::kMovie, tessatest::ColourToneMovie(colour, 160, 120, seconds, tone), seconds);
    clip->width = 160;
    clip->height = 120;
    clip->moviespecs = tone > 0 ? "160X120 Photo - JPEG Mono" : "160X120 Photo - JPEG No Audio";
    return clip;
  }
  SpotClassPtr Picture(const std::string& colour, double seconds) {
    SpotClassPtr clip = Add(SpotClass::kPicture, tessatest::ColourPicture(colour, 160, 120), seconds);
    clip->width = 160;
    clip->height = 120;
    // Add has just set this to the same value as length; a picture keeps only length.
    clip->totallength = 0;
    clip->moviespecs = "160X120";
    return clip;
  }
  SpotClassPtr Sound(int tone, double seconds, int32_t track, bool loops) {
    SpotClassPtr clip = Add(SpotClass::kSound, tessatest::ToneSound(tone, seconds), seconds);
    clip->tracknum = track;
    clip->loops = loops;
    clip->moviespecs = "Mono";
    return clip;
  }
  SpotClassPtr Title(const std::string& text) {
    // The clip's own length stays 0; tests set the title's timing in its titles settings.
    SpotClassPtr clip = Add(SpotClass::kTitle, "", 0);
    clip->titles = std::make_shared<TitleSettingsClass>();
    clip->titles->text = text;
    return clip;
  }
  int32_t RowOf(const SpotClassPtr& clip) {
    for (int32_t row = 0; row < w->lbLibSpots->ListCount(); ++row)
      if (w->lbLibSpots->CellTag(row, 0).StringValue() == clip->ID) return row;
    // No row carries the clip's ID.
    return -1;
  }
  static void Place(const SpotClassPtr& clip, double start, double end) {
    clip->EDL_start = start;
    clip->EDL_end = end;
  }

  // The document for the program times set by the test, checked; its path.
  std::string Write(double sequenceSeconds, bool includeInactive = true) {
    const std::string path = (folder / ("doc" + std::to_string(++documents) + ".xml")).string();
    FcpXmlExport run(*w, w->lbLibSpots.get(), includeInactive, true);
    // Planning comes before writing. No timing pass runs here, so the clips need their EDL times
    // beforehand.
    run.PlanDocument(sequenceSeconds);
    platform::BinaryStreamPtr out = platform::FolderItem::FromPath(path)->CreateBinaryFile();
    EXPECT_TRUE(out);
    run.WriteDocument(*out);
    out->Close();
    Check(path);
    return path;
  }
  static void Check(const std::string& path) {
    const std::vector<std::string> problems = tessatest::CheckInterchangeXml(path);
    // Only the first problem is printed, though any problem fails the test.
    EXPECT_TRUE(problems.empty()) << path << ": " << (problems.empty() ? "" : problems[0]);
  }
  static std::string X(const std::string& path, const std::string& expression) {
    return tessatest::XmlXPath(path, expression);
  }

  wndProjectPtr w;
  std::filesystem::path folder;
  int nextID = 100;
  int documents = 0;
};
