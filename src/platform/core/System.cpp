/*
 * Holds the process-wide hooks for the beep and the localised texts, and wraps environment lookups
 * and glibc's allocator settings. One mutex guards both hooks.
 */
#include "platform/core/System.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::atomic<int32_t> gBeeps{0};

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}

std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<bool(const std::string&, std::string&)>& LocalizedLookup() {
  static std::function<bool(const std::string&, std::string&)> lookup;
  return lookup;
}

}  // namespace

void Beep() {
  ++gBeeps;
  std::function<void()> handler;
  {
    std::lock_guard lock(HookMutex());
    // The copy is called outside the lock: a handler may replace itself without deadlock, and
    // stays alive until its call ends.
    handler = BeepHandler();
  }
  if (handler) handler();
}

int32_t BeepCount() {
  return gBeeps.load();
}
void ResetBeepCountForTesting() {
  gBeeps = 0;
}

void SetBeepHandler(std::function<void()> handler) {
  std::lock_guard lock(HookMutex());
  BeepHandler() = std::move(handler);
}

namespace System {

std::string EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

std::string GetLocalizedString(const std::string& key, const std::string& defaultText) {
  std::function<bool(const std::string&, std::string&)> lookup;
  {
    std::lock_guard lock(HookMutex());
    lookup = LocalizedLookup();
  }
  std::string text;
  // When the lookup answers false, whatever it wrote to `text` is dropped.
  if (lookup && lookup(key, text)) return text;
  return defaultText;
}

void SetLocalizedStrings(std::function<bool(const std::string& key, std::string& text)> lookup) {
  std::lock_guard lock(HookMutex());
  LocalizedLookup() = std::move(lookup);
}

void SetUpAllocator() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  // GLIBC_TUNABLES counts only when it names a malloc tunable; settings for other parts of glibc
  // do not stop the call below.
  if (std::getenv("MALLOC_ARENA_MAX") || (tunables && std::strstr(tunables, "glibc.malloc."))) return;
  mallopt(M_ARENA_MAX, 4);
}

void ReleaseFreeMemory() {
  // The 0 asks for no extra free space to be kept at the top of the heap.
  malloc_trim(0);
}

}  // namespace System

}  // namespace platform
