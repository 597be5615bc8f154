/*
 * Tests the SpotClass record: its defaults, the split between values that clone copies and values
 * it resets, the audio check, the date text and the lookup of the media file. FullClip supplies
 * the two main clone tests with a source whose values differ from the defaults, so a copied value
 * and a reset one can be told apart. The date tests treat ddate as the stored value, with sdate
 * and Setsdate turning it into text and back.
 */
#include "model/SpotClass.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "support/TestEnvironment.h"

namespace {

TEST(SpotClass, NewClipHasItsDefaults) {
  const SpotClass s;
  // ID is text, so its default is the string "-1", not a number.
  EXPECT_EQ(s.ID, "-1");
  EXPECT_EQ(s.length, 999999999.0);
  EXPECT_EQ(s.posterposition, -1.0);
  EXPECT_EQ(s.volume, 256);
  EXPECT_TRUE(s.show);
  EXPECT_EQ(s.speed, 1.0);
  EXPECT_EQ(s.EDL_start, -1.0);
  EXPECT_EQ(s.EDL_end, -1.0);
  // Everything else empty, zero, false or none.
  for (const std::string* text :
       {&s.path, &s.agency, &s.chapmarker, &s.jobnum, &s.spottitle, &s.client, &s.comments, &s.filename,
        &s.keywords, &s.moviespecs, &s.scaledpicturefile, &s.dupetag})
    EXPECT_TRUE(text->empty());
  for (const double* number : {&s.intime, &s.ddate, &s.fps, &s.totallength}) EXPECT_EQ(*number, 0.0);
  for (const int32_t* number :
       {&s.usecount, &s.height, &s.width, &s.mediatype, &s.tracknum, &s.rotation, &s.editmode, &s.superfield,
        &s.EditModeIndication, &s.filesizeframes, &s.EDL_clipindex})
    EXPECT_EQ(*number, 0);
  EXPECT_EQ(s.filesize, 0);
  for (const bool* flag : {&s.useasbufer, &s.hideinmenus, &s.offline, &s.loops}) EXPECT_FALSE(*flag);
  EXPECT_EQ(s.posterpic, nullptr);
  EXPECT_EQ(s.titles, nullptr);
}

TEST(SpotClass, FileSizesBeyondFourGigabytesAreKept) {
  SpotClass s;
  // 6LL makes the whole product 64 bits wide. The sum is 6442450961, which an unsigned 32-bit
  // field would cut down to 2147483665.
  s.filesize = 6LL * 1024 * 1024 * 1024 + 17;
  EXPECT_EQ(s.clone()->filesize, 6LL * 1024 * 1024 * 1024 + 17);
}

TEST(SpotClass, IsAudioOnlyForSoundAndSilence) {
  const struct {
    int32_t mediatype;
    bool audio;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
  // Types 1 and 4 sit just outside the audio range of 2 to 3, so a check with only one bound would
  // fail here.
  for (const auto& c : cases) {
    SpotClass s;
    s.mediatype = c.mediatype;
    EXPECT_EQ(s.IsAudio(), c.audio) << "mediatype " << c.mediatype;
  }
}

// A clip with a value other than the default in every field.
SpotClassPtr FullClip() {
  // A field added to SpotClass needs a value here too, unlike its default. Otherwise the clone
  // tests can't see whether it was copied.
  auto s = std::make_shared<SpotClass>();
  s->path = "/media/a.mov";
  s->intime = 1.25;
  s->length = 7.5;
  s->agency = "agency";
  s->chapmarker = "Chapter";
  s->jobnum = "J42";
  s->spottitle = "Title";
  s->ID = "123456";
  s->client = "client";
  s->comments = "comments";
  s->filename = "a.mov";
  s->posterposition = 2.0;
  s->posterpic = std::make_shared<platform::Picture>(8, 6);
  s->keywords = "beach sun";
  s->useasbufer = true;
  s->usecount = 3;
  s->volume = 300;
  s->hideinmenus = true;
  s->offline = true;
  s->show = false;
  s->height = 480;
  s->width = 640;
  s->loops = true;
  s->mediatype = 4;
  s->filesize = 123456789;
  s->moviespecs = "specs";
  s->tracknum = 2;
  s->rotation = 3;
  s->scaledpicturefile = "/tmp/scaled.jpg";
  s->editmode = 1;
  s->ddate = 3.5e9;
  s->speed = 2.0;
  s->dupetag = "dupe";
  s->superfield = 9;
  s->titles = std::make_shared<TitleSettingsClass>();
  s->titles->text = "Hello";
  s->titles->stylenum = 2;
  s->EditModeIndication = 2;
  s->filesizeframes = 225;
  s->EDL_start = 30;
  s->fps = 25;
  s->totallength = 12.5;
  s->EDL_end = 37.5;
  s->EDL_clipindex = 4;
  return s;
}

TEST(SpotClass, CloneCopiesStoredFieldsAndResetsWorkedOutOnes) {
  const SpotClassPtr src = FullClip();
  const SpotClassPtr c = src->clone();
  // This compares the pointers, not the contents. It has to stop the test, since with a single
  // shared object the copy checks below would compare each field with itself.
  ASSERT_NE(c, src);
  EXPECT_EQ(c->ID, src->ID);
  EXPECT_EQ(c->path, src->path);
  EXPECT_EQ(c->filename, src->filename);
  EXPECT_EQ(c->agency, src->agency);
  EXPECT_EQ(c->client, src->client);
  EXPECT_EQ(c->spottitle, src->spottitle);
  EXPECT_EQ(c->chapmarker, src->chapmarker);
  EXPECT_EQ(c->ddate, src->ddate);
  EXPECT_EQ(c->comments, src->comments);
  EXPECT_EQ(c->intime, src->intime);
  EXPECT_EQ(c->length, src->length);
  EXPECT_EQ(c->volume, src->volume);
  EXPECT_EQ(c->useasbufer, src->useasbufer);
  EXPECT_EQ(c->hideinmenus, src->hideinmenus);
  EXPECT_EQ(c->jobnum, src->jobnum);
  EXPECT_EQ(c->keywords, src->keywords);
  EXPECT_EQ(c->posterposition, src->posterposition);
  EXPECT_EQ(c->show, src->show);
  EXPECT_EQ(c->height, src->height);
  EXPECT_EQ(c->width, src->width);
  EXPECT_EQ(c->offline, src->offline);
  EXPECT_EQ(c->mediatype, src->mediatype);
  EXPECT_EQ(c->filesize, src->filesize);
  EXPECT_EQ(c->moviespecs, src->moviespecs);
  EXPECT_EQ(c->loops, src->loops);
  EXPECT_EQ(c->tracknum, src->tracknum);
  EXPECT_EQ(c->rotation, src->rotation);
  EXPECT_EQ(c->scaledpicturefile, src->scaledpicturefile);
  EXPECT_EQ(c->editmode, src->editmode);
  EXPECT_EQ(c->speed, src->speed);
  // The media's whole duration is stored with the clip and survives copies (undo, paste).
  EXPECT_EQ(c->totallength, 12.5);

  // Values other parts work out for the clip's place start afresh.
  EXPECT_EQ(c->usecount, 0);
  // The source holds "dupe", 9, 2 and so on here, so a plain copy of all fields would fail.
  // EDL_start and EDL_end return to -1, the default of a new clip, while the clip index returns to
  // 0.
  EXPECT_EQ(c->dupetag, "");
  EXPECT_EQ(c->superfield, 0);
  EXPECT_EQ(c->EditModeIndication, 0);
  EXPECT_EQ(c->filesizeframes, 0);
  EXPECT_EQ(c->EDL_start, -1.0);
  EXPECT_EQ(c->fps, 0.0);
  EXPECT_EQ(c->EDL_end, -1.0);
  EXPECT_EQ(c->EDL_clipindex, 0);
}

TEST(SpotClass, CloneSharesThePosterAndOwnsItsTitles) {
  const SpotClassPtr src = FullClip();
  const SpotClassPtr c = src->clone();
  // Both clips hold a pointer to one picture, so drawing into it through either clip would show in
  // the other.
  EXPECT_EQ(c->posterpic, src->posterpic);  // the same picture object

  ASSERT_NE(c->titles, nullptr);
  // Equal pointers must end the test here, because the edits below would then change the source as
  // well.
  ASSERT_NE(c->titles, src->titles);
  EXPECT_EQ(c->titles->text, "Hello");
  EXPECT_EQ(c->titles->stylenum, 2);
  c->titles->text = "Changed";
  c->titles->stylenum = 0;
  EXPECT_EQ(src->titles->text, "Hello");
  EXPECT_EQ(src->titles->stylenum, 2);

  // A clip without titles must give a copy without titles: clone may neither follow the null
  // pointer nor create a default title.
  src->titles.reset();
  EXPECT_EQ(src->clone()->titles, nullptr);
}

TEST(SpotClass, SdateShowsWeekdayAndShortDate) {
  const struct {
    double ddate;
    const char* text;
  } cases[] = {
      {0, "Fri 01/01/04"},  // midnight, 1 January 1904
      {86400.0 * 31 + 3600 * 13, "Mon 02/01/04"},
  };
  // ddate counts seconds from the start of 1904. The second row is 31 days and 13 hours on, which
  // is 1 February at 13:00; the text gives month, day and two-digit year and drops the hour.
  for (const auto& c : cases) {
    SpotClass s;
    s.ddate = c.ddate;
    EXPECT_EQ(s.sdate(), c.text);
  }
}

TEST(SpotClass, SetsdateReadsDateTexts) {
  platform::Date expected;
  // The expected value comes from the platform's own parser. If that fails there is nothing to
  // compare with, so the test stops.
  ASSERT_TRUE(platform::ParseDate("2026-12-17", expected));

  SpotClass s;
  for (const char* text : {"12/17/26", "12/17/2026", "Thursday, December 17, 2026", "Thu 12/17/26"}) {
    // Cleared for each text, so a call that leaves ddate alone can't pass on the value from the
    // text before.
    s.ddate = 0;
    s.Setsdate(text);
    EXPECT_EQ(s.ddate, expected.TotalSeconds()) << text;
  }

  // What sdate writes reads back to the same day.
  s.ddate = expected.TotalSeconds();
  // The round trip is exact because expected comes from a date without a time. A ddate with hours
  // would lose them, as the text has no room for them.
  const std::string shown = s.sdate();
  s.ddate = 0;
  s.Setsdate(shown);
  EXPECT_EQ(s.ddate, expected.TotalSeconds()) << shown;
}

TEST(SpotClass, SetsdateOfUnreadableTextIsNow) {
  SpotClass s;
  // The clock is read on both sides of the call, since the exact moment that Setsdate picks can't
  // be known. An unreadable text therefore replaces the old ddate instead of keeping it.
  const double before = platform::Date().TotalSeconds();
  s.Setsdate("not a date");
  const double after = platform::Date().TotalSeconds();
  EXPECT_GE(s.ddate, before);
  EXPECT_LE(s.ddate, after);
}

TEST(SpotClass, MediafileResolvesOnlyExistingFiles) {
  const std::string folder = tessatest::MakeTempFolder("mediafile");
  const std::string file = folder + "/clip.mov";
  // The unnamed stream is destroyed at the end of this statement, which writes and closes the file
  // before it is looked up.
  std::ofstream(file) << "x";

  SpotClass s;
  // path holds the save info of a folder item, which is also what the check below compares.
  s.path = platform::GetFolderItem(file)->GetSaveInfo();
  platform::FolderItemPtr f = s.mediafile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSaveInfo(), s.path);

  // An empty path, a missing file and a text that names no file all give null, so a caller has to
  // test the result. The explicit std::string values give the braced list the single type it
  // needs.
  for (const std::string& path : {std::string(), folder + "/gone.mov", std::string("not a reference")}) {
    s.path = path;
    EXPECT_EQ(s.mediafile(), nullptr) << path;
  }
}

}  // namespace
