/*
 * Implements a list control with rows, columns, headings, selection, drag and drop, painted and
 * driven by its own code. ListBox is the public face; ListImpl holds the state and the logic;
 * ListView, the native widget, forwards Qt events to it, and HeadingStrip paints the headings.
 * Input is first offered to the owner's callbacks, then applied to the rows, then reported through
 * Event_Change. Geometry is computed on demand from the widget size, font and row count, so
 * painting and hit testing agree. Callbacks may change the rows, so indexes and cell pointers must
 * be checked or fetched again after one has run.
 */
#include "platform/ui/ListBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/core/Graphics.h"
#include "platform/core/Text.h"
#include "platform/core/detail/NativeGraphics.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/DragSupport.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {

// The check state can be stored for a cell in any column, but is drawn only where the column's
// type is TypeCheckbox. AlignDefault defers to the column's alignment.
struct CellData {
  std::string text;
  Variant tag;
  bool check = false;
  bool bold = false;
  int32_t alignment = ListBox::AlignDefault;
};

// `cells` grows on demand and may be shorter than the column count, so read it through FindCell.
// Whoever changes `selected` must keep the list's selCount in step.
struct RowData {
  std::vector<CellData> cells;
  Variant tag;
  bool selected = false;
};

struct ColumnData {
  int32_t type = ListBox::TypeDefault;
  int32_t alignment = ListBox::AlignDefault;
  std::string heading;
};

// Lists by drag source serial, so a drop can tell that its drag started on this very list.
std::map<uint64_t, ListBox*>& DragSources() {
  static std::map<uint64_t, ListBox*> sources;
  return sources;
}
// Ids count up from 1 and are not handed out again, so a drag begun on a destroyed list cannot be
// mistaken for one from a newer list.
uint64_t nextDragSourceId = 1;

Qt::CursorShape CursorShape(platform::MouseCursor cursor) {
  switch (cursor) {
    case platform::MouseCursor::Wait:
      return Qt::WaitCursor;
    case platform::MouseCursor::Hand:
      return Qt::PointingHandCursor;
    case platform::MouseCursor::IBeam:
      return Qt::IBeamCursor;
    case platform::MouseCursor::Cross:
      return Qt::CrossCursor;
    case platform::MouseCursor::SplitterHorizontal:
      return Qt::SplitHCursor;
    case platform::MouseCursor::SplitterVertical:
      return Qt::SplitVCursor;
    case platform::MouseCursor::Arrow:
      break;
  }
  return Qt::ArrowCursor;
}

// Horizontal space on both sides of a cell's text. It is also the x passed to the text paint
// handler, so that text drawn by the owner lines up with text drawn here.
constexpr int32_t kTextPadding = 4;
constexpr int32_t kHeadingPadding = 6;

class ListView;

}  // namespace

// ---------------------------------------------------------------------------------------------

struct ListBox::ListImpl {
  ListBox* self = nullptr;
  // Becomes null by itself when the widget is destroyed. The geometry helpers below accept a null
  // view and then work with a size of zero.
  QPointer<QAbstractScrollArea> view;
  QPointer<QWidget> heading;

  std::vector<RowData> rows;
  // Holds at least columnCount entries and may hold more: lowering the count keeps the settings of
  // the hidden columns, and a column can be set up before it is shown.
  std::vector<ColumnData> columns = std::vector<ColumnData>(1);
  int32_t columnCount = 1;
  std::string widthsSpec;
  bool hasHeading = false;
  // -1 means the height follows the font and the check box size; see RowH.
  int32_t defaultRowHeight = -1;
  bool gridHorizontal = false;
  bool gridVertical = false;

  int32_t selectionType = SelectionSingle;
  int32_t selCount = 0;
  // Cache of the lowest selected row, filled by FirstSelected and mutable so that const getters
  // can fill it. Anything that selects, removes or reorders rows must clear firstSelectedValid.
  mutable int32_t firstSelected = -1;
  mutable bool firstSelectedValid = true;
  // The row added or inserted last, lowered when removals leave it past the end, and -1 for an
  // empty list.
  int32_t lastIndex = -1;
  int32_t focusRow = -1;   // where keyboard moves start
  int32_t anchorRow = -1;  // where shift-click ranges start

  // The wanted first row, which may lie past the end after rows were removed. Read it through
  // Scroll(), which limits it to the current range.
  int32_t scrollPos = 0;
  bool scrollSyncPending = false;
  platform::MouseCursor cursor = platform::MouseCursor::Arrow;

  bool enableDrag = false;
  bool enableReorder = false;
  uint64_t dragSourceId = 0;

  // Mouse state between press and release.
  bool pressActive = false;
  // Set when the owner's Event_MouseDown took the press. The matching release then goes to
  // Event_MouseUp and leaves the selection alone.
  bool mouseDownClaimed = false;
  bool selectOnRelease = false;
  QPoint pressPos;
  int32_t pressRow = -1;

  // Depth of the user's mouse and key events being handled: a selection change raised meanwhile is
  // the user's.
  int32_t userInput = 0;
  // Counts up for the lifetime of the object. A counter is needed because events can nest, for
  // example when a handler opens a menu with a loop of its own; a plain flag would be cleared too
  // early by the inner event.
  struct UserInput {
    explicit UserInput(ListImpl* l) : list(l) { ++list->userInput; }
    ~UserInput() { --list->userInput; }
    ListImpl* list;
  };

  // The drop under way (decoded once when it enters) and where the reorder mark is drawn.
  std::optional<DragItem> pendingDrop;
  // A row boundary rather than a row: 0 is above the first row and the row count is below the
  // last. -1 means no mark.
  int32_t dropMarkRow = -1;

  // --- geometry -------------------------------------------------------------------------

  QFont ListFont(bool bold = false) const {
    // An empty font name stands for "System", and a size that rounds to zero or less gives 11
    // pixels for "SmallSystem" and 12 for other fonts.
    const std::string name = self->TextFont().empty() ? std::string("System") : self->TextFont();
    QFont font(QString::fromStdString(MapFontName(name)));
    const int32_t size = static_cast<int32_t>(std::lround(self->TextSize()));
    font.setPixelSize(size > 0 ? size : (TextEquals(name, "SmallSystem") ? 11 : 12));
    font.setBold(bold);
    return font;
  }
  int32_t CheckAreaWidth() const {
    // The indicator's width plus 6 pixels of space. Painting and the click test both use this
    // value, so the clickable area matches what is drawn.
    return (view ? view->style()->pixelMetric(QStyle::PM_IndicatorWidth) : 13) + 6;
  }
  int32_t RowH() const {
    // A fixed height wins. Otherwise the taller of text and check box decides: a font height of 15
    // and an indicator of 13 give max(19, 17) = 19.
    if (defaultRowHeight > 0) return defaultRowHeight;
    const int32_t text = QFontMetrics(ListFont()).height() + 4;
    const int32_t check = (view ? view->style()->pixelMetric(QStyle::PM_IndicatorHeight) : 13) + 4;
    return std::max(text, check);
  }
  int32_t HeadingH() const { return hasHeading ? QFontMetrics(ListFont()).height() + kHeadingPadding : 0; }
  int32_t FrameW() const { return view ? view->frameWidth() : 0; }
  int32_t ScrollBarW() const { return view ? view->verticalScrollBar()->sizeHint().width() : 0; }
  // Computed from the outer widget's height instead of the viewport's, because the heading margin
  // is applied only in SyncScrollBar and may lag behind. A widget 100 high with a frame of 1 and
  // no heading gives 98.
  int32_t ViewportH() const { return std::max(0, (view ? view->height() : 0) - 2 * FrameW() - HeadingH()); }
  // At least 1, so that paging and ScrollToShow still move in a list too small for a whole row. 98
  // pixels with rows of 19 give 5.
  int32_t FullRowsShown() const { return std::max(1, ViewportH() / std::max(1, RowH())); }
  // The highest first row that still fills the view: 20 rows with 5 shown give 15.
  int32_t MaxScroll() const { return std::max(0, static_cast<int32_t>(rows.size()) - FullRowsShown()); }
  // Widened to 64 bits because the row count times the height can exceed 32 bits. In a 98 pixel
  // view, five rows of 19 (95) need no bar and six (114) do.
  bool NeedsScrollBar() const { return static_cast<int64_t>(rows.size()) * RowH() > ViewportH(); }
  int32_t ViewportW() const {
    // The bar's width is taken off by calculation, not by asking whether the bar is visible, since
    // the real bar is updated later than the rows.
    return std::max(0, (view ? view->width() : 0) - 2 * FrameW() - (NeedsScrollBar() ? ScrollBarW() : 0));
  }
  // The viewport's top left corner in list coordinates.
  QPoint ViewportOrigin() const { return QPoint(FrameW(), FrameW() + HeadingH()); }
  int32_t Scroll() const { return std::clamp(scrollPos, 0, MaxScroll()); }

  // Left edges and widths of the shown columns.
  void ColumnGeometry(std::vector<int32_t>& lefts, std::vector<int32_t>& widths) const {
    // Each entry of widthsSpec is a pixel width, a percentage of the viewport, or a share "n*" of
    // what the others leave. Example: "50,25%,*,2*" in 200 pixels gives 50 and 50, then splits the
    // remaining 100 into 33 and 67.
    const int32_t n = columnCount;
    const int32_t total = ViewportW();
    lefts.assign(n, 0);
    widths.assign(n, 0);
    std::vector<double> stars(n, 0);
    std::vector<std::string> parts = widthsSpec.empty() ? std::vector<std::string>() : Split(widthsSpec, ",");
    int32_t used = 0;
    double starSum = 0;
    for (int32_t c = 0; c < n; ++c) {
      std::string part = c < static_cast<int32_t>(parts.size()) ? Trim(parts[c]) : std::string();
      if (part.empty()) part.push_back('*');  // no entry: a share of what is left
      if (part.back() == '*') {
        const std::string factor = part.substr(0, part.size() - 1);
        double f = factor.empty() ? 1.0 : Val(factor);
        // Written as a negated comparison so that NaN is caught too. Such a column gets no width.
        if (!(f > 0)) f = 0;
        stars[c] = f;
        starSum += f;
      } else if (part.back() == '%') {
        widths[c] = std::max(0, ToInt32(total * Val(part.substr(0, part.size() - 1)) / 100.0));
        used += widths[c];
      } else {
        widths[c] = std::max(0, ToInt32(Val(part)));
        used += widths[c];
      }
    }
    // Fixed and percentage columns are not shrunk to fit. If they use up more than the viewport,
    // the rest is 0, the star columns vanish and the last columns run past the right edge.
    const int32_t rest = std::max(0, total - used);
    if (starSum > 0) {
      int32_t given = 0, lastStar = -1;
      for (int32_t c = 0; c < n; ++c) {
        if (stars[c] <= 0) continue;
        widths[c] = ToInt32(rest * stars[c] / starSum);
        given += widths[c];
        lastStar = c;
      }
      if (lastStar >= 0) widths[lastStar] += rest - given;  // rounding goes to the last share
    }
    int32_t x = 0;
    for (int32_t c = 0; c < n; ++c) {
      lefts[c] = x;
      x += widths[c];
    }
  }

  // Row and column under a point in viewport coordinates; -1 when none.
  int32_t RowAt(int32_t vy) const {
    // With a scroll of 3 and rows of 20 pixels, y 45 gives 3 + 2 = 5. A row only partly visible at
    // the bottom still counts as hit.
    if (vy < 0 || vy >= ViewportH()) return -1;
    const int64_t row = Scroll() + vy / RowH();
    return row < static_cast<int64_t>(rows.size()) ? static_cast<int32_t>(row) : -1;
  }
  int32_t ColumnAt(int32_t vx) const {
    // Returns -1 to the right of the last column as well. A column of zero width can never match,
    // because the right edge is excluded.
    if (vx < 0) return -1;
    std::vector<int32_t> lefts, widths;
    ColumnGeometry(lefts, widths);
    for (int32_t c = 0; c < columnCount; ++c) {
      if (vx >= lefts[c] && vx < lefts[c] + widths[c]) return c;
    }
    return -1;
  }
  // A cell's rectangle in viewport coordinates (empty when the column is not shown).
  QRect CellRect(int32_t row, int32_t column) const {
    const int32_t rh = RowH();
    const int32_t y = (row - Scroll()) * rh;
    // A column outside the shown range yields the whole row across the viewport. StartDrag asks
    // for this with -1, and a click to the right of the last column gets it too.
    if (column < 0 || column >= columnCount) return QRect(0, y, ViewportW(), rh);
    std::vector<int32_t> lefts, widths;
    ColumnGeometry(lefts, widths);
    return QRect(lefts[column], y, widths[column], rh);
  }
  // The row boundary nearest a viewport y: where dropped rows go.
  int32_t InsertionIndex(int32_t vy) const {
    const int32_t rh = RowH();
    // Adding half a row rounds to the nearest boundary. With rows of 20 and no scroll, y 9 gives 0
    // and y 10 gives 1. A point below the last row gives the row count, meaning the end.
    const int64_t index = Scroll() + (static_cast<int64_t>(std::max(vy, 0)) + rh / 2) / rh;
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(rows.size())));
  }

  bool ValidRow(int32_t row) const { return row >= 0 && row < static_cast<int32_t>(rows.size()); }
  const CellData* FindCell(int32_t row, int32_t column) const {
    if (!ValidRow(row) || column < 0) return nullptr;
    const auto& cells = rows[row].cells;
    return column < static_cast<int32_t>(cells.size()) ? &cells[column] : nullptr;
  }
  CellData* EditCell(int32_t row, int32_t column) {
    // Creates the missing cells up to `column`, and the upper limit keeps a stray index from
    // allocating a huge row. Growing the row invalidates cell pointers taken earlier; null means a
    // bad row or column.
    if (!ValidRow(row) || column < 0 || column > 4095) return nullptr;
    auto& cells = rows[row].cells;
    if (column >= static_cast<int32_t>(cells.size())) cells.resize(column + 1);
    return &cells[column];
  }
  ColumnData& EditColumn(int32_t column) {
    // Does not check for a negative or huge index; the public setters limit it to 0..255 before
    // calling.
    if (column >= static_cast<int32_t>(columns.size())) columns.resize(column + 1);
    return columns[column];
  }
  const ColumnData* FindColumn(int32_t column) const {
    return column >= 0 && column < static_cast<int32_t>(columns.size()) ? &columns[column] : nullptr;
  }

  // --- selection --------------------------------------------------------------------------

  // Sets one row's state; true when it changed.
  bool Select(int32_t row, bool value) {
    // The row must be valid. Keeps selCount equal to the number of selected rows, and the result
    // lets callers raise a change event only for a real change.
    RowData& r = rows[row];
    if (r.selected == value) return false;
    r.selected = value;
    selCount += value ? 1 : -1;
    firstSelectedValid = false;
    return true;
  }
  bool ClearSelection() {
    if (selCount == 0) return false;
    for (RowData& r : rows) r.selected = false;
    selCount = 0;
    firstSelected = -1;
    firstSelectedValid = true;
    return true;
  }
  bool SelectOnly(int32_t row) {
    bool changed = false;
    // Clears only when some other row is selected, so choosing the row that is already the sole
    // selection returns false and raises no event. An invalid row ends with nothing selected.
    if (selCount > 1 || (selCount == 1 && !(ValidRow(row) && rows[row].selected))) changed = ClearSelection();
    if (ValidRow(row)) changed = Select(row, true) || changed;
    return changed;
  }
  int32_t FirstSelected() const {
    // Scans only on the first request after a change, so selecting a long range costs one scan
    // instead of one for each row.
    if (!firstSelectedValid) {
      firstSelected = -1;
      if (selCount > 0) {
        for (size_t i = 0; i < rows.size(); ++i) {
          if (rows[i].selected) {
            firstSelected = static_cast<int32_t>(i);
            break;
          }
        }
      }
      firstSelectedValid = true;
    }
    return firstSelected;
  }

  // --- events -----------------------------------------------------------------------------

  void RaiseChange() {
    // The repaint is requested before the handler runs, so nothing here touches the list after the
    // handler has returned.
    Update();
    RunEvent([this] { self->Event_Change(); });
  }
  template <class F>
  bool RaiseBool(F&& f) {
    // The result stays false unless the handler finishes, so one that breaks off counts as not
    // having taken the event.
    bool result = false;
    RunEvent([&] { result = f(); });
    return result;
  }

  // A paint handler that fails would fail again on every repaint, each time with a message: after
  // the first failure the list draws its cells on its own.
  bool paintHandlersFailed = false;
  template <class F>
  bool RaisePaint(F&& f) {
    if (paintHandlersFailed) return false;
    bool result = false;
    if (!App().RunEvent([&] { result = f(); })) {
      paintHandlersFailed = true;
      return false;
    }
    return result;
  }

  // --- view upkeep ------------------------------------------------------------------------

  void Update() {
    if (view) view->viewport()->update();
  }
  void UpdateRow(int32_t row) {
    if (!view) return;
    // A row out of sight is painted when it is scrolled to; filling a list asks this of every row.
    const int32_t rh = RowH();
    // 64 bits again, since a row far from the view times its height may overflow.
    const int64_t y = static_cast<int64_t>(row - Scroll()) * rh;
    if (y + rh < 0 || y > ViewportH()) return;
    view->viewport()->update(QRect(0, static_cast<int32_t>(y), ViewportW(), rh + 1));
  }
  // The scroll bar follows the rows once the current burst of changes is over.
  void ScheduleScrollSync() {
    // Adding a thousand rows in one go leads to a single sync when control returns to the event
    // loop. The timer is bound to the view, so it does not fire after the widget is gone.
    if (scrollSyncPending || !view) return;
    scrollSyncPending = true;
    QPointer<QAbstractScrollArea> guard = view;
    QTimer::singleShot(0, view, [this, guard] {
      if (guard) SyncScrollBar();
    });
  }
  void SyncScrollBar();
  void ScrollToShow(int32_t row) {
    // Scrolls no further than needed. With first row 0 and 5 full rows shown, asking for row 7
    // gives 7 - 5 + 1 = 3, so rows 3 to 7 are visible; a row already in full view changes nothing.
    if (!ValidRow(row)) return;
    const int32_t first = Scroll();
    if (row < first)
      scrollPos = row;
    else if (row >= first + FullRowsShown())
      scrollPos = row - FullRowsShown() + 1;
    else
      return;
    SyncScrollBar();
  }

  // --- painting ---------------------------------------------------------------------------

  void Paint(QPainter& p, const QRect& exposed);
  void PaintHeading(QPainter& p);

  // --- input ------------------------------------------------------------------------------

  QPoint ToList(const QPoint& viewportPoint) const { return viewportPoint + ViewportOrigin(); }
  void MousePress(QMouseEvent* e, bool doubleClick);
  void MouseMove(QMouseEvent* e);
  void MouseRelease(QMouseEvent* e);
  bool KeyPress(QKeyEvent* e);
  void StartDrag(int32_t row);
  bool CanTake(const DragItem& item) const {
    // A drag that started on this list qualifies through reordering alone; everything else depends
    // on what the list has agreed to accept.
    return (enableReorder && item.Private().sourceId == dragSourceId) || self->AcceptsDrop(item);
  }
  bool DeliverDrop(DragItem& item, const QPoint& viewportPoint, int32_t action);
  void MoveSelectedRows(int32_t position);
  void ContextMenu(const QPoint& viewportPoint);
};

// ---------------------------------------------------------------------------------------------

namespace {

// A child of the ListView lying in the top margin that SetTopMargin reserves, outside the
// viewport. Headings therefore stay put while the rows scroll.
class HeadingStrip : public QWidget {
 public:
  HeadingStrip(QWidget* parent, ListBox::ListImpl* list) : QWidget(parent), list_(list) {}
  void Detach() { list_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!list_) return;
    QPainter p(this);
    list_->PaintHeading(p);
  }

 private:
  ListBox::ListImpl* list_;
};

// A drop is always taken as a copy (or a link), never as a move: a file manager that saw its move
// accepted would remove the user's files. False when the source offers neither.
bool AcceptAsCopy(QDropEvent* e) {
  if (e->possibleActions() & Qt::CopyAction)
    e->setDropAction(Qt::CopyAction);
  else if (e->possibleActions() & Qt::LinkAction)
    e->setDropAction(Qt::LinkAction);
  else
    return false;
  e->accept();
  return true;
}

// Holds a plain pointer to the list and does nothing once Detach has cleared it. Press, release,
// key and context menu handlers open a UserInput scope, so selection changes they cause count as
// the user's; mouse moves and drops do not.
class ListView : public QAbstractScrollArea {
 public:
  explicit ListView(ListBox::ListImpl* list) : list_(list) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(160, 160, 160));
    setPalette(pal);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    // The bar's value is a row index, not a pixel offset. SyncScrollBar writes scrollPos to the
    // bar and this brings the user's scrolling back; Qt emits nothing when the value stays the
    // same, so the two do not chase each other.
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
      if (!list_) return;
      list_->scrollPos = value;
      list_->Update();
    });
  }
  void Detach() { list_ = nullptr; }
  void SetTopMargin(int32_t height) { setViewportMargins(0, height, 0, 0); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!list_) return;
    QPainter p(viewport());
    list_->Paint(p, e->rect());
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    // A new size changes the number of full rows, the star column widths and the heading's width.
    if (list_) list_->SyncScrollBar();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!list_) return;
    ListBox::ListImpl::UserInput user(list_);
    list_->MousePress(e, false);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!list_) return;
    ListBox::ListImpl::UserInput user(list_);
    list_->MousePress(e, true);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (list_) list_->MouseMove(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!list_) return;
    ListBox::ListImpl::UserInput user(list_);
    list_->MouseRelease(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!list_) return e->ignore();
    ListBox::ListImpl::UserInput user(list_);
    // An ignored key goes on to the parent widget, so keys the list has no use for can still work
    // there.
    if (!list_->KeyPress(e)) e->ignore();
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!list_) return;
    ListBox::ListImpl::UserInput user(list_);
    list_->ContextMenu(e->pos());
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (!list_) return e->ignore();
    list_->pendingDrop = detail::DecodeDragItem(*e->mimeData());
    if (!list_->CanTake(*list_->pendingDrop) || !AcceptAsCopy(e)) e->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (!list_ || !list_->pendingDrop || !list_->CanTake(*list_->pendingDrop) || !AcceptAsCopy(e))
      return e->ignore();
    // Only a reorder drag from this very list shows an insertion mark. Moves arrive often, so a
    // repaint is requested only when the boundary changes.
    int32_t mark = -1;
    if (list_->enableReorder && list_->pendingDrop->Private().sourceId == list_->dragSourceId)
      mark = list_->InsertionIndex(e->position().toPoint().y());
    if (mark != list_->dropMarkRow) {
      list_->dropMarkRow = mark;
      list_->Update();
    }
  }
  void dragLeaveEvent(QDragLeaveEvent*) override {
    if (!list_) return;
    list_->pendingDrop.reset();
    if (list_->dropMarkRow >= 0) {
      list_->dropMarkRow = -1;
      list_->Update();
    }
  }
  void dropEvent(QDropEvent* e) override {
    if (!list_) return e->ignore();
    DragItem item = list_->pendingDrop ? *list_->pendingDrop : detail::DecodeDragItem(*e->mimeData());
    // The drop state and the mark are cleared before the item is delivered, because the owner's
    // handler may run for long or open a dialog.
    list_->pendingDrop.reset();
    list_->dropMarkRow = -1;
    list_->Update();
    if (!AcceptAsCopy(e)) return e->ignore();
    const int32_t action =
        e->dropAction() == Qt::LinkAction ? DragItem::DragActionLink : DragItem::DragActionCopy;
    if (!list_->DeliverDrop(item, e->position().toPoint(), action)) e->ignore();
  }

 private:
  ListBox::ListImpl* list_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

void ListBox::ListImpl::SyncScrollBar() {
  // Cleared first, so that a later change can schedule a new sync. The range is set before the
  // value, since the bar would cut the value to the old range. The cast below relies on Build
  // storing nothing but a ListView here.
  scrollSyncPending = false;
  if (!view) return;
  QScrollBar* bar = view->verticalScrollBar();
  bar->setRange(0, MaxScroll());
  bar->setPageStep(FullRowsShown());
  bar->setSingleStep(1);
  bar->setValue(Scroll());
  static_cast<ListView*>(view.data())->SetTopMargin(HeadingH());
  if (heading) {
    heading->setVisible(hasHeading);
    heading->setGeometry(FrameW(), FrameW(), ViewportW(), HeadingH());
    heading->update();
  }
  Update();
}

// Uses the same ColumnGeometry as the cells, so headings sit exactly above their columns. Heading
// text is left-aligned whatever the column's alignment.
void ListBox::ListImpl::PaintHeading(QPainter& p) {
  std::vector<int32_t> lefts, widths;
  ColumnGeometry(lefts, widths);
  QStyle* style = heading->style();
  p.setFont(ListFont());
  const int32_t h = HeadingH();
  for (int32_t c = 0; c < columnCount; ++c) {
    if (widths[c] <= 0) continue;
    QStyleOptionHeader option;
    option.initFrom(heading);
    option.rect = QRect(lefts[c], 0, widths[c], h);
    option.section = c;
    const ColumnData* column = FindColumn(c);
    option.text = column ? QString::fromStdString(column->heading) : QString();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = columnCount == 1       ? QStyleOptionHeader::OnlyOneSection
                      : c == 0               ? QStyleOptionHeader::Beginning
                      : c == columnCount - 1 ? QStyleOptionHeader::End
                                             : QStyleOptionHeader::Middle;
    style->drawControl(QStyle::CE_Header, &option, &p, heading);
  }
}

// Works through the visible cells that touch the exposed area. For each one it runs the background
// handler, the highlight, the check box, the text handler and then the stored text. Grid lines and
// the reorder mark come last, on top of the cells.
void ListBox::ListImpl::Paint(QPainter& p, const QRect& exposed) {
  const QPalette& pal = view->palette();
  // The Active colours are taken whatever the window's state, so the selection looks the same in a
  // window in the background.
  const QColor base = pal.color(QPalette::Active, QPalette::Base);
  const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
  const QColor highlightText = pal.color(QPalette::Active, QPalette::HighlightedText);
  const QColor textColor = pal.color(QPalette::Active, QPalette::Text);
  const Color background{static_cast<uint8_t>(base.red()), static_cast<uint8_t>(base.green()),
                         static_cast<uint8_t>(base.blue())};
  p.fillRect(exposed, base);
  // Some changes reach the list only as a repaint. The sync is scheduled rather than run here,
  // because it would change margins and geometry in the middle of painting.
  if (view->verticalScrollBar()->maximum() != MaxScroll())
    ScheduleScrollSync();  // e.g. the text size changed

  std::vector<int32_t> lefts, widths;
  ColumnGeometry(lefts, widths);
  const int32_t rh = RowH();
  const int32_t vh = ViewportH();
  const int32_t first = Scroll();
  const std::string fontName = self->TextFont().empty() ? std::string("System") : self->TextFont();
  const int32_t textSize = static_cast<int32_t>(std::lround(self->TextSize()));
  const QFont plainFont = ListFont(false);
  const QFont boldFont = ListFont(true);
  const QFontMetrics metrics(plainFont);
  const int32_t checkW = CheckAreaWidth();
  QStyle* style = view->style();

  // Each handler call gets a fresh Graphics with the list's font and black as colour, so settings
  // made for one cell do not carry over to the next.
  auto makeGraphics = [&](int32_t w, int32_t h) {
    std::unique_ptr<Graphics> g = detail::MakeGraphics(&p, w, h, background);
    g->SetTextFont(fontName);
    g->SetTextSize(textSize);
    g->SetForeColor(Color{0, 0, 0});
    return g;
  };

  for (int32_t row = first, y = 0; y < vh && row < static_cast<int32_t>(rows.size()); ++row, y += rh) {
    if (y + rh <= exposed.top() || y > exposed.bottom()) continue;
    // The row count is tested again for each column, because a handler called for the previous
    // cell may have removed rows.
    for (int32_t c = 0; c < columnCount && row < static_cast<int32_t>(rows.size()); ++c) {
      if (widths[c] <= 0) continue;
      const QRect cell(lefts[c], y, widths[c], rh);
      if (!cell.intersects(exposed)) continue;

      // Background: the owner's first, then the selection highlight unless the owner took over.
      bool handled = false;
      {
        p.save();
        p.setClipRect(cell);
        p.translate(cell.topLeft());
        std::unique_ptr<Graphics> g = makeGraphics(cell.width(), cell.height());
        handled = RaisePaint([&] { return self->Event_CellBackgroundPaint(*g, row, c); });
        // The Graphics draws through `p`, so it must be gone before the painter's saved state
        // comes back.
        g.reset();
        p.restore();
      }
      if (row >= static_cast<int32_t>(rows.size())) break;  // the handler removed rows
      const bool selected = rows[row].selected;
      if (!handled && selected) p.fillRect(cell, highlight);

      // Check box.
      const ColumnData* column = FindColumn(c);
      const CellData* data = FindCell(row, c);
      int32_t textLeft = cell.left();
      if (column && column->type == TypeCheckbox) {
        QStyleOptionButton option;
        option.initFrom(view);
        const int32_t iw = style->pixelMetric(QStyle::PM_IndicatorWidth);
        const int32_t ih = style->pixelMetric(QStyle::PM_IndicatorHeight);
        // Centres the indicator both ways: with a check area of 19 and an indicator 13 wide it
        // starts 3 pixels in.
        option.rect = QRect(cell.left() + (checkW - iw) / 2, y + (rh - ih) / 2, iw, ih);
        option.state = QStyle::State_Enabled | ((data && data->check) ? QStyle::State_On : QStyle::State_Off);
        if (!self->Enabled()) option.state &= ~QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, view);
        textLeft += checkW;
      }
      // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the true edge.
      const QRect area(textLeft, y, std::max(0, cell.right() + 1 - textLeft), rh);
      if (area.width() <= 0) continue;

      // Content: the owner's first, then the cell's own text unless the owner took over.
      const int32_t baseline = (rh - metrics.height()) / 2 + metrics.ascent();
      handled = false;
      {
        p.save();
        p.setClipRect(area);
        p.translate(area.topLeft());
        std::unique_ptr<Graphics> g = makeGraphics(area.width(), area.height());
        // The handler gets the baseline of vertically centred text. With a row of 19, a font
        // height of 15 and an ascent of 12 it is 2 + 12 = 14, relative to the area to the right of
        // any check box.
        handled = RaisePaint([&] { return self->Event_CellTextPaint(*g, row, c, kTextPadding, baseline); });
        g.reset();
        p.restore();
      }
      if (row >= static_cast<int32_t>(rows.size())) break;
      // Fetched again because the handler may have written to the row and moved its cells, which
      // would leave the earlier pointer dangling.
      data = FindCell(row, c);
      if (!handled && data && !data->text.empty()) {
        // The cell's own alignment wins over the column's, and whatever is neither centre nor
        // right is drawn at the left.
        int32_t align = data->alignment != AlignDefault ? data->alignment
                        : column                        ? column->alignment
                                                        : AlignDefault;
        Qt::Alignment flags = Qt::AlignVCenter;
        flags |= align == AlignCenter  ? Qt::AlignHCenter
                 : align == AlignRight ? Qt::AlignRight
                                       : Qt::AlignLeft;
        p.save();
        p.setClipRect(area);
        p.setFont(data->bold ? boldFont : plainFont);
        p.setPen(selected ? highlightText : textColor);
        p.drawText(area.adjusted(kTextPadding, 0, -kTextPadding, 0), flags | Qt::TextSingleLine,
                   QString::fromStdString(data->text));
        p.restore();
      }
    }
  }

  // Grid lines and the reorder mark.
  const int32_t shownRows = std::min<int32_t>(static_cast<int32_t>(rows.size()) - first, vh / rh + 1);
  // shownRows includes the partly visible row: 98 pixels with rows of 19 give 5 + 1 = 6, limited
  // by the rows that exist. It can turn negative if handlers removed rows during the paint, hence
  // the max.
  const int32_t gridBottom = std::max(0, shownRows) * rh;
  p.setPen(QColor(210, 210, 210));
  if (gridHorizontal) {
    for (int32_t i = 1; i <= shownRows; ++i) p.drawLine(0, i * rh - 1, ViewportW(), i * rh - 1);
  }
  if (gridVertical) {
    for (int32_t c = 1; c < columnCount; ++c) p.drawLine(lefts[c] - 1, 0, lefts[c] - 1, gridBottom);
  }
  if (dropMarkRow >= 0) {
    // The two-pixel bar straddles the boundary, except at the very top, where it moves down to
    // stay visible.
    const int32_t y = (dropMarkRow - first) * rh;
    p.fillRect(QRect(0, std::max(0, y - 1), ViewportW(), 2), highlight);
  }
}

// ---------------------------------------------------------------------------------------------

void ListBox::ListImpl::MousePress(QMouseEvent* e, bool doubleClick) {
  // The owner's Event_MouseDown comes first and gets list coordinates, which include frame and
  // heading. Then follow focus, the right button, the empty area, Event_CellClick, the check box
  // and finally the selection; each of these may end the handling.
  const QPoint vp = e->position().toPoint();
  const QPoint lp = ToList(vp);
  pressActive = false;
  selectOnRelease = false;
  mouseDownClaimed = RaiseBool([&] { return self->Event_MouseDown(lp.x(), lp.y()); });
  if (mouseDownClaimed || !view) return;
  if (view->focusPolicy() != Qt::NoFocus && !view->hasFocus()) view->setFocus(Qt::MouseFocusReason);

  // Looked up only after Event_MouseDown has run, since that handler may have added or removed
  // rows.
  int32_t row = RowAt(vp.y());
  if (e->button() == Qt::RightButton) {
    // The contextual menu acts on the row under the mouse.
    if (ValidRow(row) && !rows[row].selected && SelectOnly(row)) {
      focusRow = anchorRow = row;
      RaiseChange();
    }
    // The menu itself is opened later by the separate context menu event; here only the selection
    // is prepared for it.
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (row < 0) {
    // A click below the last row clears the selection.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && ClearSelection()) RaiseChange();
    if (doubleClick) RunEvent([this] { self->Event_DoubleClick(); });
    return;
  }
  const int32_t column = ColumnAt(vp.x());
  const QRect cell = CellRect(row, column);
  if (RaiseBool(
          [&] { return self->Event_CellClick(row, column, vp.x() - cell.left(), vp.y() - cell.top()); }))
    return;
  if (!ValidRow(row)) return;  // the handler removed it

  const ColumnData* col = FindColumn(column);
  // A click in the check area toggles the box without touching the selection. To the right of the
  // last column `col` is null, so nothing is toggled there.
  if (col && col->type == TypeCheckbox && vp.x() - cell.left() < CheckAreaWidth()) {
    CellData* data = EditCell(row, column);
    data->check = !data->check;
    UpdateRow(row);
    RunEvent([&] { self->Event_CellAction(row, column); });
    return;
  }

  const Qt::KeyboardModifiers mods = e->modifiers();
  bool changed = false;
  // Ctrl toggles the one row and makes it the start of the next Shift range.
  if (selectionType == SelectionMultiple && (mods & Qt::ControlModifier)) {
    changed = Select(row, !rows[row].selected);
    anchorRow = row;
  } else if (selectionType == SelectionMultiple && (mods & Qt::ShiftModifier) && ValidRow(anchorRow)) {
    const int32_t lo = std::min(anchorRow, row), hi = std::max(anchorRow, row);
    // Selects exactly the range and clears everything outside it. The anchor stays, so with anchor
    // 2 a Shift-click on 5 gives 2 to 5 and a following one on 3 gives 2 to 3. Select must stand
    // before `|| changed`, or the loop would stop updating rows after the first change.
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i)
      changed = Select(i, i >= lo && i <= hi) || changed;
  } else if (rows[row].selected && selCount > 1) {
    // Keep the selection for a drag of all selected rows; a plain click selects the row alone on release.
    selectOnRelease = true;
    anchorRow = row;
  } else {
    changed = SelectOnly(row);
    anchorRow = row;
  }
  // The press state is recorded before RaiseChange, so that a handler inserting or removing rows
  // can still have focusRow and anchorRow adjusted.
  focusRow = row;
  pressActive = true;
  pressPos = vp;
  pressRow = row;
  if (changed) RaiseChange();
  if (doubleClick) {
    // The second press of a double click must neither start a drag nor collapse the selection on
    // release.
    pressActive = false;
    selectOnRelease = false;
    RunEvent([this] { self->Event_DoubleClick(); });
  }
}

void ListBox::ListImpl::MouseMove(QMouseEvent* e) {
  const QPoint vp = e->position().toPoint();
  // Only movement without the left button is reported to the owner; with it held, the movement can
  // only start a drag.
  if (!(e->buttons() & Qt::LeftButton)) {
    const QPoint lp = ToList(vp);
    RunEvent([&] { self->Event_MouseMove(lp.x(), lp.y()); });
    return;
  }
  if (!pressActive || (!enableDrag && !enableReorder)) return;
  if ((vp - pressPos).manhattanLength() < QApplication::startDragDistance()) return;
  // Cleared before the drag starts, so one press starts at most one drag, and the release that
  // follows does not change the selection.
  pressActive = false;
  selectOnRelease = false;
  // Checked again because the rows may have changed since the press.
  if (ValidRow(pressRow) && rows[pressRow].selected) StartDrag(pressRow);
}

void ListBox::ListImpl::MouseRelease(QMouseEvent* e) {
  const QPoint lp = ToList(e->position().toPoint());
  if (mouseDownClaimed) {
    mouseDownClaimed = false;
    RunEvent([&] { self->Event_MouseUp(lp.x(), lp.y()); });
    return;
  }
  // Reached only if no drag began, as MouseMove clears the flag: the press on one of several
  // selected rows was a plain click after all.
  if (selectOnRelease && ValidRow(pressRow)) {
    selectOnRelease = false;
    if (SelectOnly(pressRow)) RaiseChange();
  }
  pressActive = false;
}

bool ListBox::ListImpl::KeyPress(QKeyEvent* e) {
  const std::string key = KeyText(*e);
  // The owner sees the key first and can keep it by returning true. Keys with no text form, such
  // as a bare Shift, are not offered.
  if (!key.empty() && RaiseBool([&] { return self->Event_KeyDown(key); })) return true;
  const int32_t count = static_cast<int32_t>(rows.size());
  if (count == 0) return false;
  // Movement starts from the focus row if it is still selected, otherwise from the first selected
  // row, otherwise from -1. With nothing selected, Up goes to the last row and Down to the first.
  int32_t from = ValidRow(focusRow) && rows[focusRow].selected ? focusRow : FirstSelected();
  int32_t to = -1;
  switch (e->key()) {
    case Qt::Key_Up:
      to = from < 0 ? count - 1 : std::max(0, from - 1);
      break;
    case Qt::Key_Down:
      to = from < 0 ? 0 : std::min(count - 1, from + 1);
      break;
    case Qt::Key_PageUp:
      to = std::max(0, (from < 0 ? 0 : from) - FullRowsShown());
      break;
    case Qt::Key_PageDown:
      // Example: from row 2 with 5 full rows shown the target is 7, or the last row if the list is
      // shorter.
      to = std::min(count - 1, (from < 0 ? 0 : from) + FullRowsShown());
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = count - 1;
      break;
    default:
      return false;
  }
  bool changed = false;
  if (selectionType == SelectionMultiple && (e->modifiers() & Qt::ShiftModifier) && ValidRow(anchorRow)) {
    // The anchor stays while focusRow moves, so a range can shrink again. From row 3, Shift+Down
    // twice selects 3 to 5, and Shift+Up then leaves 3 to 4.
    const int32_t lo = std::min(anchorRow, to), hi = std::max(anchorRow, to);
    for (int32_t i = 0; i < count; ++i) changed = Select(i, i >= lo && i <= hi) || changed;
  } else {
    changed = SelectOnly(to);
    anchorRow = to;
  }
  focusRow = to;
  ScrollToShow(to);
  if (changed) RaiseChange();
  return true;
}

void ListBox::ListImpl::StartDrag(int32_t row) {
  const QRect cell = CellRect(row, -1).translated(ViewportOrigin());
  DragItem item(cell.left(), cell.top(), cell.width(), cell.height());
  // The id travels with the item; it is how CanTake and DeliverDrop recognise a drag that started
  // here.
  item.Private().sourceId = dragSourceId;
  bool dragOut = false;
  if (enableDrag) dragOut = RaiseBool([&] { return self->Event_DragRow(item, row); });
  if (!dragOut) {
    if (!enableReorder) return;
    // Starts over with a new item, so that anything the refusing handler had already put into the
    // old one is not dragged along.
    item = DragItem(cell.left(), cell.top(), cell.width(), cell.height());  // moves rows, carries nothing
    item.Private().sourceId = dragSourceId;
  }
  item.Rewind();
  // The desktop's drag runs a loop of its own, in which the list's window may close.
  std::weak_ptr<bool> alive = self->Private().alive;
  detail::PerformDrag(view, item);
  // Event_DragEnd follows only a drag that Event_DragRow agreed to. `alive` must be tested before
  // `this` is used, as the list may be gone by now.
  if (dragOut && alive.lock()) RunEvent([this] { self->Event_DragEnd(); });
}

bool ListBox::ListImpl::DeliverDrop(DragItem& item, const QPoint& vp, int32_t action) {
  const QPoint lp = ToList(vp);
  item.Private().dropLeft = lp.x();
  item.Private().dropTop = lp.y();
  // Decided before any handler runs. A drag from this list can do both: move the rows and, if its
  // content is accepted, also arrive as a dropped object.
  const bool accepted = self->AcceptsDrop(item);
  if (enableReorder && item.Private().sourceId == dragSourceId) {
    const int32_t position = InsertionIndex(vp.y());
    // A true result means the owner does not want the rows moved here. The drop still counts as
    // taken.
    const bool refused = RaiseBool([&] { return self->Event_DragReorderRows(position, -1); });
    if (!refused) MoveSelectedRows(position);
  } else if (!accepted) {
    return false;
  }
  if (accepted) {
    item.Rewind();
    RunEvent([&] { self->Event_DropObject(item, action); });
  }
  return true;
}

// `position` is a boundary counted before the move. Example: in A B C D E with B and D selected,
// position 5 has two selected rows before it, so the target is 5 - 2 = 3 and the result is A C E B
// D. The moved rows keep their order and stay selected, so no change event is raised.
void ListBox::ListImpl::MoveSelectedRows(int32_t position) {
  if (selCount == 0) return;
  position = std::clamp(position, 0, static_cast<int32_t>(rows.size()));
  std::vector<RowData> moved, kept;
  moved.reserve(selCount);
  kept.reserve(rows.size());
  int32_t before = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].selected) {
      if (static_cast<int32_t>(i) < position) ++before;
      moved.push_back(std::move(rows[i]));
    } else {
      kept.push_back(std::move(rows[i]));
    }
  }
  const int32_t target = position - before;
  kept.insert(kept.begin() + target, std::make_move_iterator(moved.begin()),
              std::make_move_iterator(moved.end()));
  rows = std::move(kept);
  firstSelectedValid = false;
  focusRow = anchorRow = target;
  Update();
}

void ListBox::ListImpl::ContextMenu(const QPoint& vp) {
  const QPoint lp = ToList(vp);
  auto base = std::make_shared<MenuItem>();
  // The owner fills `base`. Returning true means it has dealt with the click itself, and an empty
  // menu is not shown.
  if (RaiseBool([&] { return self->Event_ConstructContextualMenu(*base, lp.x(), lp.y()); })) return;
  if (base->Count() == 0) return;
  // The menu runs a loop of its own, in which the window may close.
  std::weak_ptr<bool> alive = self->Private().alive;
  MenuItemPtr chosen = base->PopUp(self->Window());
  // `chosen` is tested first because a dismissed menu has nothing to report.
  if (chosen && alive.lock()) RunEvent([&] { self->Event_ContextualMenuAction(*chosen); });
}

// ---------------------------------------------------------------------------------------------

ListBox::ListBox(platform::Window& owner) : Control(owner) {
  Build();
}

ListBox::ListBox(ContainerControl& container) : Control(container) {
  Build();
}

// ListImpl has to exist before the widgets, which keep a plain pointer to it, and the bounds must
// be set before the first sync, which reads the view's size. The heading is a child of the view
// and is deleted with it.
void ListBox::Build() {
  list_ = std::make_unique<ListImpl>();
  list_->self = this;
  list_->dragSourceId = nextDragSourceId++;
  DragSources()[list_->dragSourceId] = this;
  auto* view = new ListView(list_.get());
  list_->view = view;
  list_->heading = new HeadingStrip(view, list_.get());
  list_->heading->setVisible(false);
  AttachNativeWidget(*this, view);
  SetBounds(Left(), Top(), 100, 100);
  list_->SyncScrollBar();
}

ListBox::~ListBox() {
  DragSources().erase(list_->dragSourceId);
  // The widget outlives this part of the object (the base deletes it): cut its way back in.
  if (auto* view = static_cast<ListView*>(list_->view.data())) view->Detach();
  if (auto* heading = static_cast<HeadingStrip*>(list_->heading.data())) heading->Detach();
}

ListBox::ListImpl& ListBox::ListPrivate() const {
  return *list_;
}

// --- columns

int32_t ListBox::ColumnCount() const {
  return list_->columnCount;
}
void ListBox::SetColumnCount(int32_t count) {
  // Keeps at least one column. Settings of columns beyond the count are not discarded, so raising
  // it again brings back their headings, types and alignments.
  list_->columnCount = std::clamp(count, 1, 256);
  if (static_cast<int32_t>(list_->columns.size()) < list_->columnCount)
    list_->columns.resize(list_->columnCount);
  list_->SyncScrollBar();
}
std::string ListBox::ColumnWidths() const {
  return list_->widthsSpec;
}
void ListBox::SetColumnWidths(const std::string& widths) {
  list_->widthsSpec = widths;
  list_->SyncScrollBar();
}
int32_t ListBox::ColumnWidthActual(int32_t column) const {
  if (column < 0 || column >= list_->columnCount) return 0;
  std::vector<int32_t> lefts, widths;
  list_->ColumnGeometry(lefts, widths);
  return widths[column];
}
int32_t ListBox::ColumnType(int32_t column) const {
  const ColumnData* c = list_->FindColumn(column);
  return c ? c->type : TypeDefault;
}
void ListBox::SetColumnType(int32_t column, int32_t type) {
  // Matches the limit of 256 columns. A column beyond the current count may be set up ahead of
  // time; other indexes are ignored.
  if (column < 0 || column > 255) return;
  list_->EditColumn(column).type = type;
  list_->Update();
}
int32_t ListBox::ColumnAlignment(int32_t column) const {
  const ColumnData* c = list_->FindColumn(column);
  return c ? c->alignment : AlignDefault;
}
void ListBox::SetColumnAlignment(int32_t column, int32_t alignment) {
  if (column < 0 || column > 255) return;
  list_->EditColumn(column).alignment = alignment;
  list_->Update();
}

bool ListBox::HasHeading() const {
  return list_->hasHeading;
}
void ListBox::SetHasHeading(bool value) {
  list_->hasHeading = value;
  list_->SyncScrollBar();
}
std::string ListBox::Heading(int32_t column) const {
  const ColumnData* c = list_->FindColumn(column);
  return c ? c->heading : std::string();
}
void ListBox::SetHeading(int32_t column, const std::string& text) {
  if (column < 0 || column > 255) return;
  list_->EditColumn(column).heading = text;
  if (list_->heading) list_->heading->update();
}

int32_t ListBox::DefaultRowHeight() const {
  return list_->defaultRowHeight;
}
void ListBox::SetDefaultRowHeight(int32_t height) {
  // Zero or a negative height goes back to the automatic height.
  list_->defaultRowHeight = height > 0 ? height : -1;
  list_->SyncScrollBar();
}
int32_t ListBox::RowHeight() const {
  return list_->RowH();
}

bool ListBox::GridLinesHorizontal() const {
  return list_->gridHorizontal;
}
void ListBox::SetGridLinesHorizontal(bool value) {
  list_->gridHorizontal = value;
  list_->Update();
}
bool ListBox::GridLinesVertical() const {
  return list_->gridVertical;
}
void ListBox::SetGridLinesVertical(bool value) {
  list_->gridVertical = value;
  list_->Update();
}

// --- rows

int32_t ListBox::ListCount() const {
  return static_cast<int32_t>(list_->rows.size());
}

// Cheap enough for filling long lists: the scroll sync is deferred and only a row in view is
// repainted. The selection cache stays valid, because an unselected row at the end shifts nothing.
void ListBox::AddRowCells(const std::vector<std::string>& cells) {
  RowData row;
  row.cells.resize(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) row.cells[i].text = cells[i];
  list_->rows.push_back(std::move(row));
  list_->lastIndex = ListCount() - 1;
  list_->ScheduleScrollSync();
  list_->UpdateRow(list_->lastIndex);
}

void ListBox::InsertRow(int32_t row, const std::string& text, int32_t indent) {
  // An index out of range is moved to the nearest end, so every call adds a row.
  row = std::clamp(row, 0, ListCount());
  RowData data;
  data.cells.resize(1);
  data.cells[0].text = text;
  list_->rows.insert(list_->rows.begin() + row, std::move(data));
  list_->lastIndex = row;
  if (list_->selCount > 0) list_->firstSelectedValid = false;
  // Focus and anchor stay with their rows: with focus on row 3, an insertion at 2 moves it to 4.
  if (list_->focusRow >= row) ++list_->focusRow;
  if (list_->anchorRow >= row) ++list_->anchorRow;
  list_->ScheduleScrollSync();
  list_->Update();
}

void ListBox::RemoveRow(int32_t row) {
  if (!list_->ValidRow(row)) return;
  const bool wasSelected = list_->rows[row].selected;
  if (wasSelected) --list_->selCount;
  list_->rows.erase(list_->rows.begin() + row);
  list_->firstSelectedValid = false;
  if (list_->lastIndex >= ListCount()) list_->lastIndex = ListCount() - 1;
  // Rows below the removed one move up, so a focus on 5 becomes 4 when row 2 goes. A focus on the
  // removed row keeps its number and may point past the end, which is why its users test ValidRow.
  if (list_->focusRow > row) --list_->focusRow;
  if (list_->anchorRow > row) --list_->anchorRow;
  list_->ScheduleScrollSync();
  // Removing a selected row changes the selection and is reported; otherwise a repaint is enough.
  if (wasSelected)
    list_->RaiseChange();
  else
    list_->Update();
}

// All state is reset before the event is raised, so a handler sees a consistent empty list and may
// start filling it again. The scroll bar is synced at once rather than later.
void ListBox::DeleteAllRows() {
  const bool hadSelection = list_->selCount > 0;
  list_->rows.clear();
  list_->selCount = 0;
  list_->firstSelected = -1;
  list_->firstSelectedValid = true;
  list_->lastIndex = -1;
  list_->focusRow = list_->anchorRow = -1;
  list_->scrollPos = 0;
  list_->SyncScrollBar();
  if (hadSelection) list_->RaiseChange();
}

int32_t ListBox::LastIndex() const {
  return list_->lastIndex;
}

// --- cells

std::string ListBox::Cell(int32_t row, int32_t column) const {
  const CellData* c = list_->FindCell(row, column);
  return c ? c->text : std::string();
}
void ListBox::SetCell(int32_t row, int32_t column, const std::string& text) {
  // Like the other cell setters, this creates the cell if needed and silently ignores a row or
  // column that is out of range.
  if (CellData* c = list_->EditCell(row, column)) {
    c->text = text;
    list_->UpdateRow(row);
  }
}
std::string ListBox::List(int32_t row) const {
  return Cell(row, 0);
}
Variant ListBox::CellTag(int32_t row, int32_t column) const {
  const CellData* c = list_->FindCell(row, column);
  return c ? c->tag : Variant();
}
void ListBox::SetCellTag(int32_t row, int32_t column, const Variant& tag) {
  // Tags are not drawn, so no repaint is needed.
  if (CellData* c = list_->EditCell(row, column)) c->tag = tag;
}
Variant ListBox::RowTag(int32_t row) const {
  return list_->ValidRow(row) ? list_->rows[row].tag : Variant();
}
void ListBox::SetRowTag(int32_t row, const Variant& tag) {
  if (list_->ValidRow(row)) list_->rows[row].tag = tag;
}
bool ListBox::CellCheck(int32_t row, int32_t column) const {
  const CellData* c = list_->FindCell(row, column);
  return c && c->check;
}
// Does not raise Event_CellAction, which is reserved for the user's click on the box.
void ListBox::SetCellCheck(int32_t row, int32_t column, bool value) {
  if (CellData* c = list_->EditCell(row, column)) {
    if (c->check == value) return;
    c->check = value;
    list_->UpdateRow(row);
  }
}
bool ListBox::CellBold(int32_t row, int32_t column) const {
  const CellData* c = list_->FindCell(row, column);
  return c && c->bold;
}
void ListBox::SetCellBold(int32_t row, int32_t column, bool value) {
  if (CellData* c = list_->EditCell(row, column)) {
    c->bold = value;
    list_->UpdateRow(row);
  }
}
int32_t ListBox::CellAlignment(int32_t row, int32_t column) const {
  const CellData* c = list_->FindCell(row, column);
  return c ? c->alignment : AlignDefault;
}
void ListBox::SetCellAlignment(int32_t row, int32_t column, int32_t alignment) {
  if (CellData* c = list_->EditCell(row, column)) {
    c->alignment = alignment;
    list_->UpdateRow(row);
  }
}
int32_t ListBox::CellType(int32_t row, int32_t column) const {
  // Types belong to whole columns; the row is only checked for existence.
  return list_->ValidRow(row) ? ColumnType(column) : TypeDefault;
}

// --- selection

int32_t ListBox::SelectionType() const {
  return list_->selectionType;
}
void ListBox::SetSelectionType(int32_t type) {
  // Any value other than SelectionMultiple counts as single. If several rows are selected at that
  // moment, the first one stays and the change is reported.
  list_->selectionType = type == SelectionMultiple ? SelectionMultiple : SelectionSingle;
  if (list_->selectionType == SelectionSingle && list_->selCount > 1) {
    if (list_->SelectOnly(list_->FirstSelected())) list_->RaiseChange();
  }
}
int32_t ListBox::ListIndex() const {
  return list_->FirstSelected();
}
void ListBox::SetListIndex(int32_t row) {
  // A row out of range, such as -1, clears the selection but leaves focus, anchor and scroll
  // position as they are. The event comes last, after the row has been scrolled into view.
  bool changed = list_->ValidRow(row) ? list_->SelectOnly(row) : list_->ClearSelection();
  if (list_->ValidRow(row)) {
    list_->focusRow = list_->anchorRow = row;
    list_->ScrollToShow(row);
  }
  if (changed) list_->RaiseChange();
}
int32_t ListBox::SelCount() const {
  return list_->selCount;
}
bool ListBox::Selected(int32_t row) const {
  return list_->ValidRow(row) && list_->rows[row].selected;
}
Color ListBox::SelectedTextColor() const {
  const QColor c =
      (list_->view ? list_->view->palette() : QPalette()).color(QPalette::Active, QPalette::HighlightedText);
  return Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
}
// Unlike SetListIndex, this neither scrolls nor moves focus or anchor. In a single-selection list,
// selecting a row clears the others.
void ListBox::SetSelected(int32_t row, bool value) {
  if (!list_->ValidRow(row)) return;
  bool changed = false;
  if (value && list_->selectionType == SelectionSingle)
    changed = list_->SelectOnly(row);
  else
    changed = list_->Select(row, value);
  if (changed) list_->RaiseChange();
}

// --- view

int32_t ListBox::ScrollPosition() const {
  return list_->Scroll();
}
void ListBox::SetScrollPosition(int32_t row) {
  list_->scrollPos = std::clamp(row, 0, list_->MaxScroll());
  list_->SyncScrollBar();
}
void ListBox::InvalidateCell(int32_t row, int32_t column) {
  if (!list_->view) return;
  // A negative row repaints the whole list, and a column that is not shown repaints the whole row.
  if (row < 0)
    list_->Update();
  else if (list_->ValidRow(row))
    list_->view->viewport()->update(list_->CellRect(row, column).adjusted(0, 0, 0, 1));
}
int32_t ListBox::RowFromXY(int32_t x, int32_t y) const {
  // Takes list coordinates, so points on the frame, heading or scroll bar give -1. With a frame of
  // 1, a heading of 21 and rows of 19, y 45 becomes 23 and hits row 1 when not scrolled.
  const QPoint vp = QPoint(x, y) - list_->ViewportOrigin();
  if (vp.x() < 0 || vp.x() >= list_->ViewportW()) return -1;
  return list_->RowAt(vp.y());
}
int32_t ListBox::ColumnFromXY(int32_t x, int32_t y) const {
  const QPoint vp = QPoint(x, y) - list_->ViewportOrigin();
  if (vp.y() < 0 || vp.y() >= list_->ViewportH()) return -1;
  return list_->ColumnAt(vp.x());
}
platform::MouseCursor ListBox::MouseCursor() const {
  return list_->cursor;
}
void ListBox::SetMouseCursor(platform::MouseCursor cursor) {
  list_->cursor = cursor;
  if (list_->view) list_->view->viewport()->setCursor(CursorShape(cursor));
}

// --- dragging

bool ListBox::EnableDrag() const {
  return list_->enableDrag;
}
void ListBox::SetEnableDrag(bool value) {
  list_->enableDrag = value;
}
bool ListBox::EnableDragReorder() const {
  return list_->enableReorder;
}
void ListBox::SetEnableDragReorder(bool value) {
  list_->enableReorder = value;
}
bool ListBox::SimulateDrop(DragItem& item, int32_t x, int32_t y, int32_t action) {
  // Takes the same path as a real drop once the native event is accepted, including reordering if
  // the item carries this list's id. The point is given in list coordinates, while DeliverDrop
  // expects viewport coordinates.
  if (!list_->CanTake(item)) return false;
  return list_->DeliverDrop(item, QPoint(x, y) - list_->ViewportOrigin(), action);
}

// --- events

bool ListBox::Event_CellBackgroundPaint(Graphics& g, int32_t row, int32_t column) {
  // With no callback installed the answer is false, which the callers of these events take as "not
  // handled" and go on with the built-in behaviour.
  return OnCellBackgroundPaint ? OnCellBackgroundPaint(g, row, column) : false;
}
bool ListBox::Event_CellTextPaint(Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y) {
  return OnCellTextPaint ? OnCellTextPaint(g, row, column, x, y) : false;
}
bool ListBox::Event_CellClick(int32_t row, int32_t column, int32_t x, int32_t y) {
  return OnCellClick ? OnCellClick(row, column, x, y) : false;
}
void ListBox::Event_CellAction(int32_t row, int32_t column) {
  if (OnCellAction) OnCellAction(row, column);
}
void ListBox::Event_DoubleClick() {
  if (OnDoubleClick) OnDoubleClick();
}
bool ListBox::Event_MouseDown(int32_t x, int32_t y) {
  return OnMouseDown ? OnMouseDown(x, y) : false;
}
void ListBox::Event_MouseUp(int32_t x, int32_t y) {
  if (OnMouseUp) OnMouseUp(x, y);
}
void ListBox::Event_MouseMove(int32_t x, int32_t y) {
  if (OnMouseMove) OnMouseMove(x, y);
}
bool ListBox::Event_KeyDown(const std::string& key) {
  return OnKeyDown ? OnKeyDown(key) : false;
}
void ListBox::Event_Change() {
  if (OnChange) OnChange();
}
bool ListBox::Event_DragRow(DragItem& drag, int32_t row) {
  return OnDragRow ? OnDragRow(drag, row) : false;
}
bool ListBox::ChangeFromUser() const {
  // True only while a mouse press, release, key or context menu event of this list is being
  // handled, so ask it from within Event_Change. Changes made by the program at other times give
  // false.
  return list_->userInput > 0;
}

void ListBox::Event_DragEnd() {
  if (OnDragEnd) OnDragEnd();
}

bool ListBox::Event_DragReorderRows(int32_t newPosition, int32_t parentRow) {
  // DeliverDrop passes the target boundary and always -1 as parentRow. False lets the list move
  // its selected rows itself.
  return OnDragReorderRows ? OnDragReorderRows(newPosition, parentRow) : false;
}
void ListBox::Event_EnableMenuItems() {
  if (OnEnableMenuItems) OnEnableMenuItems();
}
bool ListBox::Event_ConstructContextualMenu(MenuItem& base, int32_t x, int32_t y) {
  return OnConstructContextualMenu ? OnConstructContextualMenu(base, x, y) : false;
}
void ListBox::Event_ContextualMenuAction(MenuItem& hitItem) {
  if (OnContextualMenuAction) OnContextualMenuAction(hitItem);
}

}  // namespace platform
