#pragma once
// A tab panel: a row of tabs over a framed area, one page per tab. Controls are placed on a page by
// making them with Panel(i) as their container; their positions are relative to the tab panel's top
// left corner (the page covers the whole panel), and they show only while their page is the
// current one. Radio buttons on one page form one group.
//
// Value is the current page (0-based; -1 while there are no tabs). Change is raised when it changes,
// by a click on a tab or from code. Adding or removing tabs raises nothing; removing a page takes
// the native views of the controls on it along, so remove only pages whose controls are done with.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ContainerControl.h"

namespace platform {

class TabPanel : public ContainerControl {
 public:
  explicit TabPanel(platform::Window& owner);
  explicit TabPanel(ContainerControl& container);
  ~TabPanel() override;

  int32_t PanelCount() const;
  void Append(const std::string& caption);
  // Inserts before `index` (clamped to 0..PanelCount).
  void Insert(int32_t index, const std::string& caption);
  // Out-of-range indexes are ignored.
  void Remove(int32_t index);

  // Caption of a tab; empty outside the tabs.
  std::string Caption(int32_t index) const;
  void SetCaption(int32_t index, const std::string& caption);

  // The container of page `index`; throws std::out_of_range outside 0..PanelCount-1.
  ContainerControl& Panel(int32_t index);

  int32_t Value() const;
  // Values outside the tabs are ignored.
  void SetValue(int32_t index);

  virtual void Event_Change();
  std::function<void()> OnChange;

 private:
  struct State;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform
