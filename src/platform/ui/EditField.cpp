/*
 * Runs a text field on one of two Qt widgets, a QLineEdit or a QTextEdit, chosen by the multiline
 * setting and rebuilt by MakeWidget when that changes. State keeps the settings so that they
 * survive a rebuild. Qt's text and selection signals end in TextMayHaveChanged and
 * SelectionMayHaveChanged, as do the setters that change either; both compare with the last report
 * before raising an event. Positions are code points for callers and UTF-16 units for Qt. The
 * setters for the selection's format act only on a styled multi-line field.
 */
#include "platform/ui/EditField.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

namespace {

using detail::CodePointCount;
using detail::CodePointsBefore;
using detail::FromQ;
using detail::ToQ;
using detail::Utf16IndexOf;

// Accepts the texts that fit a mask (see EditField.h).
class MaskValidator : public QValidator {
 public:
  enum class Kind { Digit, Letter, LetterOrDigit, Any, Literal };
  enum class Case { Keep, Upper, Lower };
  // One position of the mask. caseMode is the mode in force when the token was read, so a later >
  // or < does not change it.
  struct Token {
    Kind kind;
    QChar literal;
    Case caseMode;
  };

  // Turns the mask into tokens. The signs > and < make no token; they set the case for those that
  // follow. Thus >LL-99 gives two upper-case letters, a literal hyphen and two digits.
  explicit MaskValidator(const QString& mask) {
    Case mode = Case::Keep;
    for (int i = 0; i < mask.size(); ++i) {
      const QChar c = mask.at(i);
      switch (c.unicode()) {
        case '9':
        case '0':
        case '#':
          tokens_.push_back({Kind::Digit, c, mode});
          break;
        case 'L':
        case '?':
          tokens_.push_back({Kind::Letter, c, mode});
          break;
        case 'A':
        case 'a':
          tokens_.push_back({Kind::LetterOrDigit, c, mode});
          break;
        case '&':
        case 'C':
          tokens_.push_back({Kind::Any, c, mode});
          break;
        case '>':
          mode = Case::Upper;
          break;
        case '<':
          mode = Case::Lower;
          break;
        case '\\':
          // A backslash makes the next character a literal, so \9 stands for the digit nine
          // itself; at the end of the mask it is ignored.
          if (i + 1 < mask.size()) tokens_.push_back({Kind::Literal, mask.at(++i), mode});
          break;
        default:
          tokens_.push_back({Kind::Literal, c, mode});
          break;
      }
    }
  }

  // Walks input and tokens side by side and rewrites the case in place. Text that stops before the
  // mask is full is Acceptable too, so a half-filled field is not held back; Intermediate is never
  // returned.
  State validate(QString& input, int& /*pos*/) const override {
    size_t m = 0;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input.at(i);
      if (m >= tokens_.size()) return Invalid;
      if (Fits(tokens_[m], c)) {
        input[i] = Cased(tokens_[m], c);
        ++m;
        continue;
      }
      // Typing a literal that comes later skips the placeholders before it.
      size_t k = m;
      while (k < tokens_.size() && tokens_[k].kind != Kind::Literal) ++k;
      // With LL-99, the input a-1 jumps from the second letter to the hyphen and goes on with the
      // digits. k == m means the expected token is itself a literal that did not match; beyond
      // that only the nearest literal is tried.
      if (k == m || k >= tokens_.size() || tokens_[k].literal != c) return Invalid;
      m = k + 1;
    }
    return Acceptable;
  }

 private:
  static bool Fits(const Token& t, QChar c) {
    switch (t.kind) {
      case Kind::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
      case Kind::Letter:
        return c.isLetter();
      case Kind::LetterOrDigit:
        return c.isLetterOrNumber();
      case Kind::Any:
        return true;
      case Kind::Literal:
        return c == t.literal;
    }
    return false;
  }
  static QChar Cased(const Token& t, QChar c) {
    if (t.caseMode == Case::Upper) return c.toUpper();
    if (t.caseMode == Case::Lower) return c.toLower();
    return c;
  }

  std::vector<Token> tokens_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct EditField::State {
  EditField* self = nullptr;
  // MakeWidget leaves exactly one of these two set, and the helpers below branch on which. A
  // QPointer turns null if Qt deletes the widget first, hence the checks.
  QPointer<QLineEdit> line;
  QPointer<QTextEdit> multi;
  // Context object of the signal connections: replacing or destroying it disconnects the widget
  // from this State.
  std::unique_ptr<detail::ConnectionScope> scope;

  bool multiline = false;
  bool styled = false;
  bool readOnly = false;
  bool password = false;
  bool border = true;
  bool scrollbarVertical = true;
  bool acceptTabs = false;
  TextAlignment alignment = TextAlignment::Default;
  bool hasTextColor = false;
  Color textColor{0, 0, 0};
  std::string mask;
  int32_t limit = 0;

  // What the change events last reported, so that each real change is raised once.
  QString lastText;
  int32_t lastSelStart = 0;
  int32_t lastSelLength = 0;
  // Set while code changes the text: the length limit applies to typing only.
  int programmatic = 0;

  QString PlainText() const {
    if (line) return line->text();
    if (multi) return multi->toPlainText();
    return QString();
  }

  // Selection in UTF-16 units: start and end.
  void Utf16Selection(int& start, int& end) const {
    start = end = 0;
    if (line) {
      // selectionStart is -1 when nothing is selected, so the caret position stands in for an
      // empty range.
      if (line->hasSelectedText()) {
        start = line->selectionStart();
        end = start + static_cast<int>(line->selectedText().size());
      } else {
        start = end = line->cursorPosition();
      }
    } else if (multi) {
      const QTextCursor c = multi->textCursor();
      start = c.selectionStart();
      end = c.selectionEnd();
    }
  }

  void SetUtf16Selection(int start, int end) {
    if (line) {
      if (end > start)
        line->setSelection(start, end - start);
      else
        line->setCursorPosition(start);
    } else if (multi) {
      QTextCursor c = multi->textCursor();
      // The anchor goes to the start and the caret to the end, so a restored selection runs
      // forward whichever way the user made it.
      c.setPosition(start);
      c.setPosition(end, QTextCursor::KeepAnchor);
      multi->setTextCursor(c);
    }
  }

  void TextMayHaveChanged() {
    const QString now = PlainText();
    if (now.size() == lastText.size() && now == lastText) return;
    // Stored before the event, so a handler that sets the text again is compared with the new
    // value and the same change is not raised twice.
    lastText = now;
    EditField* owner = self;
    RunEvent([owner] { owner->Event_TextChange(); });
  }

  // Qt may send both a cursor and a selection signal for one action; comparing start and length in
  // code points reduces them to one event.
  void SelectionMayHaveChanged() {
    const int32_t start = self->SelStart();
    const int32_t length = self->SelLength();
    if (start == lastSelStart && length == lastSelLength) return;
    lastSelStart = start;
    lastSelLength = length;
    EditField* owner = self;
    RunEvent([owner] { owner->Event_SelChange(); });
  }

  // Typing beyond the limit: the characters just inserted past it are taken out again.
  void EnforceLimit(int position, int added) {
    // Needed for the QTextEdit only, which has no length limit of its own. Code that sets text
    // raises programmatic to pass here.
    if (!multi || limit <= 0 || programmatic > 0 || added <= 0) return;
    const QString text = multi->toPlainText();
    const int32_t excess = CodePointCount(text) - limit;
    if (excess <= 0) return;
    const int insertedEnd = std::min(position + added, static_cast<int>(text.size()));
    int cut = insertedEnd;
    // Counts back from the end of the insertion, so text that was there before stays. With a limit
    // of 5 and abc, inserting XYZW after a makes 7 characters; the excess of 2 takes Z and W and
    // leaves aXYbc.
    for (int32_t n = 0; n < excess && cut > position; ++n) {
      --cut;
      // A surrogate pair counts as one character and must not be split.
      if (cut > position && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate()) --cut;
    }
    if (cut >= insertedEnd) return;
    QTextCursor c(multi->document());
    c.setPosition(cut);
    c.setPosition(insertedEnd, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }

  // Sets a single-line text from code: neither the mask nor the typing limit cut it.
  void SetLineText(const QString& text) {
    // Raised first, because setText would cut the text at the old maximum.
    line->setMaxLength(32767);
    line->setText(text);
    FitLineLimit();
  }
  // With a limit of 10 and 14 units present the maximum becomes 14; with 5 present it is 10. A
  // limit of 0 means none and gives 32767, Qt's default.
  void FitLineLimit() {
    if (!line) return;
    const int current = static_cast<int>(line->text().size());
    line->setMaxLength(limit > 0 ? std::max(limit, current) : 32767);
  }

  bool KeyDown(QKeyEvent* e) {
    const std::string key = KeyText(*e);
    // A key for which KeyText gives nothing raises no event and goes to the widget.
    if (key.empty()) return false;
    bool handled = false;
    EditField* owner = self;
    RunEvent([&] { handled = owner->Event_KeyDown(key); });
    return handled;
  }
};

namespace {

// A Qt text widget whose keys go to the field's KeyDown first; a true answer swallows the key.
template <class Base>
class KeyFilteredWidget : public Base {
 public:
  explicit KeyFilteredWidget(EditField::State* state) : state_(state) {}
  // Called before the State goes away or moves on to another widget; from then on keys go straight
  // to Qt.
  void Detach() { state_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (state_ && state_->KeyDown(e)) {
      // Accepting stops Qt from passing the key on to the parent widget.
      e->accept();
      return;
    }
    Base::keyPressEvent(e);
  }

  EditField::State* state_;
};

using LineWidget = KeyFilteredWidget<QLineEdit>;

class MultiWidget : public KeyFilteredWidget<QTextEdit> {
 public:
  using KeyFilteredWidget<QTextEdit>::KeyFilteredWidget;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return source->hasText() || QTextEdit::canInsertFromMimeData(source);
  }
  void insertFromMimeData(const QMimeData* source) override {
    // A plain field takes pasted text without its formatting.
    if (state_ && !state_->styled) {
      if (source->hasText()) textCursor().insertText(source->text());
      return;
    }
    QTextEdit::insertFromMimeData(source);
  }
};

Qt::Alignment QtAlignment(TextAlignment a) {
  switch (a) {
    case TextAlignment::Center:
      return Qt::AlignHCenter;
    case TextAlignment::Right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace

EditField::EditField(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

EditField::EditField(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

EditField::~EditField() {
  // Signals are cut first and the widget's back pointer second: d_ is destroyed before the Control
  // base, and the widget may outlive it.
  d_->scope.reset();
  if (auto* w = dynamic_cast<LineWidget*>(d_->line.data())) w->Detach();
  if (auto* w = dynamic_cast<MultiWidget*>(d_->multi.data())) w->Detach();
}

void EditField::SetUp() {
  d_->self = this;
  MakeWidget();
}

// Builds the widget for the current mode, carrying the text and every setting over.
void EditField::MakeWidget() {
  State& s = *d_;
  // Taken before the pointers are cleared. Only plain text moves over; character formats and the
  // selection do not.
  const QString text = s.PlainText();
  // The old scope dies here, so the old widget's signals no longer reach s, which now serves the
  // new one.
  s.scope = std::make_unique<detail::ConnectionScope>();
  if (auto* w = dynamic_cast<LineWidget*>(s.line.data())) w->Detach();
  if (auto* w = dynamic_cast<MultiWidget*>(s.multi.data())) w->Detach();
  s.line = nullptr;
  s.multi = nullptr;

  s.programmatic++;
  QWidget* widget = nullptr;
  if (s.multiline) {
    auto* m = new MultiWidget(&s);
    m->setAcceptRichText(false);
    // Set before the signals are connected, so the carried text raises no events.
    m->setPlainText(text);
    m->setTabChangesFocus(!s.acceptTabs);
    m->setReadOnly(s.readOnly);
    m->setFrameShape(s.border ? QFrame::StyledPanel : QFrame::NoFrame);
    m->setVerticalScrollBarPolicy(s.scrollbarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QTextOption option = m->document()->defaultTextOption();
    option.setAlignment(QtAlignment(s.alignment));
    m->document()->setDefaultTextOption(option);
    QObject::connect(m->document(), &QTextDocument::contentsChange, s.scope.get(),
                     [&s](int position, int, int added) { s.EnforceLimit(position, added); });
    QObject::connect(m, &QTextEdit::textChanged, s.scope.get(), [&s] { s.TextMayHaveChanged(); });
    QObject::connect(m, &QTextEdit::cursorPositionChanged, s.scope.get(),
                     [&s] { s.SelectionMayHaveChanged(); });
    QObject::connect(m, &QTextEdit::selectionChanged, s.scope.get(), [&s] { s.SelectionMayHaveChanged(); });
    s.multi = m;
    widget = m;
  } else {
    auto* l = new LineWidget(&s);
    l->setText(text);
    l->setReadOnly(s.readOnly);
    l->setFrame(s.border);
    l->setEchoMode(s.password ? QLineEdit::Password : QLineEdit::Normal);
    l->setAlignment(QtAlignment(s.alignment) | Qt::AlignVCenter);
    if (!s.mask.empty()) {
      auto* validator = new MaskValidator(ToQ(s.mask));
      // The line owns the validator, so it goes with the widget.
      validator->setParent(l);
      l->setValidator(validator);
    }
    QObject::connect(l, &QLineEdit::textChanged, s.scope.get(), [&s] { s.TextMayHaveChanged(); });
    QObject::connect(l, &QLineEdit::cursorPositionChanged, s.scope.get(),
                     [&s] { s.SelectionMayHaveChanged(); });
    QObject::connect(l, &QLineEdit::selectionChanged, s.scope.get(), [&s] { s.SelectionMayHaveChanged(); });
    s.line = l;
    // Comes after setText: a fresh QLineEdit has the default maximum, so carried text longer than
    // the limit is kept.
    s.FitLineLimit();
    widget = l;
  }
  if (s.hasTextColor) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, detail::ToQColor(s.textColor));
    widget->setPalette(palette);
  }
  s.lastText = text;
  s.programmatic--;
  AttachNativeWidget(*this, widget);
}

std::string EditField::Text() const {
  return FromQ(d_->PlainText());
}

void EditField::SetText(const std::string& text) {
  State& s = *d_;
  const QString q = ToQ(text);
  s.programmatic++;
  if (s.line) {
    s.SetLineText(q);
  } else if (s.multi) {
    s.multi->setPlainText(q);
    // A QLineEdit has its caret at the end after setText; this does the same for the multi-line
    // widget.
    s.multi->moveCursor(QTextCursor::End);
  }
  s.programmatic--;
  // Qt's signals have normally reported the change already; then these calls find equal values and
  // do nothing.
  s.TextMayHaveChanged();
  s.SelectionMayHaveChanged();
}

void EditField::AppendText(const std::string& text) {
  State& s = *d_;
  int start = 0, end = 0;
  s.Utf16Selection(start, end);
  s.programmatic++;
  if (s.line) {
    s.SetLineText(s.line->text() + ToQ(text));
  } else if (s.multi) {
    QTextCursor c(s.multi->document());
    c.movePosition(QTextCursor::End);
    c.insertText(ToQ(text));
  }
  // A caret at the end would otherwise travel with the new text.
  s.SetUtf16Selection(start, end);
  s.programmatic--;
  s.TextMayHaveChanged();
  s.SelectionMayHaveChanged();
}

bool EditField::Multiline() const {
  return d_->multiline;
}
void EditField::SetMultiline(bool value) {
  if (d_->multiline == value) return;
  d_->multiline = value;
  MakeWidget();
}

bool EditField::Styled() const {
  return d_->styled;
}
void EditField::SetStyled(bool value) {
  // Needs no call to the widget: pasting and the selection format methods read the flag when they
  // run.
  d_->styled = value;
}

bool EditField::ReadOnly() const {
  return d_->readOnly;
}
void EditField::SetReadOnly(bool value) {
  d_->readOnly = value;
  if (d_->line) d_->line->setReadOnly(value);
  if (d_->multi) d_->multi->setReadOnly(value);
}

bool EditField::Password() const {
  return d_->password;
}
// On a multi-line field the value is only stored and takes effect once the field becomes
// single-line.
void EditField::SetPassword(bool value) {
  d_->password = value;
  if (d_->line) d_->line->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

bool EditField::Border() const {
  return d_->border;
}
void EditField::SetBorder(bool value) {
  d_->border = value;
  if (d_->line) d_->line->setFrame(value);
  if (d_->multi) d_->multi->setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame);
}

bool EditField::ScrollbarVertical() const {
  return d_->scrollbarVertical;
}
void EditField::SetScrollbarVertical(bool value) {
  d_->scrollbarVertical = value;
  if (d_->multi)
    d_->multi->setVerticalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool EditField::AcceptTabs() const {
  return d_->acceptTabs;
}
void EditField::SetAcceptTabs(bool value) {
  d_->acceptTabs = value;
  if (d_->multi) d_->multi->setTabChangesFocus(!value);
}

TextAlignment EditField::Alignment() const {
  return d_->alignment;
}
void EditField::SetAlignment(TextAlignment alignment) {
  d_->alignment = alignment;
  if (d_->line) d_->line->setAlignment(QtAlignment(alignment) | Qt::AlignVCenter);
  if (d_->multi) {
    QTextDocument* doc = d_->multi->document();
    QTextOption option = doc->defaultTextOption();
    option.setAlignment(QtAlignment(alignment));
    doc->setDefaultTextOption(option);
    // Paragraphs that carry an alignment of their own follow the field's too.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      if (b.blockFormat().hasProperty(QTextFormat::BlockAlignment)) {
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        f.setAlignment(QtAlignment(alignment));
        c.setBlockFormat(f);
      }
    }
  }
}

Color EditField::TextColor() const {
  return d_->textColor;
}
void EditField::SetTextColor(const Color& color) {
  d_->hasTextColor = true;
  d_->textColor = color;
  QWidget* w = d_->line ? static_cast<QWidget*>(d_->line) : static_cast<QWidget*>(d_->multi);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Text, detail::ToQColor(color));
  w->setPalette(palette);
}

std::string EditField::Mask() const {
  return d_->mask;
}
void EditField::SetMask(const std::string& mask) {
  d_->mask = mask;
  if (!d_->line) return;
  // setValidator does not free the previous validator, so it is remembered here and deleted after
  // the line has let go of it.
  const QValidator* old = d_->line->validator();
  if (mask.empty()) {
    d_->line->setValidator(nullptr);
  } else {
    auto* validator = new MaskValidator(ToQ(mask));
    validator->setParent(d_->line);
    d_->line->setValidator(validator);
  }
  delete old;
}

int32_t EditField::LimitText() const {
  return d_->limit;
}
void EditField::SetLimitText(int32_t characters) {
  d_->limit = std::max(0, characters);
  // QLineEdit's limit also cuts text set from code; only the typing limit is wanted, so the
  // single-line limit is kept at least as long as the current text.
  d_->FitLineLimit();
}

// In a text of a, an emoji stored as a surrogate pair and b, a caret after the emoji is at UTF-16
// index 3 but at position 2 here.
int32_t EditField::SelStart() const {
  int start = 0, end = 0;
  d_->Utf16Selection(start, end);
  return CodePointsBefore(d_->PlainText(), start);
}

// Collapses the selection to a caret, so it has to be called before SetSelLength.
void EditField::SetSelStart(int32_t position) {
  const QString text = d_->PlainText();
  const int p = Utf16IndexOf(text, std::max(0, position));
  d_->SetUtf16Selection(p, p);
  d_->SelectionMayHaveChanged();
}

int32_t EditField::SelLength() const {
  int start = 0, end = 0;
  d_->Utf16Selection(start, end);
  const QString text = d_->PlainText();
  return CodePointsBefore(text, end) - CodePointsBefore(text, start);
}

// Keeps the start and moves the end. In a text of a, such an emoji and b, start 1 and length 1 end
// at UTF-16 index 3, which takes both halves of the pair. A negative length counts as 0.
void EditField::SetSelLength(int32_t length) {
  const QString text = d_->PlainText();
  int start = 0, end = 0;
  d_->Utf16Selection(start, end);
  const int32_t startChars = CodePointsBefore(text, start);
  const int e = Utf16IndexOf(text, startChars + std::max(0, length));
  d_->SetUtf16Selection(start, e);
  d_->SelectionMayHaveChanged();
}

std::string EditField::SelText() const {
  int start = 0, end = 0;
  d_->Utf16Selection(start, end);
  return FromQ(d_->PlainText().mid(start, end - start));
}

void EditField::SetSelText(const std::string& text) {
  State& s = *d_;
  s.programmatic++;
  if (s.line) {
    int start = 0, end = 0;
    s.Utf16Selection(start, end);
    const QString inserted = ToQ(text);
    const QString old = s.line->text();
    // Replaces by rebuilding the line: hello world with world selected and the new text all gives
    // hello all, with the caret at 6 + 3 = 9.
    s.SetLineText(old.left(start) + inserted + old.mid(end));
    s.line->setCursorPosition(start + static_cast<int>(inserted.size()));
  } else if (s.multi) {
    // insertText replaces the selection if there is one. The cursor is a copy, so it has to be set
    // back to move the visible caret.
    QTextCursor c = s.multi->textCursor();
    c.insertText(ToQ(text));
    s.multi->setTextCursor(c);
  }
  s.programmatic--;
  s.TextMayHaveChanged();
  s.SelectionMayHaveChanged();
}

namespace {

// The character formats over the selection of a multi-line field (the typing format when empty).
std::vector<QTextCharFormat> SelectionFormats(QTextEdit* edit) {
  std::vector<QTextCharFormat> formats;
  const QTextCursor cursor = edit->textCursor();
  if (!cursor.hasSelection()) {
    formats.push_back(edit->currentCharFormat());
    return formats;
  }
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  QTextDocument* doc = edit->document();
  // Starts at the block that holds the selection's start and takes each run that overlaps the
  // selection. For 4 to 9, the runs 0 to 5, 5 to 8 and 8 to 12 count, while one that starts at 9
  // does not.
  for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      if (f.position() + f.length() <= start || f.position() >= end) continue;
      formats.push_back(f.charFormat());
    }
  }
  // A selection of nothing but a paragraph break has no runs. The result must not be empty, as
  // some callers take front().
  if (formats.empty()) formats.push_back(edit->currentCharFormat());
  return formats;
}

}  // namespace

// True only if the whole selection is at least demi-bold; a run without a weight of its own takes
// the widget's. A plain or single-line field answers for the control as a whole.
bool EditField::SelBold() const {
  if (!d_->multi || !d_->styled) return Bold();
  for (const QTextCharFormat& f : SelectionFormats(d_->multi)) {
    const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : d_->multi->font().weight();
    if (weight < QFont::DemiBold) return false;
  }
  return true;
}

void EditField::SetSelBold(bool value) {
  if (!d_->multi || !d_->styled) return;
  QTextCharFormat f;
  f.setFontWeight(value ? QFont::Bold : QFont::Normal);
  // Merging changes the weight alone and keeps the selection's other formats; without a selection
  // it applies to the text typed next.
  d_->multi->mergeCurrentCharFormat(f);
}

bool EditField::SelItalic() const {
  if (!d_->multi || !d_->styled) return Italic();
  for (const QTextCharFormat& f : SelectionFormats(d_->multi)) {
    // As with bold, a single run that is not italic makes the answer false.
    if (!(f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : d_->multi->font().italic())) return false;
  }
  return true;
}

void EditField::SetSelItalic(bool value) {
  if (!d_->multi || !d_->styled) return;
  QTextCharFormat f;
  f.setFontItalic(value);
  d_->multi->mergeCurrentCharFormat(f);
}

bool EditField::SelUnderline() const {
  if (!d_->multi || !d_->styled) return Underline();
  for (const QTextCharFormat& f : SelectionFormats(d_->multi)) {
    if (!(f.hasProperty(QTextFormat::TextUnderlineStyle) ? f.fontUnderline() : d_->multi->font().underline()))
      return false;
  }
  return true;
}

void EditField::SetSelUnderline(bool value) {
  if (!d_->multi || !d_->styled) return;
  QTextCharFormat f;
  f.setFontUnderline(value);
  d_->multi->mergeCurrentCharFormat(f);
}

namespace {

// Text sizes are points at 72 dpi, so a size is a height in pixels (as Control::TextSize).
double SizeOf(const QFont& font, const QWidget* widget) {
  if (font.pixelSize() > 0) return font.pixelSize();
  // A 12 point font at 96 dpi gives 12 * 96 / 72 = 16. Without a widget, 72 dpi leaves the points
  // unchanged.
  const double dpi = widget ? widget->logicalDpiY() : 72.0;
  return font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72.0 : 0;
}

}  // namespace

double EditField::SelTextSize() const {
  QWidget* w = NativeWidget(const_cast<EditField&>(*this));
  const double fieldSize = w ? SizeOf(w->font(), w) : 0;
  if (!d_->multi || !d_->styled) return fieldSize;
  // Unlike the bold test, a mixed selection answers with its first run.
  const QTextCharFormat f = SelectionFormats(d_->multi).front();
  if (f.hasProperty(QTextFormat::FontPixelSize)) return f.intProperty(QTextFormat::FontPixelSize);
  if (f.hasProperty(QTextFormat::FontPointSize)) return SizeOf(f.font(), w);
  return fieldSize;
}

void EditField::SetSelTextSize(double points) {
  if (!d_->multi || !d_->styled || points <= 0) return;
  QTextCharFormat f;
  // Stored as whole pixels: 12.6 becomes 13, while 0.3 rounds to 0 and is raised to 1.
  f.setProperty(QTextFormat::FontPixelSize, std::max(1, static_cast<int>(std::lround(points))));
  d_->multi->mergeCurrentCharFormat(f);
}

Color EditField::SelTextColor() const {
  if (!d_->multi || !d_->styled) return d_->textColor;
  const QTextCharFormat f = SelectionFormats(d_->multi).front();
  // The run's own colour wins, then the field's, then the palette's.
  if (f.hasProperty(QTextFormat::ForegroundBrush)) return detail::FromQColor(f.foreground().color());
  return d_->hasTextColor ? d_->textColor : detail::FromQColor(d_->multi->palette().color(QPalette::Text));
}

void EditField::SetSelTextColor(const Color& color) {
  if (!d_->multi || !d_->styled) return;
  QTextCharFormat f;
  f.setForeground(detail::ToQColor(color));
  d_->multi->mergeCurrentCharFormat(f);
}

std::string EditField::SelTextFont() const {
  if (!d_->multi || !d_->styled) return TextFont();
  const QTextCharFormat f = SelectionFormats(d_->multi).front();
  if (f.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) return FromQ(families.front());
  }
  return TextFont();
}

void EditField::SetSelTextFont(const std::string& family) {
  if (!d_->multi || !d_->styled) return;
  QTextCharFormat f;
  // The mapped name is stored, so SelTextFont returns that and not necessarily the name given
  // here.
  f.setFontFamilies({ToQ(MapFontName(family))});
  d_->multi->mergeCurrentCharFormat(f);
}

int32_t EditField::ScrollPosition() const {
  QTextEdit* m = d_->multi;
  if (!m) return 0;
  const int y = m->verticalScrollBar()->value();
  QTextDocument* doc = m->document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  int32_t line = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QRectF box = layout->blockBoundingRect(b);
    const QTextLayout* tl = b.layout();
    const int count = tl ? tl->lineCount() : 0;
    for (int i = 0; i < count; ++i) {
      const QTextLine l = tl->lineAt(i);
      // The half pixel keeps a line whose bottom only just touches the upper edge from counting as
      // visible.
      if (box.top() + l.y() + l.height() > y + 0.5) return line;
      ++line;
    }
  }
  // Reached when no line ends below the offset: the last index, or 0 if nothing is laid out.
  return std::max(0, line - 1);
}

void EditField::SetScrollPosition(int32_t lineIndex) {
  QTextEdit* m = d_->multi;
  if (!m) return;
  QTextDocument* doc = m->document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  int32_t line = 0;
  double top = 0;
  bool found = false;
  for (QTextBlock b = doc->begin(); b.isValid() && !found; b = b.next()) {
    const QRectF box = layout->blockBoundingRect(b);
    const QTextLayout* tl = b.layout();
    const int count = tl ? tl->lineCount() : 0;
    // top follows each line passed, so an index beyond the end scrolls to the last line; the
    // scroll bar itself clamps the value to its range.
    for (int i = 0; i < count; ++i, ++line) {
      top = box.top() + tl->lineAt(i).y();
      if (line >= lineIndex) {
        found = true;
        break;
      }
    }
  }
  m->verticalScrollBar()->setValue(lineIndex <= 0 ? 0 : static_cast<int>(top));
}

void EditField::Event_TextChange() {
  if (OnTextChange) OnTextChange();
}

bool EditField::Event_KeyDown(const std::string& key) {
  // Without a handler the key is not swallowed and the widget gets it.
  return OnKeyDown ? OnKeyDown(key) : false;
}

void EditField::Event_SelChange() {
  if (OnSelChange) OnSelChange();
}

}  // namespace platform
