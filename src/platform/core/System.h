#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Sounds the system beep and counts it (tests read BeepCount to see that a refusal beeped).
void Beep();
int32_t BeepCount();
void ResetBeepCountForTesting();
// The UI layer installs what makes the beep audible (the windowing system's bell); until then Beep
// only counts.
void SetBeepHandler(std::function<void()> handler);

// Queries of the running system, as the framework's System module answers them.
namespace System {

// The value of an environment variable; "" when it is not set.
std::string EnvironmentVariable(const std::string& name);

// The application's localised text for `key` in the user's language, or `defaultText` when there is
// none (the framework's _GetLocalizedString).
std::string GetLocalizedString(const std::string& key, const std::string& defaultText);
// Installs the lookup of the current language's texts: it answers true and sets `text` for a key it
// knows. nullptr removes it.
void SetLocalizedStrings(std::function<bool(const std::string& key, std::string& text)> lookup);

// Sets how the allocator keeps memory, once, at the program's start before any thread runs. Each
// thread that allocates may get a pool of its own, and glibc's malloc_trim gives back the free top
// of only the main pool: after an export, whose decoders, encoder and workers run on dozens of
// threads, the other pools' free tops held hundreds of MB that no one used. A few shared pools keep
// that small. A user's own MALLOC_ARENA_MAX or GLIBC_TUNABLES setting is left as it is.
void SetUpAllocator();

// Gives the allocator's free memory back to the system. Called where much was known to be freed: an
// export's end, a movie's decoders closing.
void ReleaseFreeMemory();

}  // namespace System

}  // namespace platform
