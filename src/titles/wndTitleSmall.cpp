/*
 * Builds and runs a modal editor for one title card: init() clones the caller's record into `mts`,
 * loads the controls, shows the dialog and, unless it was cancelled, has Form2TitleSettings()
 * write the controls back into that record. Colours, which no control hands back, live in `mts`
 * alone, and the handlers also keep style, edit mode, alignment and text there so that Update()
 * can redraw from it. The preview uses the same Form2TitleSettings() on `mts` and then renders a
 * movie into a temporary file, which DropPreview() releases. Handlers use `mts` without checking
 * it, so it must be set before they run, and `changing` marks the time when the controls are being
 * loaded.
 */
#include "titles/wndTitleSmall.h"

#include <cmath>
#include <string>

#include "app/ProjectPictures.h"
#include "assembly/MyQT.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/ResourceFork.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextAlignment.h"
#include "services/Globals.h"
#include "services/Language.h"

namespace {

constexpr const char* kSmallFont = "SmallSystem";
constexpr int32_t kSmallSize = 11;

// Gives a caption its name, place, alignment and text in the small font.
void Label(platform::StaticText& text, const std::string& name, int32_t left, int32_t top, int32_t width,
           int32_t height, platform::TextAlignment alignment, const std::string& caption) {
  text.SetName(name);
  text.SetBounds(left, top, width, height);
  text.SetAlignment(alignment);
  text.SetTextFont(kSmallFont);
  text.SetTextSize(kSmallSize);
  text.SetText(caption);
}

// `small` is false for controls that keep their own font, such as the edit fields, whose text is
// not shown at the caption size.
void Place(platform::Control& control, const std::string& name, int32_t left, int32_t top, int32_t width,
           int32_t height, bool small) {
  control.SetName(name);
  control.SetBounds(left, top, width, height);
  if (small) {
    control.SetTextFont(kSmallFont);
    control.SetTextSize(kSmallSize);
  }
}

// The alignment icons: left, centre and right.
platform::PicturePtr AlignIcon(int32_t id) {
  // Ids are 230 plus the alignment, so 231 is left and 232 centre; every other id falls through to
  // the right icon.
  return id == 231 ? Align22L() : id == 232 ? Align22C() : Align22R();
}

bool Finite(double value) {
  return std::isfinite(value);
}

// The text as the edit field holds it: every line end one line feed.
std::string FieldForm(const std::string& text) {
  // The pair goes first: replacing single carriage returns first would turn "a\r\nb" into
  // "a\n\nb", one line too many.
  return platform::ReplaceAll(platform::ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
}

// The edit field's text, or the record's own when they differ only in their line ends, so that a
// text read from a project file comes back byte for byte.
std::string KeptText(const std::string& fieldText, const std::string& recordText) {
  // With "a\r\nb" in the record and "a\nb" in the field the record's text is returned; once the
  // user makes it "a\nc" the field's text is, with line feeds only.
  return FieldForm(recordText) == fieldText ? recordText : fieldText;
}

}  // namespace

wndTitleSmall::wndTitleSmall()
    : platform::Window(platform::WindowKind::MovableModal),
      StaticText5(*this),
      popFont(*this),
      StaticText1(*this),
      Rectangle1(*this),
      StaticText7(*this),
      popSize(*this),
      StaticText2(*this),
      Rectangle2(*this),
      chkBold(*this),
      chkItalic(*this),
      popStyle(*this),
      popWhere(*this),
      popTransparent(*this),
      GroupBox1(*this),
      StaticText10(*this),
      efLeadIn(*this),
      statTitle(*this),
      efTitleLen(*this),
      statOption1L(*this),
      efOption1(*this),
      StaticText12(*this),
      efLeadOut(*this),
      chkFadeIn(*this),
      chkFadeOut(*this),
      chkLimit(*this),
      EditField1(*this),
      StaticText13(*this),
      bvlAlign(*this),
      Separator3(*this),
      MoviePlayer1(*this),
      btnPreview(*this),
      OKCancelButtonGroup1(*this),
      chkGrad(*this) {
  using platform::TextAlignment;
  SetTitle("Titles");
  SetBounds(Left(), Top(), 688, 451);
  SetResizable(false);
  SetCloseButton(false);
  SetMinimizeButton(false);
  SetMaximizeButton(false);

  Label(StaticText5, "StaticText5", 3, 14, 51, 20, TextAlignment::Right, Language::LNG_FONT());
  Place(popFont, "popFont", 66, 14, 254, 20, true);
  Label(StaticText1, "StaticText1", 17, 46, 109, 20, TextAlignment::Right, Language::LNG_TEXTCOLOR());
  Place(Rectangle1, "Rectangle1", 136, 43, 26, 26, false);
  Label(StaticText7, "StaticText7", 165, 45, 51, 20, TextAlignment::Right, Language::LNG_SIZE());
  Place(popSize, "popSize", 228, 44, 92, 20, true);
  popSize.AddRows({"Small 1", "Small 2", "Small 3", "Small 4", "Medium 1", "Medium 2", "Medium 3", "Medium 4",
                   "Large 1", "Large 2", "Large 3", "Large 4"});
  Label(StaticText2, "StaticText2", 12, 88, 114, 20, TextAlignment::Right, Language::LNG_BACKGROUNDCOLOR());
  Place(Rectangle2, "Rectangle2", 136, 84, 26, 26, false);
  Place(chkBold, "chkBold", 228, 71, 80, 20, true);
  chkBold.SetCaption(Language::LNG_BOLD());
  Place(chkItalic, "chkItalic", 228, 92, 82, 20, true);
  chkItalic.SetCaption(Language::LNG_ITALIC());
  Place(popStyle, "popStyle", 66, 123, 254, 19, true);
  popStyle.AddRows({Language::LNG_STATICCENTERED(), Language::LNG_STATICLOWERTHIRD(),
                    Language::LNG_VERTICALCRAWL(), Language::LNG_TYPEON()});
  Place(popWhere, "popWhere", 66, 148, 254, 20, true);
  popWhere.AddRows({Language::LNG_BEFORECLIP(), Language::LNG_OVERCLIP()});
  Place(popTransparent, "popTransparent", 66, 174, 254, 20, true);
  popTransparent.AddRows({"Solid", "Transparent"});
  // Hidden until the edit mode is 1, the only mode in which Form2TitleSettings() stores
  // transparency.
  popTransparent.SetVisible(false);
  Place(GroupBox1, "GroupBox1", 22, 206, 223, 94, true);
  GroupBox1.SetCaption(Language::LNG_DURATIONSECONDS());
  Label(StaticText10, "StaticText10", 36, 229, 33, 28, TextAlignment::Center, Language::LNG_LEADIN());
  Place(efLeadIn, "efLeadIn", 35, 261, 36, 22, false);
  Label(statTitle, "statTitle", 78, 229, 53, 28, TextAlignment::Center, Language::LNG_TEXT());
  Place(efTitleLen, "efTitleLen", 88, 261, 36, 22, false);
  Label(statOption1L, "statOption1L", 138, 229, 42, 28, TextAlignment::Center, Language::LNG_ENDFREEZE());
  Place(efOption1, "efOption1", 141, 261, 36, 22, false);
  Label(StaticText12, "StaticText12", 193, 229, 44, 28, TextAlignment::Center, Language::LNG_LEADOUT());
  Place(efLeadOut, "efLeadOut", 194, 261, 36, 22, false);
  for (platform::StaticText* label : {&StaticText10, &statTitle, &statOption1L, &StaticText12})
    label->SetMultiline(true);
  Place(chkFadeIn, "chkFadeIn", 259, 227, 102, 20, true);
  chkFadeIn.SetCaption(Language::LNG_FADEIN());
  Place(chkFadeOut, "chkFadeOut", 259, 250, 102, 20, true);
  chkFadeOut.SetCaption(Language::LNG_FADEOUT());
  Place(chkLimit, "chkLimit", 259, 275, 102, 15, true);
  chkLimit.SetCaption(Language::LNG_LIMITTOCLIP());
  Place(EditField1, "EditField1", 22, 314, 286, 117, false);
  EditField1.SetMultiline(true);
  EditField1.SetScrollbarVertical(true);
  EditField1.SetAlignment(TextAlignment::Center);
  Label(StaticText13, "StaticText13", 320, 314, 33, 18, TextAlignment::Left, Language::LNG_TEXT());
  Place(bvlAlign, "bvlAlign", 321, 336, 24, 22, false);
  // Starts as centre to match the edit field above. setalignbutton() ignores an alignment outside
  // 1 to 3, so this icon stays for such a record.
  bvlAlign.SetIcon(AlignIcon(232));
  Place(Separator3, "Separator3", 369, 14, 11, 417, false);
  Place(MoviePlayer1, "MoviePlayer1", 392, 85, 275, 191, false);
  MoviePlayer1.SetHasBorder(true);
  MoviePlayer1.SetSpeaker(false);
  MoviePlayer1.SetStepButtons(true);
  MoviePlayer1.SetAutoResize(false);
  MoviePlayer1.SetAutoPlay(false);
  MoviePlayer1.SetLooping(false);
  Place(btnPreview, "btnPreview", 476, 287, 107, 15, true);
  btnPreview.SetCaption(Language::LNG_PREVIEW());
  Place(OKCancelButtonGroup1, "OKCancelButtonGroup1", 440, 409, 179, 22, false);
  // Kept out of sight, this box only carries the record's `bgrad` from init() to
  // Form2TitleSettings().
  Place(chkGrad, "chkGrad", -200, -200, 80, 20, true);
  chkGrad.SetCaption("Gradient");
  chkGrad.SetVisible(false);

  // Bound last, after the rows and captions are in place: several handlers dereference `mts`,
  // which is null until init() sets it.
  popFont.OnOpen = [this] { popFont_Open(); };
  popFont.OnChange = [this] { popFont_Change(); };
  Rectangle1.OnMouseDown = [this](int32_t x, int32_t y) { return Rectangle1_MouseDown(x, y); };
  popSize.OnChange = [this] { popSize_Change(); };
  Rectangle2.OnMouseDown = [this](int32_t x, int32_t y) { return Rectangle2_MouseDown(x, y); };
  popStyle.OnChange = [this] { popStyle_Change(); };
  popWhere.OnChange = [this] { popWhere_Change(); };
  popTransparent.OnChange = [this] { popTransparent_Change(); };
  chkFadeIn.OnAction = [this] { chkFadeIn_Action(); };
  EditField1.OnTextChange = [this] { EditField1_TextChange(); };
  bvlAlign.OnAction = [this] { bvlAlign_Action(); };
  btnPreview.OnAction = [this] { btnPreview_Action(); };
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
}

// Harmless after Event_Close() has already dropped the preview, since the movie and file pointers
// are null by then.
wndTitleSmall::~wndTitleSmall() {
  DropPreview();
}

// Appends without clearing, so each run adds the whole font list again. init() looks for the
// record's font among these rows right after Open().
void wndTitleSmall::popFont_Open() {
  for (int32_t i = 0; i < platform::FontCount(); ++i) popFont.AddRow(platform::Font(i));
}

// Changes only how the edit field looks; the font name itself is read from the popup by
// Form2TitleSettings().
void wndTitleSmall::popFont_Change() {
  if (changing) return;
  EditField1.SetTextFont(popFont.Text());
}

// The picker works on a copy, so the working colour changes only when it reports a choice.
bool wndTitleSmall::Rectangle1_MouseDown(int32_t, int32_t) {
  platform::Color c = mts->fcolor;
  if (platform::SelectColor(c, "")) mts->fcolor = c;
  Update();
  return false;
}

// Nothing on screen depends on the size; Form2TitleSettings() reads it from the selected row.
void wndTitleSmall::popSize_Change() {}

bool wndTitleSmall::Rectangle2_MouseDown(int32_t, int32_t) {
  platform::Color c = mts->bcolor;
  if (platform::SelectColor(c, "")) mts->bcolor = c;
  Update();
  return false;
}

// Not held back by `changing`, so `mts` must exist before the row is moved.
void wndTitleSmall::popStyle_Change() {
  // No row chosen (a style outside the rows was loaded): the working copy keeps that style.
  if (popStyle.ListIndex() >= 0) mts->stylenum = popStyle.ListIndex();
  Update();
}

void wndTitleSmall::popWhere_Change() {
  if (popWhere.ListIndex() >= 0) mts->editmode = popWhere.ListIndex();
  // Tests the working copy and not the row, so an edit mode outside the rows hides the popup too.
  popTransparent.SetVisible(mts->editmode == 1);
  Update();
}

void wndTitleSmall::popTransparent_Change() {
  // Only the user's choice of "Transparent" whitens the text: loading a transparent title keeps the
  // colour its text was given.
  if (changing) return;
  if (popTransparent.ListIndex() == 1) {
    mts->fcolor = Globals::White;
    Update();
  }
}

void wndTitleSmall::chkFadeIn_Action() {
  Update();
}

// Text put in while loading is not an edit. Without KeptText() a refresh or a minor change event
// could replace the record's line ends in the working copy.
void wndTitleSmall::EditField1_TextChange() {
  if (changing) return;
  mts->text = KeptText(EditField1.Text(), mts->text);
}

void wndTitleSmall::bvlAlign_Action() {
  // Steps through 1, 2, 3 and back to 1: from 3 the sum is 4, which wraps to 1, and the default 0
  // moves to 1.
  int32_t a = static_cast<int32_t>(EditField1.Alignment()) + 1;
  if (a > 3) a = 1;
  EditField1.SetAlignment(static_cast<platform::TextAlignment>(a));
  // Update() sets the field's alignment from the working copy, so without this the next refresh
  // would undo the click.
  mts->alignment = a;
  setalignbutton(a);
}

// The order matters: the player lets go of the movie first, then the movie is released, and only
// then is its file deleted. Each step copes with a missing movie or file, so this can be called at
// any time and more than once.
void wndTitleSmall::DropPreview() {
  MoviePlayer1.SetMovie(nullptr);
  if (mmovie) {
    // The movie is played from memory; nothing is written into a file that is about to go.
    mmovie->SetSaveOnClose(false);
    mmovie.reset();
  }
  if (mfolder && mfolder->Exists()) mfolder->Delete();
  mfolder = nullptr;
}

void wndTitleSmall::btnPreview_Action() {
  // Most controls are not copied to `mts` as they change, so they are read here, with the same
  // limits as on OK. The caller's record is not touched.
  Form2TitleSettings(*mts);
  DropPreview();

  mfolder = platform::GetTemporaryFolderItem();
  if (mfolder) mmovie = platform::CreateMovie(mfolder);
  if (!mfolder || !mmovie) {
    // No preview without its file: the player stays empty and nothing is left behind.
    DropPreview();
    platform::Beep();
    return;
  }
  mmovie->SetSaveOnClose(false);

  // Drawn as the program draws it; the player scales the picture down to its box.
  const int32_t w = outWidth_;
  const int32_t h = outHeight_;
  // The lower third and transparent cards get a black picture behind them for the card's whole
  // effective duration, in place of the clip they would lie over. It is added before the card; if
  // the picture cannot be made, the card is previewed without it.
  if (mts->stylenum == 1 || mts->transparent) {
    platform::PicturePtr black = platform::NewPicture(w, h, 32);
    if (black) {
      black->Graphics().SetForeColor(platform::RGB(0, 0, 0));
      black->Graphics().FillRect(0, 0, w, h);
      MyQT::MyQT_CreatePictureTrack(mmovie, black, 0.0, mts->geteffectiveduration(), black->Width(),
                                    black->Height());
    }
  }
  MyQT::MyQT_AddTitleCard(mmovie, -1, mts, 0.0, w, h);

  MoviePlayer1.SetMovie(mmovie);
  MoviePlayer1.SetVisible(true);
  MoviePlayer1.SetPosition(0);
  MoviePlayer1.Play();
}

// Only hides the window: init() still has to read the controls after ShowModal() and does the
// closing itself.
void wndTitleSmall::OKCancelButtonGroup1_OKButonPressed() {
  Hide();
}

// The flag is set before hiding because init() tests it as soon as ShowModal() returns.
void wndTitleSmall::OKCancelButtonGroup1_CancelButtonPressed() {
  canceled = true;
  Hide();
}

void wndTitleSmall::Event_Close() {
  DropPreview();
}

void wndTitleSmall::Update() {
  Rectangle1.SetFillColor(mts->fcolor);
  Rectangle2.SetFillColor(mts->bcolor);
  // A stored alignment outside 0 to 3 is shown as 0, so no value unknown to the enum is cast; the
  // working copy keeps its number.
  EditField1.SetAlignment(
      static_cast<platform::TextAlignment>(mts->alignment >= 0 && mts->alignment <= 3 ? mts->alignment : 0));
  // Compared in the field's own form: a record with "\r\n" would otherwise differ from the field
  // at every refresh and be set again.
  if (EditField1.Text() != FieldForm(mts->text)) EditField1.SetText(mts->text);
  switch (mts->stylenum) {
    case 0:
    case 1:  // the lower third is the static card placed lower: the same fades and label
      chkFadeIn.SetEnabled(true);
      chkFadeOut.SetEnabled(true);
      statTitle.SetText(Language::LNG_TITLE());
      break;
    // Style 2 allows no fades, style 3 only the fade out. A disabled box keeps its tick, but
    // Form2TitleSettings() stores 0 for it.
    case 2:
    case 3:
      chkFadeIn.SetEnabled(false);
      chkFadeOut.SetEnabled(mts->stylenum == 3);
      statTitle.SetText(Language::LNG_MOTION());
      break;
    default:
      break;
  }
  // Any other edit mode leaves the box as it was.
  if (mts->editmode == 0) chkLimit.SetEnabled(false);
  if (mts->editmode == 1) chkLimit.SetEnabled(true);
}

void wndTitleSmall::SetOutputSize(int32_t width, int32_t height) {
  // Both sizes are kept or changed together: 720 x 0 leaves the earlier width in force as well.
  if (width < 1 || height < 1) return;
  outWidth_ = width;
  outHeight_ = height;
}

bool wndTitleSmall::init(const std::shared_ptr<TitleSettingsClass>& ts) {
  if (!ts) return false;
  Open();
  // Set before any control is loaded, so that the font, transparency and text handlers do not take
  // loading for the user's edits.
  changing = true;
  // Cloned before the popups are set, since their handlers write to the working copy.
  mts = ts->clone();
  loadedSize_ = ts->size;
  loadedStyle_ = ts->stylenum;
  loadedEditMode_ = ts->editmode;

  chkBold.SetValue(ts->bold);
  chkItalic.SetValue(ts->italic);
  // The boxes hold only whether there is a fade; on OK a ticked, enabled box stores
  // Globals::kTitleFadeDuration, whatever length was loaded.
  chkFadeIn.SetValue(ts->fadein > 0);
  chkFadeOut.SetValue(ts->fadeout > 0);
  chkGrad.SetValue(ts->bgrad);
  efTitleLen.SetText(platform::Str(ts->titlelen));
  efLeadIn.SetText(platform::Str(ts->leadin));
  efLeadOut.SetText(platform::Str(ts->leadout));
  efOption1.SetText(platform::Str(ts->optiondbl1));
  popTransparent.SetListIndex(ts->transparent ? 1 : 0);
  popWhere.SetListIndex(ts->editmode >= 0 && ts->editmode <= 1 ? ts->editmode : -1);
  popTransparent.SetVisible(mts->editmode == 1);
  chkLimit.SetValue(ts->limittoclip);
  setalignbutton(ts->alignment);

  // A font that is not installed gets a row of its own, so that OK keeps it.
  const std::string font = platform::Trim(ts->font);
  // Stays -1 for an empty font name, which selects no row; Form2TitleSettings() then leaves the
  // record's font alone.
  int32_t fontRow = -1;
  for (int32_t row = 0; row < popFont.ListCount() && !font.empty(); ++row) {
    if (platform::TextEquals(platform::Trim(popFont.List(row)), font)) {
      fontRow = row;
      break;
    }
  }
  if (fontRow < 0 && !font.empty()) {
    // Inserted untrimmed, so the name goes back as it came. Row 0 moves the installed fonts down
    // by one, which is harmless as fonts are read by text and not by row.
    popFont.InsertRow(0, ts->font);
    missingFontRow_ = true;
    fontRow = 0;
  }
  if (fontRow >= 0) popFont.SetListIndex(fontRow);

  // Sizes count from 1 and rows from 0: size 5 selects row 4, "Medium 1", while 0 or 13 selects
  // none and is kept in `loadedSize_`.
  popSize.SetListIndex(ts->size >= 1 && ts->size <= 12 ? ts->size - 1 : -1);
  popStyle.SetListIndex(ts->stylenum >= 0 && ts->stylenum <= 3 ? ts->stylenum : -1);
  // Runs while `changing` is still true, so filling the edit field does not count as typing.
  Update();
  changing = false;

  ShowModal();
  // Must come before Close(), while the controls still hold the user's choices.
  if (!canceled) Form2TitleSettings(*ts);
  Close();
  return !canceled;
}

// "1,5" and "1.5" both give 1.5 seconds.
double wndTitleSmall::FieldSeconds(const std::string& text) {
  return platform::Val(platform::ReplaceAll(text, ",", "."));
}

void wndTitleSmall::Form2TitleSettings(TitleSettingsClass& ts) {
  ts.alignment = static_cast<int32_t>(EditField1.Alignment());
  ts.stylenum = popStyle.ListIndex() >= 0 ? popStyle.ListIndex() : loadedStyle_;
  ts.font = popFont.ListIndex() >= 0 ? popFont.Text() : ts.font;
  // The colour tiles are not read back; the working copy holds the chosen colours. In a preview
  // `ts` is that copy, and these two lines change nothing.
  ts.fcolor = mts->fcolor;
  ts.bcolor = mts->bcolor;
  ts.bold = chkBold.Value();
  ts.bgrad = chkGrad.Value();
  ts.italic = chkItalic.Value();
  ts.fadein = chkFadeIn.Value() && chkFadeIn.Enabled() ? Globals::kTitleFadeDuration : 0;
  ts.fadeout = chkFadeOut.Value() && chkFadeOut.Enabled() ? Globals::kTitleFadeDuration : 0;

  // Times are kept sane: nothing before or after the card below 0, a card at least one frame long.
  const double frame = 1.0 / static_cast<double>(Globals::defaultFPS > 0 ? Globals::defaultFPS : 30);
  // A NaN, an infinity or a negative number becomes 0.
  auto atLeastZero = [](double v) { return Finite(v) && v > 0 ? v : 0.0; };
  const double titlelen = FieldSeconds(efTitleLen.Text());
  ts.titlelen = Finite(titlelen) && titlelen >= frame ? titlelen : frame;
  ts.leadin = atLeastZero(FieldSeconds(efLeadIn.Text()));
  ts.leadout = atLeastZero(FieldSeconds(efLeadOut.Text()));
  ts.size = popSize.ListIndex() >= 0 ? popSize.ListIndex() + 1 : loadedSize_;
  ts.text = KeptText(EditField1.Text(), ts.text);
  ts.optiondbl1 = atLeastZero(FieldSeconds(efOption1.Text()));
  ts.editmode = popWhere.ListIndex() >= 0 ? popWhere.ListIndex() : loadedEditMode_;
  // Uses the edit mode stored just above, so the order matters: "Transparent" left selected in the
  // hidden popup is dropped when the mode is not 1.
  ts.transparent = popTransparent.ListIndex() == 1 && ts.editmode == 1;
  ts.limittoclip = chkLimit.Value() && chkLimit.Enabled();
}

void wndTitleSmall::setalignbutton(int32_t alignment) {
  if (alignment < 1 || alignment > 3) return;
  // Turns 1, 2, 3 into the icon ids 231, 232, 233.
  bvlAlign.SetIcon(AlignIcon(230 + alignment));
}
