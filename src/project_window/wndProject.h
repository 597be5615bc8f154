#pragma once
// The project window. One window object is one open project: its fields are the project in
// memory and its clip list is the program order. The class is large because the project is; its
// member definitions live in the folders of the subsystems that own each concern, in files named
// wndProject_<topic>.cpp (the project file in model/, movie building in assembly/, commands in
// commands/ ...). Keep this header an index of what a project holds and can do: work that has
// state of its own belongs in a class of its own that the method here creates and runs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Dictionary.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Window.h"

namespace platform {
class Canvas;
class Control;
class DragItem;
class EditableMovie;
class Graphics;
class BevelButton;
class GroupBox;
class ListBox;
class MediaReadAhead;
class MemoryBlock;
class MenuItem;
class Picture;
class PopupMenu;
class PushButton;
class QTSoundTrack;
class Separator;
class StaticText;
class Timer;
class ToolButton;
}  // namespace platform

class SpotClass;
class ReelClass;
class TitleSettingsClass;
struct ProjectFileAtom;
class UndoEngineClass;
class UndoableEventClass;
class wndVO;
class ccSearch;
class LittleVSlider;
class PillTextDisplay;
class Toolbar1;
class wndProgress;

using SpotClassPtr = std::shared_ptr<SpotClass>;
using ReelClassPtr = std::shared_ptr<ReelClass>;
using TitleSettingsClassPtr = std::shared_ptr<TitleSettingsClass>;

class wndProject : public platform::Window {
 public:
  wndProject();
  ~wndProject() override;

  // ---- The project in memory, in declaration order, with their initial values --------------------
  platform::DictionaryPtr spots;  // clip ID (text) -> SpotClassPtr; made when the window opens
  SpotClassPtr OFNewSpot;
  std::vector<ReelClassPtr> reels;
  std::string CurReelID;
  ReelClassPtr OFNewReel;
  bool ProjectDirty = false;  // written only through SetProjectDirty
  std::string projectsaveinfo;
  std::vector<ReelClassPtr> libs;
  std::string CurLibID;
  ReelClassPtr OFNewLib;
  bool Editing = false;
  platform::Control* focuscontrol = nullptr;
  std::string ProjName;
  int32_t outwidth = 0;
  int32_t outheight = 0;
  int32_t PosterWidth = 84;
  int32_t PosterHeight = 63;
  std::string RenderFolderSaveInfo;
  bool HasMixer = false;
  std::vector<int32_t> TrackVolume = std::vector<int32_t>(5, 0);
  std::vector<std::shared_ptr<platform::QTSoundTrack>> PreviewSoundTrack =
      std::vector<std::shared_ptr<platform::QTSoundTrack>>(5);
  std::string SearchTerm;
  bool changing = false;
  std::vector<int32_t> LiveSndTrackID;
  double LiveTrackMixerVol = 1.0;
  std::shared_ptr<platform::EditableMovie> PreviewMovie;
  std::vector<double> LiveSndClipVol;
  std::shared_ptr<UndoEngineClass> undo;
  std::vector<double> proginpoints;
  platform::FolderItemPtr PreviewTempFile;
  bool AskedAspect = false;
  int32_t AspectFittingStyle = 3;
  int32_t AspectFittingIndex = 0;
  int32_t DownstreamLetterboxAspect = 0;
  platform::Color DownstreamLetterBoxColor;
  double aspectratio = 1.33;
  std::string PreferredDisplayWidthSetting;
  std::string LastChapterText;
  int32_t myindex = -1;
  int32_t LBLibRowHeight = 60;
  TitleSettingsClassPtr AutoTitleSettings;
  int32_t AutoTitleField = 0;
  TitleSettingsClassPtr LastTitleSettings;
  bool ResetViewerSize = false;
  bool AudioOnlyMode = false;
  TitleSettingsClassPtr OFNewTitles;
  platform::FolderItemPtr AuxAudioFile;
  std::string lastnarrfilename;
  bool LastNarrAdjustClipLen = false;
  std::shared_ptr<wndVO> OpenNarWIndow;
  bool mFCPSaveFile = false;
  bool mFCPInacvtiveClips = true;
  std::string CaptureFolderSaveInfo;
  std::string ExportFolderSaveInfo;
  bool AspectWindowOpen = false;
  double buflen = 0;

  // ---- Operations ----------------------------------------------------------------------------------
  // Each later step adds its operations here, grouped by the subsystem that defines them.

  // ---- Project model: IDs, default library and reel, lookups (model/wndProject_Lookups.cpp) ------
  // Lookups report absence by an empty result (nullptr, -1, false), never by an error. A list row
  // whose tag names no clip of `spots` has no clip. A negative row given to lb2spot stands for the
  // list's selected row.
  std::string GetNewSpotID();     // the microsecond clock as decimal text, unused among `spots` keys
  std::string GetNewLibID();      // ... unused among the ids of `libs`
  std::string GetNewReelID();     // ... unused among the ids of `reels`
  ReelClassPtr GetDefaultLib();   // a new library "Library 1", dated now; not added to `libs`
  ReelClassPtr GetDefaultReel();  // a new reel "Reel1", dated now; not added to `reels`
  int32_t FindLibID(const std::string& id) const;
  int32_t FindReelID(const std::string& id) const;
  ReelClassPtr ID2Lib(const std::string& id) const;
  ReelClassPtr ID2Reel(const std::string& id) const;
  SpotClassPtr ID2Spot(const std::string& id) const;
  platform::FolderItemPtr id2file(const std::string& id) const;
  SpotClassPtr lb2spot(const platform::ListBox* list, int32_t row) const;
  // The media file of a row's clip; nullptr for a row out of range (-1 included), a still picture
  // or a file that does not resolve.
  platform::FolderItemPtr lb2file(const platform::ListBox* list, int32_t row) const;
  // The media type of a row's clip; with a negative row and several rows selected, the type all the
  // selected rows' clips share, or -1.
  int32_t lb2mediatype(const platform::ListBox* list, int32_t row) const;
  int32_t ID2LbIndex(const platform::ListBox* list, const std::string& id) const;
  // The clips of the selected rows of lbLibSpots, keyed by clip ID.
  platform::DictionaryPtr SelectedLibSpots() const;
  // The clip is the buffer clip or is on a reel. False for an ID that names no clip.
  bool SpotIsInUse(const std::string& id) const;
  int32_t GetShowCount() const;  // checked rows of lbLibSpots
  bool NoVideoSelected() const;  // no checked row's clip has a picture

  // ---- Movie assembly: the buffer clip (assembly/wndProject_BufferClip.cpp) ----------------------
  // The first clip of `spots` (dictionary order) marked as buffer and shown; nullptr when none.
  SpotClassPtr GetBufferMovieSpot();
  // flag true: marks the clip with this ID and clears every other mark; false: clears its mark only.
  void SetBufferMovie(const std::string& id, bool flag);
  void ClearBufferMovie();

  // ---- Project window: construction, controls, lifecycle, layout, list refresh, totals, search,
  // ---- mixer (project_window/wndProject*.cpp) ----------------------------------------------------
  // Makes a project window and runs its opening (Event_Open sets up an empty project and shows the
  // window). The caller then opens a project into it (OpenProject).
  static std::shared_ptr<wndProject> NewProjectWindow();

  bool MultiAspect = false;  // the clips differ in size (the output-aspect question)

  // Controls, made by _CreateControls0 in this order; they live as long as the window.
  std::unique_ptr<platform::ListBox> lbLibSpots;  // the clip list: tag = clip ID, check = show
  std::array<std::unique_ptr<platform::StaticText>, 3> statDragPrompt;  // over the empty list
  std::unique_ptr<ccSearch> ccSearch1;
  std::unique_ptr<platform::GroupBox> mixgroup;              // the mixer; shown while HasMixer
  std::array<std::unique_ptr<LittleVSlider>, 4> lvTrackVol;  // extra sound tracks 0..3
  std::unique_ptr<platform::Canvas> Canvas2;                 // mixer icons under the sliders
  std::unique_ptr<platform::Canvas> Canvas1;
  std::unique_ptr<platform::Canvas> Canvas3;
  std::unique_ptr<platform::Canvas> Canvas4;
  std::unique_ptr<platform::Canvas> Canvas5;
  std::unique_ptr<platform::StaticText> StaticText2;  // "2" at the second effects icon
  std::unique_ptr<LittleVSlider> sliLive;             // the clips' own sound
  std::unique_ptr<platform::StaticText> StaticText1;  // "1" at the first effects icon
  std::unique_ptr<platform::ListBox> lbReelSpots;     // the current reel's clips; never shown
  std::unique_ptr<PillTextDisplay> ptdLibTotalTime;   // clip count and running time
  std::unique_ptr<Toolbar1> Toolbar11;
  std::unique_ptr<platform::Timer> ReorderRowTimer;  // fires once, 50 ms after it is armed
  // The rest of a library/reel two-list layout; Event_Open hides them and nothing shows them again.
  std::unique_ptr<platform::StaticText> statLib;
  std::unique_ptr<platform::PopupMenu> PopLibs;
  std::unique_ptr<platform::Separator> Separator1;
  std::unique_ptr<platform::PopupMenu> popReels;
  std::unique_ptr<platform::StaticText> statReel;
  std::unique_ptr<platform::BevelButton> bvlAdd;
  std::unique_ptr<platform::BevelButton> bvlInsert;
  std::unique_ptr<platform::PushButton> butExport;
  std::unique_ptr<platform::PushButton> butView;

  // Construction: the frame, then the controls (Layout, CreateControls, _CreateControls0).
  void Layout();
  void CreateControls() override;
  void _CreateControls0();

  // Window events.
  void Event_Open() override;
  // Asks to save a changed project; true keeps the window open.
  bool Event_CancelClose(bool appQuitting) override;
  void Event_Close() override;
  void Event_Activate() override;
  void Event_Resized() override;
  void Event_Resizing() override;
  bool Event_KeyDown(const std::string& key) override;

  // Layout and title.
  void Resize();
  void UpdateTitle();
  // Marks the project changed or not, with the window's modified mark and the menus' enabling.
  void SetProjectDirty(bool dirty);
  // Parts of a library/reel layout the window never shows; they do nothing.
  void UpdateReelSpotList();
  void UpdateReelPopup();
  void UpdateLibPopup();
  // Handlers of the hidden two-list layout. They do nothing (those answering a Boolean answer
  // false), except butView_Action, the preview command.
  void PopLibs_Open();
  void PopLibs_Change();
  void popReels_Change();
  void lbReelSpots_Open();
  bool lbReelSpots_CellTextPaint(platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y);
  bool lbReelSpots_KeyDown(const std::string& key);
  bool lbReelSpots_DragReorderRows(int32_t newPosition, int32_t parentRow);
  bool lbReelSpots_CellBackgroundPaint(platform::Graphics& g, int32_t row, int32_t column);
  bool lbReelSpots_CellClick(int32_t row, int32_t column, int32_t x, int32_t y);
  void bvlAdd_Action();
  void bvlInsert_Action();
  void butExport_Action();
  void butView_Action();

  // The clip list against the model: refill from the current library (search term applied), write
  // the rows back, the reel list likewise, its use counts, the totals and the drag prompts.
  void UpdateSpotLibraryListbox();
  void FlushLibSpotList();
  void FlushReelSpotList();
  void UpdateReelUseCounts();
  // Running time in seconds of the checked rows; shows it with the clip count, sets each row clip's
  // EditModeIndication and refreshes the title.
  double GetLibTotalTime();
  void UpdateWindowIndicators();
  void ReorderRowTimer_Action();

  // Search field and mixer sliders.
  void ccSearch1_textchanged(const std::string& text);
  void lvTrackVol_ValueChanged(int32_t index);
  void sliLive_ValueChanged();
  // Puts every mixer slider where its level (TrackVolume, LiveTrackMixerVol) stands, rounded,
  // without changing the levels or marking the project changed. A project read from a file sets
  // the levels and then calls this, so a level survives any number of saves and openings.
  void PlaceMixerSliders();
  bool PlacingMixerSliders = false;  // set while PlaceMixerSliders moves the sliders

  // The clip list's events (bound by _CreateControls0).
  void lbLibSpots_Open();
  void lbLibSpots_DoubleClick();
  bool lbLibSpots_CellTextPaint(platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y);
  void lbLibSpots_DropObject(platform::DragItem& item, int32_t action);
  bool lbLibSpots_KeyDown(const std::string& key);
  void lbLibSpots_Change();
  void lbLibSpots_CellAction(int32_t row, int32_t column);
  bool lbLibSpots_CellBackgroundPaint(platform::Graphics& g, int32_t row, int32_t column);
  void lbLibSpots_GotFocus();
  bool lbLibSpots_DragRow(platform::DragItem& drag, int32_t row);
  void lbLibSpots_EnableMenuItems();
  bool lbLibSpots_ConstructContextualMenu(platform::MenuItem& base, int32_t x, int32_t y);
  bool lbLibSpots_CellClick(int32_t row, int32_t column, int32_t x, int32_t y);
  bool lbLibSpots_DragReorderRows(int32_t newPosition, int32_t parentRow);
  void lbLibSpots_MouseMove(int32_t x, int32_t y);

  // ---- Clip list: row swap and the end of a row drag (project_window/wndProject_List*.cpp) ------
  // Swaps two rows whole (clip ID and check box) as one list step "Re-Order", writes the order back
  // and marks the project and the preview changed.
  void SwapRows(int32_t row, int32_t neighbour);
  // A row drag of this list ended, wherever it was dropped.
  void lbLibSpots_DragEnd();
  bool RowsReordered = false;  // the list moved rows during the drag under way
  // ---- end of clip list block ----

  // Child windows of this project (project_window/wndProject_ChildWindows.cpp): each closes this
  // project's open windows of one kind and leaves other projects' alone.
  void CloseOpenEditors();
  void CloseOpenViewers();
  void CloseOpenTrimWindows();
  void CloseOpenCaptureWindows();
  void CloseOpenNarrationWindows();
  // Closes this project's automatic-titles windows, so that their choices reach the project; run
  // before the project asks to be saved.
  void CloseOpenAutoTitleWindows();

  // ---- Commands reached from the window (commands/) ----------------------------------------------
  void Toolbar11_Action(platform::ToolButton& item);  // commands/wndProject_Toolbar.cpp
  void DoTrim(platform::ListBox* list);               // commands/wndProject_Editors.cpp

  // ---- Movie assembly: preview state and live volumes (assembly/wndProject_Preview.cpp) ----------
  // Drops the preview movie and deletes its temporary files.
  void ClearPreview();
  // Marks the viewer's preview of this project out of date (true) or current (false).
  void SetViewerDirty(bool flag);
  void SetTrackVolume(int32_t track, int32_t volume);
  // Applies LiveTrackMixerVol to the clip sound tracks of the preview movie and of `movie`.
  void SetPreviewMovieLiveSoundVolumes(const std::shared_ptr<platform::EditableMovie>& movie);

  // ---- Movie assembly: the program movie (assembly/wndProject_MakeReelMovie.cpp) ------------------
  // Builds the program movie from the checked rows, from firstRow (-1: row 0; with Shift held, the
  // selected rows) to the end: in `destination` itself, or with flatten in a temporary file whose
  // self-contained copy is written to `destination`. With preview the movie, its file and its extra
  // sound tracks become the project's preview. Writes the program-time contract (proginpoints,
  // EDL_start, EDL_end). nullptr when nothing is checked, on failure, on cancel, or while a build
  // of this project is already running (a beep); a failed build leaves no file behind.
  std::shared_ptr<platform::EditableMovie> MakeReelMovie(bool flatten,
                                                         const platform::FolderItemPtr& destination,
                                                         bool preview, bool progressInViewer,
                                                         int32_t firstRow);

  // ---- Movie assembly: output size and shape (assembly/wndProject_OutputSize.cpp) ----------------
  // The smallest (or largest) width and, separately, height of the checked, sized clips of the list
  // other than the buffer clip; 0 x 0 when none counts.
  void MaxMinSpotDimensions(const platform::ListBox* list, bool smallest, int32_t& width, int32_t& height);
  // The movie and picture clips (checked ones only, with onlyShown) differ in size.
  bool IsMultiSize(bool onlyShown);
  // Some movie clip (checked ones only, with onlyShown) has a shape acceptableAspect refuses.
  bool IsMultiAspect(bool onlyShown);
  // The shape (width / height) is within 0.1 of the output's (longer side over shorter); computes
  // the output size first and answers true while it is not set.
  bool acceptableAspect(double aspect);
  // The same for a picture against aspectratio; sets outwidth from outheight while it is not set.
  bool acceptableAspect(const std::shared_ptr<platform::Picture>& picture);
  // Sets outwidth, outheight, aspectratio (following the clips), AspectFittingIndex and, on a
  // change of size, ResetViewerSize.
  void CalcOutputDimensions();
  // The output size CalcOutputDimensions would set now (0 x 0 when no clip gives one), leaving the
  // project as it was: for windows that show a picture at the program's size.
  void PeekOutputDimensions(int32_t& width, int32_t& height);

  // ---- Movie assembly: settings dialog, preview, program positions, exports ----------------------
  // (assembly/wndProject_AspectSettings.cpp, _Preview*.cpp, _ProgramPositions.cpp, _Export*.cpp)
  // The movie settings dialog; afterwards, however it closed, the project is marked changed, the
  // preview out of date, its viewers closed and AskedAspect set.
  void GetUserAspectSettings();
  // Builds the program into a temporary file and shows it in the viewer; the argument is not used.
  void ShowPreview(double position);
  // Shows the selected row's movie or picture clip in the viewer (read-only).
  void PreviewOneClip(platform::ListBox* list);
  // The row playing at program time t (a time equal to a row's end is that row's); the last index
  // when none matches, -1 without program times.
  int32_t FindClipByTime(double t);
  double GetProgramIntimeByClip(int32_t row);  // 0 for row 0 and rows outside the program times
  void IndicateViewerPosition(double t);
  void EditAtProgramPosition(double t);
  void ExportMovie();
  // The export folder (preference 34), falling back to the desktop; the preference is rewritten.
  platform::FolderItemPtr ExportFolder();
  platform::FolderItemPtr BrowseExportFolder(const platform::FolderItemPtr& start);
  // Estimated size of an export: each non-sound clip's filesize (self-contained) or 4096.
  int64_t GetExportFileLength(bool selfContained);
  // Writes the sound of the file into a new AIFF file (the save dialog with ask, else the render
  // folder); the file, or nullptr when nothing was written.
  platform::FolderItemPtr ExportSoundToAIFF(const platform::FolderItemPtr& source, bool ask);
  // True (and "Write Error" shown) when the file is the project file or one of the program's media.
  bool RefuseExportTarget(const platform::FolderItemPtr& target);
  // The menu commands and tool buttons of this group (commands/wndProject_MovieCommands.cpp).
  void AddMovieMenuHandlers();
  bool _mnuPreview_Action();
  bool _mnuFileExport_Action();
  bool _mnuMovieSettings_Action();
  bool _mnuExtractAudio_Action();

  // ---- Project model: the project file (model/wndProject_ProjectFile.cpp) ------------------------
  bool Initialized = false;  // set once a project file has been read into the window
  // Makes this window a new untitled project (no file, or a file that does not exist) or fills it
  // from a project file, then registers it as an open project. A file that cannot be read, is not a
  // project file or is damaged shows its message, opens nothing and closes the window unregistered.
  void OpenProject(const platform::FolderItemPtr& file);
  // Applies one atom (code first, then the payload) to the project being read.
  void OpenProject_ProcessAtom(const platform::MemoryBlock& atom);
  void OpenProject_ProcessAtom(const ProjectFileAtom& atom);  // an atom the reader has decoded
  // Writes the project to its file, through the save dialog for Save As, for a project never saved
  // and for one opened from the sibling product's file (a plain save would lose its reels). The old
  // file is replaced only when every write succeeded. True when the project was written (it is then
  // clean); false when the user cancelled or the write failed ("Write Error"; still changed).
  bool SaveProject(bool saveAs);
  bool _FileSave_Action();    // SaveProject(false)
  bool _FileSaveAs_Action();  // SaveProject(true)

  // ---- Clip intake: binding clips to their media files (commands/wndProject_MediaBinding.cpp) ---
  // Finds the clip's file (a folder in `path` is searched for `filename`), sets `offline`, and
  // refreshes from the file its date, size and an empty label; a movie or sound whose total length
  // is not known yet is opened for its size, description, length and poster. No message.
  void AttachMedia(const SpotClassPtr& spot);
  int32_t OfflineSpotCount();  // clips of `spots` whose media file was not found
  // Asks for a folder holding the missing files and rebinds every offline clip to the file of its
  // name there; then refills the list and marks the project changed (also when cancelled).
  void ReconnectClips();

  // ---- Clip intake: import of files and folders (commands/wndProject_Import.cpp) ----------------
  // File > Import: asks for files (several at once, any type, starting in Documents; the desktop's
  // file dialog chooses files only, and any folder among the chosen items is walked as
  // ExpandFolderItemArray says), then imports them at the row selected before the dialog opened
  // (-1 appends) under a progress window of its own. One full undo snapshot "Importing" is taken
  // once files are chosen, and the running total is refreshed at the end. Answers false.
  bool _FileImport_Action();
  // The visible files reached from the items, folders walked at any depth (hidden files dropped,
  // hidden folders walked, links followed; a folder met again inside itself lists as empty), ordered
  // by mode: 0 the walk's order, 1 display name (the platform's case-insensitive comparison),
  // 2 date (creation, else modification; oldest first), 3 size (smallest first), any other value
  // as 0. The sort is stable: files with equal keys keep the walk's order.
  std::vector<platform::FolderItemPtr> ExpandFolderItemArray(
      const std::vector<platform::FolderItemPtr>& items, int32_t mode);
  // Makes one clip of every entry (absent entries are passed over) at `row` (-1 appends), with the
  // progress window when one is given; Esc or Ctrl+. before a file stops the import and closes the
  // window, and the clips made so far stay.
  void ImportFolderitemArray(const std::vector<platform::FolderItemPtr>& items, int32_t row,
                             const std::shared_ptr<class wndProgress>& progress);
  // Files (hidden ones too) that the walk of ExpandFolderItemArray reaches from the items.
  int32_t CountFiles(const std::vector<platform::FolderItemPtr>& items);
  // Makes a clip of one picture, movie or sound file, inserts its row at `row` (-1 appends), selects
  // it and writes the list back. labels: entry 0 the label (trimmed; the file's name when empty),
  // entry 1 the chapter marker. The new clip's ID; empty when the file gave no clip (no message).
  std::string ImportSpot(const platform::FolderItemPtr& file, int32_t row,
                         const std::shared_ptr<class wndProgress>& progress,
                         const std::vector<std::string>& labels);

  // ---- Clip intake: scaled picture copies, capture and render folders ----------------------------
  // (commands/wndProject_MediaFolders.cpp)
  // Writes the picture, fitted into width x height (below 1: 640 x 480) on black and turned, as a
  // JPEG "tp_<root>_<W>x<H>[r<turns>].jpg" into the capture folder. An existing file of that name is
  // replaced only when it is `ownCopy` (the save info of the clip's present copy); another file of
  // that name is kept and the copy takes the next free name "tp_<root>-2_...". nullptr when no
  // picture was given, no capture folder is available or the write failed.
  platform::FolderItemPtr CreateScaledPictureFile(const std::shared_ptr<platform::Picture>& pic,
                                                  const std::string& filename, int32_t width, int32_t height,
                                                  int32_t quarterTurns,
                                                  const std::string& ownCopy = std::string());
  // The application's capture folder (preference 33; first use makes Documents/Tessaplay/Capture),
  // asking for one when the remembered folder is missing or not writable; nullptr when the user
  // declines. Remembered in the preferences in memory only.
  platform::FolderItemPtr CaptureFolder();
  // The folder dialog for the capture folder, opened at `start`; the chosen folder is remembered.
  platform::FolderItemPtr BrowseCaptureFolder(const platform::FolderItemPtr& start);
  // The project's render folder (RenderFolderSaveInfo), asking when it is unset or not writable. A
  // folder this run of the program has not seen chosen (one read from a project file) is offered in
  // the dialog once before it is used. Setting it does not mark the project changed.
  platform::FolderItemPtr RenderFolder();

  // ---- Project model: undo snapshots (model/wndProject_Undo.cpp) ---------------------------------
  // Each records the part of the project a command is about to change, tagged with the command's
  // menu text. A full snapshot holds every clip and the list's rows and selection; `push` false
  // only builds it (the full replay takes the current state that way).
  std::shared_ptr<UndoableEventClass> UndoSaveFull(const std::string& tag, bool push);
  // The clip of every selected row, with its row.
  void UndoSaveSelectedClipEdits(const std::string& tag);
  // The rows' order, selection and check marks.
  void UndoSaveList(const std::string& tag);
  // Append one element per row of `list` (clip ID, selected, check mark) to the array.
  void GetListBoxIdArray(const platform::ListBox* list, std::vector<std::string>& ids) const;
  void GetListBoxSelArray(const platform::ListBox* list, std::vector<bool>& selected) const;
  void GetListBoxShowArray(const platform::ListBox* list, std::vector<bool>& checked) const;

  // ---- Commands: Undo and Redo (commands/wndProject_UndoRedo.cpp) ---------------------------------
  // Run the engine's undo or redo; a step that ran marks the project changed and the preview out of
  // date. Both answer false (the choice goes on to no other handler either way).
  bool _EditUndo_Action();
  bool _EditRedo_Action();

  // ---- Commands: menu binding and enabling (commands/wndProject_AddMenuHandlers.cpp) -------------
  // Binds the window's menu commands to their item names; run once, by the constructor.
  void AddMenuHandlers();
  // The window's part of the menu enabling pass: the items that follow the project, the selection
  // and the undo engine (never enabling an unbound item), and the toolbar's buttons.
  void Event_EnableMenuItems() override;
  // ---- Commands: clip editing through the menus, the toolbar and the clip list's keys -----------
  // (commands/wndProject_<topic>.cpp). Every command that changes the project records its undo step
  // first, then writes the rows back, marks project and preview and refreshes the totals. The clip
  // list calls DeleteSelectedSpots, SpotToggleShow, ClipDuplicate, lbRevealInFinder, EditMovie,
  // EditTitles and ReelAddSpot from its keys, clicks and contextual menu.

  // Clipboard, duplicate, delete, show toggle and the selection commands
  // (commands/wndProject_Clipboard.cpp).
  bool _mnuEditCopy_Action();
  bool _mnuEditCut_Action();
  bool _mnuEditPaste_Action();
  bool _mnuEditDuplicate_Action();
  bool _mnuEditSelectChecked_Action();
  bool _mnuEditCheckSelected_Action();
  bool _mnuEditInvertSelection_Action();
  bool _mnuBufferSet_Action();
  bool _mnuBufferClear_Action();
  // Copies the clip of the list's first selected row directly above it, with a new ID.
  void ClipDuplicate(platform::ListBox* list);
  // Removes the selected rows' clips. Plain: they go onto the clip clipboard and one clip-deletion
  // undo step records them. deleteMedia: after a confirmation naming the files, their regular media
  // files go to the Trash (the same undo step is recorded; the clips come back offline).
  void DeleteSelectedSpots(platform::ListBox* list, bool deleteMedia);
  // Gives every selected clip the opposite of the first selected clip's show flag.
  void SpotToggleShow(platform::ListBox* list);

  // Media of clips: replace, extract, reveal (commands/wndProject_MediaCommands.cpp).
  bool _mnuFileReconnect_Action();
  bool _mnuLB_ReplaceMedia_Action();
  bool _mnuLB_RevealInFinder_Action();
  // A clip made of the media file as import reads it (kind, size, dates, description, duration,
  // volume, poster, Exif rotation; label = the file's name), without an ID and not entered anywhere;
  // nullptr when the file is neither a picture nor a movie or sound. The file is read beside the event
  // loop (the window marked as changing its content meanwhile), so a slow disk never freezes it.
  SpotClassPtr ReadSpotFromFile(const platform::FolderItemPtr& file,
                                const std::shared_ptr<class wndProgress>& progress);
  // What the import running now has read ahead of its files (set by MediaImport for its run, nil
  // otherwise): ReadSpotFromFile takes a file's reading from it instead of reading the file again.
  platform::MediaReadAhead* importReadAhead = nullptr;
  // Binds every selected clip to one file the user picks, re-read as an import reads it.
  void ReplaceSelectedMedia(platform::ListBox* list);
  void lbRevealInFinder(platform::ListBox* list);
  // The clip whose media file is `file`, looked up by folder and name; nullptr when none.
  SpotClassPtr FindSpotByFolderItem(const platform::FolderItemPtr& file);
  // Extract Audio is offered: one selected clip that is neither a picture nor a muxed movie.
  bool ExtractAudioAvailable();

  // Sort, rotation, edit mode and speed (commands/wndProject_SortRotate.cpp).
  bool _mnuSortChoice_Action(int32_t index);
  bool _mnuRotateCW_Action();
  bool _mnuRotateCCW_Action();
  bool _mnuRotate180_Action();
  bool _mnuEditModeNormal_Action();
  bool _mnuEditModeVideoOver_Action();
  bool _mnuSpeed_Action();
  // key 1 label, 2 file size, 3 date, 4 chapter marker, 5 file name; ascending, stable.
  void Sort(platform::ListBox* list, int32_t key);
  void RotateSelectedClipPics(int32_t quarterTurns);
  void SetSelectedEditMode(int32_t mode);
  // Sets the speed factor of the selected clips (one clip-edit step "Speed").
  void SetSelectedSpeed(double speed);

  // Rejoin and fit to audio (commands/wndProject_RejoinFit.cpp).
  bool _mnuToolsRejoin_Action();
  bool _mnuToolsFitSlideshowToAudio_Action();
  bool _mnuLB_FitSelectionToAudio_Action();
  void RejoinClips(platform::ListBox* list, int32_t rowA, int32_t rowB, bool ask, bool report);
  bool SelectionOKForFitSelectionToAudio(platform::ListBox* list);
  void FitSelectionToAudio(platform::ListBox* list);

  // Silence, title cards and chapter markers (commands/wndProject_SilenceTitle.cpp).
  bool _mnuTrackSilence_Action(int32_t index);
  bool _mnuInsertTitle_Action();
  bool _mnuClearChapters_Action();
  void InsertSilence(platform::ListBox* list, int32_t row, int32_t track);
  void InsertTitle(platform::ListBox* list, int32_t row);
  void ClearChapters(platform::ListBox* list, bool allRows);

  // Opening the editors (commands/wndProject_Editors.cpp). The clip and trim editors are not part
  // of the program yet: the checks run and where one would open the request beeps.
  bool _mnuTrim_Action();
  void EditMovie(const SpotClassPtr& spot, int32_t row, double position);
  void finishededit(bool canceled);
  void EditTitles(const SpotClassPtr& spot, int32_t row);
  // The title windows (commands/wndProject_TitleWindows.cpp): the automatic-titles window (not
  // modal; the project is marked changed at once) and the menu text window (modal).
  bool _mnuAutoTitle_Action();
  bool _mnuMenuText_Action();
  void ReelAddSpot();

  // Child windows (project_window/wndProject_ChildWindows.cpp); no capture window exists yet.
  void ShowCaptureWindow();

  // Narration (capture/wndProject_RecordNarration.cpp): runs the voice-over window on a program
  // movie built from the selected row (none in audio-only mode or with live logging) and returns
  // once it is closed; the project window is busy meanwhile. StopNarration closes it from outside.
  void RecordNarration();
  void StopNarration();
  bool _mnuRecordNarration_Action();

  // Animation sequences (commands/wndProject_Animation.cpp). The viewer that would show and save
  // the built movie is not part of the program yet, so the menu item stays unbound.
  bool _mnuCreateAnimationSequence_Action();
  // Builds the movie of the checked pictures or sampled movie frames, to be kept in a new temporary
  // file (`file`); nullptr when no temporary movie could be made.
  std::shared_ptr<platform::EditableMovie> BuildAnimationSequence(int32_t width, int32_t height, bool reverse,
                                                                  int32_t pictureStep, int32_t frameStep,
                                                                  double frameDuration,
                                                                  platform::FolderItemPtr& file);
  // Builds the movie and hands it to a new viewer under the name "AnimationSequence" + n; false when
  // no temporary movie could be made.
  bool CreateAnimationSequence(int32_t width, int32_t height, bool reverse, int32_t pictureStep,
                               int32_t frameStep, double frameDuration);

  // ---- Interchange XML export (fcp_xml/wndProject_ExportXML.cpp) ----------------------------------
  // Asks for the delivery choices (kept per window) and exports; answers false.
  bool _mnuExportXML_Action();
  // One export run of the list's program as an interchange XML document, saved as a file the user
  // picks or delivered directly (FcpXmlExport). A run while another runs anywhere beeps.
  void ExportXML_fcp(platform::ListBox* list, bool includeInactive, bool saveToFile);
  // A clip label as the document names it.
  std::string FixupSpotTitle(const std::string& title);
  // Seconds from the start of the shown sound or silence at `row` (0 when it is neither) to the
  // next shown sound or silence placed in the program on extra sound track `track`; -1 when none
  // follows (the span runs to the program's end).
  double GetAudioLoopLength(const platform::ListBox* list, int32_t row, int32_t track);
  // ---- end of the clip editing commands ------------------------------------------------------------
};

using wndProjectPtr = std::shared_ptr<wndProject>;
