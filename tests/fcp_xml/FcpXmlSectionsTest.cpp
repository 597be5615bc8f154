// The document's sections for program times set by the tests: track layout, items, values, links.
#include "ExportFixture.h"

namespace {

using Sections = ExportFixture;

// Rows follow the order in which the clips are added: movie 0, picture 1, title 2, buffer 3, last
// 4. The single buffer clip fills three gaps of a second, at 3, 6 and 14 s, so one row yields
// three items.
TEST_F(Sections, WorkedExampleLaysTracksAndBufferItemsWhereTheBuildLaidThem) {
  SpotClassPtr movie = Movie("red", 3);
  SpotClassPtr picture = Picture("blue", 2);
  picture->editmode = 1;
  SpotClassPtr title = Title("Hello");
  SpotClassPtr buffer = Movie("black", 1);
  buffer->useasbufer = true;
  SpotClassPtr last = Movie("green", 3);
  Place(movie, 0, 3);
  Place(picture, 4, 6);
  Place(title, 7, 11);
  Place(last, 11, 14);
  // One entry per row: where the row ends with its buffer included. The picture stops at 6 but its
  // entry is 7, which leaves a second of buffer; the title's 11 equals its own end, so none
  // follows. The buffer's own row has -1.
  w->proginpoints = {4, 7, 11, -1, 15};
  const std::string doc = Write(15);

  // The number in an id is 2 x row + 1 for the clip and one more for the buffer after it: row 1
  // gives 3 and 4, row 4 gives 9 and 10. Edit mode 1 moves the picture's item 3 to track 2, while
  // its buffer, item 4, stays on track 1.
  EXPECT_EQ(X(doc, "/xmeml/sequence/media/video/track[1]/clipitem/@id"),
            " id=\"SeqM1ClipV1_1\"\n id=\"SeqM1ClipV1_2\"\n id=\"SeqM1ClipV1_4\"\n id=\"SeqM1ClipV1_9\"\n"
            " id=\"SeqM1ClipV1_10\"");
  EXPECT_EQ(X(doc, "/xmeml/sequence/media/video/track[2]/clipitem/@id"), " id=\"SeqM1ClipV2_3\"");
  // Generator ids carry the plain row number, here 2.
  EXPECT_EQ(X(doc, "/xmeml/sequence/media/video/track[3]/generatoritem/@id"), " id=\"Text2\"");
  // The buffer after the video-over picture ends where the build's row ended.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_4']/start)"), "180");
  // Times are frames at 30 fps: 7 s x 30 = 210, and the sequence end at 15 s gives 450.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_4']/end)"), "210");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_10']/end)"), "450");
  EXPECT_EQ(X(doc, "string(/xmeml/sequence/duration)"), "450");
  EXPECT_EQ(X(doc, "string(/xmeml/sequence/name)"), "SequenceM1");
  // Mono sound: A1 items of the same numbers, linked both ways.
  EXPECT_EQ(X(doc, "count(//audio/track[1]/clipitem)"), "5");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_9']/link[2]/linkclipref)"), "SeqM1ClipA1_9");
  EXPECT_EQ(X(doc, "count(//clipitem[@id='SeqM1ClipA1_10']/link)"), "2");
  // After the write the buffer clip's own times are those of the last gap it filled.
  EXPECT_EQ(buffer->EDL_start, 14);
  EXPECT_EQ(buffer->EDL_end, 15);
}

TEST_F(Sections, MasterClipsAndTheirFrames) {
  Globals::defaultFPS = 25;
  SpotClassPtr a = Movie("red", 8);
  a->intime = 2.5;
  a->length = 3.25;
  SpotClassPtr same = Movie("red", 8);
  // File and label together decide on a master clip, so the equal title lets both red rows share
  // one. With the picture that makes two.
  same->spottitle = a->spottitle;
  SpotClassPtr picture = Picture("blue", 2);
  SpotClassPtr hidden = Movie("green", 2);
  hidden->show = false;
  w->lbLibSpots->SetCellCheck(RowOf(hidden), 0, false);
  Place(a, 0, 3.25);
  Place(same, 3.25, 11.25);
  Place(picture, 11.25, 13.25);
  w->proginpoints = {3.25, 11.25, 13.25, -1};
  const std::string doc = Write(13.25, false);
  EXPECT_EQ(X(doc, "count(/xmeml/clip)"), "2");
  // 2.5 s x 25 = 62.5 drops to 62, and the out point (2.5 + 3.25) x 25 = 143.75 drops to 143.
  EXPECT_EQ(X(doc, "string(/xmeml/clip[1]/in)"), "62");
  EXPECT_EQ(X(doc, "string(/xmeml/clip[1]/out)"), "143");
  EXPECT_EQ(X(doc, "string(/xmeml/clip[1]/rate/timebase)"), "25");
  EXPECT_EQ(X(doc, "string(/xmeml/clip[2]/stillframe)"), "TRUE");
  EXPECT_EQ(X(doc, "string(/xmeml/clip[2]/duration)"), "0");
  // Both rows of one file and label name the first row's file id.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_2']/file/@id)"), a->ID + "_f");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_3']/filter/effect/parameter[1]/value)"), "400");
  const std::string doc2 = Write(13.25, true);
  EXPECT_EQ(X(doc2, "count(/xmeml/clip)"), "3");
  // The fraction of a frame of the sequence is dropped: 10.49 s at 30 fps is 314 frames.
  Globals::defaultFPS = 30;
  EXPECT_EQ(X(Write(10.49), "string(/xmeml/sequence/duration)"), "314");
}

TEST_F(Sections, SpeedsFramesAndTimeRemap) {
  struct Case {
    double speed;
    std::string in, out, remap;
  };
  // Source frames are divided by the speed: the in point 2 s x 30 = 60 and the out point 6 s x 30
  // = 180 become 120 and 360 at 0.5, or 30 and 90 at 2. Speeds of 0 and below count as 1. At speed
  // 1 no Time Remap filter is expected, and string() of an empty node set gives "".
  const Case cases[] = {{0.5, "120", "360", "50"},
                        {2, "30", "90", "200"},
                        {1, "60", "180", ""},
                        {0, "60", "180", ""},
                        {-1, "60", "180", ""}};
  for (const Case& c : cases) {
    SpotClassPtr m = Movie("red", 8);
    m->intime = 2;
    m->length = 4;
    m->speed = c.speed;
    Place(m, 0, 4);
    // Each pass adds a row, so the vector is sized anew to keep one entry per row.
    w->proginpoints.assign(static_cast<size_t>(w->lbLibSpots->ListCount()), -1);
    const std::string doc = Write(8);
    const std::string item = "//video/track[1]/clipitem[last()]";
    EXPECT_EQ(X(doc, "string(" + item + "/in)"), c.in) << c.speed;
    EXPECT_EQ(X(doc, "string(" + item + "/out)"), c.out) << c.speed;
    EXPECT_EQ(X(doc, "string(" + item + "/filter/effect[name='Time Remap']/parameter/value)"), c.remap);
    // Unticked so that this clip does not compete with the next pass's clip for the same 0 to 4 s.
    w->lbLibSpots->SetCellCheck(RowOf(m), 0, false);
  }
}

TEST_F(Sections, LevelsOfClipSoundAndExtraTracks) {
  SpotClassPtr m = Movie("red", 4);
  m->volume = 256;
  SpotClassPtr music = Sound(440, 4, 0, false);
  music->volume = 256;
  SpotClassPtr narration = Sound(660, 4, 1, false);
  narration->volume = 100;
  Place(m, 0, 4);
  Place(music, 0, 4);
  Place(narration, 0, 4);
  // 512 acts as full level: the music comes to 256 / 100 x 400 / 512 = 2, the narration to 100 /
  // 100 x 512 / 512 = 1.
  w->TrackVolume = {400, 512, 512, 512, 0};
  w->proginpoints = {4, -1, -1};
  struct Case {
    double mixer;
    std::string clip;
  };
  // The live mixer scales the movie clip's own sound, 2.56 x 0.5 = 1.28; the levels on the extra
  // tracks must stay the same in both passes.
  for (const Case& c : {Case{1.0, "2.56"}, Case{0.5, "1.28"}}) {
    w->LiveTrackMixerVol = c.mixer;
    const std::string doc = Write(4);
    EXPECT_EQ(
        X(doc, "string(//clipitem[@id='SeqM1ClipA1_1']/filter/effect/parameter[parameterid='level']/value)"),
        c.clip);
    // Ids on the extra tracks are built from track name, channel (from 1), row (from 0) and piece
    // (from 0).
    EXPECT_EQ(
        X(doc, "string(//clipitem[@id='Music_1_1_0']/filter/effect/parameter[parameterid='level']/value)"),
        "2");
    EXPECT_EQ(X(doc, "string(//clipitem[@id='Narration_1_2_0']/filter/effect/parameter/value)"), "1");
    EXPECT_EQ(X(doc, "string(//clipitem[@id='Music_1_1_0']/filter[2]/effect/parameter/value)"), "0");
    EXPECT_EQ(X(doc, "count(//clipitem[@id='Music_1_1_0']/filter/effect/parameter/valuemax)"), "1");
  }
}

TEST_F(Sections, LoopingSoundsFillTheirSpanPieceByPiece) {
  SpotClassPtr pad = Movie("red", 30);
  SpotClassPtr loop = Sound(440, 4, 0, true);
  // Stereo gives every piece two items, one per channel, on separate tracks; track 3 holds channel
  // 1.
  loop->moviespecs = "Stereo";
  SpotClassPtr next = Sound(660, 2, 0, false);
  Place(pad, 0, 30);
  Place(loop, 10, 14);
  Place(next, 20, 22);
  w->proginpoints = {30, -1, -1};
  std::string doc = Write(30);
  // The 4 s loop repeats from 10 s until the next sound at 20 s: two whole pieces of 120 frames,
  // then one cut to 60. The last pair, 600 to 660, is the next sound itself, which shares the
  // track.
  EXPECT_EQ(X(doc, "//audio/track[3]/clipitem/start/text()"), "300\n420\n540\n600");
  EXPECT_EQ(X(doc, "//audio/track[3]/clipitem/end/text()"), "420\n540\n600\n660");
  // Piece 1 of channel 2 links to piece 1 of channel 1: links join the channels of one piece, not
  // successive pieces.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='Music_2_1_1']/link[1]/linkclipref)"), "Music_1_1_1");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='Music_2_1_1']/link[2]/groupindex)"), "2");
  // The second filter's value depends on the channel: 1 for channel 2 here, 0 for channel 1 in the
  // levels test.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='Music_2_1_0']/filter[2]/effect/parameter/value)"), "1");

  // 62.5 frames at 25 fps over 250 frames: 62, 62, 62, 62 and 2.
  Globals::defaultFPS = 25;
  next->EDL_start = 20;
  // The size of a piece follows this length, not the placed end, which is still 14 s.
  loop->length = 2.5;
  loop->EDL_start = 10;
  next->EDL_start = 20;
  doc = Write(30);
  // Pieces are counted on from the previous whole-frame end, so the dropped halves add up: the
  // second ends at 312 + 62 = 374, not at 15 s x 25 = 375.
  EXPECT_EQ(X(doc, "//audio/track[3]/clipitem[starts-with(@id,'Music_1_1_')]/end/text()"),
            "312\n374\n436\n498\n500");
  // The last sound runs to the sequence end at most.
  next->length = 20;
  doc = Write(30);
  // Starting at 20 s with 20 s of length it would reach frame 1000; the sequence end caps it at 30
  // x 25 = 750.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='Music_1_2_0']/end)"), "750");
}

TEST_F(Sections, AudioLoopLengthRunsToTheNextPlacedSoundOnItsTrack) {
  SpotClassPtr a = Sound(440, 2, 0, true);
  SpotClassPtr other = Sound(660, 2, 1, false);
  SpotClassPtr hidden = Sound(660, 2, 0, false);
  hidden->show = false;
  SpotClassPtr unplaced = Sound(660, 2, 0, false);
  SpotClassPtr silence = Add(SpotClass::kSilence, "", 0);
  silence->tracknum = 0;
  Place(a, 10, 12);
  Place(other, 11, 13);
  Place(hidden, 12, 14);
  Place(unplaced, -1, -1);
  Place(silence, 20, -1);
  platform::ListBox* list = w->lbLibSpots.get();
  // Measured from start to start: 20 - 10, whatever the clip's own end at 12. The rows between are
  // passed over, being on another track, not shown, or without a start. A silence ends the loop
  // like a sound, even with its end unset.
  EXPECT_EQ(w->GetAudioLoopLength(list, 0, 0), 10);
  // -1 reports that no later sound follows on the track, as for row 0 below once the silence is no
  // longer shown.
  EXPECT_EQ(w->GetAudioLoopLength(list, 1, 1), -1);
  silence->show = false;
  EXPECT_EQ(w->GetAudioLoopLength(list, 0, 0), -1);
}

TEST_F(Sections, LinksFollowTheSoundOfEachClip) {
  struct Case {
    std::string specs;
    std::string videoLinks, a2Items;
  };
  // A video item's first link names the item itself; one more follows for each sound channel found
  // in the specs text.
  const Case cases[] = {
      {"160X120 No Audio", "SeqM1ClipV1_1", "0"},
      {"160X120 Mono", "SeqM1ClipV1_1\nSeqM1ClipA1_1", "0"},
      {"160X120 Stereo", "SeqM1ClipV1_1\nSeqM1ClipA1_1\nSeqM1ClipA2_1", "1"},
      {"MIDI music", "SeqM1ClipV1_1", "0"},  // no A1 item is written for it, so no link either
  };
  SpotClassPtr m = Movie("red", 2);
  Place(m, 0, 2);
  w->proginpoints = {2};
  for (const Case& c : cases) {
    m->moviespecs = c.specs;
    const std::string doc = Write(2);
    EXPECT_EQ(X(doc, "//video/track[1]/clipitem/link/linkclipref/text()"), c.videoLinks) << c.specs;
    EXPECT_EQ(X(doc, "count(//audio/track[2]/clipitem)"), c.a2Items) << c.specs;
  }
  // An item on the second video track links only to itself, even when its clip has stereo sound.
  m->editmode = 1;
  m->moviespecs = "Stereo";
  EXPECT_EQ(X(Write(2), "//video/track[2]/clipitem/link/linkclipref/text()"), "SeqM1ClipV2_1");
}

TEST_F(Sections, TitleGeneratorValues) {
  Globals::defaultFPS = 25;
  SpotClassPtr t = Title("Tom & Jerry\r<b>");
  t->titles->leadin = 1;
  t->titles->titlelen = 4;
  t->titles->leadout = 1;
  // Fades are given in frames, whereas lead-in, title length and lead-out are in seconds: 1 + 4 +
  // 1 = 6 s, or 150 frames.
  t->titles->fadein = 20;
  t->titles->fadeout = 20;
  t->titles->size = 4;
  t->titles->bold = true;
  t->titles->italic = true;
  SpotClassPtr crawl = Title("crawl");
  crawl->titles->stylenum = 2;
  crawl->titles->optiondbl1 = 2;
  crawl->titles->leadin = 0.5;
  crawl->titles->fadein = 10;
  Place(t, 0, 6);
  Place(crawl, 6, 12.5);
  w->proginpoints = {6, 12.5};
  const std::string doc = Write(12.5);
  const std::string g = "//generatoritem[@id='Text0']";
  EXPECT_EQ(X(doc, "string(" + g + "/out)"), "150");
  // Both fades lie inside the title's own 4 s: in from 25 to 25 + 20 = 45, out from 125 - 20 = 105
  // to (1 + 4) x 25 = 125.
  EXPECT_EQ(X(doc, g + "/filter//keyframe/when/text()"), "0\n25\n45\n105\n125");
  EXPECT_EQ(X(doc, "string(" + g + "//parameter[parameterid='fontsize']/value)"), "60");
  EXPECT_EQ(X(doc, "string(" + g + "//parameter[parameterid='fontstyle']/value)"), "4");
  // A parser turns a bare carriage return into a line feed, so it comes back intact only if
  // written as a character reference.
  EXPECT_EQ(X(doc, "string(" + g + "//parameter[parameterid='str']/value)"), "Tom & Jerry\r<b>");
  const std::string c = "//generatoritem[@id='Scrolling Text1']";
  EXPECT_EQ(X(doc, "string(" + c + "//parameter[parameterid='pause']/value)"), "33.33333");
  // Keyframe times keep their fraction: 0.5 s x 25 = 12.5, and the fade of 10 frames ends at 22.5.
  EXPECT_EQ(X(doc, c + "/filter//keyframe/when/text()"), "0\n12.5\n22.5");
  EXPECT_EQ(X(doc, "string(" + c + "/duration)"), "3600");
  // Nodes come back in document order, so this pins the sequence of the parameters as well as
  // their ids, which differ between the two generators.
  EXPECT_EQ(X(doc, c + "/effect/parameter/parameterid/text()"),
            "s\nfont\nsize\nstyle\nalign\ncol\norigin\npause");
  EXPECT_EQ(X(doc, g + "/effect/parameter/parameterid/text()"),
            "str\nfontname\nfontsize\nfontstyle\nfontalign\nfontcolor\norigin");
  // The parent step collects siblings, so both titles must sit on one track.
  EXPECT_EQ(X(doc, "count(" + g + "/../generatoritem)"), "2");
}

TEST_F(Sections, MarkersOnlyForPlacedCheckedClips) {
  SpotClassPtr a = Movie("red", 11);
  a->chapmarker = "Intro & <more>";
  SpotClassPtr b = Movie("blue", 1);
  b->chapmarker = "unplaced";
  SpotClassPtr c = Movie("green", 2);
  c->chapmarker = "off";
  // Only the row's box is cleared here, so that alone must keep the marker out.
  w->lbLibSpots->SetCellCheck(RowOf(c), 0, false);
  SpotClassPtr d = Movie("red", 2);
  d->chapmarker = "Later";
  d->hideinmenus = true;
  Place(a, 0, 11);
  Place(b, -1, -1);
  Place(c, 11, 12);
  Place(d, 10.5, 12.5);
  w->proginpoints = {11, -1, -1, 12.5};
  const std::string doc = Write(13);
  // The last clip's marker is at 10.5 s x 30 = 315, although the clip is hidden in menus and
  // starts before the first one ends.
  EXPECT_EQ(X(doc, "//marker/in/text()"), "0\n315");
  EXPECT_EQ(X(doc, "string(//marker[1]/name)"), " Intro & <more> ");
}

TEST_F(Sections, NoOverlapNoItemPastTheEndAndLinksOnlyToWrittenItems) {
  SpotClassPtr a = Movie("red", 4);
  SpotClassPtr over = Movie("blue", 2);
  over->editmode = 1;
  SpotClassPtr b = Movie("green", 4);
  Place(a, 0, 4);
  Place(over, 4, 6);
  Place(b, 3, 7.5);  // starts before a ends
  w->proginpoints = {4, 6, 7.5};
  const std::string doc = Write(7);
  // The earlier item ends where the later starts; the later is whole up to the sequence end.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_1']/end)"), "90");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_1']/out)"), "90");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_3']/start)"), "90");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_3']/in)"), "0");
  // The placed end of 7.5 s would be frame 225; the sequence end caps it at 7 x 30 = 210.
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_3']/end)"), "210");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipV1_3']/out)"), "105");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipA1_1']/end)"), "90");
  EXPECT_EQ(X(doc, "string(//clipitem[@id='SeqM1ClipA1_1']/out)"), "90");

  // Audio-only: no video element, and no links to video items.
  w->AudioOnlyMode = true;
  const std::string audio = Write(7);
  EXPECT_EQ(X(audio, "count(//video)"), "0");
  // A link to an id that is not in the document would point at nothing, so the sound items must
  // drop theirs to the video.
  EXPECT_EQ(X(audio, "count(//linkclipref[starts-with(.,'SeqM1ClipV')])"), "0");
  w->AudioOnlyMode = false;
}

TEST_F(Sections, HostileTextsComeBackAsTyped) {
  const std::string hostile[] = {"a&b<c>\"d'e ]]>", std::string("cr\rlf\ntab\tctl\x01\x1b!"),
                                 "\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80", "%#?$(x)",
                                 std::string(10000, 'x')};
  for (const std::string& text : hostile) {
    SpotClassPtr m = Movie("red", 2);
    m->spottitle = text;
    m->chapmarker = text;
    SpotClassPtr t = Title(text);
    t->titles->font = text;
    // The track's name starts the ids of its items, so the text reaches an attribute too, and no
    // id begins with "Music" any more.
    Globals::TrackNames = {text, "Narration", "Effects 1", "Effects 2"};
    SpotClassPtr s = Sound(440, 2, 0, false);
    Place(m, 0, 2);
    Place(t, 2, 6);
    Place(s, 0, 2);
    w->proginpoints.assign(static_cast<size_t>(w->lbLibSpots->ListCount()), -1);
    const std::string doc = Write(6);
    std::string expected = text;
    // XML 1.0 cannot hold these two control characters, even as references, so they are dropped;
    // tab, line feed and carriage return must survive.
    std::erase(expected, '\x01');
    std::erase(expected, '\x1b');
    EXPECT_EQ(X(doc, "string(//marker[last()]/name)"), " " + expected + " ");
    EXPECT_EQ(X(doc, "string(//generatoritem[last()]//parameter[parameterid='fontname']/value)"), expected);
    EXPECT_EQ(X(doc, "count(//clipitem[starts-with(@id, '" + std::string("Music") + "')])"), "0");
    // The rows stay in the list, so they are unticked before the next text is tried.
    for (const SpotClassPtr& clip : {m, t, s}) w->lbLibSpots->SetCellCheck(RowOf(clip), 0, false);
  }
  // Invalid UTF-8 is replaced; the document stays readable.
  SpotClassPtr bad = Movie("red", 2);
  bad->chapmarker = "bad \xff";
  Place(bad, 0, 2);
  const std::string doc = Write(2);
  EXPECT_EQ(X(doc, "string(//marker[last()]/name)"), " bad \xef\xbf\xbd ");
}

}  // namespace
