// Edit fields: masks and typing limits, positions in characters, styled selections, the KeyDown
// veto and scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <string>

#include "platform/ui/EditField.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

using namespace platform;

namespace {

// Types `text` into the field's widget one key at a time, as the keyboard would.
void Type(EditField& field, const std::string& text) {
  // Looked up on each call, because SetMultiline puts a different widget behind the field.
  QWidget* target = NativeWidget(field);
  for (const QChar c : QString::fromStdString(text)) {
    // Qt's key codes for letters are those of the capitals, so 'a' is sent with the code of 'A'
    // while the text keeps the typed case. A newline becomes the Return key with a carriage return
    // as its text.
    const int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    const QString chars = c == QLatin1Char('\n') ? QString("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, chars);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the field is up to date when Type returns.
    QApplication::sendEvent(target, &press);
  }
}

// A window with one edit field that counts the field's text changes, so tests can check how often
// the event is raised as well as what the text becomes.
class FieldWindow : public Window {
 public:
  FieldWindow() : field(*this) {
    SetBounds(40, 40, 400, 300);
    field.SetBounds(10, 10, 300, 120);
    field.OnTextChange = [this] { ++textChanges; };
  }
  int textChanges = 0;
  EditField field;
};

TEST(EditField, MaskAcceptsOnlyTypedTextThatFits) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* expected;
  };
  // Characters that do not fit are dropped one by one and typing goes on. In "99.99", "123" loses
  // the 3 because the point is due there, and "1.2.3" loses only its second point, giving "1.23".
  // The ">" turns the letters after it into capitals.
  const Case cases[] = {
      {"99.99", "12.34", "12.34"},  {"99.99", "0.5", "0.5"},      {"99.99", "1a2", "12"},
      {"99.99", "123", "12"},       {"99.99", "1.2.3", "1.23"},   {"###", "4x56", "456"},
      {">LL-99", "ab-12", "AB-12"}, {"", "any text", "any text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
    auto w = NewWindow<FieldWindow>();
    w->field.SetMask(c.mask);
    Type(w->field, c.typed);
    EXPECT_EQ(w->field.Text(), c.expected);
    w->Close();
  }
  // Text set from code is not held to the mask.
  auto w = NewWindow<FieldWindow>();
  w->field.SetMask("99.99");
  w->field.SetText("Largest");
  EXPECT_EQ(w->field.Text(), "Largest");
  w->Close();
}

TEST(EditField, LimitTextStopsTypingButNotCode) {
  // The limit is checked for both forms of the field, as each uses a different Qt widget.
  for (const bool multiline : {false, true}) {
    SCOPED_TRACE(multiline ? "multi-line" : "one line");
    auto w = NewWindow<FieldWindow>();
    w->field.SetMultiline(multiline);
    w->field.SetLimitText(4);
    Type(w->field, "abcdef");
    EXPECT_EQ(w->field.Text(), "abcd");
    w->field.SetText("longer than four");
    EXPECT_EQ(w->field.Text(), "longer than four");
    w->Close();
  }
}

TEST(EditField, PositionsCountCharactersAndCodeChangesRaiseEventsOnce) {
  for (const bool multiline : {false, true}) {
    SCOPED_TRACE(multiline ? "multi-line" : "one line");
    auto w = NewWindow<FieldWindow>();
    EditField& f = w->field;
    f.SetMultiline(multiline);
    int selChanges = 0;
    f.OnSelChange = [&] { ++selChanges; };
    // Five characters, but six UTF-16 units in Qt, since the emoji takes two; positions must count
    // it as one. The literal is split because "b" is a hex digit and would otherwise be read as
    // part of the \x80 escape.
    f.SetText(
        "a\xF0\x9F\x98\x80"
        "b\xC3\xA9z");  // a, an emoji outside the BMP, b, e-acute, z
    EXPECT_EQ(w->textChanges, 1);
    // Position 2 lies after "a" and the emoji, so two characters from there are "b" and the
    // e-acute. Counting UTF-16 units would start in the middle of the emoji.
    f.SetSelStart(2);
    f.SetSelLength(2);
    EXPECT_EQ(f.SelStart(), 2);
    EXPECT_EQ(f.SelLength(), 2);
    EXPECT_EQ(f.SelText(), "b\xC3\xA9");
    // Only a lower bound: the start and the length each move the selection, and setting the text
    // may raise the event as well.
    EXPECT_GE(selChanges, 2);
    f.SetSelText("XY");
    EXPECT_EQ(f.Text(), "a\xF0\x9F\x98\x80XYz");
    // The replaced range began at 2 and "XY" is two characters long, so the caret stands at 4.
    EXPECT_EQ(f.SelStart(), 4) << "the caret ends after the new text";
    EXPECT_EQ(f.SelLength(), 0);
    EXPECT_EQ(w->textChanges, 2);
    f.SetSelStart(100);
    EXPECT_EQ(f.SelStart(), 5) << "clamped to the end";
    f.AppendText("!");
    EXPECT_EQ(f.Text(), "a\xF0\x9F\x98\x80XYz!");
    EXPECT_EQ(w->textChanges, 3);
    // Position 5 is now before the "!", no longer the end of the text.
    EXPECT_EQ(f.SelStart(), 5) << "appending leaves the caret where it was";
    w->Close();
  }
}

TEST(EditField, SelectionStylingOfAStyledMultiLineField) {
  auto w = NewWindow<FieldWindow>();
  EditField& f = w->field;
  f.SetMultiline(true);
  f.SetStyled(true);
  // The field's own size is what unstyled text reports, so the body below is expected at 10.
  f.SetTextSize(10);
  f.SetText("Heading\nbody text");
  // SetText has already raised its event, so the styling is measured against the count from here.
  const int changesBefore = w->textChanges;
  f.SetSelStart(0);
  // "Heading" fills positions 0 to 6 and the newline is at 7, which puts the start of the body at
  // 8.
  f.SetSelLength(7);
  f.SetSelBold(true);
  f.SetSelTextSize(12);
  f.SetSelTextColor(Color{200, 0, 0});
  EXPECT_EQ(w->textChanges, changesBefore) << "styling is not a text change";

  struct Case {
    int32_t start, length;
    bool bold;
    double size;
    Color color;
  };
  const Case cases[] = {
      {0, 7, true, 12, Color{200, 0, 0}},    // the heading
      {2, 3, true, 12, Color{200, 0, 0}},    // inside it
      {8, 4, false, 10, Color{0, 0, 0}},     // the body
      {0, 12, false, 12, Color{200, 0, 0}},  // mixed: not all bold; size and colour of the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    f.SetSelStart(c.start);
    f.SetSelLength(c.length);
    EXPECT_EQ(f.SelBold(), c.bold);
    EXPECT_DOUBLE_EQ(f.SelTextSize(), c.size);
    EXPECT_EQ(f.SelTextColor(), c.color);
  }
  // Looks into Qt's document, so the bold is known to be in the widget's text and not just in what
  // the getters return.
  auto* edit = qobject_cast<QTextEdit*>(NativeWidget(f));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->document()->findBlockByNumber(0).begin().fragment().charFormat().font().bold());

  // A plain field ignores styling.
  f.SetStyled(false);
  f.SetSelStart(8);
  f.SetSelLength(4);
  f.SetSelBold(true);
  EXPECT_FALSE(f.SelBold());
  w->Close();
}

TEST(EditField, KeyDownMaySwallowKeys) {
  auto w = NewWindow<FieldWindow>();
  std::string seen;
  // Returning true swallows the key. The handler still sees it, so "x" is in the seen keys but not
  // in the text.
  w->field.OnKeyDown = [&](const std::string& key) {
    seen += key;
    return key == "x";
  };
  Type(w->field, "axb");
  EXPECT_EQ(w->field.Text(), "ab");
  EXPECT_EQ(seen, "axb");
  w->Close();
}

TEST(EditField, SwitchingToMultiLineKeepsTextAndSettings) {
  auto w = NewWindow<FieldWindow>();
  EditField& f = w->field;
  f.SetText("one");
  f.SetReadOnly(true);
  f.SetAlignment(TextAlignment::Center);
  f.SetMultiline(true);
  EXPECT_EQ(f.Text(), "one");
  // Has to be fetched after SetMultiline, which exchanges the widget; the cast fails if the
  // one-line widget is still in place. Read-only and alignment were set before the switch and must
  // have been carried over.
  auto* edit = qobject_cast<QTextEdit*>(NativeWidget(f));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
  f.SetMultiline(false);
  ASSERT_NE(qobject_cast<QLineEdit*>(NativeWidget(f)), nullptr);
  EXPECT_EQ(f.Text(), "one");
  // The one change comes from SetText; moving the text between widgets must stay silent in both
  // directions.
  EXPECT_EQ(w->textChanges, 1) << "switching is no text change";
  w->Close();
}

TEST(EditField, ScrollPositionCountsLinesFromTheTop) {
  auto w = NewWindow<FieldWindow>();
  EditField& f = w->field;
  f.SetMultiline(true);
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
  f.SetText(text);
  w->Show();
  // Lets Qt handle the pending show and layout events first, since the scroll range depends on the
  // laid-out text.
  QApplication::processEvents();
  f.SetScrollPosition(20);
  EXPECT_EQ(f.ScrollPosition(), 20);
  f.SetScrollPosition(0);
  EXPECT_EQ(f.ScrollPosition(), 0);
  w->Close();
}

}  // namespace
