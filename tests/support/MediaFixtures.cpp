/*
 * Makes the media files by running ffmpeg with arguments chosen per fixture, and runs ffprobe to
 * read a file back as a report. A request for a path looks up the file name in one table and
 * checks the shared folder; when the file is not there, its arguments are put together, ffmpeg
 * writes under a temporary name, and a rename puts the finished file in place. One recursive mutex
 * guards the folder and the files, since making one fixture may ask for another. Both tools run
 * through RunProgram, which has one body for ThreadSanitizer builds and one built on QProcess.
 */
#include "support/MediaFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "support/TestEnvironment.h"

namespace tessatest {

namespace {

// Ties a fixture to its printed name and its file name. The extension of the file name also picks
// ffmpeg's output format, unless the arguments name one with -f.
struct FixtureRecipe {
  MediaFixture fixture;
  const char* name;
  const char* fileName;
};

// A new fixture needs a row here as well as a case in Arguments: AllMediaFixtures walks this
// table, and Recipe throws for a value without a row. File names must differ from each other,
// because an existing file is taken as already made.
const FixtureRecipe kRecipes[] = {
    {MediaFixture::MjpegMovStereo, "MjpegMovStereo", "mjpeg_stereo.mov"},
    {MediaFixture::H264AacMp4, "H264AacMp4", "h264_aac.mp4"},
    {MediaFixture::SilentMov, "SilentMov", "silent.mov"},
    {MediaFixture::MonoAiff, "MonoAiff", "mono.aiff"},
    {MediaFixture::Wav, "Wav", "stereo.wav"},
    {MediaFixture::M4aWithCover, "M4aWithCover", "cover.m4a"},
    {MediaFixture::MpegProgramStream, "MpegProgramStream", "program.mpg"},
    {MediaFixture::FourFpsMov, "FourFpsMov", "four_fps.mov"},
    {MediaFixture::RedGreenMov, "RedGreenMov", "red_green.mov"},
    {MediaFixture::Png, "Png", "blue.png"},
    {MediaFixture::Jpeg, "Jpeg", "yellow.jpg"},
    {MediaFixture::Text, "Text", "notes.txt"},
    {MediaFixture::RotatedMov, "RotatedMov", "rotated.mov"},
    {MediaFixture::PixelAspectMov, "PixelAspectMov", "pixel_aspect.mov"},
};

const FixtureRecipe& Recipe(MediaFixture fixture) {
  for (const auto& recipe : kRecipes)
    if (recipe.fixture == fixture) return recipe;
  throw std::logic_error("unknown media fixture");
}

// Recursive because the same thread locks it again: MediaFixturePath calls MediaFixtureFolder with
// the lock held, and making M4aWithCover calls MediaFixturePath for the Png. A plain mutex would
// deadlock there.
std::recursive_mutex fixtureMutex;

// Input arguments for a generated tone of 2 s. "-f lavfi" applies to the "-i" after it, so the
// order inside the list matters.
std::vector<std::string> Sine(int frequency, int rate) {
  return {
      "-f", "lavfi", "-i",
      "sine=frequency=" + std::to_string(frequency) + ":sample_rate=" + std::to_string(rate) + ":duration=2"};
}
std::vector<std::string> TestPattern(const std::string& size, int fps) {
  return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + std::to_string(fps) + ":duration=2"};
}
// Two colour halves side by side, 2 s at 25 fps.
std::vector<std::string> HalvesRedBlue(int width, int height, const std::string& filters = "") {
  // The width must be even: 160 gives two halves of 80x120 that stack back to 160, while 161 would
  // also end up as 160.
  const std::string half = std::to_string(width / 2) + "x" + std::to_string(height);
  // The extra filters are glued straight onto the hstack filter, so a text that is not empty must
  // begin with a comma, as ",setsar=8/9" does.
  return {"-f",
          "lavfi",
          "-i",
          "color=c=red:size=" + half + ":rate=25:duration=2",
          "-f",
          "lavfi",
          "-i",
          "color=c=blue:size=" + half + ":rate=25:duration=2",
          "-filter_complex",
          "[0:v][1:v]hstack=inputs=2" + filters};
}
// Keeps the order of the parts. ffmpeg applies options to the next file named after them, so
// inputs go first, then the encoder options, and the output path last.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The picture of RotatedMov before it is given its turn.
std::string UnturnedHalves(const std::vector<std::string>& codec) {
  // Reached only through MediaFixturePath, which holds the lock, so no other thread can make the
  // same file between this check and the rename.
  const std::string path = MediaFixtureFolder() + "/unturned.mov";
  if (std::filesystem::exists(path)) return path;
  std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  for (const auto& part :
       {HalvesRedBlue(160, 120), codec, std::vector<std::string>{"-an", path + ".part.mov"}})
    args.insert(args.end(), part.begin(), part.end());
  std::string errors;
  if (RunProgram(FfmpegPath(), args, nullptr, &errors) != 0)
    throw std::runtime_error("ffmpeg could not make " + path + ": " + errors);
  // Renamed only after ffmpeg succeeded, so the exists check above never takes a half-written file
  // for a finished one.
  std::filesystem::rename(path + ".part.mov", path);
  return path;
}

// The ffmpeg arguments (after the common ones, before the output path) that make a fixture.
std::vector<std::string> Arguments(MediaFixture fixture) {
  const std::vector<std::string> mjpeg = {"-c:v", "mjpeg", "-q:v", "4", "-pix_fmt", "yuvj420p"};
  switch (fixture) {
    // The tone has one channel; "-ac 2" makes it stereo. The fixed creation_time puts a known date
    // in the file, whatever the time of the run.
    case MediaFixture::MjpegMovStereo:
      return Join({TestPattern("320x240", 25),
                   Sine(440, 44100),
                   mjpeg,
                   {"-ac", "2", "-c:a", "pcm_s16le", "-metadata", "creation_time=2020-05-06T07:08:09Z"}});
    case MediaFixture::H264AacMp4:
      return Join({TestPattern("320x240", 25),
                   Sine(660, 48000),
                   {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                    "64k", "-ac", "1"}});
    case MediaFixture::SilentMov:
      return Join({TestPattern("160x120", 25), mjpeg, {"-an"}});
    case MediaFixture::MonoAiff:
      return Join({Sine(330, 22050), {"-ac", "1", "-c:a", "pcm_s16be"}});
    case MediaFixture::Wav:
      return Join({Sine(550, 44100), {"-ac", "2", "-c:a", "pcm_s16le"}});
    // Input 0 is the tone and input 1 the Png fixture, which is made now if need be. The two maps
    // take sound from the first and picture from the second, and the disposition marks that
    // picture as a cover, which RunFfprobe reports as attachedPicture.
    case MediaFixture::M4aWithCover:
      return Join({Sine(770, 44100),
                   {"-i", MediaFixturePath(MediaFixture::Png), "-map", "0:a", "-map", "1:v", "-ac", "2",
                    "-c:a", "aac", "-b:a", "64k", "-c:v", "png", "-disposition:v:0", "attached_pic"}});
    case MediaFixture::MpegProgramStream:
      return Join(
          {TestPattern("352x240", 25),
           Sine(440, 44100),
           {"-c:v", "mpeg1video", "-b:v", "400k", "-c:a", "mp2", "-b:a", "128k", "-ac", "2", "-f", "mpeg"}});
    // 4 frames per second for 2 s make 8 frames in all.
    case MediaFixture::FourFpsMov:
      return Join({TestPattern("160x120", 4), mjpeg, {"-an"}});
    // The concat filter plays the two sources one after the other: 25 red frames, then 25 green
    // ones. ffmpeg's "green" is the darker web colour (0, 128, 0), not full green.
    case MediaFixture::RedGreenMov:
      return Join({{"-f", "lavfi", "-i", "color=c=red:size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                    "color=c=green:size=160x120:rate=25:duration=1", "-filter_complex",
                    "[0:v][1:v]concat=n=2:v=1:a=0"},
                   mjpeg,
                   {"-an"}});
    // The colour source is given no duration, so the limit of one frame is what ends the run.
    case MediaFixture::Png:
      return {"-f", "lavfi", "-i", "color=c=blue:size=64x48", "-frames:v", "1", "-c:v", "png"};
    case MediaFixture::Jpeg:
      return {"-f",    "lavfi", "-i", "color=c=yellow:size=64x48", "-frames:v", "1", "-c:v",
              "mjpeg", "-q:v",  "2"};
    // MakeFixture writes the text itself and does not ask for arguments.
    case MediaFixture::Text:
      return {};
    case MediaFixture::RotatedMov:
      // The encoder drops the rotation tag; a stream copy writes it as the display matrix.
      return {"-i", UnturnedHalves(mjpeg), "-c", "copy", "-metadata:s:v:0", "rotate=90"};
    // Each half is 360x480. The setsar filter only marks the pixel shape and scales nothing, so
    // 720 stored columns are shown as 720 * 8 / 9 = 640.
    case MediaFixture::PixelAspectMov:
      return Join({HalvesRedBlue(720, 480, ",setsar=8/9"), mjpeg, {"-an"}});
  }
  return {};
}

// Both branches leave a complete file under the ".part" name, and the last rename moves it to
// `path`. A failure throws before that, so nothing appears at `path` and a later request tries
// again.
void MakeFixture(MediaFixture fixture, const std::string& path) {
  const std::string partial = path + ".part";
  if (fixture == MediaFixture::Text) {
    std::ofstream out(partial, std::ios::binary);
    out << "Shopping list\nbread\nmilk\n";
    out.close();
    // Tested after the close, so a failure while the buffered text is flushed is caught too.
    if (!out) throw std::runtime_error("cannot write " + partial);
  } else {
    // "-nostdin" keeps ffmpeg from reading input, "-y" overwrites what a failed attempt left
    // behind, and the log level keeps the captured messages down to errors, which end up in the
    // exception.
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    const auto recipe = Arguments(fixture);
    args.insert(args.end(), recipe.begin(), recipe.end());
    // The real extension chooses the muxer; write beside the final name and rename when complete.
    const std::string extension = std::filesystem::path(path).extension().string();
    // For mono.aiff the file is first mono.aiff.part.aiff, then mono.aiff.part, then mono.aiff.
    const std::string staging = partial + extension;
    args.push_back(staging);
    std::string output;
    std::string errors;
    const int code = RunProgram(FfmpegPath(), args, &output, &errors);
    if (code != 0)
      throw std::runtime_error("ffmpeg could not make fixture " + path + " (exit " + std::to_string(code) +
                               "): " + errors);
    std::filesystem::rename(staging, partial);
  }
  std::filesystem::rename(partial, path);
}

}  // namespace

// Filled from the recipe table on the first call, in the table's order, and kept for the rest of
// the run.
const std::vector<MediaFixture>& AllMediaFixtures() {
  static const std::vector<MediaFixture> all = [] {
    std::vector<MediaFixture> list;
    for (const auto& recipe : kRecipes) list.push_back(recipe.fixture);
    return list;
  }();
  return all;
}

std::string MediaFixtureName(MediaFixture fixture) {
  return Recipe(fixture).name;
}

std::string MediaFixtureFolder() {
  std::lock_guard<std::recursive_mutex> lock(fixtureMutex);
  // If making the folder throws, this stays empty and the next call tries again.
  static std::string folder;
  if (folder.empty()) folder = MakeTempFolder("media-fixtures");
  return folder;
}

// The lock is held over both the check and the making, so two threads asking for one fixture run
// ffmpeg once and the second waits. Requests for other fixtures wait as well.
std::string MediaFixturePath(MediaFixture fixture) {
  std::lock_guard<std::recursive_mutex> lock(fixtureMutex);
  const std::string path = MediaFixtureFolder() + "/" + Recipe(fixture).fileName;
  if (!std::filesystem::exists(path)) MakeFixture(fixture, path);
  return path;
}

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer programs are started with posix_spawn: QProcess starts its child in the
// calling thread's address space, where the child runs on that thread's sanitizer state until its
// exec and leaves it wrong (locks taken later go unseen, and every later access reads as a race).
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* output,
               std::string* errors, int timeoutMilliseconds) {
  // The pointers refer to the caller's strings, which outlive the call. The list must end with a
  // null pointer.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int out[2], err[2];
  // Close-on-exec keeps these descriptors out of programs started meanwhile by other threads. A
  // stray copy of a write end would hold back the end of file that the read loop waits for. The
  // child keeps its own copies, made by the dup2 actions below.
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]), ::close(out[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, so a program that reads it gets the end of file at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  // Looks the program up in PATH. It returns an error number instead of setting errno; 0 means
  // started.
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]), ::close(err[1]);
  std::string text[2];
  // A steady clock is not moved by changes to the system time. A negative timeout means no
  // deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  bool late = false;
  if (spawned == 0) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // Counts the pipes that have not reached their end. That end can come only because the parent
    // closed its own write ends above.
    int open = 2;
    while (open > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (timeoutMilliseconds >= 0 && left <= 0) {
        late = true;
        ::kill(pid, SIGKILL);
        break;
      }
      // Waits at most a second before the deadline is looked at again: with 250 ms left it waits
      // 250, with 5000 left it waits 1000. An interrupted wait is no failure.
      if (::poll(fds, 2, timeoutMilliseconds >= 0 ? static_cast<int>(std::min<int64_t>(left, 1000)) : 1000) <
              0 &&
          errno != EINTR)
        break;
      // Both pipes are drained in turn. Reading one to its end first could block the program
      // forever on the other once that pipe is full.
      for (int i = 0; i < 2; ++i) {
        // A closed pipe may report only a hang-up, so that also leads to a read, which then
        // returns 0.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          text[i].append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          // poll skips negative descriptors. The real number is still in `out` or `err` and is
          // closed after the loop.
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }
  ::close(out[0]), ::close(err[0]);
  if (spawned != 0) {
    if (errors) *errors = "cannot start " + program;
    return -1;
  }
  int status = 0;
  // Collects the child, a killed one too, so no zombie process stays behind.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) {
    if (errors) *errors = program + " did not finish";
    return -1;
  }
  if (output) *output = text[0];
  if (errors) *errors = text[1];
  // Ended by a signal, the program has no exit code; the output it wrote was still handed back.
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#else
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* output,
               std::string* errors, int timeoutMilliseconds) {
  QStringList list;
  for (const auto& argument : arguments) list << QString::fromStdString(argument);
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments(list);
  process.start();
  // Starting has its own limit of 30 s, apart from the caller's timeout.
  if (!process.waitForStarted(30000)) {
    if (errors) *errors = "cannot start " + program;
    return -1;
  }
  // The program sees the end of its input instead of waiting for some.
  process.closeWriteChannel();
  // QProcess collects both output channels while it waits, so a full pipe does not stall the
  // program.
  if (!process.waitForFinished(timeoutMilliseconds)) {
    process.kill();
    // Gives the killed process up to 5 s to end before the QProcess object is destroyed.
    process.waitForFinished(5000);
    if (errors) *errors = program + " did not finish";
    return -1;
  }
  if (output) *output = process.readAllStandardOutput().toStdString();
  if (errors) *errors = process.readAllStandardError().toStdString();
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}
#endif

namespace {
// Reads ffprobe's fractions: "30000/1001" gives about 29.97 and "0/0" gives 0. Text without a
// slash is read as a plain number.
double RateValue(const QString& text) {
  const QStringList parts = text.split('/');
  if (parts.size() != 2) return text.toDouble();
  const double den = parts[1].toDouble();
  return den > 0 ? parts[0].toDouble() / den : 0;
}
// ffprobe writes some numbers as JSON strings, such as "2.000000", and others as numbers; both are
// taken. A missing or null value gives -1.
double OptionalNumber(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined() || value.isNull()) return -1;
  return value.isString() ? value.toString().toDouble() : value.toDouble();
}
}  // namespace

bool RunFfprobe(const std::string& path, FfprobeReport& report, std::string* errors) {
  std::string output;
  std::string messages;
  const int code =
      RunProgram(FfprobePath(), {"-v", "error", "-of", "json", "-show_format", "-show_streams", path},
                 &output, &messages);
  if (code != 0) {
    if (errors) *errors = "ffprobe exit " + std::to_string(code) + ": " + messages;
    return false;
  }
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output), &parseError);
  if (!document.isObject()) {
    if (errors) *errors = "ffprobe output is not JSON: " + parseError.errorString().toStdString();
    return false;
  }
  // Reset only after the output was read, so on failure the caller's report keeps its old
  // contents.
  report = FfprobeReport{};
  const QJsonObject format = document.object().value("format").toObject();
  report.formatName = format.value("format_name").toString().toStdString();
  report.duration = OptionalNumber(format, "duration");
  report.size = static_cast<long long>(OptionalNumber(format, "size"));
  for (const QJsonValue& value : document.object().value("streams").toArray()) {
    const QJsonObject s = value.toObject();
    FfprobeStream stream;
    stream.index = s.value("index").toInt(-1);
    stream.codecType = s.value("codec_type").toString().toStdString();
    stream.codecName = s.value("codec_name").toString().toStdString();
    stream.codecTag = s.value("codec_tag_string").toString().toStdString();
    stream.width = s.value("width").toInt();
    stream.height = s.value("height").toInt();
    // This one comes as a string, and toInt on a JSON string would give 0, so it is turned into
    // text first. The channel count is a plain number.
    stream.sampleRate = s.value("sample_rate").toString().toInt();
    stream.channels = s.value("channels").toInt();
    stream.bitsPerSample = s.value("bits_per_sample").toInt();
    stream.frameRate = RateValue(s.value("avg_frame_rate").toString());
    stream.duration = OptionalNumber(s, "duration");
    stream.frameCount = static_cast<long long>(OptionalNumber(s, "nb_frames"));
    stream.attachedPicture = s.value("disposition").toObject().value("attached_pic").toInt() != 0;
    report.streams.push_back(stream);
  }
  return true;
}

}  // namespace tessatest
