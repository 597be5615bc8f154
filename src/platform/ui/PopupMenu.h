#pragma once
// A popup menu: a list of rows of which one (or none) is chosen. Each row has a text and a tag.
// ListIndex is -1 while no row is chosen, which is the state after creation: adding rows chooses
// none. Change is raised whenever the chosen row changes: by the user, by setting ListIndex, or by
// removing the chosen row (ListIndex then becomes -1).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/ui/Control.h"

class QComboBox;

namespace platform {

class PopupMenu : public Control {
 public:
  explicit PopupMenu(platform::Window& owner);
  explicit PopupMenu(ContainerControl& container);
  ~PopupMenu() override;

  void AddRow(const std::string& text);
  void AddRows(const std::vector<std::string>& texts);
  // Inserts before `row` (clamped to 0..ListCount); the chosen row stays chosen.
  void InsertRow(int32_t row, const std::string& text);
  // Out-of-range rows are ignored.
  void RemoveRow(int32_t row);
  void DeleteAllRows();
  int32_t ListCount() const;

  // Text of a row; empty outside 0..ListCount-1.
  std::string List(int32_t row) const;
  void SetList(int32_t row, const std::string& text);
  // Tag of a row; nil outside 0..ListCount-1 (setting one there does nothing).
  Variant RowTag(int32_t row) const;
  void SetRowTag(int32_t row, const Variant& tag);

  int32_t ListIndex() const;
  // -1 (or any value outside the rows) chooses no row.
  void SetListIndex(int32_t row);

  // The chosen row's text (empty when none); a combo box's field text.
  virtual std::string Text() const;

  virtual void Event_Change();
  std::function<void()> OnChange;

  struct State;

 protected:
  // For ComboBox: an editable list with a text field.
  PopupMenu(platform::Window& owner, bool editable);
  PopupMenu(ContainerControl& container, bool editable);
  // Editable lists: sets the field's text with no row chosen (raising Change), and turns the
  // completion of typed text from the rows on or off.
  void SetFieldText(const std::string& text);
  bool Completes() const;
  void SetCompletes(bool value);

 private:
  void SetUp(bool editable);
  std::unique_ptr<State> d_;
};

}  // namespace platform
