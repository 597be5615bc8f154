// Feeds arbitrary bytes to the project reader the way the program does: the bytes become a project
// file, a real project window (offscreen) opens it and is closed again. Whatever the bytes, opening
// must end with a project or a message, never a crash, a hang or undefined behaviour. The framing
// check is also run on its own, since it is the first code to meet the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/FileTypes.h"
#include "model/ProjectFileReader.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

std::string g_file;

void MakePrivateHome() {
  char pattern[] = "/tmp/tessaplay-fuzz-XXXXXX";
  const std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const std::string dir = home + "/" + name;
    platform::FolderItem::FromPath(dir)->CreateAsFolder();
    setenv(name, dir.c_str(), 1);
  }
  g_file = home + "/input.tpj";
}

// The bytes become the project file; a new project window opens it and is closed again.
void OpenOnce(const std::string& bytes) {
  platform::FolderItemPtr file = platform::FolderItem::FromPath(g_file);
  platform::BinaryStreamPtr out = file->CreateBinaryFile();
  if (!out) std::abort();
  out->Write(bytes);
  out->Close();

  std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
  w->OpenProject(file);
  if (!w->IsClosed()) {
    w->SetProjectDirty(false);
    w->Close();
  }
  w.reset();
  platform::YieldToEventLoop();
  platform::Interaction::BeginScript();  // forgets this input's dialogs
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  MakePrivateHome();
  platform::App();
  FileTypes::_Initialize();
  // Nobody answers: every message, question and folder dialog is cancelled.
  platform::Interaction::BeginScript();
  // What the platform sets up on first use (fonts, the offscreen screen, the progress window's
  // look) is made here, before inputs are watched for leaks.
  OpenOnce("LVpj" + std::string(16, '\0') + std::string("\0\0\0\x0a", 4) + "psch  a" +
           std::string("\0\0\0\x08", 4) + "ccid" + "0001");
  OpenOnce(std::string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<ProjectFileReader::AtomPlace> atoms;
  ProjectFileReader::Scan(bytes, atoms);
  OpenOnce(bytes);
  return 0;
}
