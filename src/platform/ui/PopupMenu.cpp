/*
 * Wraps a QComboBox as a list of rows with a parallel list of tags, and raises Change when the
 * chosen row, or the text of an editable list, differs from what was last reported. Edits of the
 * rows run inside EditRows with signals blocked; the caller then ends with Remember, which accepts
 * the new state silently, or Sync, which compares and may raise Change. User input arrives at Sync
 * through Qt's signals. Because Sync compares with the stored state, several calls for one change
 * raise a single event.
 */
#include "platform/ui/PopupMenu.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct PopupMenu::State {
  PopupMenu* self = nullptr;
  // Becomes null when Qt destroys the widget, which is why the methods test it before use.
  QPointer<QComboBox> combo;
  // Context object of the connections: their lambdas refer to this state, and Qt drops them when
  // the context is destroyed.
  detail::ConnectionScope scope;
  // One tag per row in row order, so each insertion or removal has to be made here as well as in
  // the combo box.
  std::vector<Variant> tags;
  bool editable = false;
  bool autoComplete = false;
  // What Change last reported.
  int32_t lastIndex = -1;
  QString lastText;

  QString FieldText() const {
    if (!combo) return QString();
    if (editable && combo->lineEdit()) return combo->lineEdit()->text();
    return combo->currentIndex() >= 0 ? combo->currentText() : QString();
  }

  // Raises Change when the chosen row (or a combo box's text) differs from what was reported.
  void Sync() {
    if (!combo) return;
    const int32_t index = combo->currentIndex();
    const QString text = FieldText();
    // A plain list compares the row alone, so renaming its chosen row with SetList raises nothing.
    if (index == lastIndex && (!editable || text == lastText)) return;
    // Stored before the event runs, so a handler that changes the list again is compared with the
    // state being reported now.
    lastIndex = index;
    lastText = text;
    PopupMenu* owner = self;
    RunEvent([owner] { owner->Event_Change(); });
  }

  // Takes the current state as reported, without raising Change (after edits of the rows).
  void Remember() {
    lastIndex = combo ? combo->currentIndex() : -1;
    lastText = FieldText();
  }

  // Runs a change of the rows with the widget's signals held, keeping the chosen row and the
  // field's text as they were (Qt chooses the first row added to an empty list on its own).
  template <class F>
  void EditRows(F&& edit) {
    if (!combo) return;
    const QSignalBlocker block(combo);
    QSignalBlocker blockLine(editable ? combo->lineEdit() : nullptr);
    const int before = combo->currentIndex();
    const QString text = FieldText();
    edit();
    // Only "no row" needs restoring: Qt moves a chosen index along with its row, for example from
    // 2 to 3 when a row is inserted at 0.
    if (before < 0 && combo->currentIndex() >= 0) combo->setCurrentIndex(-1);
    // Skipped when the text is unchanged, because setText would move the cursor to the end.
    if (editable && combo->lineEdit() && combo->lineEdit()->text() != text) combo->lineEdit()->setText(text);
  }
};

PopupMenu::PopupMenu(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp(false);
}

PopupMenu::PopupMenu(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp(false);
}

PopupMenu::PopupMenu(platform::Window& owner, bool editable) : Control(owner), d_(std::make_unique<State>()) {
  SetUp(editable);
}

PopupMenu::PopupMenu(ContainerControl& container, bool editable)
    : Control(container), d_(std::make_unique<State>()) {
  SetUp(editable);
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::SetUp(bool editable) {
  State& s = *d_;
  s.self = this;
  s.editable = editable;
  auto* combo = new QComboBox();
  combo->setEditable(editable);
  combo->setMaxVisibleItems(30);
  if (editable) {
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Qt gives an editable combo box a completer by default; there is none here until
    // SetCompletes(true).
    combo->setCompleter(nullptr);
    // Typing leaves no row chosen; the text stays as typed.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, &s.scope, [&s](const QString& typed) {
      if (!s.combo || s.combo->currentIndex() < 0) return;
      // Clearing the index empties the field and setText puts the cursor at the end, so both text
      // and cursor are put back for typing in the middle of a word.
      const int cursor = s.combo->lineEdit()->cursorPosition();
      {
        const QSignalBlocker block(s.combo);
        const QSignalBlocker blockLine(s.combo->lineEdit());
        s.combo->setCurrentIndex(-1);
        s.combo->lineEdit()->setText(typed);
        s.combo->lineEdit()->setCursorPosition(cursor);
      }
      s.Sync();
    });
    QObject::connect(combo, &QComboBox::editTextChanged, &s.scope, [&s] { s.Sync(); });
  }
  QObject::connect(combo, &QComboBox::currentIndexChanged, &s.scope, [&s] { s.Sync(); });
  s.combo = combo;
  s.combo->setCurrentIndex(-1);
  s.Remember();
  AttachNativeWidget(*this, combo);
}

void PopupMenu::AddRow(const std::string& text) {
  State& s = *d_;
  s.EditRows([&] { s.combo->addItem(detail::ToQ(text)); });
  if (s.combo) s.tags.emplace_back();
  s.Remember();
}

void PopupMenu::AddRows(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) AddRow(text);
}

void PopupMenu::InsertRow(int32_t row, const std::string& text) {
  State& s = *d_;
  if (!s.combo) return;
  // Also keeps the tag iterator valid: with three rows, -1 becomes 0 and 9 becomes 3, which
  // appends.
  row = std::clamp(row, 0, ListCount());
  s.EditRows([&] { s.combo->insertItem(row, detail::ToQ(text)); });
  s.tags.insert(s.tags.begin() + row, Variant());
  // The chosen row's number may have moved, but the choice is the same, so no Change is raised.
  s.Remember();
}

void PopupMenu::RemoveRow(int32_t row) {
  State& s = *d_;
  if (!s.combo || row < 0 || row >= ListCount()) return;
  // Read before the removal, since removing the row changes the current index.
  const bool wasChosen = row == s.combo->currentIndex();
  s.EditRows([&] {
    s.combo->removeItem(row);
    // Qt would otherwise choose a neighbouring row in place of the removed one.
    if (wasChosen) s.combo->setCurrentIndex(-1);
  });
  // Done before Sync, so a Change handler already finds rows and tags aligned.
  s.tags.erase(s.tags.begin() + row);
  if (wasChosen) {
    s.Sync();
  } else {
    s.Remember();
  }
}

void PopupMenu::DeleteAllRows() {
  State& s = *d_;
  if (!s.combo) return;
  s.EditRows([&] { s.combo->clear(); });
  s.tags.clear();
  // Raises Change only if a row was chosen; an editable list keeps its field text.
  s.Sync();
}

int32_t PopupMenu::ListCount() const {
  return d_->combo ? d_->combo->count() : 0;
}

std::string PopupMenu::List(int32_t row) const {
  if (row < 0 || row >= ListCount()) return std::string();
  return detail::FromQ(d_->combo->itemText(row));
}

void PopupMenu::SetList(int32_t row, const std::string& text) {
  State& s = *d_;
  if (row < 0 || row >= ListCount()) return;
  s.EditRows([&] { s.combo->setItemText(row, detail::ToQ(text)); });
  s.Sync();
}

Variant PopupMenu::RowTag(int32_t row) const {
  // Checked against the tags themselves, so they stay readable after the widget is gone.
  if (row < 0 || row >= static_cast<int32_t>(d_->tags.size())) return Variant();
  return d_->tags[row];
}

void PopupMenu::SetRowTag(int32_t row, const Variant& tag) {
  if (row < 0 || row >= static_cast<int32_t>(d_->tags.size())) return;
  d_->tags[row] = tag;
}

int32_t PopupMenu::ListIndex() const {
  return d_->combo ? d_->combo->currentIndex() : -1;
}

void PopupMenu::SetListIndex(int32_t row) {
  State& s = *d_;
  if (!s.combo) return;
  if (row < 0 || row >= ListCount()) row = -1;
  if (row == s.combo->currentIndex()) return;
  s.combo->setCurrentIndex(row);
  // The signal from setCurrentIndex has normally reported the change already, and this call then
  // finds nothing new.
  s.Sync();
}

std::string PopupMenu::Text() const {
  return detail::FromQ(d_->FieldText());
}

void PopupMenu::Event_Change() {
  if (OnChange) OnChange();
}

void PopupMenu::SetFieldText(const std::string& text) {
  State& s = *d_;
  if (!s.combo || !s.editable) return;
  {
    const QSignalBlocker block(s.combo);
    const QSignalBlocker blockLine(s.combo->lineEdit());
    // Has to come before setText because it clears the field; with signals blocked, Change is
    // raised once with the final text and not for the empty one between.
    s.combo->setCurrentIndex(-1);
    s.combo->lineEdit()->setText(detail::ToQ(text));
  }
  s.Sync();
}

bool PopupMenu::Completes() const {
  return d_->autoComplete;
}

void PopupMenu::SetCompletes(bool value) {
  State& s = *d_;
  s.autoComplete = value;
  if (!s.combo || !s.editable) return;
  if (value) {
    // Works on the combo box's own model, so rows added later are completed too.
    auto* completer = new QCompleter(s.combo->model(), s.combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    s.combo->setCompleter(completer);
  } else {
    s.combo->setCompleter(nullptr);
  }
}

}  // namespace platform
