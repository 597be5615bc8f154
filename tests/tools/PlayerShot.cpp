// A movie player to look at: a window with a player showing a generated test pattern with sound,
// with a selection, playing for a second and a half through the real clock (the sound device when
// there is one, else the silent output), then grabbed to the PNG named on the command line.
// scripts/screenshot-player.sh runs it under a virtual X server.
#include <spawn.h>
#include <sys/wait.h>
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShotSupport.h"
#include "platform/core/Clock.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace {

class PlayerWindow : public platform::Window {
 public:
  PlayerWindow() : player(*this) {
    SetTitle("Movie player");
    SetBounds(60, 60, 500, 320);
    player.SetBounds(10, 10, 480, 270 + 16);
    player.SetHasBorder(true);
    player.SetEditingEnabled(true);
  }
  platform::MoviePlayer player;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: player_shot OUTPUT.png\n");
    return 2;
  }
  int qtArgc = 1;
  QApplication qtApp(qtArgc, argv);
  platform::Application app;
  app.Open();

  char pattern[] = "/tmp/tessaplay-player-shot-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  const std::string clip = folder + "/clip.mov";
  if (!shot::MakeTestClip(clip, "640x360", 30, 4)) return 1;
  bool saved = false;
  {
    auto w = std::make_shared<PlayerWindow>();
    w->Show();
    platform::EditableMoviePtr movie = platform::OpenMovieFile(clip);
    w->player.SetMovie(movie);
    w->player.SetSelStart(1.0);
    w->player.SetSelLength(1.5);
    w->player.Play();
    const double start = platform::Microseconds();
    while (platform::Microseconds() - start < 1.5e6) {
      QApplication::processEvents();
      QThread::msleep(5);
    }
    saved = platform::NativeWindow(*w)->grab().save(QString::fromStdString(argv[1]), "PNG");
    std::printf("position %.3f s, presented %lld, dropped %lld\n", w->player.Position(),
                static_cast<long long>(w->player.PresentedFrames()),
                static_cast<long long>(w->player.DroppedFrames()));
    w->player.SetMovie(nullptr);
    w->Close();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return saved ? 0 : 1;
}
