// Every interface text against its English wording, byte for byte, and the catalogue lookup that
// can replace any of them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/core/System.h"
#include "services/Language.h"

namespace {

// One row of the table that the first two tests walk. A row ties a getter to its name and its
// English text, so the same data serves both the check without a catalogue and the check of the
// keys. A new text needs one new row here and no new test code.
struct TextCase {
  // The getter's own name, typed by hand. It labels failures, is checked for duplicates, and forms
  // the end of the expected key, so it must match the getter beside it exactly. A row named
  // LNG_YES that pointed at LNG_NO would answer "xx:Language.LNG_NO" in the key test and fail
  // there.
  const char* name;
  // A plain function pointer, which can hold these getters because they are static members.
  // Storing the pointer instead of a result means that no text is fetched while the table is being
  // built, and that the same row can be asked again under a different catalogue.
  std::string (*getter)();
  // The expected text, compared in full. Long texts are split into adjacent literals, which the
  // compiler joins with nothing between them, so the space at a split has to be inside one of the
  // pieces: "All " followed by "rights reserved." gives "All rights reserved."
  const char* english;
};

// The English texts as the interface shows them: "&" marks, leading and trailing spaces, double
// spaces, carriage returns and typing slips are all part of the text.
const TextCase kTexts[] = {
    // General buttons, answers and errors
    {"LNG_OK", &Language::LNG_OK, "&OK"},
    {"LNG_CANCEL", &Language::LNG_CANCEL, "Cancel"},
    {"LNG_YES", &Language::LNG_YES, "Yes"},
    {"LNG_NO", &Language::LNG_NO, "No"},
    {"LNG_CLOSE", &Language::LNG_CLOSE, "Close"},
    {"LNG_CONTINUE", &Language::LNG_CONTINUE, "Continue"},
    {"LNG_SAVE", &Language::LNG_SAVE, "Save"},
    {"LNG_DONTSAVE", &Language::LNG_DONTSAVE, "Don't Save"},
    {"LNG_CREATE", &Language::LNG_CREATE, "Create"},
    {"LNG_RESET", &Language::LNG_RESET, "Reset"},
    {"LNG_CLEAR", &Language::LNG_CLEAR, "Clear"},
    {"LNG_NONE", &Language::LNG_NONE, "None"},
    {"LNG_ERROR", &Language::LNG_ERROR, "Error"},
    {"LNG_UNABLETOCOMPLETETASK", &Language::LNG_UNABLETOCOMPLETETASK, "Unable to complete task."},
    {"LNG_WRITEERROR", &Language::LNG_WRITEERROR, "Write Error"},
    // Projects, files, folders and missing media
    {"LNG_NEWWINDOW", &Language::LNG_NEWWINDOW, "New Project"},
    {"LNG_OPENPROJECT", &Language::LNG_OPENPROJECT, "Open Project..."},
    {"LNG_OPENINGPROJECT", &Language::LNG_OPENINGPROJECT, "Opening Project..."},
    {"LNG_SAVEPROJECT", &Language::LNG_SAVEPROJECT, "Save Project"},
    {"LNG_SAVEPROJECTAS", &Language::LNG_SAVEPROJECTAS, "Save Project As..."},
    {"LNG_UNTITLED", &Language::LNG_UNTITLED, "Untitled"},
    {"LNG_DEFAULTPROJECTNAME", &Language::LNG_DEFAULTPROJECTNAME, "My Movie Project"},
    {"LNG_APP_PROJECTS", &Language::LNG_APP_PROJECTS, "Tessaplay Projects"},
    {"LNG_SAVEDIRTYPROJECT1", &Language::LNG_SAVEDIRTYPROJECT1,
     "Do you want to save changes to this project before closing?"},
    {"LNG_SAVEDIRTYPROJECT2", &Language::LNG_SAVEDIRTYPROJECT2,
     "If you don't save, your changes will be lost."},
    {"LNG_SAVEDIRTYGENERIC1", &Language::LNG_SAVEDIRTYGENERIC1, "Do yo want to save"},
    {"LNG_SAVEDIRTYGENERIC2", &Language::LNG_SAVEDIRTYGENERIC2, "If you don't save, it will be lost."},
    {"LNG_SEARCHTERMWARN1", &Language::LNG_SEARCHTERMWARN1, "A search term is in use."},
    {"LNG_SEARCHTERMWARN2", &Language::LNG_SEARCHTERMWARN2, "Not all clips are being displayed."},
    {"LNG_SEARCHTERMCLEAR", &Language::LNG_SEARCHTERMCLEAR, "Clear search term"},
    {"LNG_FILENOTFOUND", &Language::LNG_FILENOTFOUND, "File not found."},
    {"LNG_FILEOPENERROR", &Language::LNG_FILEOPENERROR, "Cannot open project. The file may be damaged."},
    {"LNG_ERROROPENINGMOVIE", &Language::LNG_ERROROPENINGMOVIE, "Error opening movie "},
    {"LNG_REPAIRANDTRYAGAIN", &Language::LNG_REPAIRANDTRYAGAIN, "Repair and try again."},
    {"LNG_ASK_RECONNECT", &Language::LNG_ASK_RECONNECT,
     "One or more files is missing... select a folder containing files.\r  "},
    {"LNG_SELECTRENDERFOLDER", &Language::LNG_SELECTRENDERFOLDER,
     "Select a folder to store media render files"},
    // Clip list and editing commands
    {"LNG_DRAGPROMPT0", &Language::LNG_DRAGPROMPT0, "Drag movie, audio or picture files here."},
    {"LNG_DRAGPROMPT1", &Language::LNG_DRAGPROMPT1,
     "Double-click on any clip to edit it.  Click the Preview Icon to see the see the finished movie."},
    {"LNG_DRAGPROMPT2", &Language::LNG_DRAGPROMPT2,
     "You can edit and delete freely from this list - your original media files are never modified in any "
     "way."},
    {"LNG_OFFLINE", &Language::LNG_OFFLINE, "OFFLINE"},
    {"LNG_BUFFER", &Language::LNG_BUFFER, "Buffer"},
    {"LNG_EDIT", &Language::LNG_EDIT, "Edit"},
    {"LNG_REORDER", &Language::LNG_REORDER, "Re-Order"},
    {"LNG_REPLACEMEDIA", &Language::LNG_REPLACEMEDIA, "Replace Media"},
    {"LNG_REVEALINFINDER", &Language::LNG_REVEALINFINDER, "Reveal In Finder"},
    {"LNG_DELETE", &Language::LNG_DELETE, "Delete"},
    {"LNG_DELETEMEDIA", &Language::LNG_DELETEMEDIA, "Delete Media?"},
    {"LNG_DELETEMEDIAEXPLAIN", &Language::LNG_DELETEMEDIAEXPLAIN,
     "Original media files will be moved to the trash. Are you sure?"},
    {"LNG_UNDO", &Language::LNG_UNDO, "&Undo"},
    {"LNG_REDO", &Language::LNG_REDO, "&Redo"},
    {"LNG_CUT", &Language::LNG_CUT, "Cut"},
    {"LNG_COPY", &Language::LNG_COPY, "Copy"},
    {"LNG_PASTE", &Language::LNG_PASTE, "&Paste"},
    {"LNG_DUPLICATE", &Language::LNG_DUPLICATE, "&Duplicate"},
    {"LNG_SELECTALL", &Language::LNG_SELECTALL, "Select All"},
    {"LNG_SELECT_CHECKED", &Language::LNG_SELECT_CHECKED, "Select All Checked"},
    {"LNG_INVERTSELECTION", &Language::LNG_INVERTSELECTION, "Invert Selection"},
    {"LNG_CHECKONLYSELECTED", &Language::LNG_CHECKONLYSELECTED, "Check Only Selected"},
    {"LNG_NOCLIPSCHECKED", &Language::LNG_NOCLIPSCHECKED, " No clips checked"},
    {"LNG_PLAYMODE", &Language::LNG_PLAYMODE, "Play &Mode"},
    {"LNG_NORMAL_AV", &Language::LNG_NORMAL_AV, "Normal (AV)"},
    {"LNG_VIDEOOVERLAY_V", &Language::LNG_VIDEOOVERLAY_V, "Video Overlay (V)"},
    {"LNG_SPEED", &Language::LNG_SPEED, "Speed"},
    {"LNG_ENTERSPEEDINPERCENT", &Language::LNG_ENTERSPEEDINPERCENT, "Enter speed in percent"},
    {"LNG_ROTATE", &Language::LNG_ROTATE, "Rotate"},
    {"LNG_REJOINCLIPS", &Language::LNG_REJOINCLIPS, "Rejoin Clips"},
    {"LNG_EXTRACTAUDIO", &Language::LNG_EXTRACTAUDIO, "Extract Audio..."},
    {"LNG_CONVERTING", &Language::LNG_CONVERTING, "Converting"},
    {"LNG_FITSLIDESHOWTOAUDIO", &Language::LNG_FITSLIDESHOWTOAUDIO, "Fit Slideshow To Audio"},
    {"LNG_CLEARCHAPTERS", &Language::LNG_CLEARCHAPTERS, "Clear Chapter Markers"},
    {"LNG_SORTBY", &Language::LNG_SORTBY, "Sort By"},
    {"LNG_DATE", &Language::LNG_DATE, "Date"},
    {"LNG_FILESIZE", &Language::LNG_FILESIZE, "File Size"},
    {"LNG_FILENAME", &Language::LNG_FILENAME, "File Name"},
    {"LNG_LABEL", &Language::LNG_LABEL, "Label"},
    {"LNG_CHAPTERMARKER", &Language::LNG_CHAPTERMARKER, "Chapter Marker"},
    {"LNG_KEYWORDS", &Language::LNG_KEYWORDS, "Keywords"},
    {"LNG_AGENCY", &Language::LNG_AGENCY, "Agency"},
    {"LNG_CLIENT", &Language::LNG_CLIENT, "Client"},
    {"LNG_DURATION", &Language::LNG_DURATION, "Duration"},
    {"LNG_IMPORT", &Language::LNG_IMPORT, "Import"},
    {"LNG_IMPORTING", &Language::LNG_IMPORTING, "Importing"},
    {"LNG_SELECTONEORMOREFILES", &Language::LNG_SELECTONEORMOREFILES, "Select one or more files..."},
    {"LNG_ITEMS", &Language::LNG_ITEMS, "Items"},
    // Media descriptions
    {"LNG_NOAUDIO", &Language::LNG_NOAUDIO, "No Audio"},
    {"LNG_MIDIMUSIC", &Language::LNG_MIDIMUSIC, "Midi Music"},
    {"LNG_STEREO", &Language::LNG_STEREO, "Stereo"},
    {"LNG_MONO", &Language::LNG_MONO, "Mono"},
    // Animation sequences
    {"LNG_CREATEANIMATION", &Language::LNG_CREATEANIMATION, "Create Animation Sequence"},
    {"LNG_ANIMATION_SEQUENCE", &Language::LNG_ANIMATION_SEQUENCE, "Animation Sequence"},
    {"LNG_INCOMPATIBLEMEDIA", &Language::LNG_INCOMPATIBLEMEDIA, "Incompatible Media"},
    {"LNG_INCOMPATMEDIAEXPLAIN", &Language::LNG_INCOMPATMEDIAEXPLAIN,
     "Please check pictures or video but not both."},
    {"LNG_WIDTH", &Language::LNG_WIDTH, "Width"},
    {"LNG_HEIGHT", &Language::LNG_HEIGHT, "Height"},
    {"LNG_FRAMES_PER_SECOND", &Language::LNG_FRAMES_PER_SECOND, "Frames Per Second"},
    {"LNG_REVERSE", &Language::LNG_REVERSE, "Reverse"},
    {"LNG_FRAMESTEP", &Language::LNG_FRAMESTEP, "Frame Step"},
    {"LNG_PICTURESTEP", &Language::LNG_PICTURESTEP, "Picture Step"},
    {"LNG_VALIDRANGE", &Language::LNG_VALIDRANGE, "Valid Range"},
    // Viewer, clip editor and trim
    {"LNG_PREVIEW", &Language::LNG_PREVIEW, "Preview"},
    {"LNG_PREVIEWMOVIE", &Language::LNG_PREVIEWMOVIE, "Preview Movie..."},
    {"LNG_VIEWER", &Language::LNG_VIEWER, "Viewer"},
    {"LNG_AUTOPLAY", &Language::LNG_AUTOPLAY, "Autoplay"},
    {"LNG_LOOP", &Language::LNG_LOOP, "Loop"},
    {"LNG_LOCATE", &Language::LNG_LOCATE, "Locate"},
    {"LNG_STARTATBEGINING", &Language::LNG_STARTATBEGINING, "Start At Begining"},
    {"LNG_ACTUALSIZE", &Language::LNG_ACTUALSIZE, "Actual Size"},
    {"LNG_MSG_DIRTYVIEWER", &Language::LNG_MSG_DIRTYVIEWER, "Not current - click preview to update"},
    {"LNG_HELP_SETINPOINT", &Language::LNG_HELP_SETINPOINT, "In -i"},
    {"LNG_HELP_SETOUTPOINT", &Language::LNG_HELP_SETOUTPOINT, "Out -o"},
    {"LNG_HELP_SETPOSTER", &Language::LNG_HELP_SETPOSTER, "Poster -p"},
    {"LNG_HELP_PLAY", &Language::LNG_HELP_PLAY, "Play -space"},
    {"LNG_HELP_PLAY_IN_OUT", &Language::LNG_HELP_PLAY_IN_OUT, "Play Selected -space"},
    {"LNG_HELP_PAUSE", &Language::LNG_HELP_PAUSE, "Pause -space"},
    {"LNG_HELP_SPLITCLIP", &Language::LNG_HELP_SPLITCLIP, "Split at current position -/"},
    {"LNG_TRIM", &Language::LNG_TRIM, "Trim"},
    {"LNG_LINK", &Language::LNG_LINK, "Link"},
    {"LNG_LIMIT", &Language::LNG_LIMIT, "LIMIT"},
    {"LNG_LENGTHCHANGE", &Language::LNG_LENGTHCHANGE, "Length Change"},
    {"LNG_FRAMES", &Language::LNG_FRAMES, "Frames"},
    {"LNG_SELECTADJACENTVIDEOCLIPS", &Language::LNG_SELECTADJACENTVIDEOCLIPS,
     "Please select two adjacent video clips."},
    // Titles and menu text
    {"LNG_TITLE", &Language::LNG_TITLE, "Title"},
    {"LNG_TITLES", &Language::LNG_TITLES, "Titles"},
    {"LNG_TITLECARD", &Language::LNG_TITLECARD, "Title Card"},
    {"LNG_INSERTTITLE", &Language::LNG_INSERTTITLE, "Add Title Card"},
    {"LNG_NEWTITLE", &Language::LNG_NEWTITLE, "New Title"},
    {"LNG_AUTOTITLES", &Language::LNG_AUTOTITLES, "Automatic Titles..."},
    {"LNG_MENUTEXT", &Language::LNG_MENUTEXT, "Menu Text..."},
    {"LNG_TEXT", &Language::LNG_TEXT, "Text"},
    {"LNG_FONT", &Language::LNG_FONT, "Font"},
    {"LNG_SIZE", &Language::LNG_SIZE, "Size"},
    {"LNG_BOLD", &Language::LNG_BOLD, "Bold"},
    {"LNG_ITALIC", &Language::LNG_ITALIC, "Italic"},
    {"LNG_TEXTCOLOR", &Language::LNG_TEXTCOLOR, "Text Color"},
    {"LNG_BACKGROUNDCOLOR", &Language::LNG_BACKGROUNDCOLOR, "Background Color"},
    {"LNG_MOTION", &Language::LNG_MOTION, "Motion"},
    {"LNG_STATICCENTERED", &Language::LNG_STATICCENTERED, "Static Centered"},
    {"LNG_STATICLOWERTHIRD", &Language::LNG_STATICLOWERTHIRD, "Static Lower Third"},
    {"LNG_VERTICALCRAWL", &Language::LNG_VERTICALCRAWL, "Scrolling Credits"},
    {"LNG_TYPEON", &Language::LNG_TYPEON, "Type On"},
    {"LNG_DURATIONSECONDS", &Language::LNG_DURATIONSECONDS, "Duration (seconds)"},
    {"LNG_LEADIN", &Language::LNG_LEADIN, "Lead In"},
    {"LNG_LEADOUT", &Language::LNG_LEADOUT, "Lead Out"},
    {"LNG_ENDFREEZE", &Language::LNG_ENDFREEZE, "End Freeze"},
    {"LNG_FADEIN", &Language::LNG_FADEIN, "Fade in"},
    {"LNG_FADEOUT", &Language::LNG_FADEOUT, "Fade out"},
    {"LNG_LIMITTOCLIP", &Language::LNG_LIMITTOCLIP, "Limit to clip"},
    {"LNG_BEFORECLIP", &Language::LNG_BEFORECLIP, "Before Next Clip"},
    {"LNG_OVERCLIP", &Language::LNG_OVERCLIP, "During Next Clip"},
    // Capture and time-lapse
    {"LNG_CAPTURE", &Language::LNG_CAPTURE, "Capture"},
    {"LNG_OPENCAPTUREWINDOW", &Language::LNG_OPENCAPTUREWINDOW, "Open Capture Window"},
    {"LNG_CAPTUREMOVIE", &Language::LNG_CAPTUREMOVIE, "Capture Movie"},
    {"LNG_CAPTUREPICTURE", &Language::LNG_CAPTUREPICTURE, "Capture Picture"},
    {"LNG_STOP", &Language::LNG_STOP, "Stop"},
    {"LNG_AUTO", &Language::LNG_AUTO, "Auto"},
    {"LNG_NODEVICE", &Language::LNG_NODEVICE, "No Device"},
    {"LNG_PREVIEWING", &Language::LNG_PREVIEWING, "Previewing"},
    {"LNG_CAPTURING", &Language::LNG_CAPTURING, "Capturing"},
    {"LNG_FREE", &Language::LNG_FREE, "Free"},
    {"LNG_AUDIOINPUT", &Language::LNG_AUDIOINPUT, "Audio Input"},
    {"LNG_VIDEOINPUT", &Language::LNG_VIDEOINPUT, "Video Input"},
    {"LNG_PROMPTAFTERCAPTURE", &Language::LNG_PROMPTAFTERCAPTURE, "Prompt after capture"},
    {"LNG_SELECTCAPTUREFOLDER", &Language::LNG_SELECTCAPTUREFOLDER,
     "Select a folder to store media capture files"},
    {"LNG_PERMISSIONERROR", &Language::LNG_PERMISSIONERROR, "Permissions Error"},
    {"LNG_AUTHORING_COMPONENT_NOT_INSTALLED", &Language::LNG_AUTHORING_COMPONENT_NOT_INSTALLED,
     "No recording device found.\r\rIs your Firewire camera plugged in?"},
    {"LNG_CAPTURE_INIT_ERROR", &Language::LNG_CAPTURE_INIT_ERROR, "Error initializing capture."},
    {"LNG_AUTOCAPTURE", &Language::LNG_AUTOCAPTURE, "Time-Lapse..."},
    {"LNG_TIMELAPSEINTERVAL", &Language::LNG_TIMELAPSEINTERVAL, "Capture a frame every"},
    {"LNG_TIMELAPSELIMIT", &Language::LNG_TIMELAPSELIMIT, "Maximum frames"},
    {"LNG_TIMELAPSEDELAY", &Language::LNG_TIMELAPSEDELAY, "Start delay"},
    {"LNG_TIMELAPSESOUND", &Language::LNG_TIMELAPSESOUND, "Shutter sound"},
    {"LNG_SAVEAS", &Language::LNG_SAVEAS, "Save as"},
    {"LNG_PIXSERIES", &Language::LNG_PIXSERIES, "Picture Series"},
    {"LNG_MOVIE", &Language::LNG_MOVIE, "Movie"},
    {"LNG_SECONDS", &Language::LNG_SECONDS, "Seconds"},
    {"LNG_MINUTES", &Language::LNG_MINUTES, "Minutes"},
    {"LNG_HOURS", &Language::LNG_HOURS, "Hours"},
    // Narration and audio tracks
    {"LNG_RECORDNARRATION", &Language::LNG_RECORDNARRATION, "Record Narration"},
    {"LNG_NARRATION", &Language::LNG_NARRATION, "Narration"},
    {"LNG_INPUTSETTINGS", &Language::LNG_INPUTSETTINGS, "Input Settings"},
    {"LNG_INITIALIZING", &Language::LNG_INITIALIZING, "Initializing"},
    {"LNG_MARKIN", &Language::LNG_MARKIN, "Mark In"},
    {"LNG_GOODTAKE", &Language::LNG_GOODTAKE, "Good Take"},
    {"LNG_TAKE", &Language::LNG_TAKE, "Take"},
    {"LNG_TOTAL", &Language::LNG_TOTAL, "Total"},
    {"LNG_NAR_ABBREV", &Language::LNG_NAR_ABBREV, "NAR"},
    {"LNG_ADJUSTPICLENTONAR", &Language::LNG_ADJUSTPICLENTONAR, "Adjust picture length to narrration"},
    {"LNG_UNABLETODELETEFILE_CHOOSEANOTHER", &Language::LNG_UNABLETODELETEFILE_CHOOSEANOTHER,
     "Unable to delete file. Please choose another name."},
    {"LNG_MIXER", &Language::LNG_MIXER, "Mixer"},
    {"LNG_SHOWAUDIOMIXER", &Language::LNG_SHOWAUDIOMIXER, "Show Audio Mixer"},
    {"LNG_INSERTSILENCE", &Language::LNG_INSERTSILENCE, "Insert Silence"},
    {"LNG_SILENCE", &Language::LNG_SILENCE, "Silence"},
    {"LNG_TRACK", &Language::LNG_TRACK, "Track"},
    {"LNG_TRACK_MUSIC", &Language::LNG_TRACK_MUSIC, "Music"},
    {"LNG_TRACK_NARRATION", &Language::LNG_TRACK_NARRATION, "Narration"},
    {"LNG_TRACK_SFX1", &Language::LNG_TRACK_SFX1, "Effects 1"},
    {"LNG_TRACK_SFX2", &Language::LNG_TRACK_SFX2, "Effects 2"},
    // Export, movie settings and delivery
    {"LNG_EXPORT", &Language::LNG_EXPORT, "Export"},
    {"LNG_MNU_EXPORT", &Language::LNG_MNU_EXPORT, "Export Movie..."},
    {"LNG_EXPORTMOVIE", &Language::LNG_EXPORTMOVIE, "Export Movie"},
    {"LNG_CHOOSEEXPORTFILE", &Language::LNG_CHOOSEEXPORTFILE, "Choose export file"},
    {"LNG_REFERENCEMOVIE", &Language::LNG_REFERENCEMOVIE, "Quicktime Reference Movie (fastest)"},
    {"LNG_FULLQUAL_SELFCON", &Language::LNG_FULLQUAL_SELFCON,
     "Full-Quality Self-Contained Quicktime Movie (slower)"},
    {"LNG_CONVERTED_SELFCON", &Language::LNG_CONVERTED_SELFCON, "Converted Self-Contained Movie (slowest)"},
    {"LNG_EXPORT_EXPLAIN_REF", &Language::LNG_EXPORT_EXPLAIN_REF,
     "Do not use this option for uploading or emailing!  Perfect for dragging or importing into applications "
     "like iDVD. Chapter markers are preserved. Media files need to be available to this computer. Very "
     "small and fast! "},
    {"LNG_EXPORT_EXPLAIN_FQ", &Language::LNG_EXPORT_EXPLAIN_FQ,
     "Use this option when you want to move this movie to another computer where the original media is not "
     "available. Source media is copied into movie in it's original format. File sizes are large, but "
     "chapter markers are preserved."},
    {"LNG_EXPORT_EXPLAIN_CSC", &Language::LNG_EXPORT_EXPLAIN_CSC,
     "Converts the movie to another format or size. Use this option if you want to email or upload the "
     "movie, or use it in iTunes or iPhone. File sizes vary with format. Chapter markers are not preserved."},
    {"LNG_MOVIESETTINGS", &Language::LNG_MOVIESETTINGS, "Movie Settings"},
    {"LNG_LARGEST", &Language::LNG_LARGEST, "Largest"},
    {"LNG_SMALLEST", &Language::LNG_SMALLEST, "Smallest"},
    {"LNG_SELECTEXPORTFOLDER", &Language::LNG_SELECTEXPORTFOLDER, "Select folder for export"},
    {"LNG_EXPORT_FOR_FCP", &Language::LNG_EXPORT_FOR_FCP, "Deliver Project to Final Cut Pro..."},
    {"LNG_DELIVER", &Language::LNG_DELIVER, "Deliver"},
    {"LNG_DELIVERDIRECTFCP", &Language::LNG_DELIVERDIRECTFCP, "Deliver directly to Final Cut Pro"},
    {"LNG_SAVEASXML", &Language::LNG_SAVEASXML, "Save as XML file"},
    // Preferences
    {"LNG_PREFERENCES", &Language::LNG_PREFERENCES, "Preferences"},
    {"LNG_APPLICATION", &Language::LNG_APPLICATION, "Application"},
    {"LNG_PROJECTWINDOW", &Language::LNG_PROJECTWINDOW, "Project Window"},
    {"LNG_SHOWTOOLBAR", &Language::LNG_SHOWTOOLBAR, "Show Toolbar"},
    {"LNG_SHOWORIGINALFILENAME", &Language::LNG_SHOWORIGINALFILENAME, "Show Original Filename"},
    {"LNG_EDITWINDOWDRAWER", &Language::LNG_EDITWINDOWDRAWER, "Edit in drawer window"},
    {"LNG_PREF_AUTOCHAPTERS", &Language::LNG_PREF_AUTOCHAPTERS, "Automatic chapter markers"},
    {"LNG_PREF_AUTOCHAP_TRIMEXTENSIONS", &Language::LNG_PREF_AUTOCHAP_TRIMEXTENSIONS,
     "Trim filename extensions"},
    {"LNG_SORTIMPORTEDCLIPSBY", &Language::LNG_SORTIMPORTEDCLIPSBY, "Sort Imported Clips By"},
    {"LNG_REVEALSAVEDFILESINFINDER", &Language::LNG_REVEALSAVEDFILESINFINDER, "Reveal saved files in Finder"},
    {"LNG_PREF_NEWPROJECT", &Language::LNG_PREF_NEWPROJECT, "Open new project on startup"},
    {"LNG_PREF_LASTPROJECT", &Language::LNG_PREF_LASTPROJECT, "Open last project on startup"},
    {"LNG_PREF_DISPLAYTIMEFRAMES", &Language::LNG_PREF_DISPLAYTIMEFRAMES, "Display time as min:sec:frames"},
    {"LNG_PREF_25FPS", &Language::LNG_PREF_25FPS, "Use 25 fps default timebase"},
    {"LNG_BACKGROUNDCOLORS", &Language::LNG_BACKGROUNDCOLORS, "Background Colors:"},
    {"LNG_CLICKCOLORTILESTOCHANGE", &Language::LNG_CLICKCOLORTILESTOCHANGE, "(click color tiles to change)"},
    {"LNG_COLOR", &Language::LNG_COLOR, "Color"},
    {"LNG_PREF_OFFSETTHUMBNAILSBY", &Language::LNG_PREF_OFFSETTHUMBNAILSBY, "Offset thumbnails by"},
    {"LNG_PREF_USELIVELOGGING", &Language::LNG_PREF_USELIVELOGGING, "Use LL"},
    // Application, about box, help and user agreement
    {"LNG_WINDOW", &Language::LNG_WINDOW, "Window"},
    {"LNG_HELP", &Language::LNG_HELP, "Help"},
    {"LNG_HELPFILE", &Language::LNG_HELPFILE, "Tessaplay Users Guide.pdf"},
    {"LNG_ABOUT", &Language::LNG_ABOUT, "About"},
    {"LNG_VERSION", &Language::LNG_VERSION, "Version"},
    {"LNG_ABOUTCOPYRIGHT", &Language::LNG_ABOUTCOPYRIGHT,
     "Tessaplay, a video tool for the Linux desktop.\rCopyright (c) 2026 The Tessaplay developers. All "
     "rights reserved."},
    {"LNG_NOQUICKTIME", &Language::LNG_NOQUICKTIME,
     "The application cannot run. Quicktime is not installed."},
    {"LNG_LICENSEAGREEMENT", &Language::LNG_LICENSEAGREEMENT, "License Agreement"},
    {"LNG_ACCEPT", &Language::LNG_ACCEPT, "Accept"},
    {"LNG_DECLINE", &Language::LNG_DECLINE, "Decline"},
};

// Installs a catalogue for one test and removes it afterwards.
class Catalogue {
 public:
  // Takes any callable that receives a key and a string to fill in, and returns whether it had an
  // entry. Marked explicit so that a lambda can't turn into a Catalogue by accident, which would
  // install a lookup as a side effect of a conversion.
  explicit Catalogue(std::function<bool(const std::string&, std::string&)> lookup) {
    // The lookup is set through a static call and not on some object, so it is in force for every
    // getter from here on, including those called in a later test if it were left in place.
    platform::System::SetLocalizedStrings(std::move(lookup));
  }
  // Removal sits in the destructor so that it also happens when a test returns early. It clears
  // the lookup and does not bring back an earlier one, so two of these objects must not overlap:
  // the end of the inner one would leave the outer one without its texts.
  ~Catalogue() { platform::System::SetLocalizedStrings(nullptr); }
};

// This test installs nothing and relies on no lookup being set. That holds in any test order
// because the other two tests hold their lookup in a Catalogue, which is gone when they end.
TEST(LanguageTest, EveryGetterGivesItsEnglishTextWithoutACatalogue) {
  // Guards against a row being dropped unnoticed, since the loops below would simply skip it. The
  // number counts rows of the table, so it has to be changed together with the table whenever a
  // text is added or removed.
  EXPECT_EQ(std::size(kTexts), 244u);
  // Holds strings and not the const char* from the table, because a set of pointers would compare
  // addresses and could take two equal names for different ones.
  std::set<std::string> names;
  for (const TextCase& c : kTexts) {
    // Adds the row's name to any failure in this pass of the loop. Without it a failure would give
    // the same source line for every row and leave the reader to find the row from the text alone.
    SCOPED_TRACE(c.name);
    // insert reports in `second` whether the name was new, so a repeated row gives false. Together
    // with the row count this means that the count stands for that many different names, and a
    // copied row can't make up for a missing one.
    EXPECT_TRUE(names.insert(c.name).second) << "listed twice";
    // The getter returns a std::string, so this compares characters and not addresses. EXPECT is
    // used instead of ASSERT so that the loop goes on, and one run lists all the wrong texts. Two
    // rows with the same English, such as LNG_NARRATION and LNG_TRACK_NARRATION, can't be told
    // apart here; the key test below does that.
    EXPECT_EQ(c.getter(), c.english);
  }
}

// Checks the keys instead of the wording. A getter that asked for a neighbour's key would still
// pass the English test if its own default text were right, and the mistake would show up only
// once a catalogue was in use.
TEST(LanguageTest, EveryGetterLooksUpItsOwnKeyAtEachCall) {
  // The catalogue answers every key with the key itself, so each getter shows which key it asked.
  std::string language = "xx";
  // `language` is captured by reference so that the later change to it is seen without installing
  // a new lookup. It is declared before the catalogue, and locals are destroyed in reverse order,
  // so the lookup is removed before the string it refers to goes away.
  Catalogue catalogue([&](const std::string& key, std::string& text) {
    // The language is put in front of the key so that an answer shows two things at once: which
    // key was asked for and which language was in force at that moment.
    text = language + ":" + key;
    // Returning true for any key means that no English default can show through. A getter that
    // bypassed the lookup would return its plain wording and fail the comparison below.
    return true;
  });
  // Goes through the full table so that each getter has been called once under "xx" before the
  // language changes. The last check of this test depends on that.
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    // The explicit std::string is needed because two C strings can't be joined with +. For the row
    // LNG_OK the expected answer is "xx:" from the lookup, then "Language." as the class part of
    // the key, then the name: "xx:Language.LNG_OK".
    EXPECT_EQ(c.getter(), std::string("xx:Language.") + c.name);
  }
  // The language in force at the moment of the call decides: nothing is cached.
  language = "yy";
  // LNG_OK was already called in the loop and answered with "xx". Had it kept that first answer,
  // for instance in a static local, the old prefix would come back here. One getter stands for the
  // rest in this check.
  EXPECT_EQ(Language::LNG_OK(), "yy:Language.LNG_OK");
}

// Uses a catalogue with just two entries, so that replaced and unreplaced texts are seen side by
// side while the same lookup is installed. The test above can't show this, because its lookup
// answers everything.
TEST(LanguageTest, ACatalogueReplacesOnlyTheKeysItHolds) {
  // This lookup captures nothing and depends only on the key it is given, so there is no order of
  // declaration to keep here.
  Catalogue catalogue([](const std::string& key, std::string& text) {
    // The full key is compared, class name and dot included. A bare "LNG_TRACK_NARRATION" would
    // match nothing, and the English text would come back.
    if (key == "Language.LNG_TRACK_NARRATION") {
      // The two escaped bytes are the UTF-8 form of one letter, a with two dots, so the text has
      // nine letters but ten bytes. A hex escape runs on for as long as hex digits follow; the h
      // after \xA4 is not one, so the literal needs no split here. Text outside ASCII has to come
      // through the lookup with its bytes unchanged.
      text = "Erz\xC3\xA4hlung";
      return true;
    }
    // An entry under another class name, which no row of the table uses. It is reached through the
    // direct LookUp call further down.
    if (key == "UndoEngineClass.LNG_CANTUNDO") {
      text = "Nicht widerrufbar";
      return true;
    }
    // False says that there is no entry, and `text` is left as it was. The caller then falls back
    // to its English default, which is what the checks on LNG_NARRATION, LNG_OK and LNG_CANTREDO
    // below rely on.
    return false;
  });
  // Two entries with one English text stay two keys.
  EXPECT_EQ(Language::LNG_TRACK_NARRATION(), "Erz\xC3\xA4hlung");
  // Its English text is the same as that of LNG_TRACK_NARRATION, which has just come back
  // translated. If entries were found by their English wording instead of by key, this one would
  // be translated too.
  EXPECT_EQ(Language::LNG_NARRATION(), "Narration");
  // A getter whose key and wording have nothing in common with either entry keeps its default in
  // full, with the "&" mark still in place.
  EXPECT_EQ(Language::LNG_OK(), "&OK");
  // A class's own texts go through the same lookup under the class's name.
  EXPECT_EQ(Language::LookUp("UndoEngineClass", "LNG_CANTUNDO", "Can't Undo"), "Nicht widerrufbar");
  // The class has an entry in the catalogue but this key does not, so the default passed as the
  // third argument comes back. Falling back is decided key by key, not for a class as a whole.
  EXPECT_EQ(Language::LookUp("UndoEngineClass", "LNG_CANTREDO", "Can't Redo"), "Can't Redo");
  // Passing the class and name by hand reaches the same entry as the getter LNG_TRACK_NARRATION.
  // The default "x" is deliberately unlike the real wording: it would show up at once if the
  // default were preferred to the catalogue's entry.
  EXPECT_EQ(Language::LookUp("Language", "LNG_TRACK_NARRATION", "x"), "Erz\xC3\xA4hlung");
}

}  // namespace
