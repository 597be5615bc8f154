// Feeds arbitrary bytes to the preferences file reader the way the program meets them: the bytes
// are the preferences file at start-up, then the program writes the file back. Whatever the bytes,
// reading must end quickly with some settings (never a crash, a hang or undefined behaviour), and
// what is written back must read back to the same file: a second read and save gives the same bytes.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "services/Globals.h"
#include "services/Prefs.h"

namespace {

std::string g_prefFile;

std::string g_home;

// Every input is saved twice, each save waiting for the disk: a home in memory, where there is one,
// makes that wait short.
void MakePrivateHome() {
  struct stat st {};
  const std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/tessaplay-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  const std::string home = pattern;
  g_home = home;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
  });
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const std::string dir = home + "/" + name;
    platform::FolderItem::FromPath(dir)->CreateAsFolder();
    setenv(name, dir.c_str(), 1);
  }
}

void WriteFile(const std::string& bytes) {
  platform::BinaryStreamPtr out = platform::FolderItem::FromPath(g_prefFile)->CreateBinaryFile();
  if (!out) std::abort();
  out->Write(bytes);
  out->Close();
}

std::string ReadFile() {
  platform::BinaryStreamPtr in = platform::FolderItem::FromPath(g_prefFile)->OpenAsBinaryFile(false);
  if (!in) std::abort();
  return in->Read(in->Length());
}

// Start-up's reading of the file into a fresh store, then the save that quitting makes; gives the
// file written.
std::string ReadAndSave(const std::string& bytes) {
  Prefs::apppref = nullptr;
  Globals::RecentFiles.clear();
  WriteFile(bytes);
  Prefs::OpenAppPrefFile();
  Prefs::SavePrefFile();
  platform::Interaction::BeginScript();  // forgets a failed save's message
  return ReadFile();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  MakePrivateHome();
  platform::App();
  // Nobody answers: a message is cancelled.
  platform::Interaction::BeginScript();
  g_prefFile = platform::PreferencesFolder()->AbsolutePath() + "/Tessaplay Preferences";
  ReadAndSave(std::string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string saved = ReadAndSave(bytes);
  if (ReadAndSave(saved) != saved) std::abort();
  return 0;
}
