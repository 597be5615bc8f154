/*
 * Turns fixed keys into the texts the user reads, with the English wording kept beside each key.
 * Every LNG_ function goes through Text, which adds the owner "Language", and then through LookUp,
 * which joins owner and name and asks the platform for the localised string. Nothing is kept
 * between calls, so each call asks again and returns a string of its own. The key is the contract
 * with the translations: renaming one cuts it off from them, while the English wording can change
 * without touching the key.
 */
#include "services/Language.h"

#include "platform/core/System.h"

namespace Language {

// Joins owner and name with a dot: "Language" and "LNG_OK" give "Language.LNG_OK". The English
// text goes along as the default. Code outside this namespace can pass an owner of its own, which
// keeps equal names of two owners apart. Neither part is checked, so an empty owner gives a key
// that starts with the dot.
std::string LookUp(const std::string& owner, const std::string& name, const std::string& english) {
  return platform::System::GetLocalizedString(owner + "." + name, english);
}

namespace {

// Fixes the owner, so that the LNG_ functions state just a name and the English text. Both
// pointers become std::string on the way into LookUp, so neither may be null. The compiler does
// not compare the name with the function it stands in; a mistyped one would quietly ask for
// another text.
std::string Text(const char* name, const char* english) {
  return LookUp("Language", name, english);
}

}  // namespace

// General buttons, answers and errors
std::string LNG_OK() {
  // The ampersand marks the next letter as the keyboard mnemonic; set as literal text it would
  // show as a plain "&". ShowEULA uses this caption when nothing has to be accepted.
  return Text("LNG_OK", "&OK");
}
// UserChoice sets no caption on its cancel button, so this text does not reach that dialog by
// itself.
std::string LNG_CANCEL() {
  return Text("LNG_CANCEL", "Cancel");
}
std::string LNG_YES() {
  return Text("LNG_YES", "Yes");
}
std::string LNG_NO() {
  return Text("LNG_NO", "No");
}
std::string LNG_CLOSE() {
  return Text("LNG_CLOSE", "Close");
}
std::string LNG_CONTINUE() {
  return Text("LNG_CONTINUE", "Continue");
}
std::string LNG_SAVE() {
  return Text("LNG_SAVE", "Save");
}
// Suits UserChoice as the alternate caption beside LNG_SAVE. Pressed there it returns -1, while
// Cancel returns 0; a caller must keep the two apart, as only -1 agrees to lose the changes.
std::string LNG_DONTSAVE() {
  return Text("LNG_DONTSAVE", "Don't Save");
}
std::string LNG_CREATE() {
  return Text("LNG_CREATE", "Create");
}
std::string LNG_RESET() {
  return Text("LNG_RESET", "Reset");
}
std::string LNG_CLEAR() {
  return Text("LNG_CLEAR", "Clear");
}
std::string LNG_NONE() {
  return Text("LNG_NONE", "None");
}
std::string LNG_ERROR() {
  return Text("LNG_ERROR", "Error");
}
std::string LNG_UNABLETOCOMPLETETASK() {
  return Text("LNG_UNABLETOCOMPLETETASK", "Unable to complete task.");
}
std::string LNG_WRITEERROR() {
  return Text("LNG_WRITEERROR", "Write Error");
}

// Projects, files, folders and missing media
std::string LNG_NEWWINDOW() {
  return Text("LNG_NEWWINDOW", "New Project");
}
// The dots are part of the text. Globals::addelipses appends its own without looking, so a menu
// item with this caption must not go through it: the result would be "Open Project......".
std::string LNG_OPENPROJECT() {
  return Text("LNG_OPENPROJECT", "Open Project...");
}
std::string LNG_OPENINGPROJECT() {
  return Text("LNG_OPENINGPROJECT", "Opening Project...");
}
std::string LNG_SAVEPROJECT() {
  return Text("LNG_SAVEPROJECT", "Save Project");
}
std::string LNG_SAVEPROJECTAS() {
  return Text("LNG_SAVEPROJECTAS", "Save Project As...");
}
// The bare word: code that numbers new projects has to add the space as well as the number.
std::string LNG_UNTITLED() {
  return Text("LNG_UNTITLED", "Untitled");
}
std::string LNG_DEFAULTPROJECTNAME() {
  return Text("LNG_DEFAULTPROJECTNAME", "My Movie Project");
}
std::string LNG_APP_PROJECTS() {
  return Text("LNG_APP_PROJECTS", "Tessaplay Projects");
}
// Question and warning have separate keys, so they can go to UserChoice as message and
// explanation.
std::string LNG_SAVEDIRTYPROJECT1() {
  return Text("LNG_SAVEDIRTYPROJECT1", "Do you want to save changes to this project before closing?");
}
std::string LNG_SAVEDIRTYPROJECT2() {
  return Text("LNG_SAVEDIRTYPROJECT2", "If you don't save, your changes will be lost.");
}
std::string LNG_SAVEDIRTYGENERIC1() {
  return Text("LNG_SAVEDIRTYGENERIC1", "Do yo want to save");
}
std::string LNG_SAVEDIRTYGENERIC2() {
  return Text("LNG_SAVEDIRTYGENERIC2", "If you don't save, it will be lost.");
}
// States the condition; LNG_SEARCHTERMWARN2 gives its effect and LNG_SEARCHTERMCLEAR the way out.
// Reword the three together.
std::string LNG_SEARCHTERMWARN1() {
  return Text("LNG_SEARCHTERMWARN1", "A search term is in use.");
}
std::string LNG_SEARCHTERMWARN2() {
  return Text("LNG_SEARCHTERMWARN2", "Not all clips are being displayed.");
}
std::string LNG_SEARCHTERMCLEAR() {
  return Text("LNG_SEARCHTERMCLEAR", "Clear search term");
}
std::string LNG_FILENOTFOUND() {
  return Text("LNG_FILENOTFOUND", "File not found.");
}
std::string LNG_FILEOPENERROR() {
  return Text("LNG_FILEOPENERROR", "Cannot open project. The file may be damaged.");
}
// Ends in a space so that a name can follow directly: "Error opening movie " and "a.mov" join into
// a readable message. A translation has to bring its own space.
std::string LNG_ERROROPENINGMOVIE() {
  return Text("LNG_ERROROPENINGMOVIE", "Error opening movie ");
}
std::string LNG_REPAIRANDTRYAGAIN() {
  return Text("LNG_REPAIRANDTRYAGAIN", "Repair and try again.");
}
// The carriage return and two spaces at the end belong to the text, so code that appends to it
// starts on a new, indented line.
std::string LNG_ASK_RECONNECT() {
  return Text("LNG_ASK_RECONNECT", "One or more files is missing... select a folder containing files.\r  ");
}
std::string LNG_SELECTRENDERFOLDER() {
  return Text("LNG_SELECTRENDERFOLDER", "Select a folder to store media render files");
}

// Clip list and editing commands
std::string LNG_DRAGPROMPT0() {
  return Text("LNG_DRAGPROMPT0", "Drag movie, audio or picture files here.");
}
std::string LNG_DRAGPROMPT1() {
  return Text(
      "LNG_DRAGPROMPT1",
      "Double-click on any clip to edit it.  Click the Preview Icon to see the see the finished movie.");
}
// Adjacent literals are joined with nothing between them, so the space after "modified" is what
// keeps the words apart. The same holds for the other texts built from several literals.
std::string LNG_DRAGPROMPT2() {
  return Text("LNG_DRAGPROMPT2",
              "You can edit and delete freely from this list - your original media files are never modified "
              "in any way.");
}
// The capitals are in the text itself and not made by code here, so a translation has to supply
// its own.
std::string LNG_OFFLINE() {
  return Text("LNG_OFFLINE", "OFFLINE");
}
std::string LNG_BUFFER() {
  return Text("LNG_BUFFER", "Buffer");
}
std::string LNG_EDIT() {
  return Text("LNG_EDIT", "Edit");
}
std::string LNG_REORDER() {
  return Text("LNG_REORDER", "Re-Order");
}
std::string LNG_REPLACEMEDIA() {
  return Text("LNG_REPLACEMEDIA", "Replace Media");
}
// The wording names the macOS file manager, but Globals::RevealInFinder calls
// platform::ShowInFileManager, which is not tied to that name. A translation may name another one
// without a change of code.
std::string LNG_REVEALINFINDER() {
  return Text("LNG_REVEALINFINDER", "Reveal In Finder");
}
std::string LNG_DELETE() {
  return Text("LNG_DELETE", "Delete");
}
std::string LNG_DELETEMEDIA() {
  return Text("LNG_DELETEMEDIA", "Delete Media?");
}
// Promises the trash, so the code that acts on the answer must move the files there and not erase
// them outright. LNG_DELETEMEDIA is the short question it explains.
std::string LNG_DELETEMEDIAEXPLAIN() {
  return Text("LNG_DELETEMEDIAEXPLAIN", "Original media files will be moved to the trash. Are you sure?");
}
// The mnemonic is U; LNG_REDO has R, LNG_PASTE has P and LNG_DUPLICATE has D, while LNG_CUT and
// LNG_COPY have none. Letters within one menu should differ, so check a new one against these.
std::string LNG_UNDO() {
  return Text("LNG_UNDO", "&Undo");
}
std::string LNG_REDO() {
  return Text("LNG_REDO", "&Redo");
}
std::string LNG_CUT() {
  return Text("LNG_CUT", "Cut");
}
std::string LNG_COPY() {
  return Text("LNG_COPY", "Copy");
}
std::string LNG_PASTE() {
  return Text("LNG_PASTE", "&Paste");
}
std::string LNG_DUPLICATE() {
  return Text("LNG_DUPLICATE", "&Duplicate");
}
std::string LNG_SELECTALL() {
  return Text("LNG_SELECTALL", "Select All");
}
std::string LNG_SELECT_CHECKED() {
  return Text("LNG_SELECT_CHECKED", "Select All Checked");
}
std::string LNG_INVERTSELECTION() {
  return Text("LNG_INVERTSELECTION", "Invert Selection");
}
std::string LNG_CHECKONLYSELECTED() {
  return Text("LNG_CHECKONLYSELECTED", "Check Only Selected");
}
// The leading space belongs to the text and separates it from whatever is put before it; trimming
// would run the two together.
std::string LNG_NOCLIPSCHECKED() {
  return Text("LNG_NOCLIPSCHECKED", " No clips checked");
}
// The ampersand stands before the second word, so the mnemonic is M and does not compete with the
// P of LNG_PASTE.
std::string LNG_PLAYMODE() {
  return Text("LNG_PLAYMODE", "Play &Mode");
}
std::string LNG_NORMAL_AV() {
  return Text("LNG_NORMAL_AV", "Normal (AV)");
}
std::string LNG_VIDEOOVERLAY_V() {
  return Text("LNG_VIDEOOVERLAY_V", "Video Overlay (V)");
}
std::string LNG_SPEED() {
  return Text("LNG_SPEED", "Speed");
}
// The unit is percent: a user types 50 for half speed, and turning that into a factor of 0.5 is
// left to the code that reads the field.
std::string LNG_ENTERSPEEDINPERCENT() {
  return Text("LNG_ENTERSPEEDINPERCENT", "Enter speed in percent");
}
std::string LNG_ROTATE() {
  return Text("LNG_ROTATE", "Rotate");
}
std::string LNG_REJOINCLIPS() {
  return Text("LNG_REJOINCLIPS", "Rejoin Clips");
}
std::string LNG_EXTRACTAUDIO() {
  return Text("LNG_EXTRACTAUDIO", "Extract Audio...");
}
std::string LNG_CONVERTING() {
  return Text("LNG_CONVERTING", "Converting");
}
std::string LNG_FITSLIDESHOWTOAUDIO() {
  return Text("LNG_FITSLIDESHOWTOAUDIO", "Fit Slideshow To Audio");
}
std::string LNG_CLEARCHAPTERS() {
  return Text("LNG_CLEARCHAPTERS", "Clear Chapter Markers");
}
std::string LNG_SORTBY() {
  return Text("LNG_SORTBY", "Sort By");
}
std::string LNG_DATE() {
  return Text("LNG_DATE", "Date");
}
std::string LNG_FILESIZE() {
  return Text("LNG_FILESIZE", "File Size");
}
std::string LNG_FILENAME() {
  return Text("LNG_FILENAME", "File Name");
}
std::string LNG_LABEL() {
  return Text("LNG_LABEL", "Label");
}
std::string LNG_CHAPTERMARKER() {
  return Text("LNG_CHAPTERMARKER", "Chapter Marker");
}
std::string LNG_KEYWORDS() {
  return Text("LNG_KEYWORDS", "Keywords");
}
std::string LNG_AGENCY() {
  return Text("LNG_AGENCY", "Agency");
}
std::string LNG_CLIENT() {
  return Text("LNG_CLIENT", "Client");
}
std::string LNG_DURATION() {
  return Text("LNG_DURATION", "Duration");
}
std::string LNG_IMPORT() {
  return Text("LNG_IMPORT", "Import");
}
std::string LNG_IMPORTING() {
  return Text("LNG_IMPORTING", "Importing");
}
std::string LNG_SELECTONEORMOREFILES() {
  return Text("LNG_SELECTONEORMOREFILES", "Select one or more files...");
}
std::string LNG_ITEMS() {
  return Text("LNG_ITEMS", "Items");
}

// Media descriptions
std::string LNG_NOAUDIO() {
  return Text("LNG_NOAUDIO", "No Audio");
}
std::string LNG_MIDIMUSIC() {
  return Text("LNG_MIDIMUSIC", "Midi Music");
}
std::string LNG_STEREO() {
  return Text("LNG_STEREO", "Stereo");
}
std::string LNG_MONO() {
  return Text("LNG_MONO", "Mono");
}

// Animation sequences
std::string LNG_CREATEANIMATION() {
  return Text("LNG_CREATEANIMATION", "Create Animation Sequence");
}
std::string LNG_ANIMATION_SEQUENCE() {
  return Text("LNG_ANIMATION_SEQUENCE", "Animation Sequence");
}
std::string LNG_INCOMPATIBLEMEDIA() {
  return Text("LNG_INCOMPATIBLEMEDIA", "Incompatible Media");
}
std::string LNG_INCOMPATMEDIAEXPLAIN() {
  return Text("LNG_INCOMPATMEDIAEXPLAIN", "Please check pictures or video but not both.");
}
std::string LNG_WIDTH() {
  return Text("LNG_WIDTH", "Width");
}
std::string LNG_HEIGHT() {
  return Text("LNG_HEIGHT", "Height");
}
std::string LNG_FRAMES_PER_SECOND() {
  return Text("LNG_FRAMES_PER_SECOND", "Frames Per Second");
}
std::string LNG_REVERSE() {
  return Text("LNG_REVERSE", "Reverse");
}
std::string LNG_FRAMESTEP() {
  return Text("LNG_FRAMESTEP", "Frame Step");
}
std::string LNG_PICTURESTEP() {
  return Text("LNG_PICTURESTEP", "Picture Step");
}
// Holds no numbers. The limits are added by the code that knows them, so a changed limit needs no
// new translation.
std::string LNG_VALIDRANGE() {
  return Text("LNG_VALIDRANGE", "Valid Range");
}

// Viewer, clip editor and trim
std::string LNG_PREVIEW() {
  return Text("LNG_PREVIEW", "Preview");
}
std::string LNG_PREVIEWMOVIE() {
  return Text("LNG_PREVIEWMOVIE", "Preview Movie...");
}
std::string LNG_VIEWER() {
  return Text("LNG_VIEWER", "Viewer");
}
std::string LNG_AUTOPLAY() {
  return Text("LNG_AUTOPLAY", "Autoplay");
}
std::string LNG_LOOP() {
  return Text("LNG_LOOP", "Loop");
}
std::string LNG_LOCATE() {
  return Text("LNG_LOCATE", "Locate");
}
std::string LNG_STARTATBEGINING() {
  return Text("LNG_STARTATBEGINING", "Start At Begining");
}
std::string LNG_ACTUALSIZE() {
  return Text("LNG_ACTUALSIZE", "Actual Size");
}
std::string LNG_MSG_DIRTYVIEWER() {
  return Text("LNG_MSG_DIRTYVIEWER", "Not current - click preview to update");
}
// The key is named after the hyphen, here i. The text binds nothing, so a changed shortcut has to
// be edited here and in the translations, and likewise for the other LNG_HELP_ hints.
std::string LNG_HELP_SETINPOINT() {
  return Text("LNG_HELP_SETINPOINT", "In -i");
}
std::string LNG_HELP_SETOUTPOINT() {
  return Text("LNG_HELP_SETOUTPOINT", "Out -o");
}
std::string LNG_HELP_SETPOSTER() {
  return Text("LNG_HELP_SETPOSTER", "Poster -p");
}
std::string LNG_HELP_PLAY() {
  return Text("LNG_HELP_PLAY", "Play -space");
}
std::string LNG_HELP_PLAY_IN_OUT() {
  return Text("LNG_HELP_PLAY_IN_OUT", "Play Selected -space");
}
std::string LNG_HELP_PAUSE() {
  return Text("LNG_HELP_PAUSE", "Pause -space");
}
// The key is the slash alone; the hyphen is the same separator as in the other hints.
std::string LNG_HELP_SPLITCLIP() {
  return Text("LNG_HELP_SPLITCLIP", "Split at current position -/");
}
std::string LNG_TRIM() {
  return Text("LNG_TRIM", "Trim");
}
std::string LNG_LINK() {
  return Text("LNG_LINK", "Link");
}
std::string LNG_LIMIT() {
  return Text("LNG_LIMIT", "LIMIT");
}
std::string LNG_LENGTHCHANGE() {
  return Text("LNG_LENGTHCHANGE", "Length Change");
}
std::string LNG_FRAMES() {
  return Text("LNG_FRAMES", "Frames");
}
std::string LNG_SELECTADJACENTVIDEOCLIPS() {
  return Text("LNG_SELECTADJACENTVIDEOCLIPS", "Please select two adjacent video clips.");
}

// Titles and menu text
std::string LNG_TITLE() {
  return Text("LNG_TITLE", "Title");
}
std::string LNG_TITLES() {
  return Text("LNG_TITLES", "Titles");
}
std::string LNG_TITLECARD() {
  return Text("LNG_TITLECARD", "Title Card");
}
std::string LNG_INSERTTITLE() {
  return Text("LNG_INSERTTITLE", "Add Title Card");
}
std::string LNG_NEWTITLE() {
  return Text("LNG_NEWTITLE", "New Title");
}
std::string LNG_AUTOTITLES() {
  return Text("LNG_AUTOTITLES", "Automatic Titles...");
}
std::string LNG_MENUTEXT() {
  return Text("LNG_MENUTEXT", "Menu Text...");
}
std::string LNG_TEXT() {
  return Text("LNG_TEXT", "Text");
}
std::string LNG_FONT() {
  return Text("LNG_FONT", "Font");
}
std::string LNG_SIZE() {
  return Text("LNG_SIZE", "Size");
}
std::string LNG_BOLD() {
  return Text("LNG_BOLD", "Bold");
}
std::string LNG_ITALIC() {
  return Text("LNG_ITALIC", "Italic");
}
std::string LNG_TEXTCOLOR() {
  return Text("LNG_TEXTCOLOR", "Text Color");
}
std::string LNG_BACKGROUNDCOLOR() {
  return Text("LNG_BACKGROUNDCOLOR", "Background Color");
}
std::string LNG_MOTION() {
  return Text("LNG_MOTION", "Motion");
}
// This and the next three texts name title styles. A saved project should not identify its style
// by such a text, since it changes with the language and would no longer match elsewhere.
std::string LNG_STATICCENTERED() {
  return Text("LNG_STATICCENTERED", "Static Centered");
}
std::string LNG_STATICLOWERTHIRD() {
  return Text("LNG_STATICLOWERTHIRD", "Static Lower Third");
}
std::string LNG_VERTICALCRAWL() {
  return Text("LNG_VERTICALCRAWL", "Scrolling Credits");
}
std::string LNG_TYPEON() {
  return Text("LNG_TYPEON", "Type On");
}
// The unit is in the label, so a value kept in frames has to be converted before it is shown: 60
// frames at 30 fps are 2.
std::string LNG_DURATIONSECONDS() {
  return Text("LNG_DURATIONSECONDS", "Duration (seconds)");
}
std::string LNG_LEADIN() {
  return Text("LNG_LEADIN", "Lead In");
}
std::string LNG_LEADOUT() {
  return Text("LNG_LEADOUT", "Lead Out");
}
std::string LNG_ENDFREEZE() {
  return Text("LNG_ENDFREEZE", "End Freeze");
}
std::string LNG_FADEIN() {
  return Text("LNG_FADEIN", "Fade in");
}
std::string LNG_FADEOUT() {
  return Text("LNG_FADEOUT", "Fade out");
}
std::string LNG_LIMITTOCLIP() {
  return Text("LNG_LIMITTOCLIP", "Limit to clip");
}
std::string LNG_BEFORECLIP() {
  return Text("LNG_BEFORECLIP", "Before Next Clip");
}
std::string LNG_OVERCLIP() {
  return Text("LNG_OVERCLIP", "During Next Clip");
}

// Capture and time-lapse
std::string LNG_CAPTURE() {
  return Text("LNG_CAPTURE", "Capture");
}
std::string LNG_OPENCAPTUREWINDOW() {
  return Text("LNG_OPENCAPTUREWINDOW", "Open Capture Window");
}
std::string LNG_CAPTUREMOVIE() {
  return Text("LNG_CAPTUREMOVIE", "Capture Movie");
}
std::string LNG_CAPTUREPICTURE() {
  return Text("LNG_CAPTUREPICTURE", "Capture Picture");
}
std::string LNG_STOP() {
  return Text("LNG_STOP", "Stop");
}
std::string LNG_AUTO() {
  return Text("LNG_AUTO", "Auto");
}
std::string LNG_NODEVICE() {
  return Text("LNG_NODEVICE", "No Device");
}
std::string LNG_PREVIEWING() {
  return Text("LNG_PREVIEWING", "Previewing");
}
std::string LNG_CAPTURING() {
  return Text("LNG_CAPTURING", "Capturing");
}
std::string LNG_FREE() {
  return Text("LNG_FREE", "Free");
}
std::string LNG_AUDIOINPUT() {
  return Text("LNG_AUDIOINPUT", "Audio Input");
}
std::string LNG_VIDEOINPUT() {
  return Text("LNG_VIDEOINPUT", "Video Input");
}
std::string LNG_PROMPTAFTERCAPTURE() {
  return Text("LNG_PROMPTAFTERCAPTURE", "Prompt after capture");
}
std::string LNG_SELECTCAPTUREFOLDER() {
  return Text("LNG_SELECTCAPTUREFOLDER", "Select a folder to store media capture files");
}
std::string LNG_PERMISSIONERROR() {
  return Text("LNG_PERMISSIONERROR", "Permissions Error");
}
// Two carriage returns in a row leave an empty line between the statement and the question. A
// translation has to keep them to get the same layout.
std::string LNG_AUTHORING_COMPONENT_NOT_INSTALLED() {
  return Text("LNG_AUTHORING_COMPONENT_NOT_INSTALLED",
              "No recording device found.\r\rIs your Firewire camera plugged in?");
}
std::string LNG_CAPTURE_INIT_ERROR() {
  return Text("LNG_CAPTURE_INIT_ERROR", "Error initializing capture.");
}
std::string LNG_AUTOCAPTURE() {
  return Text("LNG_AUTOCAPTURE", "Time-Lapse...");
}
// An open phrase that a number and a unit complete, as in "Capture a frame every 5 Seconds". A
// translation must still read well with the value after it.
std::string LNG_TIMELAPSEINTERVAL() {
  return Text("LNG_TIMELAPSEINTERVAL", "Capture a frame every");
}
// Counts frames, not time: at one frame every 5 seconds, a limit of 120 is reached after about 10
// minutes.
std::string LNG_TIMELAPSELIMIT() {
  return Text("LNG_TIMELAPSELIMIT", "Maximum frames");
}
std::string LNG_TIMELAPSEDELAY() {
  return Text("LNG_TIMELAPSEDELAY", "Start delay");
}
std::string LNG_TIMELAPSESOUND() {
  return Text("LNG_TIMELAPSESOUND", "Shutter sound");
}
std::string LNG_SAVEAS() {
  return Text("LNG_SAVEAS", "Save as");
}
std::string LNG_PIXSERIES() {
  return Text("LNG_PIXSERIES", "Picture Series");
}
std::string LNG_MOVIE() {
  return Text("LNG_MOVIE", "Movie");
}
// The three time units have one form each, a capitalised plural, because the lookup takes no
// count.
std::string LNG_SECONDS() {
  return Text("LNG_SECONDS", "Seconds");
}
std::string LNG_MINUTES() {
  return Text("LNG_MINUTES", "Minutes");
}
std::string LNG_HOURS() {
  return Text("LNG_HOURS", "Hours");
}

// Narration and audio tracks
std::string LNG_RECORDNARRATION() {
  return Text("LNG_RECORDNARRATION", "Record Narration");
}
std::string LNG_NARRATION() {
  return Text("LNG_NARRATION", "Narration");
}
std::string LNG_INPUTSETTINGS() {
  return Text("LNG_INPUTSETTINGS", "Input Settings");
}
std::string LNG_INITIALIZING() {
  return Text("LNG_INITIALIZING", "Initializing");
}
std::string LNG_MARKIN() {
  return Text("LNG_MARKIN", "Mark In");
}
std::string LNG_GOODTAKE() {
  return Text("LNG_GOODTAKE", "Good Take");
}
std::string LNG_TAKE() {
  return Text("LNG_TAKE", "Take");
}
std::string LNG_TOTAL() {
  return Text("LNG_TOTAL", "Total");
}
// A short form needs a key of its own: cutting LNG_NARRATION to three letters would not give a
// usable abbreviation in every language.
std::string LNG_NAR_ABBREV() {
  return Text("LNG_NAR_ABBREV", "NAR");
}
std::string LNG_ADJUSTPICLENTONAR() {
  return Text("LNG_ADJUSTPICLENTONAR", "Adjust picture length to narrration");
}
std::string LNG_UNABLETODELETEFILE_CHOOSEANOTHER() {
  return Text("LNG_UNABLETODELETEFILE_CHOOSEANOTHER", "Unable to delete file. Please choose another name.");
}
std::string LNG_MIXER() {
  return Text("LNG_MIXER", "Mixer");
}
std::string LNG_SHOWAUDIOMIXER() {
  return Text("LNG_SHOWAUDIOMIXER", "Show Audio Mixer");
}
std::string LNG_INSERTSILENCE() {
  return Text("LNG_INSERTSILENCE", "Insert Silence");
}
std::string LNG_SILENCE() {
  return Text("LNG_SILENCE", "Silence");
}
std::string LNG_TRACK() {
  return Text("LNG_TRACK", "Track");
}
std::string LNG_TRACK_MUSIC() {
  return Text("LNG_TRACK_MUSIC", "Music");
}
// The same English word as LNG_NARRATION under a separate key, so a language can use a different
// word for the track. Merging the two would take that away.
std::string LNG_TRACK_NARRATION() {
  return Text("LNG_TRACK_NARRATION", "Narration");
}
// The number is part of the text, so a third effects track would need another function and key.
std::string LNG_TRACK_SFX1() {
  return Text("LNG_TRACK_SFX1", "Effects 1");
}
std::string LNG_TRACK_SFX2() {
  return Text("LNG_TRACK_SFX2", "Effects 2");
}

// Export, movie settings and delivery
std::string LNG_EXPORT() {
  return Text("LNG_EXPORT", "Export");
}
// The menu form with dots; LNG_EXPORTMOVIE is the same phrase without them, so reword both
// together.
std::string LNG_MNU_EXPORT() {
  return Text("LNG_MNU_EXPORT", "Export Movie...");
}
std::string LNG_EXPORTMOVIE() {
  return Text("LNG_EXPORTMOVIE", "Export Movie");
}
std::string LNG_CHOOSEEXPORTFILE() {
  return Text("LNG_CHOOSEEXPORTFILE", "Choose export file");
}
// First of three kinds of export, which the texts rank from fastest to slowest.
// LNG_EXPORT_EXPLAIN_REF explains this one, LNG_EXPORT_EXPLAIN_FQ explains LNG_FULLQUAL_SELFCON
// and LNG_EXPORT_EXPLAIN_CSC explains LNG_CONVERTED_SELFCON.
std::string LNG_REFERENCEMOVIE() {
  return Text("LNG_REFERENCEMOVIE", "Quicktime Reference Movie (fastest)");
}
std::string LNG_FULLQUAL_SELFCON() {
  return Text("LNG_FULLQUAL_SELFCON", "Full-Quality Self-Contained Quicktime Movie (slower)");
}
std::string LNG_CONVERTED_SELFCON() {
  return Text("LNG_CONVERTED_SELFCON", "Converted Self-Contained Movie (slowest)");
}
// A reference movie points to its media instead of containing it. That is why it is small and
// quick to write, and why it is no use on a computer that cannot reach the files.
std::string LNG_EXPORT_EXPLAIN_REF() {
  return Text("LNG_EXPORT_EXPLAIN_REF",
              "Do not use this option for uploading or emailing!  Perfect for dragging or importing into "
              "applications like iDVD. Chapter markers are preserved. Media files need to be available to "
              "this computer. Very small and fast! ");
}
std::string LNG_EXPORT_EXPLAIN_FQ() {
  return Text("LNG_EXPORT_EXPLAIN_FQ",
              "Use this option when you want to move this movie to another computer where the original media "
              "is not available. Source media is copied into movie in it's original format. File sizes are "
              "large, but chapter markers are preserved.");
}
// Of the three explanations, this one says that chapter markers are lost. If the export ever keeps
// them, this sentence and its translations must change too.
std::string LNG_EXPORT_EXPLAIN_CSC() {
  return Text("LNG_EXPORT_EXPLAIN_CSC",
              "Converts the movie to another format or size. Use this option if you want to email or upload "
              "the movie, or use it in iTunes or iPhone. File sizes vary with format. Chapter markers are "
              "not preserved.");
}
std::string LNG_MOVIESETTINGS() {
  return Text("LNG_MOVIESETTINGS", "Movie Settings");
}
std::string LNG_LARGEST() {
  return Text("LNG_LARGEST", "Largest");
}
std::string LNG_SMALLEST() {
  return Text("LNG_SMALLEST", "Smallest");
}
std::string LNG_SELECTEXPORTFOLDER() {
  return Text("LNG_SELECTEXPORTFOLDER", "Select folder for export");
}
std::string LNG_EXPORT_FOR_FCP() {
  return Text("LNG_EXPORT_FOR_FCP", "Deliver Project to Final Cut Pro...");
}
std::string LNG_DELIVER() {
  return Text("LNG_DELIVER", "Deliver");
}
std::string LNG_DELIVERDIRECTFCP() {
  return Text("LNG_DELIVERDIRECTFCP", "Deliver directly to Final Cut Pro");
}
std::string LNG_SAVEASXML() {
  return Text("LNG_SAVEASXML", "Save as XML file");
}

// Preferences
std::string LNG_PREFERENCES() {
  return Text("LNG_PREFERENCES", "Preferences");
}
std::string LNG_APPLICATION() {
  return Text("LNG_APPLICATION", "Application");
}
std::string LNG_PROJECTWINDOW() {
  return Text("LNG_PROJECTWINDOW", "Project Window");
}
std::string LNG_SHOWTOOLBAR() {
  return Text("LNG_SHOWTOOLBAR", "Show Toolbar");
}
std::string LNG_SHOWORIGINALFILENAME() {
  return Text("LNG_SHOWORIGINALFILENAME", "Show Original Filename");
}
std::string LNG_EDITWINDOWDRAWER() {
  return Text("LNG_EDITWINDOWDRAWER", "Edit in drawer window");
}
std::string LNG_PREF_AUTOCHAPTERS() {
  return Text("LNG_PREF_AUTOCHAPTERS", "Automatic chapter markers");
}
std::string LNG_PREF_AUTOCHAP_TRIMEXTENSIONS() {
  return Text("LNG_PREF_AUTOCHAP_TRIMEXTENSIONS", "Trim filename extensions");
}
std::string LNG_SORTIMPORTEDCLIPSBY() {
  return Text("LNG_SORTIMPORTEDCLIPSBY", "Sort Imported Clips By");
}
std::string LNG_REVEALSAVEDFILESINFINDER() {
  return Text("LNG_REVEALSAVEDFILESINFINDER", "Reveal saved files in Finder");
}
std::string LNG_PREF_NEWPROJECT() {
  return Text("LNG_PREF_NEWPROJECT", "Open new project on startup");
}
std::string LNG_PREF_LASTPROJECT() {
  return Text("LNG_PREF_LASTPROJECT", "Open last project on startup");
}
// The last part counts frames, so it depends on the frame rate: half a second is 15 frames at 30
// fps.
std::string LNG_PREF_DISPLAYTIMEFRAMES() {
  return Text("LNG_PREF_DISPLAYTIMEFRAMES", "Display time as min:sec:frames");
}
// A label that sets nothing: defaultFPS starts at 30 in Globals_State.cpp until other code changes
// it.
std::string LNG_PREF_25FPS() {
  return Text("LNG_PREF_25FPS", "Use 25 fps default timebase");
}
// The colon is in the text, unlike in LNG_BACKGROUNDCOLOR, so a layout must not add another.
std::string LNG_BACKGROUNDCOLORS() {
  return Text("LNG_BACKGROUNDCOLORS", "Background Colors:");
}
std::string LNG_CLICKCOLORTILESTOCHANGE() {
  return Text("LNG_CLICKCOLORTILESTOCHANGE", "(click color tiles to change)");
}
std::string LNG_COLOR() {
  return Text("LNG_COLOR", "Color");
}
std::string LNG_PREF_OFFSETTHUMBNAILSBY() {
  return Text("LNG_PREF_OFFSETTHUMBNAILSBY", "Offset thumbnails by");
}
std::string LNG_PREF_USELIVELOGGING() {
  return Text("LNG_PREF_USELIVELOGGING", "Use LL");
}

// Application, about box, help and user agreement
std::string LNG_WINDOW() {
  return Text("LNG_WINDOW", "Window");
}
std::string LNG_HELP() {
  return Text("LNG_HELP", "Help");
}
// The value is a file name, extension included. A translation of it therefore names a different
// file, and a manual of exactly that name has to exist.
std::string LNG_HELPFILE() {
  return Text("LNG_HELPFILE", "Tessaplay Users Guide.pdf");
}
std::string LNG_ABOUT() {
  return Text("LNG_ABOUT", "About");
}
std::string LNG_VERSION() {
  return Text("LNG_VERSION", "Version");
}
// The carriage return puts the notice on its own line. The program's name is also written out in
// LNG_APP_PROJECTS and LNG_HELPFILE, so a new name has to reach all three.
std::string LNG_ABOUTCOPYRIGHT() {
  return Text("LNG_ABOUTCOPYRIGHT",
              "Tessaplay, a video tool for the Linux desktop.\rCopyright (c) 2026 The Tessaplay developers. "
              "All rights reserved.");
}
std::string LNG_NOQUICKTIME() {
  return Text("LNG_NOQUICKTIME", "The application cannot run. Quicktime is not installed.");
}
// Just the caption; ShowEULA takes the agreement itself from LicenseAgreement().
std::string LNG_LICENSEAGREEMENT() {
  return Text("LNG_LICENSEAGREEMENT", "License Agreement");
}
std::string LNG_ACCEPT() {
  return Text("LNG_ACCEPT", "Accept");
}
// ShowEULA passes this text only when acceptance is required, and an empty string otherwise. What
// ends the program is the false result of the window, not the wording, so a translation is free
// here.
std::string LNG_DECLINE() {
  return Text("LNG_DECLINE", "Decline");
}

}  // namespace Language
