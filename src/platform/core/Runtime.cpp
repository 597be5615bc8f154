#include "platform/core/Runtime.h"

#include <cxxabi.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/detail/Census.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's run-time (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  int64_t nextID = 1;
  // Identifier -> object; identifiers grow, so the map's order is the order of making.
  std::map<int64_t, const Object*> live;
  // Mangled type name -> readable name (type_info names are unique per type in one program).
  std::unordered_map<const char*, std::string> names;
};

// Never destroyed: objects may still go during static destruction.
Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

struct Row {
  int64_t id = 0;
  std::string className;
  int32_t refs = 0;
};

std::vector<Row>& Snapshot() {
  thread_local std::vector<Row> rows;
  return rows;
}

// Called with the registry locked.
const std::string& Demangled(Registry& registry, const std::type_info& type) {
  auto it = registry.names.find(type.name());
  if (it != registry.names.end()) return it->second;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  std::string name = status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
  return registry.names.emplace(type.name(), std::move(name)).first->second;
}

const Row* RowAt(int32_t index) {
  const std::vector<Row>& rows = Snapshot();
  if (index < 0 || index >= static_cast<int32_t>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(index)];
}

}  // namespace

namespace detail {

int64_t CensusEnter(const Object* object) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const int64_t id = registry.nextID++;
  registry.live.emplace(id, object);
  return id;
}

void CensusLeave(const Object* object, int64_t id) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.live.find(id);
  if (it != registry.live.end() && it->second == object) registry.live.erase(it);
}

}  // namespace detail

namespace Runtime {

int32_t ObjectCount() {
  Registry& registry = TheRegistry();
  std::vector<Row>& rows = Snapshot();
  rows.clear();
  std::lock_guard<std::mutex> lock(registry.mutex);
  rows.reserve(registry.live.size());
  for (const auto& [id, object] : registry.live)
    rows.push_back(Row{id, Demangled(registry, typeid(*object)), object->ObjectReferences()});
  return static_cast<int32_t>(rows.size());
}

int64_t ObjectID(int32_t index) {
  const Row* row = RowAt(index);
  return row ? row->id : 0;
}

std::string ObjectClass(int32_t index) {
  const Row* row = RowAt(index);
  return row ? row->className : std::string();
}

int32_t ObjectRefs(int32_t index) {
  const Row* row = RowAt(index);
  return row ? row->refs : 0;
}

int64_t MemoryUsed() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator replaces the C library's, whose figures then stay near zero.
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<int64_t>(info.uordblks) + static_cast<int64_t>(info.hblkhd);
#endif
}

}  // namespace Runtime
}  // namespace platform
