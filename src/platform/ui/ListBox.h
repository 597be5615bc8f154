#pragma once
// A list of rows and columns, as the framework's ListBox: painted cells (never a widget per row, so
// thousands of rows stay smooth), an optional heading, check-box columns, a tag per cell and per
// row, one or several selected rows, dragging rows out and reordering them by dragging, accepting
// drops (DropTarget), and paint, mouse, key and menu events for its owner to customise.
//
// Rows and columns are numbered from 0. Reading a cell outside the list gives an empty value; writing
// one outside the rows does nothing; columns beyond ColumnCount are kept but not shown.
//
// Coordinates the list reports or takes (RowFromXY, MouseDown, MouseMove, ConstructContextualMenu)
// are relative to the list control's top left corner, heading included. CellClick and the paint
// events use the cell's own coordinates.
//
// Events run in this order for a mouse button going down on a row: MouseDown (true: the list does
// nothing more), CellClick (raised before the selection changes; true: the list does nothing
// more), then the list's own handling: a click on a check box toggles it and raises CellAction,
// any other click changes the selection (Change) and may start a drag.
//
// Changing the selection from code (ListIndex, Selected, removing selected rows) raises Change, as
// the user's clicks do. Setting CellCheck from code does not raise CellAction, which is the user's.
//
// Dragging: with EnableDrag, moving the mouse with the button down on a selected row raises
// DragRow, whose handler fills the DragItem (one item per row it drags) and returns true to let the
// drag go ahead. With EnableDragReorder, a drag dropped on the list it started from moves the
// selected rows: DragReorderRows(newPosition, -1) is raised first (newPosition is the row before
// which they go, counted before the move; ListCount for the end) and true keeps them where they are.
// Such a drop then also raises DropObject when its item holds something the list accepts, so
// the owner always learns that its drag ended on the list. Every drag of rows that DragRow let go
// ahead ends with DragEnd, wherever it was dropped (another list, another application, nowhere),
// after any drop it caused has been handled.
//
// The contextual menu (right button, or the keyboard's menu key) first selects the row under the
// mouse when it is not selected, then raises ConstructContextualMenu (see there).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/DropTarget.h"

namespace platform {

class ContainerControl;
class DragItem;
class Graphics;
class MenuItem;
class Window;

class ListBox : public Control, public DropTarget {
 public:
  // Column and cell types.
  static constexpr int32_t TypeDefault = 0;
  static constexpr int32_t TypeNormal = 1;
  static constexpr int32_t TypeCheckbox = 2;
  // Alignments of a column or cell.
  static constexpr int32_t AlignDefault = 0;
  static constexpr int32_t AlignLeft = 1;
  static constexpr int32_t AlignCenter = 2;
  static constexpr int32_t AlignRight = 3;
  // Selection types.
  static constexpr int32_t SelectionSingle = 0;
  static constexpr int32_t SelectionMultiple = 1;

  explicit ListBox(platform::Window& owner);
  explicit ListBox(ContainerControl& container);
  ~ListBox() override;

  // --- columns
  int32_t ColumnCount() const;
  void SetColumnCount(int32_t count);
  // Widths separated by commas, one per column: pixels ("60"), a share of the list's width ("20%")
  // or a share of what is left ("*", "2*"). Columns without an entry share what is left equally.
  std::string ColumnWidths() const;
  void SetColumnWidths(const std::string& widths);
  // The width a column has now, in pixels.
  int32_t ColumnWidthActual(int32_t column) const;
  int32_t ColumnType(int32_t column) const;
  void SetColumnType(int32_t column, int32_t type);
  int32_t ColumnAlignment(int32_t column) const;
  void SetColumnAlignment(int32_t column, int32_t alignment);

  bool HasHeading() const;
  void SetHasHeading(bool value);
  std::string Heading(int32_t column) const;
  void SetHeading(int32_t column, const std::string& text);

  // -1 (the default) sizes rows to the list's text; any other value is the height in pixels.
  int32_t DefaultRowHeight() const;
  void SetDefaultRowHeight(int32_t height);
  // The height every row has now.
  int32_t RowHeight() const;

  bool GridLinesHorizontal() const;
  void SetGridLinesHorizontal(bool value);
  bool GridLinesVertical() const;
  void SetGridLinesVertical(bool value);

  // --- rows
  int32_t ListCount() const;
  // Appends a row with these cell texts (column 0 first); LastIndex becomes its index.
  void AddRow() { AddRowCells({}); }
  template <class... More>
  void AddRow(const std::string& first, const More&... more) {
    AddRowCells({first, std::string(more)...});
  }
  void AddRowCells(const std::vector<std::string>& cells);
  // Inserts a row at `row` (clamped to 0..ListCount); later rows move down. LastIndex becomes `row`.
  // `indent` is accepted for hierarchical lists, which this list is not.
  void InsertRow(int32_t row, const std::string& text, int32_t indent = 0);
  void RemoveRow(int32_t row);
  void DeleteAllRows();
  // The row last added or inserted; -1 before any.
  int32_t LastIndex() const;

  // --- cells
  std::string Cell(int32_t row, int32_t column) const;
  void SetCell(int32_t row, int32_t column, const std::string& text);
  // Column 0's text.
  std::string List(int32_t row) const;
  Variant CellTag(int32_t row, int32_t column) const;
  void SetCellTag(int32_t row, int32_t column, const Variant& tag);
  Variant RowTag(int32_t row) const;
  void SetRowTag(int32_t row, const Variant& tag);
  bool CellCheck(int32_t row, int32_t column) const;
  void SetCellCheck(int32_t row, int32_t column, bool value);
  bool CellBold(int32_t row, int32_t column) const;
  void SetCellBold(int32_t row, int32_t column, bool value);
  int32_t CellAlignment(int32_t row, int32_t column) const;
  void SetCellAlignment(int32_t row, int32_t column, int32_t alignment);
  // The type a cell shows: its column's.
  int32_t CellType(int32_t row, int32_t column) const;

  // --- selection
  int32_t SelectionType() const;
  void SetSelectionType(int32_t type);
  // The first selected row, -1 when none. Setting it selects that row alone (-1: none).
  int32_t ListIndex() const;
  void SetListIndex(int32_t row);
  int32_t SelCount() const;
  bool Selected(int32_t row) const;
  // The colour the desktop gives text on a selected row's highlight.
  Color SelectedTextColor() const;
  void SetSelected(int32_t row, bool value);
  // True while the list handles the user's mouse button, key or contextual-menu request, so that a
  // Change raised then is the user's; false when code changed the selection on its own.
  bool ChangeFromUser() const;

  // --- view
  // The first row shown.
  int32_t ScrollPosition() const;
  void SetScrollPosition(int32_t row);
  // Redraws a cell; column -1 is the whole row, row -1 the whole list.
  void InvalidateCell(int32_t row, int32_t column);
  // The row or column at a point (list coordinates); -1 when the point is on none.
  int32_t RowFromXY(int32_t x, int32_t y) const;
  int32_t ColumnFromXY(int32_t x, int32_t y) const;
  // The cursor shown while the mouse is over the list.
  platform::MouseCursor MouseCursor() const;
  void SetMouseCursor(platform::MouseCursor cursor);

  // --- dragging
  bool EnableDrag() const;
  void SetEnableDrag(bool value);
  bool EnableDragReorder() const;
  void SetEnableDragReorder(bool value);
  // Delivers a drop at (x, y) (list coordinates) as the desktop's drag and drop would, without the
  // mouse. Returns whether the list took it.
  bool SimulateDrop(DragItem& item, int32_t x, int32_t y, int32_t action = 0);

  // --- events (override, or bind the matching On* member)
  // Paint events get the graphics of one cell, clipped to it, origin at its top left. The
  // background event comes first; false lets the list draw its selection highlight over what the
  // handler painted. The text event gets the area right of the check box (if any) and the list's
  // suggested text position (x, baseline y); false lets the list draw the cell's text.
  virtual bool Event_CellBackgroundPaint(Graphics& g, int32_t row, int32_t column);
  virtual bool Event_CellTextPaint(Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y);
  virtual bool Event_CellClick(int32_t row, int32_t column, int32_t x, int32_t y);
  virtual void Event_CellAction(int32_t row, int32_t column);
  virtual void Event_DoubleClick();
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  virtual void Event_MouseMove(int32_t x, int32_t y);
  // The key as text (see Window::Event_KeyDown); true when handled, false lets the list move its
  // selection for arrows and page keys.
  virtual bool Event_KeyDown(const std::string& key);
  virtual void Event_Change();
  virtual bool Event_DragRow(DragItem& drag, int32_t row);
  virtual bool Event_DragReorderRows(int32_t newPosition, int32_t parentRow);
  virtual void Event_DragEnd();
  virtual void Event_EnableMenuItems();
  // The user asks for the list's contextual menu at (x, y): the handler fills `base` (new items and
  // items of the menu bar). Unless it returns true (it dealt with the request itself), the list then
  // shows `base` when it holds any item, and the choice is dispatched as a menu-bar choice is: the
  // item's own action, then the window's and the application's handlers bound to its name.
  virtual bool Event_ConstructContextualMenu(MenuItem& base, int32_t x, int32_t y);
  // Raised with the chosen item after that dispatch.
  virtual void Event_ContextualMenuAction(MenuItem& hitItem);

  std::function<bool(Graphics& g, int32_t row, int32_t column)> OnCellBackgroundPaint;
  std::function<bool(Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y)> OnCellTextPaint;
  std::function<bool(int32_t row, int32_t column, int32_t x, int32_t y)> OnCellClick;
  std::function<void(int32_t row, int32_t column)> OnCellAction;
  std::function<void()> OnDoubleClick;
  std::function<bool(int32_t x, int32_t y)> OnMouseDown;
  std::function<void(int32_t x, int32_t y)> OnMouseUp;
  std::function<void(int32_t x, int32_t y)> OnMouseMove;
  std::function<bool(const std::string& key)> OnKeyDown;
  std::function<void()> OnChange;
  std::function<bool(DragItem& drag, int32_t row)> OnDragRow;
  std::function<bool(int32_t newPosition, int32_t parentRow)> OnDragReorderRows;
  std::function<void()> OnDragEnd;
  std::function<void()> OnEnableMenuItems;
  std::function<bool(MenuItem& base, int32_t x, int32_t y)> OnConstructContextualMenu;
  std::function<void(MenuItem& hitItem)> OnContextualMenuAction;

  struct ListImpl;
  ListImpl& ListPrivate() const;

 private:
  void Build();
  std::unique_ptr<ListImpl> list_;
};

}  // namespace platform
