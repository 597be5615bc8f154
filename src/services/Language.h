#pragma once
// The interface's texts. One getter per text, named after its key ("LNG_OK"); each looks its key
// ("Language.LNG_OK") up afresh in the catalogue of translations at every call, so the language in
// force at the moment of the call decides, and falls back to the English text built in here. The
// English texts are kept exactly as the interface has always shown them, typing slips included: a
// catalogue translates them, code never "fixes" them. To add a text, add a getter here and in
// Language.cpp; keys are unique.
#include <string>

namespace Language {

// The shared lookup behind every getter: the catalogue's text for the key `owner` + "." + `name`,
// else `english` unchanged. A class that owns texts of its own calls it with its class name
// (LookUp("UndoEngineClass", "LNG_CANTUNDO", "...")).
std::string LookUp(const std::string& owner, const std::string& name, const std::string& english);

// General buttons, answers and errors
std::string LNG_OK();
std::string LNG_CANCEL();
std::string LNG_YES();
std::string LNG_NO();
std::string LNG_CLOSE();
std::string LNG_CONTINUE();
std::string LNG_SAVE();
std::string LNG_DONTSAVE();
std::string LNG_CREATE();
std::string LNG_RESET();
std::string LNG_CLEAR();
std::string LNG_NONE();
std::string LNG_ERROR();
std::string LNG_UNABLETOCOMPLETETASK();
std::string LNG_WRITEERROR();

// Projects, files, folders and missing media
std::string LNG_NEWWINDOW();
std::string LNG_OPENPROJECT();
std::string LNG_OPENINGPROJECT();
std::string LNG_SAVEPROJECT();
std::string LNG_SAVEPROJECTAS();
std::string LNG_UNTITLED();
std::string LNG_DEFAULTPROJECTNAME();
std::string LNG_APP_PROJECTS();
std::string LNG_SAVEDIRTYPROJECT1();
std::string LNG_SAVEDIRTYPROJECT2();
std::string LNG_SAVEDIRTYGENERIC1();
std::string LNG_SAVEDIRTYGENERIC2();
std::string LNG_SEARCHTERMWARN1();
std::string LNG_SEARCHTERMWARN2();
std::string LNG_SEARCHTERMCLEAR();
std::string LNG_FILENOTFOUND();
std::string LNG_FILEOPENERROR();
std::string LNG_ERROROPENINGMOVIE();
std::string LNG_REPAIRANDTRYAGAIN();
std::string LNG_ASK_RECONNECT();
std::string LNG_SELECTRENDERFOLDER();

// Clip list and editing commands
std::string LNG_DRAGPROMPT0();
std::string LNG_DRAGPROMPT1();
std::string LNG_DRAGPROMPT2();
std::string LNG_OFFLINE();
std::string LNG_BUFFER();
std::string LNG_EDIT();
std::string LNG_REORDER();
std::string LNG_REPLACEMEDIA();
std::string LNG_REVEALINFINDER();
std::string LNG_DELETE();
std::string LNG_DELETEMEDIA();
std::string LNG_DELETEMEDIAEXPLAIN();
std::string LNG_UNDO();
std::string LNG_REDO();
std::string LNG_CUT();
std::string LNG_COPY();
std::string LNG_PASTE();
std::string LNG_DUPLICATE();
std::string LNG_SELECTALL();
std::string LNG_SELECT_CHECKED();
std::string LNG_INVERTSELECTION();
std::string LNG_CHECKONLYSELECTED();
std::string LNG_NOCLIPSCHECKED();
std::string LNG_PLAYMODE();
std::string LNG_NORMAL_AV();
std::string LNG_VIDEOOVERLAY_V();
std::string LNG_SPEED();
std::string LNG_ENTERSPEEDINPERCENT();
std::string LNG_ROTATE();
std::string LNG_REJOINCLIPS();
std::string LNG_EXTRACTAUDIO();
std::string LNG_CONVERTING();
std::string LNG_FITSLIDESHOWTOAUDIO();
std::string LNG_CLEARCHAPTERS();
std::string LNG_SORTBY();
std::string LNG_DATE();
std::string LNG_FILESIZE();
std::string LNG_FILENAME();
std::string LNG_LABEL();
std::string LNG_CHAPTERMARKER();
std::string LNG_KEYWORDS();
std::string LNG_AGENCY();
std::string LNG_CLIENT();
std::string LNG_DURATION();
std::string LNG_IMPORT();
std::string LNG_IMPORTING();
std::string LNG_SELECTONEORMOREFILES();
std::string LNG_ITEMS();

// Media descriptions
std::string LNG_NOAUDIO();
std::string LNG_MIDIMUSIC();
std::string LNG_STEREO();
std::string LNG_MONO();

// Animation sequences
std::string LNG_CREATEANIMATION();
std::string LNG_ANIMATION_SEQUENCE();
std::string LNG_INCOMPATIBLEMEDIA();
std::string LNG_INCOMPATMEDIAEXPLAIN();
std::string LNG_WIDTH();
std::string LNG_HEIGHT();
std::string LNG_FRAMES_PER_SECOND();
std::string LNG_REVERSE();
std::string LNG_FRAMESTEP();
std::string LNG_PICTURESTEP();
std::string LNG_VALIDRANGE();

// Viewer, clip editor and trim
std::string LNG_PREVIEW();
std::string LNG_PREVIEWMOVIE();
std::string LNG_VIEWER();
std::string LNG_AUTOPLAY();
std::string LNG_LOOP();
std::string LNG_LOCATE();
std::string LNG_STARTATBEGINING();
std::string LNG_ACTUALSIZE();
std::string LNG_MSG_DIRTYVIEWER();
std::string LNG_HELP_SETINPOINT();
std::string LNG_HELP_SETOUTPOINT();
std::string LNG_HELP_SETPOSTER();
std::string LNG_HELP_PLAY();
std::string LNG_HELP_PLAY_IN_OUT();
std::string LNG_HELP_PAUSE();
std::string LNG_HELP_SPLITCLIP();
std::string LNG_TRIM();
std::string LNG_LINK();
std::string LNG_LIMIT();
std::string LNG_LENGTHCHANGE();
std::string LNG_FRAMES();
std::string LNG_SELECTADJACENTVIDEOCLIPS();

// Titles and menu text
std::string LNG_TITLE();
std::string LNG_TITLES();
std::string LNG_TITLECARD();
std::string LNG_INSERTTITLE();
std::string LNG_NEWTITLE();
std::string LNG_AUTOTITLES();
std::string LNG_MENUTEXT();
std::string LNG_TEXT();
std::string LNG_FONT();
std::string LNG_SIZE();
std::string LNG_BOLD();
std::string LNG_ITALIC();
std::string LNG_TEXTCOLOR();
std::string LNG_BACKGROUNDCOLOR();
std::string LNG_MOTION();
std::string LNG_STATICCENTERED();
std::string LNG_STATICLOWERTHIRD();
std::string LNG_VERTICALCRAWL();
std::string LNG_TYPEON();
std::string LNG_DURATIONSECONDS();
std::string LNG_LEADIN();
std::string LNG_LEADOUT();
std::string LNG_ENDFREEZE();
std::string LNG_FADEIN();
std::string LNG_FADEOUT();
std::string LNG_LIMITTOCLIP();
std::string LNG_BEFORECLIP();
std::string LNG_OVERCLIP();

// Capture and time-lapse
std::string LNG_CAPTURE();
std::string LNG_OPENCAPTUREWINDOW();
std::string LNG_CAPTUREMOVIE();
std::string LNG_CAPTUREPICTURE();
std::string LNG_STOP();
std::string LNG_AUTO();
std::string LNG_NODEVICE();
std::string LNG_PREVIEWING();
std::string LNG_CAPTURING();
std::string LNG_FREE();
std::string LNG_AUDIOINPUT();
std::string LNG_VIDEOINPUT();
std::string LNG_PROMPTAFTERCAPTURE();
std::string LNG_SELECTCAPTUREFOLDER();
std::string LNG_PERMISSIONERROR();
std::string LNG_AUTHORING_COMPONENT_NOT_INSTALLED();
std::string LNG_CAPTURE_INIT_ERROR();
std::string LNG_AUTOCAPTURE();
std::string LNG_TIMELAPSEINTERVAL();
std::string LNG_TIMELAPSELIMIT();
std::string LNG_TIMELAPSEDELAY();
std::string LNG_TIMELAPSESOUND();
std::string LNG_SAVEAS();
std::string LNG_PIXSERIES();
std::string LNG_MOVIE();
std::string LNG_SECONDS();
std::string LNG_MINUTES();
std::string LNG_HOURS();

// Narration and audio tracks
std::string LNG_RECORDNARRATION();
std::string LNG_NARRATION();
std::string LNG_INPUTSETTINGS();
std::string LNG_INITIALIZING();
std::string LNG_MARKIN();
std::string LNG_GOODTAKE();
std::string LNG_TAKE();
std::string LNG_TOTAL();
std::string LNG_NAR_ABBREV();
std::string LNG_ADJUSTPICLENTONAR();
std::string LNG_UNABLETODELETEFILE_CHOOSEANOTHER();
std::string LNG_MIXER();
std::string LNG_SHOWAUDIOMIXER();
std::string LNG_INSERTSILENCE();
std::string LNG_SILENCE();
std::string LNG_TRACK();
std::string LNG_TRACK_MUSIC();
std::string LNG_TRACK_NARRATION();
std::string LNG_TRACK_SFX1();
std::string LNG_TRACK_SFX2();

// Export, movie settings and delivery
std::string LNG_EXPORT();
std::string LNG_MNU_EXPORT();
std::string LNG_EXPORTMOVIE();
std::string LNG_CHOOSEEXPORTFILE();
std::string LNG_REFERENCEMOVIE();
std::string LNG_FULLQUAL_SELFCON();
std::string LNG_CONVERTED_SELFCON();
std::string LNG_EXPORT_EXPLAIN_REF();
std::string LNG_EXPORT_EXPLAIN_FQ();
std::string LNG_EXPORT_EXPLAIN_CSC();
std::string LNG_MOVIESETTINGS();
std::string LNG_LARGEST();
std::string LNG_SMALLEST();
std::string LNG_SELECTEXPORTFOLDER();
std::string LNG_EXPORT_FOR_FCP();
std::string LNG_DELIVER();
std::string LNG_DELIVERDIRECTFCP();
std::string LNG_SAVEASXML();

// Preferences
std::string LNG_PREFERENCES();
std::string LNG_APPLICATION();
std::string LNG_PROJECTWINDOW();
std::string LNG_SHOWTOOLBAR();
std::string LNG_SHOWORIGINALFILENAME();
std::string LNG_EDITWINDOWDRAWER();
std::string LNG_PREF_AUTOCHAPTERS();
std::string LNG_PREF_AUTOCHAP_TRIMEXTENSIONS();
std::string LNG_SORTIMPORTEDCLIPSBY();
std::string LNG_REVEALSAVEDFILESINFINDER();
std::string LNG_PREF_NEWPROJECT();
std::string LNG_PREF_LASTPROJECT();
std::string LNG_PREF_DISPLAYTIMEFRAMES();
std::string LNG_PREF_25FPS();
std::string LNG_BACKGROUNDCOLORS();
std::string LNG_CLICKCOLORTILESTOCHANGE();
std::string LNG_COLOR();
std::string LNG_PREF_OFFSETTHUMBNAILSBY();
std::string LNG_PREF_USELIVELOGGING();

// Application, about box, help and user agreement
std::string LNG_WINDOW();
std::string LNG_HELP();
std::string LNG_HELPFILE();
std::string LNG_ABOUT();
std::string LNG_VERSION();
std::string LNG_ABOUTCOPYRIGHT();
std::string LNG_NOQUICKTIME();
std::string LNG_LICENSEAGREEMENT();
std::string LNG_ACCEPT();
std::string LNG_DECLINE();

}  // namespace Language
