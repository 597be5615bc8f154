#pragma once
// Menu handlers bound by item name. Windows and the application object each hold such a table: a
// menu choice goes to the front window's handler of the item's name, then to the application's.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

class MenuHandlers {
 public:
  // The handler returns true when it handled the choice. An empty handler removes the binding.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  // Item groups: the handler receives the chosen member's Index.
  void AddMenuHandler(const std::string& itemName, std::function<bool(int32_t index)> handler);
  void RemoveMenuHandler(const std::string& itemName);
  bool HasMenuHandler(const std::string& itemName) const;
  // Runs the handler bound to `itemName` through the exception boundary; false when there is none,
  // it did not handle the choice, or it failed.
  bool HandleMenuItem(const std::string& itemName);
  bool HandleMenuItem(const std::string& itemName, int32_t index);

 private:
  std::map<std::string, std::function<bool()>> handlers_;
};

}  // namespace platform
