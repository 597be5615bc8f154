/*
 * Builds a text table of a project's clips for pasting into other programs. init loads the stored
 * choices into the controls, fills the list and runs the window modally. A change of filter,
 * numbering or column rebuilds the whole list through RefreshListbox, and CopyText reads the list
 * back, so the clipboard gets what is on display. The flag changing holds the rebuilds off while
 * the controls are being loaded. Event_Close stores the choices as one comma-separated text, which
 * LoadSettingString reads the next time.
 */
#include "titles/wndMenuText.h"

#include <string>
#include <vector>

#include "model/SpotClass.h"
#include "platform/core/Clipboard.h"
#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/core/Text.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"

namespace {

constexpr int32_t kPrefMenuTextSettings = 12;
// LoadSettingString accepts column rows 0 to 5; any other number falls back to kDefaultColumn.
constexpr int32_t kColumnRows = 6;
// Must match the number of rows given to popFilter, or a stored choice of a newer row would be
// turned back into row 0.
constexpr int32_t kFilterRows = 3;
// First-use column rows: Label, File Name, Duration, Keywords.
constexpr int32_t kDefaultColumn[4] = {2, 3, 4, 5};

// The field as a whole decimal integer; false when it is anything else.
bool WholeNumber(const std::string& field, int32_t& value) {
  const std::string t = platform::Trim(field);
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // A sign alone is refused. Nine digits at most keep the value inside 32 bits, since 999999999 is
  // below 2147483647. A negative number passes here, and the callers reject it by its range.
  if (i >= t.size() || t.size() - i > 9) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  value = platform::ToInt32(platform::Val(t));
  return true;
}

}  // namespace

wndMenuText::popColumn::popColumn(wndMenuText& owner, int32_t index) : CopyTextPopupClass(owner) {
  SetName("popColumn");
  // The index runs from 1 to 4 while popColumns counts from 0, so column c is popColumns[c - 1].
  SetIndex(index);
}

wndMenuText::wndMenuText()
    : platform::Window(platform::WindowKind::MovableModal),
      StaticText5(*this),
      StaticText1(*this),
      popFilter(*this),
      StaticText6(*this),
      chkNum(*this),
      popColumns{std::make_unique<popColumn>(*this, 1), std::make_unique<popColumn>(*this, 2),
                 std::make_unique<popColumn>(*this, 3), std::make_unique<popColumn>(*this, 4)},
      lb(*this),
      PushButton1(*this),
      PushButton2(*this) {
  SetTitle("Menu Text");
  SetBounds(Left(), Top(), 661, 496);
  SetResizable(true);
  SetMinWidth(64);
  SetMinHeight(64);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(false);

  StaticText5.SetName("StaticText5");
  StaticText5.SetBounds(27, 11, 557, 41);
  StaticText5.SetMultiline(true);
  StaticText5.SetTextFont("SmallSystem");
  StaticText5.SetTextSize(11);
  StaticText5.SetText(
      "Choose the columns for your menu then click the copy button.  You may then paste the text into any "
      "text document.");
  StaticText1.SetName("StaticText1");
  StaticText1.SetBounds(35, 73, 49, 20);
  StaticText1.SetText("Select");
  popFilter.SetName("popFilter");
  popFilter.SetBounds(88, 73, 359, 20);
  popFilter.AddRows({"All Clips", "Active Clips", "Active Clips with Chapter Markers"});
  StaticText6.SetName("StaticText6");
  StaticText6.SetBounds(12, 135, 13, 20);
  StaticText6.SetText("#");
  chkNum.SetName("chkNum");
  chkNum.SetBounds(27, 135, 19, 20);
  chkNum.SetValue(true);
  const int32_t lefts[4] = {58, 214, 352, 496};
  for (int32_t i = 1; i <= 4; ++i) {
    popColumn& column = Column(i);
    column.SetBounds(lefts[i - 1], 135, 125, 20);
    column.SetTextFont("SmallSystem");
    column.SetTextSize(11);
    column.OnChange = [this, i] { popColumn_Change(i); };
  }
  lb.SetName("lb");
  lb.SetBounds(20, 167, 621, 265);
  lb.SetTextFont("SmallSystem");
  lb.SetTextSize(11);
  // Column 0 holds the clip number and columns 1 to 4 belong to the four popups.
  lb.SetColumnCount(5);
  lb.SetColumnWidths("30");
  lb.SetHasHeading(false);
  lb.SetSelectionType(platform::ListBox::SelectionSingle);
  lb.SetLockLeft(true);
  lb.SetLockTop(true);
  lb.SetLockRight(true);
  lb.SetLockBottom(true);
  PushButton1.SetName("PushButton1");
  PushButton1.SetBounds(469, 456, 80, 20);
  PushButton1.SetCaption(Language::LNG_CLOSE());
  PushButton2.SetName("PushButton2");
  PushButton2.SetBounds(561, 456, 80, 20);
  PushButton2.SetCaption(Language::LNG_COPY());
  PushButton2.SetDefault(true);
  for (platform::PushButton* button : {&PushButton1, &PushButton2}) {
    button->SetLockLeft(false);
    button->SetLockTop(false);
    button->SetLockRight(true);
    button->SetLockBottom(true);
  }

  popFilter.OnChange = [this] { popFilter_Change(); };
  chkNum.OnAction = [this] { chkNum_Action(); };
  lb.OnCellBackgroundPaint = [this](platform::Graphics& g, int32_t row, int32_t column) {
    return lb_CellBackgroundPaint(g, row, column);
  };
  PushButton1.OnAction = [this] { PushButton1_Action(); };
  PushButton2.OnAction = [this] { PushButton2_Action(); };
}

wndMenuText::~wndMenuText() = default;

void wndMenuText::popColumn_Change(int32_t) {
  if (changing) return;
  RefreshListbox();
}

void wndMenuText::PushButton1_Action() {
  canceled = true;
  Close();
}

// Makes one line per list row, with tabs between the cells and a newline after the last. With
// numbering on and only columns 1 and 3 in use, a row holding 1, Beach and sea becomes "1", tab,
// "Beach", tab, "sea".
std::string wndMenuText::CopyText() const {
  std::string text;
  for (int32_t row = 0; row < lb.ListCount(); ++row) {
    std::vector<std::string> cells;
    if (chkNum.Value()) cells.push_back(lb.Cell(row, 0));
    // A column whose popup stands at row 0 is left out altogether, so it leaves no empty gap
    // between two tabs.
    for (int32_t c = 1; c <= 4; ++c)
      if (popColumns[static_cast<size_t>(c - 1)]->ListIndex() != 0) cells.push_back(lb.Cell(row, c));
    text += platform::Join(cells, "\t");
    text += "\n";
  }
  return text;
}

void wndMenuText::PushButton2_Action() {
  platform::Clipboard::SetText(CopyText());
}

bool wndMenuText::lb_CellBackgroundPaint(platform::Graphics& g, int32_t row, int32_t) {
  // Rows count from 0, so the tint falls on the second, the fourth and so on.
  if (row % 2 == 1) {
    g.SetForeColor(platform::RGB(230, 250, 250));
    g.FillRect(0, 0, g.Width(), g.Height());
  } else {
    g.SetForeColor(Globals::White);
  }
  return false;
}

void wndMenuText::popFilter_Change() {
  if (changing) return;
  RefreshListbox();
}

void wndMenuText::chkNum_Action() {
  if (changing) return;
  RefreshListbox();
}

void wndMenuText::Event_Close() {
  // Stored whether or not canceled is set, so the Close button keeps the choices too. This changes
  // memory only; Prefs::SavePrefFile writes the file.
  Prefs::SaveAppPref(kPrefMenuTextSettings, GetSettingString());
}

// Reads the filter row, the numbering and the four column rows, in the order GetSettingString
// writes them. Each field falls back by itself: an empty text gives all clips, numbering on and
// columns 2, 3, 4, 5, and a column field of 9 gives only that column its default.
void wndMenuText::LoadSettingString(const std::string& setting) {
  const std::vector<std::string> fields = platform::Split(setting, ",");
  auto field = [&](size_t i, int32_t& value) { return i < fields.size() && WholeNumber(fields[i], value); };
  int32_t value = 0;
  popFilter.SetListIndex(field(0, value) && value >= 0 && value < kFilterRows ? value : 0);
  // Numbering goes off only for a field that strtobool does not take as true and that reads as the
  // number 0; a missing or unreadable one leaves it on.
  bool numbered = true;
  if (fields.size() > 1) {
    if (Globals::strtobool(platform::Trim(fields[1])))
      numbered = true;
    else if (field(1, value) && value == 0)
      numbered = false;
  }
  chkNum.SetValue(numbered);
  for (int32_t i = 1; i <= 4; ++i) {
    // Column i is field i + 1, after the filter and the numbering. The parse must be tested first,
    // because a failed one leaves the previous field's number in value.
    const bool ok = field(static_cast<size_t>(i + 1), value) && value >= 0 && value < kColumnRows;
    Column(i).SetListIndex(ok ? value : kDefaultColumn[i - 1]);
  }
}

void wndMenuText::init(wndProject* project) {
  src = project;
  // Set while the controls are filled, so a change handler called by their setters returns at
  // once. It must be cleared before RefreshListbox, which also does nothing while it is set.
  changing = true;
  Open();
  LoadSettingString(Prefs::GetAppPrefStr(kPrefMenuTextSettings, ""));
  changing = false;
  RefreshListbox();
  ShowModal();
  if (!IsClosed()) Close();
}

// Turns tabs and line breaks into spaces, one for each character, so that a clip's text cannot add
// columns or lines to the copied table.
std::string wndMenuText::CellText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

void wndMenuText::RefreshListbox() {
  if (changing) return;
  // Emptied before the project is tested, so without a project the list shows nothing rather than
  // old rows.
  lb.DeleteAllRows();
  if (!src || !src->lbLibSpots) return;
  platform::ListBox& clips = *src->lbLibSpots;
  const int32_t filter = popFilter.ListIndex();
  int32_t n = 0;
  // Each column's field, decided once by its popup's text, in the order the texts are compared.
  enum Field { kNone, kFileName, kChapter, kLabel, kDuration, kKeywords, kUnknown };
  // The order must be that of Field, because the position found here is cast to it. The popup's
  // text has to equal one of these texts exactly; otherwise the column stays kUnknown and its
  // cells are empty.
  const std::string names[] = {Language::LNG_NONE(),  Language::LNG_FILENAME(), Language::LNG_CHAPTERMARKER(),
                               Language::LNG_LABEL(), Language::LNG_DURATION(), Language::LNG_KEYWORDS()};
  Field field[4];
  for (int32_t c = 1; c <= 4; ++c) {
    const std::string chosen = Column(c).Text();
    field[c - 1] = kUnknown;
    for (int32_t k = 0; k < 6; ++k)
      if (chosen == names[k]) {
        field[c - 1] = static_cast<Field>(k);
        break;
      }
  }
  for (int32_t row = 0; row < clips.ListCount(); ++row) {
    SpotClassPtr spot = src->lb2spot(&clips, row);
    if (!spot || spot->mediatype == SpotClass::kSilence || spot->mediatype == SpotClass::kTitle) continue;
    bool listed = false;
    switch (filter) {
      case 0:
        listed = true;
        break;
      case 1:
        listed = spot->show;
        break;
      case 2:
        // The menu is the user's own text: a clip hidden in the movie's menus is listed too, and
        // the user leaves out what they want.
        listed = spot->show && !spot->chapmarker.empty();
        break;
      // A filter row outside 0 to 2 lists no clip.
      default:
        break;
    }
    if (!listed) continue;
    // Counts the listed clips, not the rows of the clip list: if the second of three clips is
    // filtered out, the third gets number 2.
    ++n;
    // Always five cells, with unused ones left empty, so each text stays under its popup and
    // CopyText finds it at the same column number.
    std::vector<std::string> cells(5);
    if (chkNum.Value()) cells[0] = std::to_string(n);
    for (int32_t c = 1; c <= 4; ++c) {
      std::string cell;
      switch (field[c - 1]) {
        case kFileName:
          cell = spot->filename;
          break;
        case kChapter:
          cell = spot->chapmarker;
          break;
        case kLabel:
          cell = spot->spottitle;
          break;
        case kDuration:
          // The clip's length as stored, whatever its speed (the clip list shows it at its speed).
          cell = Globals::FormatTotalTime(spot->length, 4, false);
          break;
        case kKeywords:
          cell = spot->keywords;
          break;
        default:
          break;
      }
      cells[static_cast<size_t>(c)] = CellText(cell);
    }
    lb.AddRowCells(cells);
  }
}

// The order is the stored format and must stay in step with LoadSettingString. Filter row 1 with
// columns 2, 3, 0 and 5 gives "1", the number for the tick, then "2,3,0,5".
std::string wndMenuText::GetSettingString() {
  return std::to_string(popFilter.ListIndex()) + "," + std::to_string(Globals::bool2num(chkNum.Value())) +
         "," + std::to_string(Column(1).ListIndex()) + "," + std::to_string(Column(2).ListIndex()) + "," +
         std::to_string(Column(3).ListIndex()) + "," + std::to_string(Column(4).ListIndex());
}
