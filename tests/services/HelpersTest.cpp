// Text helpers, list and popup helpers on real controls (offscreen), centring, menu ellipses, text
// fitting and the window-system wrappers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dictionary.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Window.h"
#include "services/CarbonDeclares.h"
#include "services/Extensions.h"
#include "services/Globals.h"
#include "services/ListboxExtensions.h"

namespace {

// Besides "true" in any case, the accepted texts are "1", "-1" and "y" or "Y". The whole text has
// to match, without trimming, and anything else reads as false.
TEST(HelpersTest, BooleanTexts) {
  for (const char* text : {"true", "True", "TRUE", "1", "-1", "y", "Y"}) {
    EXPECT_TRUE(Globals::strtobool(text)) << text;
  }
  // These are near misses of the accepted forms: a longer word, a stray space, a sign, or a single
  // letter that stands for nothing here.
  for (const char* text : {"yes", " true", "true ", "0", "", "N", "false", "2", "+1", "T"}) {
    EXPECT_FALSE(Globals::strtobool(text)) << "[" << text << "]";
  }
  EXPECT_EQ(Globals::booltostr(true), "true");
  EXPECT_EQ(Globals::booltostr(false), "false");
  EXPECT_EQ(Globals::bool2YN(true), "Y");
  EXPECT_EQ(Globals::bool2YN(false), "N");
  EXPECT_EQ(Globals::bool2num(true), 1);
  EXPECT_EQ(Globals::bool2num(false), 0);
  // Each written form reads back as what it was.
  for (bool b : {true, false}) {
    EXPECT_EQ(Globals::strtobool(Globals::booltostr(b)), b);
    EXPECT_EQ(Globals::strtobool(Globals::bool2YN(b)), b);
  }
  EXPECT_EQ(Globals::IIf(true, 1, 2), 1);
  // The two choices may differ in type, here a string and a literal, and the result takes a type
  // that fits both.
  EXPECT_EQ(Globals::IIf(false, std::string("a"), "b"), "b");
  EXPECT_DOUBLE_EQ(Globals::IIf(true, 1, 2.5), 1.0);
}

// The root ends at the first dot, not the last, so "clip.final.mov" gives "clip" and a name that
// starts with a dot gives an empty root.
TEST(HelpersTest, FileRootAndStrip) {
  struct RootCase {
    const char* name;
    const char* root;
  };
  for (const RootCase& c : std::vector<RootCase>{{"clip.final.mov", "clip"},
                                                 {"clip", "clip"},
                                                 {".hidden", ""},
                                                 {"", ""},
                                                 {"\xC3\x84rger.mov", "\xC3\x84rger"}}) {
    EXPECT_EQ(Extensions::fileroot(c.name), c.root) << c.name;
  }
  EXPECT_EQ(Extensions::strip("12/16/06", ":", ",", "/"), "121606");
  // An empty text in the list removes nothing and does not stop the ones after it.
  EXPECT_EQ(Extensions::strip("12/16/06", std::vector<std::string>{"", "/"}), "121606");
  EXPECT_EQ(Extensions::strip("Monday, 12:30", std::vector<std::string>{":", ",", "/"}), "Monday 1230");
  // Texts are compared ignoring case, and each listed text works on what the one before left.
  EXPECT_EQ(Extensions::strip("AbcABC", "b"), "AcAC");
  // Removing "b" from "abcbc" leaves "acc", and removing "ac" from that leaves "c". The original
  // text contains no "ac", so this result depends on the order of the list.
  EXPECT_EQ(Extensions::strip("abcbc", "b", "ac"), "c");
  EXPECT_EQ(Extensions::strip("abc", std::vector<std::string>{}), "abc");
}

TEST(HelpersTest, SafeRemoveIgnoresMissingKeys) {
  auto dict = std::make_shared<platform::Dictionary>();
  dict->SetValue("a", 1);
  dict->SetValue("b", 2);
  Globals::SafeRemove(dict, "A");  // keys ignore case
  Globals::SafeRemove(dict, "missing");
  Globals::SafeRemove(*dict, "missing");
  // An empty pointer is accepted and ignored, which is why "b" is still there at the end.
  Globals::SafeRemove(std::shared_ptr<platform::Dictionary>(), "b");
  EXPECT_FALSE(dict->HasKey("a"));
  EXPECT_TRUE(dict->HasKey("b"));
  EXPECT_EQ(dict->Count(), 1);
}

// The controls are members built on the window, so they exist before the constructor body sets
// them up. The odd width of 501 makes centring meet a half pixel, and the checkbox column and
// multiple selection serve the list helpers.
class ControlsWindow : public platform::Window {
 public:
  ControlsWindow() {
    SetBounds(40, 40, 501, 320);
    list.SetBounds(10, 10, 200, 240);
    list.SetColumnCount(2);
    list.SetColumnType(0, platform::ListBox::TypeCheckbox);
    list.SetSelectionType(platform::ListBox::SelectionMultiple);
    canvas.SetBounds(230, 20, 100, 40);
    popup.SetBounds(230, 80, 150, 24);
  }
  platform::ListBox list{*this};
  platform::Canvas canvas{*this};
  platform::PopupMenu popup{*this};
};

class HelpersWindowTest : public testing::Test {
 protected:
  // Running the event loop once lets the window appear before a test works with its controls.
  void SetUp() override {
    window->Show();
    platform::YieldToEventLoop();
  }
  void TearDown() override {
    window->Close();
    platform::YieldToEventLoop();
  }
  // Clearing first makes a case independent of the rows that the previous case left selected.
  void Select(const std::vector<int32_t>& rows) {
    ListboxExtensions::clearselection(list);
    for (int32_t row : rows) list.SetSelected(row, true);
  }

  // The window must stay declared before list: members are initialised in this order, and list
  // refers into the window.
  std::shared_ptr<ControlsWindow> window = platform::NewWindow<ControlsWindow>();
  platform::ListBox& list = window->list;
};

// The bounds say nothing about gaps: rows 2 and 4 give the same bounds as rows 2 to 4 but are not
// contiguous. With nothing selected, first becomes -1 and last is not written, so a caller has to
// test first before using last.
TEST_F(HelpersWindowTest, SelectionBoundsAndContiguity) {
  for (int32_t i = 0; i < 8; ++i) list.AddRow("row " + std::to_string(i));
  struct Case {
    std::vector<int32_t> selected;
    int32_t first;
    int32_t last;  // 99: the caller's value stays
    bool contiguous;
  };
  const Case cases[] = {
      {{2, 3, 4}, 2, 4, true}, {{2, 4}, 2, 4, false},
      {{5}, 5, 5, true},       {{0, 1, 2, 3, 4, 5, 6, 7}, 0, 7, true},
      {{0, 7}, 0, 7, false},   {{}, -1, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.selected));
    Select(c.selected);
    // Neither 42 nor 99 is a row of this list, so a value the helper wrote can be told from one it
    // left alone.
    int32_t first = 42;
    int32_t last = 99;
    ListboxExtensions::GetSelectionBoundries(list, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(ListboxExtensions::IsSelContiguous(list), c.contiguous);
  }
  // The last case above selects nothing, so two rows are chosen here to give clearselection
  // something to undo.
  Select({1, 6});
  ListboxExtensions::clearselection(list);
  EXPECT_EQ(list.SelCount(), 0);
  list.DeleteAllRows();
  // An empty list counts as not contiguous, like a list without a selection.
  EXPECT_FALSE(ListboxExtensions::IsSelContiguous(list));
}

TEST_F(HelpersWindowTest, CheckedCountReadsColumnZero) {
  for (int32_t i = 0; i < 5; ++i) list.AddRow("clip", "x");
  EXPECT_EQ(ListboxExtensions::checkedcount(list), 0);
  list.SetCellCheck(0, 0, true);
  list.SetCellCheck(3, 0, true);
  list.SetCellCheck(4, 1, true);  // another column does not count
  EXPECT_EQ(ListboxExtensions::checkedcount(list), 2);
  EXPECT_EQ(ListboxExtensions::checkedcount(&list), 2);
  // The cast gives the null pointer the type of the pointer overload, which answers 0 instead of
  // reading the list.
  EXPECT_EQ(ListboxExtensions::checkedcount(static_cast<const platform::ListBox*>(nullptr)), 0);
}

TEST_F(HelpersWindowTest, PopupRowsWithTagsAndFindingThemByText) {
  platform::PopupMenu& popup = window->popup;
  // The tag "*****" stands for the row's own text, which becomes the tag with its spaces kept. An
  // empty tag, as for "gamma", is stored as it is.
  Globals::AddRowAndTag(popup, "  Alpha ", "*****");
  Globals::AddRowAndTag(popup, "Beta", "b-tag");
  Globals::AddRowAndTag(popup, "gamma", "");
  EXPECT_EQ(popup.RowTag(0).StringValue(), "  Alpha ");
  EXPECT_EQ(popup.RowTag(1).StringValue(), "b-tag");
  EXPECT_EQ(popup.RowTag(2).StringValue(), "");
  EXPECT_EQ(popup.ListCount(), 3);

  struct Case {
    const char* text;
    bool select;
    int32_t found;
    int32_t indexAfter;
  };
  // The cases share one popup and run in order, so indexAfter carries over: "GAMMA" is found at
  // row 2 without being chosen and leaves the index at 1. The result 0 means either row 0 or no
  // match, so it cannot tell a caller which of the two happened.
  const Case cases[] = {
      {" beta ", true, 1, 1},                         // trimmed, ignoring case
      {"GAMMA", false, 2, 1},                         // found, not chosen
      {"   ", true, 0, 1},                            // blank: nothing changes
      {"", true, 0, 1},       {"Delta", true, 0, 1},  // no match: nothing changes
      {"alpha", true, 0, 0},                          // row 0 matched and chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    EXPECT_EQ(ListboxExtensions::TextFind(popup, c.text, c.select), c.found);
    EXPECT_EQ(popup.ListIndex(), c.indexAfter);
  }
}

TEST_F(HelpersWindowTest, CentreRightEdgeAndWindowWrappers) {
  platform::Canvas& canvas = window->canvas;
  // The right edge is left plus width: 230 + 100 = 330, and 200 + 100 = 300 once centred.
  EXPECT_EQ(Extensions::right(canvas), 330);
  Globals::center(canvas);  // 501 / 2 - 100 / 2 = 200.5, fraction dropped
  EXPECT_EQ(canvas.Left(), 200);
  // Centring moves the control sideways only; its top stays where it was.
  EXPECT_EQ(canvas.Top(), 20);
  EXPECT_EQ(Extensions::right(canvas), 300);

  // Both values are passed to each window wrapper, so one that ignored its argument would fail on
  // one of them.
  CarbonDeclares::SetWindowDirty(*window, true);
  EXPECT_TRUE(window->Modified());
  CarbonDeclares::SetWindowDirty(*window, false);
  EXPECT_FALSE(window->Modified());
  CarbonDeclares::SetWindowGrowTab(*window, false);
  EXPECT_FALSE(window->Resizable());
  CarbonDeclares::SetWindowGrowTab(*window, true);
  EXPECT_TRUE(window->Resizable());
  CarbonDeclares::SetControlSize(canvas, CarbonDeclares::kControlSizeSmall);
  EXPECT_EQ(canvas.TextSize(), 11);
  CarbonDeclares::SetControlSize(canvas, CarbonDeclares::kControlSizeNormal);
  // Going back to the normal size sets the text size to 0 rather than to a number of points.
  EXPECT_EQ(canvas.TextSize(), 0);
}

TEST(HelpersTest, EllipsesKeepTheKindOfText) {
  platform::MenuItem item("mnuSpeed", "Speed");
  Globals::addelipses(item);
  EXPECT_EQ(item.Text(), "Speed...");
  platform::MenuItem literal("mnuRecent", "");
  // This text contains an ampersand and is set as literal. Adding the dots has to keep that flag,
  // so it is checked together with the text.
  literal.SetLiteralText("R&D");
  Globals::addelipses(literal);
  EXPECT_EQ(literal.Text(), "R&D...");
  EXPECT_TRUE(literal.LiteralText());
}

// The number is the font's position in the platform's list counted from 1, hence the id - 1 when
// reading it back. A name that the platform maps to another family gets that family's number.
TEST(HelpersTest, FontIdIsTheInstalledFamilysNumber) {
  if (platform::FontCount() == 0) GTEST_SKIP() << "no fonts installed";
  const int16_t id = Globals::GetFontID("Helvetica");
  ASSERT_GT(id, 0);
  EXPECT_EQ(platform::Font(id - 1), platform::MapFontName("Helvetica"));
  EXPECT_EQ(Globals::GetFontID("Geneva"), Globals::GetFontID(platform::MapFontName("Geneva")));
}

// The width of a text in a font and size, measured as TruncString measures.
double Width(const std::string& text, const std::string& font, int32_t size) {
  // The picture is never drawn on; it only supplies a Graphics to measure with, so one pixel is
  // enough.
  platform::Picture picture(1, 1);
  platform::Graphics& g = picture.Graphics();
  g.SetTextFont(font);
  g.SetTextSize(size);
  return g.StringWidth(text);
}

TEST(HelpersTest, TruncStringCutsBetweenCharactersToFit) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string font = "Lucida Grande";
  EXPECT_EQ(Globals::TruncString("", 100, true, font, 12), "");
  EXPECT_EQ(Globals::TruncString("Short", 1000, true, font, 12), "Short");

  // Two- and three-byte characters throughout.
  const std::string text =
      "\xC3\x9C"
      "ber \xC3\xA4lle B\xC3\xA9rge \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xC3\xB1"
      "and\xC3\xBA \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC caf\xC3\xA9 na\xC3\xAFve \xC3\xB8re";
  // Len counts characters, not bytes, so the comparisons below hold for text of mixed character
  // sizes.
  const int32_t length = platform::Len(text);
  for (bool middle : {false, true}) {
    for (int32_t width : {40, 90, 160}) {
      SCOPED_TRACE(std::string(middle ? "middle " : "end ") + std::to_string(width));
      const std::string cut = Globals::TruncString(text, width, middle, font, 12);
      EXPECT_LE(Width(cut, font, 12), width);
      // The source text has no ellipsis of its own, so the one found is the cut. The position is
      // in bytes, which is why the tail starts after ellipsis.size(), that is 3 bytes later.
      const size_t at = cut.find(ellipsis);
      // Without an ellipsis there would be no head and tail to compare, so the test stops here.
      ASSERT_NE(at, std::string::npos) << cut;
      const std::string head = cut.substr(0, at);
      const std::string tail = cut.substr(at + ellipsis.size());
      // Whole characters of the text's start (and end): Left/Right count characters.
      EXPECT_EQ(platform::Left(text, platform::Len(head)), head);
      if (middle) {
        EXPECT_EQ(platform::Right(text, platform::Len(tail)), tail);
        // A cut in the middle keeps both ends balanced, with at most one character more on one
        // side.
        EXPECT_LE(std::abs(platform::Len(head) - platform::Len(tail)), 1);
      } else {
        EXPECT_EQ(tail, "");
      }
      EXPECT_LT(platform::Len(head) + platform::Len(tail), length);
      // As much as fits: one character more would not.
      const std::string longer = middle ? platform::Left(text, platform::Len(head) + 1) + ellipsis + tail
                                        : platform::Left(text, platform::Len(head) + 1) + ellipsis;
      // The longer text adds its character to the head. When the head is already the longer side,
      // the next character would belong to the tail, so the check would prove nothing there.
      if (!middle || platform::Len(head) <= platform::Len(tail)) {
        EXPECT_GT(Width(longer, font, 12), width);
      }
    }
  }
  // No width at all: not even the ellipsis fits.
  EXPECT_EQ(Globals::TruncString(text, 0, false, font, 12), "");
}

TEST(HelpersTest, TruncStringHasNoLengthLimit) {
  std::string text;
  for (int32_t i = 0; i < 20000; ++i) text += "\xC3\xA9t\xC3\xA9 ";  // 20000 x 7 bytes
  // The text has to be longer than a 16-bit length can count, or the test would not reach the case
  // it is named for.
  ASSERT_GT(text.size(), 65536u);
  const std::string font = "Helvetica";
  // Given ample width, the long text comes back whole and without an ellipsis.
  EXPECT_EQ(Globals::TruncString(text, 100000000, false, font, 10), text);
  const std::string cut = Globals::TruncString(text, 300, true, font, 10);
  EXPECT_LE(Width(cut, font, 10), 300);
  // The ellipsis alone is 3 bytes, so more than 10 shows that real text was kept around it.
  EXPECT_GT(cut.size(), 10u);
  EXPECT_EQ(platform::Left(text, 3), platform::Left(cut, 3));
  EXPECT_EQ(platform::Right(text, 3), platform::Right(cut, 3));
}

}  // namespace
