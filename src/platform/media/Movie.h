#pragma once
// The movie composition model: a movie is a list of tracks, a track an edit list over media. All
// editing is pure bookkeeping on this model (no decoding); files are read and written elsewhere
// (MovieFile.h) and pictures and sound are produced by the renderer.
//
// Time. Each movie has a time scale (units per second, 600 unless set). Track edit lists hold their
// lengths as whole units of it, so any number of appends and inserts add up exactly; the seconds
// that the editing calls take are rounded to the nearest unit once, where they enter. Media times
// are seconds in the media's own timeline.
//
// Matching tracks in a movie-level append or insert (AppendMovieSegment, InsertMovieSegment). The
// source's tracks are taken in index order; a source track with no media in the span is skipped.
// Each of the others goes into the destination track with the lowest index that is not yet taken
// in this operation and
//   - has the same kind and media type, and
//   - for a visual track: the same dimensions and the same box (both natural, or equal boxes), so
//     that a track keeps one picture size and one placement for all it shows;
//   - for a sound track: the same volume, since volume is a property of the whole track and a
//     clip's level must survive being appended;
//   - text tracks are never merged: each text track that comes in becomes a new track (a chapter
//     text appended to a program must stay a track of its own).
// When no destination track matches, a new track is added at the end (the next track ID) with the
// source track's settings (dimensions, box, volume, layer, enabled, clip mask, graphics mode, name),
// empty up to the insertion point. Every track that receives the span gets its full length (padded
// with an empty span where the source track is shorter); every other track that reaches past the
// insertion point gets an empty span of that length there, so the whole movie after the insertion
// point moves later together. Segments are copied as references to the source's media, never to the
// source movie: a slice of a composed movie resolves down to its media.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Date.h"
#include "platform/media/Media.h"

namespace platform {

class FolderItem;
class Movie;
class EditableMovie;
class QTTrack;
class QTVideoTrack;
class QTSoundTrack;
class QTTrackMBS;
class UserData;
using MoviePtr = std::shared_ptr<Movie>;
using EditableMoviePtr = std::shared_ptr<EditableMovie>;
using QTTrackPtr = std::shared_ptr<QTTrack>;
using QTVideoTrackPtr = std::shared_ptr<QTVideoTrack>;
using QTSoundTrackPtr = std::shared_ptr<QTSoundTrack>;
using QTTrackMBSPtr = std::shared_ptr<QTTrackMBS>;
using UserDataPtr = std::shared_ptr<UserData>;

// QuickDraw transfer modes a track's media may be drawn with.
constexpr int32_t kGraphicsModeCopy = 0;     // srcCopy: the track covers what lies behind
constexpr int32_t kGraphicsModeBlend = 32;   // blend with the operand colour as weight
constexpr int32_t kGraphicsModeAddPin = 33;  // add, each channel limited by the operand colour

// A four-character code held as text ("name", "chap", "soun").
using OSType = std::string;

// Typed items of user data, as QuickTime keeps them for movies and tracks.
class UserData {
 public:
  // Item `index` (1-based; 0 means 1) of the type, or "" when missing.
  std::string Item(const OSType& type, int32_t index = 1) const;
  // Sets item `index` (0 or 1: the first) of the type; an index past the last adds an item.
  void SetItem(const OSType& type, const std::string& bytes, int32_t index = 1);
  int32_t CountItems(const OSType& type) const;
  void RemoveItem(const OSType& type, int32_t index = 1);
  // Every item in order, as a file keeps them.
  const std::vector<std::pair<OSType, std::string>>& Items() const { return items_; }
  // Goes up with every change (the movie's change count includes it).
  uint64_t Revision() const { return revision_; }

 private:
  std::vector<std::pair<OSType, std::string>> items_;
  uint64_t revision_ = 0;
};

// One entry of a track's edit list: `duration` units of the track showing the media from
// mediaStart for mediaDuration seconds (so the rate is mediaDuration / duration in seconds), or an
// empty span when media is nullptr.
struct TrackSegment {
  MediaPtr media;
  double mediaStart = 0;
  double mediaDuration = 0;
  int64_t duration = 0;  // movie time-scale units

  bool IsEmpty() const { return media == nullptr; }
};

// Where a visual track is shown in the movie, in movie pixels.
struct TrackBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TrackBox&, const TrackBox&) = default;
};

enum class TrackKind { Video, Sound, Text, TimeCode, Other };

// One track of a movie. Track objects belong to their movie (Movie::Track); a track kept after its
// movie is gone keeps its edit list but no longer belongs to any movie.
class QTTrack {
 public:
  QTTrack(Movie* movie, int32_t id, TrackKind kind, std::string mediaType);
  virtual ~QTTrack();

  TrackKind Kind() const { return kind_; }
  std::string MediaType() const { return mediaType_; }
  bool IsVisual() const { return kind_ == TrackKind::Video || kind_ == TrackKind::Text; }
  int32_t TrackID() const { return id_; }
  Movie* OwnerMovie() const { return movie_; }
  int32_t TimeScale() const { return timeScale_; }

  double Duration() const;  // seconds, including the time offset
  int64_t DurationUnits() const { return durationUnits_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) {
    enabled_ = v;
    ++changes_;
  }

  // Lower layers are drawn in front.
  int32_t Layer() const { return layer_; }
  void SetLayer(int32_t v) {
    layer_ = v;
    ++changes_;
  }
  // 0 silent, 256 normal. Atomic: a mixer sets it on the GUI thread while the sound of a playing
  // movie is mixed on another.
  int32_t Volume() const { return volume_.load(std::memory_order_relaxed); }
  void SetVolume(int32_t v) {
    volume_.store(v, std::memory_order_relaxed);
    ++changes_;
    ++volumeChanges_;
  }

  // Natural size of what the track shows.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetTrackDimensions(int32_t width, int32_t height);
  // The box the track is shown in; the natural box (0, 0, width, height) until SetTrackMatrix.
  // A box of all zeros hides the track.
  TrackBox Box() const;
  bool HasBox() const { return hasBox_; }
  void SetTrackMatrix(int32_t x, int32_t y, int32_t width, int32_t height);
  bool Hidden() const { return hasBox_ && (box_.width <= 0 || box_.height <= 0); }

  // 1-bit picture of the track's size: black shows the track, white hides it. nullptr: no mask.
  // The mask is read when it is set: draw it first, then set it.
  PicturePtr TrackClipMask() const { return clipMask_; }
  void SetTrackClipMask(const PicturePtr& mask);
  // The smallest rectangle of track pixels that the clip mask shows: the whole track without a
  // mask, an empty rectangle when the mask shows nothing. A masked track takes only this part of
  // its box in the movie's size (a crop mask sets the output size).
  TrackBox ShownRect() const;
  int32_t GraphicsMode() const { return graphicsMode_; }
  Color GraphicsModeColor() const { return graphicsColor_; }
  void SetGraphicsMode(int32_t mode, const Color& operand);

  // Empty time before the track's first media, in movie units. Setting it replaces the leading
  // empty span.
  int64_t TimeOffset() const;
  void SetTimeOffset(int64_t units);

  // The name kept in the user data item "name" (without its trailing zero byte).
  std::string Name() const;
  void SetName(const std::string& name);
  const UserDataPtr& GetUserData() const { return userData_; }

  // Track references: this track refers to other tracks of its movie by ID under a type ("chap").
  // Returns the 1-based index of the reference within its type.
  int32_t AddReference(const OSType& type, int32_t trackID);
  std::vector<int32_t> References(const OSType& type) const;
  const std::map<OSType, std::vector<int32_t>>& AllReferences() const { return references_; }

  const std::vector<TrackSegment>& Segments() const { return segments_; }

  // The segment that plays at track time `units` and the media time there; false in an empty span
  // or outside the track.
  bool MediaAt(int64_t units, MediaPtr& media, double& mediaTime) const;

  // Editing in seconds of the movie's time scale. Negative or NaN lengths do nothing.
  // Removes the span; what follows moves earlier.
  void DeleteTrackSegment(double startTime, double duration);
  // Inserts an empty span; what follows moves later. A position past the end pads the track.
  void InsertEmptySegment(double position, double duration);
  // Inserts the span [sourcePosition, +sourceDuration) of another track (or this one) at
  // destinationPosition; false when the source is nil, of another kind, or the span is empty.
  bool InsertTrackSegment(const QTTrackPtr& source, double sourcePosition, double sourceDuration,
                          double destinationPosition);
  bool AppendTrackSegment(const QTTrackPtr& source, double sourcePosition, double sourceDuration);
  // Stretches or squeezes the span to the new length; what follows moves with its end.
  void ScaleTrackSegment(double startTime, double oldDuration, double newDuration);
  // Adds media at the end: mediaDuration seconds of it from mediaStart over trackDuration seconds
  // of track (a negative trackDuration plays it at its own rate).
  void AppendMedia(const MediaPtr& media, double mediaStart, double mediaDuration, double trackDuration = -1);
  // Inserts media at a track position (seconds), as AppendMedia.
  void InsertMedia(const MediaPtr& media, double mediaStart, double mediaDuration, double trackDuration,
                   double position);

  // The same operations in movie units, as the movie and the picture track use them.
  void DeleteUnits(int64_t start, int64_t length);
  void InsertSegmentsUnits(int64_t position, const std::vector<TrackSegment>& pieces);
  void ScaleUnits(int64_t start, int64_t oldLength, int64_t newLength);
  // A copy of the span, cut at its ends, padded with an empty span to `length` when the track ends
  // earlier.
  std::vector<TrackSegment> SliceUnits(int64_t start, int64_t length) const;
  bool HasMediaIn(int64_t start, int64_t length) const;

  // The first media the track plays, or nullptr.
  MediaPtr FirstMedia() const;

  // Goes up with every change of the track (its user data included).
  uint64_t ChangeCount() const { return changes_ + userData_->Revision(); }
  // The part of ChangeCount that volume changes made (a renderer reads volumes live).
  uint64_t VolumeChangeCount() const { return volumeChanges_; }

 protected:
  friend class Movie;
  void SetTimeScaleUnits(int32_t newScale);  // converts the edit list to a new movie time scale
  void CopySettingsFrom(const QTTrack& other);
  int64_t ToUnits(double seconds) const;
  size_t SplitAt(int64_t position);  // index of the segment that starts at position
  void Coalesce(size_t from, size_t to);

  Movie* movie_;
  int32_t id_;
  TrackKind kind_;
  std::string mediaType_;
  int32_t timeScale_ = 600;
  std::vector<TrackSegment> segments_;
  int64_t durationUnits_ = 0;
  bool enabled_ = true;
  int32_t layer_ = 0;
  std::atomic<int32_t> volume_{256};
  int32_t width_ = 0, height_ = 0;
  bool hasBox_ = false;
  TrackBox box_;
  PicturePtr clipMask_;
  TrackBox maskShown_;  // ShownRect of the mask, in the mask's own pixels
  int32_t graphicsMode_ = kGraphicsModeCopy;
  Color graphicsColor_;
  UserDataPtr userData_;
  std::map<OSType, std::vector<int32_t>> references_;
  uint64_t changes_ = 0;
  uint64_t volumeChanges_ = 0;
};

// A track of pictures (video media, picture tracks, MPEG video).
class QTVideoTrack : public QTTrack {
 public:
  using QTTrack::QTTrack;
  // Inserts the span of another video track at destinationPosition (seconds). copyMedia and
  // showProgress are accepted for the callers' sake: media are always referenced, and the model
  // edits at once. False when the source is nil or not a video track.
  bool InsertVideoTrackSegment(const QTVideoTrackPtr& sourceTrack, double sourcePosition,
                               double sourceDuration, double destinationPosition, bool copyMedia = false,
                               bool showProgress = false);
};

// A track of sound.
class QTSoundTrack : public QTTrack {
 public:
  using QTTrack::QTTrack;
  void InsertEmptySoundTrackSegment(double position, double duration);
  bool InsertSoundTrackSegment(const QTSoundTrackPtr& sourceTrack, double sourcePosition,
                               double sourceDuration, double destinationPosition, bool copyMedia = false,
                               bool showProgress = false);
  bool AppendSoundTrackSegment(const QTSoundTrackPtr& sourceTrack, double sourcePosition,
                               double sourceDuration, bool copyMedia = false, bool showProgress = false);
};

// A movie. Every movie can be edited (EditableMovie adds no state; it is the name the callers use
// for a movie they edit). Tracks are numbered by index 1..TrackCount in order of making; their IDs
// run 1..n in the same order and are never reused.
class Movie : public std::enable_shared_from_this<Movie>, public Object {
 public:
  // The census counts a movie's shared owners.
  int32_t ObjectReferences() const override;
  explicit Movie(int32_t timeScale = 600);
  virtual ~Movie();
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  // Tracks.
  int32_t TrackCount() const { return static_cast<int32_t>(tracks_.size()); }
  // Track at index 1..TrackCount; nullptr for 0, a negative index or one above the count.
  QTTrackPtr Track(int32_t index) const;
  // The same, nullptr also when the track is of another kind.
  QTVideoTrackPtr VideoTrack(int32_t index) const;
  QTSoundTrackPtr SoundTrack(int32_t index) const;
  // The track with that ID, or nullptr.
  QTTrackPtr TrackByID(int32_t id) const;
  // Index of the track (1-based), or 0 when it is not in this movie.
  int32_t TrackIndex(const QTTrack* track) const;

  // New empty tracks at the end. frameRate is accepted for the callers' sake: the samples that
  // are added later carry their own timing.
  QTVideoTrackPtr NewVideoTrack(int32_t width, int32_t height, double frameRate = 0);
  QTSoundTrackPtr NewSoundTrack();
  QTTrackPtr NewTrack(TrackKind kind, const std::string& mediaType, int32_t width = 0, int32_t height = 0);

  // Time.
  int32_t TimeScale() const { return timeScale_; }
  void SetTimeScale(int32_t unitsPerSecond);  // converts every edit list
  double Duration() const;                    // seconds: the end of the longest track
  int64_t DurationUnits() const;
  int64_t Time() const { return time_; }  // current time, movie units
  void SetTime(int64_t units);
  int64_t ToUnits(double seconds) const;  // rounded to the nearest unit; NaN gives 0
  double ToSeconds(int64_t units) const;
  // The current time and the selection in seconds, shared by every player showing the movie. The
  // time is kept in units (Time); a NaN or infinite value is ignored. The selection is kept as
  // given (a negative length spans between its two ends).
  double TimeSeconds() const { return ToSeconds(time_); }
  void SetTimeSeconds(double seconds);
  double SelectionStart() const { return selStart_; }
  double SelectionLength() const { return selLength_; }
  void SetSelection(double start, double length);
  // Called (GUI thread) after the current time or the selection changed; returns a key for
  // RemoveViewListener. Players use this to follow changes made elsewhere.
  int32_t AddViewListener(std::function<void()> listener);
  void RemoveViewListener(int32_t key);

  // Size: the union of the boxes of the enabled, visible visual tracks (a masked track counting
  // only the part of its box that its mask shows); 0 when there is none.
  int32_t BaseMovieWidth() const;
  int32_t BaseMovieHeight() const;
  int32_t MovieWidth() const { return BaseMovieWidth(); }
  int32_t MovieHeight() const { return BaseMovieHeight(); }
  // That union as a rectangle of movie pixels: its corner is where the movie's frame starts.
  TrackBox BaseMovieBox() const;

  // 0 silent, 256 normal. The value lives in a shared cell so that a renderer mixing this movie's
  // sound on another thread reads every change at once without keeping the movie alive.
  int32_t Volume() const { return volume_->load(std::memory_order_relaxed); }
  void SetVolume(int32_t v) {
    volume_->store(v, std::memory_order_relaxed);
    ++changes_;
    ++volumeChanges_;
  }
  std::shared_ptr<const std::atomic<int32_t>> LiveVolume() const { return volume_; }
  const Date& CreationDate() const { return creationDate_; }
  void SetCreationDate(const Date& d) {
    creationDate_ = d;
    ++changes_;
  }
  bool TimeCodeDisplayed() const { return timeCodeDisplayed_; }
  void SetTimeCodeDisplayed(bool v) {
    timeCodeDisplayed_ = v;
    ++changes_;
  }
  const UserDataPtr& GetUserData() const { return userData_; }

  // The file the movie lives in ("" for none), and whether it is written back when it closes.
  const std::string& FilePath() const { return filePath_; }
  void SetFilePath(const std::string& path) { filePath_ = path; }
  bool SaveOnClose() const { return saveOnClose_; }
  void SetSaveOnClose(bool v) { saveOnClose_ = v; }

  // Saving. The movie is written to FilePath as a QuickTime reference movie (MovieFile.h) by Save,
  // by QTPictureMovieTrackMBS::Close, and by Close (or the release of the movie) when SaveOnClose
  // is set and the movie changed since it was last written or made (but a file that was written
  // and has since been moved or deleted is not made again at its old place). A build that
  // fails should clear SaveOnClose before it lets go of its movie, so that the file that was there
  // stays as it was. Save returns 0 or the writer's error code (also kept in LastSaveError); every
  // write replaces the file only when it is complete (AtomicFile).
  int32_t Save();
  int32_t LastSaveError() const { return lastSaveError_; }
  // Goes up with every change of the movie, its tracks or their user data.
  uint64_t ChangeCount() const;
  // The part of ChangeCount that the movie's and its tracks' volume changes made.
  uint64_t VolumeChangeCount() const;
  // True when the movie changed since it was last written, or since it was made when it was never
  // written (a new movie left empty is not written: nothing replaces the file that was there).
  bool ChangedSinceSave() const { return savedChangeCount_ != ChangeCount(); }
  // Records that the file holds the movie as it is now (the reader calls this after opening).
  void MarkSaved();
  // Called once at Close, after the save on close.
  std::function<void(Movie&)> OnClose;
  // Writes the movie when SaveOnClose asks for it (see above), then runs OnClose; once (the
  // destructor calls it too).
  void Close();

  // Editing (seconds). showProgress is accepted for the callers' sake: the model edits at once.
  // Both return false when the source is nil or the span is empty. Track matching: see above.
  bool AppendMovieSegment(const MoviePtr& source, double sourcePosition, double sourceDuration,
                          bool showProgress = false);
  bool InsertMovieSegment(const MoviePtr& source, double sourcePosition, double sourceDuration,
                          double destinationPosition, bool showProgress = false);
  // Every track: the span [start, start + oldDuration) is stretched or squeezed to newDuration and
  // what follows moves with its end.
  void ScaleMovieSegment(double startPosition, double oldDuration, double newDuration,
                         bool showProgress = false);
  // Every track: the span is removed and what follows moves earlier.
  void DeleteMovieSegment(double startPosition, double duration);

  // A self-contained copy in a file: H.264 and AAC in a MOV file with the chapters, rendered by
  // MovieExportJob (which says how). The destination's LastErrorCode is 0 on success, otherwise
  // the job's code (never 0 or 101); nothing is left at the destination on failure. resourceFork
  // is accepted for the callers' sake: files here have no resource fork.
  bool Flatten(const std::shared_ptr<FolderItem>& destination, bool resourceFork = false,
               bool fastStart = true, bool showProgress = false);
  // Installed by the UI layer: for a job's message and whether a progress window is wanted, the
  // callback that shows the progress and lets events run while the job works; it answers false to
  // cancel. Without one, Flatten works without progress and cannot be cancelled.
  using FlattenHandler =
      std::function<std::function<bool(double)>(const std::string& message, bool showWindow)>;
  static void SetFlattenHandler(FlattenHandler handler);

  // Aperture-mode dimensions are not kept by this model; the call only records that it was made.
  bool ApertureModeDimensionsRemoved() const { return apertureRemoved_; }
  void RemoveApertureModeDimensions() {
    apertureRemoved_ = true;
    ++changes_;
  }

 private:
  friend class QTTrack;
  QTTrackPtr AddTrack(TrackKind kind, const std::string& mediaType, int32_t width, int32_t height);
  bool InsertUnits(const Movie& source, int64_t sourceStart, int64_t sourceLength, int64_t destination);

  int32_t timeScale_ = 600;
  std::vector<QTTrackPtr> tracks_;
  int32_t nextTrackID_ = 1;
  int64_t time_ = 0;
  double selStart_ = 0;
  double selLength_ = 0;
  std::vector<std::pair<int32_t, std::function<void()>>> viewListeners_;
  int32_t nextViewListener_ = 1;
  void NotifyView();
  std::shared_ptr<std::atomic<int32_t>> volume_ = std::make_shared<std::atomic<int32_t>>(256);
  Date creationDate_;
  bool timeCodeDisplayed_ = true;
  UserDataPtr userData_;
  std::string filePath_;
  bool saveOnClose_ = false;
  bool closed_ = false;
  bool apertureRemoved_ = false;
  uint64_t changes_ = 0;
  uint64_t volumeChanges_ = 0;
  bool saved_ = false;
  uint64_t savedChangeCount_ = 0;
  int32_t lastSaveError_ = 0;
};

class EditableMovie : public Movie {
 public:
  using Movie::Movie;
  static EditableMoviePtr New(int32_t timeScale = 600) { return std::make_shared<EditableMovie>(timeScale); }
};

// ---- Track details as the MBS Plugins kit gives them ----

// The codec of a track's first video sample description.
class QTSampleDescriptionMBS {
 public:
  std::string CodecType() const { return codecType_; }  // four characters: "jpeg", "avc1", "png "
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  std::string codecType_;
  int32_t width_ = 0, height_ = 0;
};
using QTSampleDescriptionMBSPtr = std::shared_ptr<QTSampleDescriptionMBS>;

// The codec and format of a track's first sound sample description.
class QTSoundSampleDescriptionMBS {
 public:
  std::string CodecType() const { return codecType_; }  // "twos", "sowt", "mp4a", "lpcm"...
  int32_t ChannelCount() const { return channelCount_; }
  int32_t SampleSize() const { return sampleSize_; }  // bits
  double SampleRate() const { return sampleRate_; }   // hertz

  std::string codecType_;
  int32_t channelCount_ = 0, sampleSize_ = 0;
  double sampleRate_ = 0;
};
using QTSoundSampleDescriptionMBSPtr = std::shared_ptr<QTSoundSampleDescriptionMBS>;

// A track seen through the kit: times in movie units, the box, layer, mask and graphics mode.
class QTTrackMBS {
 public:
  explicit QTTrackMBS(QTTrackPtr track) : track_(std::move(track)) {}
  const QTTrackPtr& Track() const { return track_; }

  std::string MediaType() const { return track_->MediaType(); }
  int32_t width() const { return track_->Width(); }
  int32_t height() const { return track_->Height(); }
  int64_t Duration() const { return track_->DurationUnits(); }
  int64_t TimeOffset() const { return track_->TimeOffset(); }
  void SetTimeOffset(int64_t units) { track_->SetTimeOffset(units); }
  void SetTrackDimensions(int32_t w, int32_t h) { track_->SetTrackDimensions(w, h); }
  void SetTrackMatrix(int32_t x, int32_t y, int32_t w, int32_t h) { track_->SetTrackMatrix(x, y, w, h); }
  int32_t Layer() const { return track_->Layer(); }
  void SetLayer(int32_t v) { track_->SetLayer(v); }
  PicturePtr TrackClipMask() const { return track_->TrackClipMask(); }
  void SetTrackClipMask(const PicturePtr& mask) { track_->SetTrackClipMask(mask); }
  void MediaSetGraphicsMode(int32_t mode, const Color& theColor) { track_->SetGraphicsMode(mode, theColor); }
  bool Enabled() const { return track_->Enabled(); }
  void SetEnabled(bool v) { track_->SetEnabled(v); }
  // Description `index` (1 = the first) of the track's media; nullptr when there is none or the
  // track is of another kind.
  QTSampleDescriptionMBSPtr MediaVideoSampleDescription(int32_t index) const;
  QTSoundSampleDescriptionMBSPtr MediaSoundSampleDescription(int32_t index) const;

 private:
  QTTrackPtr track_;
};

// ---- Movie functions of the MBS Plugins kit (nil movies give 0, false or nullptr) ----

int32_t TrackCountMBS(const MoviePtr& movie);
double DurationMBS(const MoviePtr& movie);  // seconds
int32_t TimeScaleMBS(const MoviePtr& movie);
int64_t TimeMBS(const MoviePtr& movie);  // movie units
void SetTimeMBS(const MoviePtr& movie, int64_t units);
int32_t VolumeMBS(const MoviePtr& movie);
void SetVolumeMBS(const MoviePtr& movie, int32_t volume);
bool TimeCodeDisplayedMBS(const MoviePtr& movie);
void SetTimeCodeDisplayedMBS(const MoviePtr& movie, bool displayed);
// The track at index 1..count, or nullptr.
QTTrackMBSPtr GetTrackIndexMBS(const MoviePtr& movie, int32_t index);
// From `time` (movie units), the start of the next video sample strictly after it over all enabled
// video tracks, and that sample's duration as shown, both in movie units. When there is none,
// time becomes -1, duration is left as it was and the result is false.
bool NextInterestingVideoTimeMBS(const MoviePtr& movie, int64_t& time, int64_t& duration);
// The frame at `seconds` as the movie shows it: every enabled video track composited at the
// movie's size (BaseMovieWidth x BaseMovieHeight) by MovieRenderer, black where no track shows.
// A time at or past the end shows the last frame. nullptr for a nil movie or one without size.
PicturePtr MoviePictureMBS(const MoviePtr& movie, double seconds);

// ---- QuickTime Movie Toolbox calls (result codes: 0 success, -50 bad parameter) ----

QTTrackPtr GetMovieTrack(const MoviePtr& movie, int32_t trackID);
int32_t AddTrackReference(const QTTrackPtr& track, const QTTrackPtr& referencedTrack, const OSType& refType,
                          int32_t& referenceIndex);
UserDataPtr GetTrackUserData(const QTTrackPtr& track);
UserDataPtr GetMovieUserData(const MoviePtr& movie);
// Stores the first `size` bytes of data (data is padded with zero bytes when shorter) as item
// `index` of the type (0 or 1: the first).
int32_t SetUserDataItem(const UserDataPtr& userData, const std::string& data, int32_t size,
                        const OSType& type, int32_t index);
int32_t RemoveMovieApertureModeDimensions(const MoviePtr& movie);

}  // namespace platform

#include "platform/core/Object.h"
#include "platform/media/QTEffectSequence.h"
#include "platform/media/QTPictureMovieTrackMBS.h"
