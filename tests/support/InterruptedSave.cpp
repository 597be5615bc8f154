#include "support/InterruptedSave.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

extern char** environ;

namespace tessatest {

namespace {

constexpr const char* kFolderVariable = "TESSATEST_INTERRUPTED_SAVE";
// The writer reads requests on this descriptor and reports on the next one.
constexpr int kRequests = 3;
constexpr int kReports = 4;

enum Report : int32_t { kReady = 1, kSaved = 2, kFailed = 3 };

struct Message {
  int32_t kind;
  int32_t version;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

using Clock = std::chrono::steady_clock;

// The writer process and its two pipes, seen from the test.
class Writer {
 public:
  Writer(const std::string& test, const std::string& folder) {
    int requests[2], reports[2];
    if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(reports, O_CLOEXEC) != 0) return;
    // Everything the new process needs is made before fork: after it only exec-safe calls follow.
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return;
    exe.resize(static_cast<size_t>(n));
    std::vector<std::string> args = {exe, "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env = {std::string(kFolderVariable) + "=" + folder};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, kFolderVariable, std::strlen(kFolderVariable)) != 0) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      // dup2 clears close-on-exec on the copies, so exactly these two pipes reach the writer.
      ::dup2(requests[0], kRequests);
      ::dup2(reports[1], kReports);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDOUT_FILENO);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(requests[0]);
    ::close(reports[1]);
    requests_ = requests[1];
    reports_ = reports[0];
  }
  ~Writer() {
    Kill();
    if (requests_ >= 0) ::close(requests_);
    if (reports_ >= 0) ::close(reports_);
  }

  bool Started() const { return pid_ > 0; }
  bool Request(int32_t version) { return WriteAll(requests_, &version, sizeof version); }

  // The next report, waiting at most until `deadline` and calling `meanwhile` about every
  // millisecond; false at the deadline or when the writer has gone.
  bool Next(Message& message, Clock::time_point deadline, const std::function<void()>& meanwhile) {
    for (;;) {
      pollfd p{reports_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 1);
      if (ready > 0) return ReadAll(reports_, &message, sizeof message);
      meanwhile();
      if (Clock::now() >= deadline) return false;
    }
  }
  // A report the writer made before it died, if any.
  bool Pending(Message& message) {
    pollfd p{reports_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && ReadAll(reports_, &message, sizeof message);
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int requests_ = -1;
  int reports_ = -1;
};

}  // namespace

std::string InterruptedSaveFolder() {
  const char* folder = std::getenv(kFolderVariable);
  return folder ? folder : "";
}

void ServeSaves(const std::function<bool(int32_t version)>& save) {
  Message ready{kReady, 0};
  if (!WriteAll(kReports, &ready, sizeof ready)) return;
  int32_t version = 0;
  while (ReadAll(kRequests, &version, sizeof version)) {
    Message done{save(version) ? kSaved : kFailed, version};
    if (!WriteAll(kReports, &done, sizeof done)) return;
  }
}

void RunInterruptedSaves(const InterruptedSaves& run) {
  namespace fs = std::filesystem;
  const std::string targetName = fs::path(run.target).filename().string();
  // Files beside the target: at most one at any moment, whatever the writers do.
  size_t mostBeside = 0;
  auto beside = [&] {
    size_t n = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(run.folder, error))
      if (entry.path().filename() != targetName) ++n;
    mostBeside = std::max(mostBeside, n);
    return n;
  };
  auto watch = [&] { beside(); };

  std::random_device seed;
  const unsigned seedValue = seed();
  SCOPED_TRACE("random seed " + std::to_string(seedValue));
  std::mt19937 random(seedValue);

  int32_t saved = run.versionOf(run.target);  // the last version a completed save wrote
  ASSERT_EQ(saved, 0) << "the target must hold version 0 at the start";
  auto writer = std::make_unique<Writer>(run.writerTest, run.folder);
  Message message{};
  auto waitReady = [&](Writer& w) {
    ASSERT_TRUE(w.Started());
    ASSERT_TRUE(w.Next(message, Clock::now() + std::chrono::seconds(60), watch))
        << "the writer did not start";
    ASSERT_EQ(message.kind, kReady);
  };
  // How long saves took, those left to finish and those that ended before their kill: the kills
  // aim at the middle of their median, which a few saves slowed by a busy machine do not move
  // (an average did, and then nearly every save ended before its moment came).
  std::vector<Clock::duration> saveTimes;
  auto medianSaveTime = [&] {
    std::vector<Clock::duration> sorted = saveTimes;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
  };
  // One save left to finish: the file is that version afterwards and nothing stands beside it.
  auto completeSave = [&] {
    const int32_t version = saved + 1;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(writer->Request(version));
    ASSERT_TRUE(writer->Next(message, start + std::chrono::seconds(60), watch)) << "the save did not end";
    saveTimes.push_back(Clock::now() - start);
    ASSERT_EQ(message.kind, kSaved);
    ASSERT_EQ(message.version, version);
    EXPECT_EQ(beside(), 0u) << "left beside the target after a completed save";
    ASSERT_EQ(run.versionOf(run.target), version);
    saved = version;
    if (run.afterCompletedSave) run.afterCompletedSave();
  };

  waitReady(*writer);
  if (testing::Test::HasFatalFailure()) return;
  // A writer to take over from a killed one starts while the current one works.
  auto spare = std::make_unique<Writer>(run.writerTest, run.folder);
  completeSave();  // the first saves tell how long a save takes
  completeSave();
  if (testing::Test::HasFatalFailure()) return;

  int32_t inTheMiddle = 0;
  int32_t leftBehind = 0;  // kills that left a temporary for the next save to clear
  for (int32_t round = 0; inTheMiddle < run.kills && round < run.kills * 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int32_t version = saved + 1;
    // A moment within about the time a save takes (saves vary: some end before theirs comes).
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        medianSaveTime() * std::uniform_real_distribution<double>(0.0, 1.2)(random));
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(writer->Request(version));
    if (writer->Next(message, start + delay, watch)) {
      // The save ended before its moment came.
      saveTimes.push_back(Clock::now() - start);
      ASSERT_EQ(message.kind, kSaved);
      EXPECT_EQ(beside(), 0u);
      ASSERT_EQ(run.versionOf(run.target), version);
      saved = version;
      continue;
    }
    writer->Kill();
    ++inTheMiddle;
    if (beside() == 1) ++leftBehind;
    if (writer->Pending(message) && message.kind == kSaved) saved = version;
    const int32_t found = run.versionOf(run.target);
    ASSERT_TRUE(found == saved || found == version)
        << "after a kill the file holds " << found << ", not " << saved << " or " << version;
    saved = found;
    EXPECT_LE(beside(), 1u);

    // The next writer's first save clears what the killed one left, and runs to its end.
    writer = std::move(spare);
    waitReady(*writer);
    if (testing::Test::HasFatalFailure()) return;
    spare = std::make_unique<Writer>(run.writerTest, run.folder);
    completeSave();
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_EQ(inTheMiddle, run.kills) << "saves ended before they could be killed";
  EXPECT_GE(leftBehind, run.kills / 4) << "too few kills came while a temporary stood";
  EXPECT_LE(mostBeside, 1u) << "more than one file stood beside the target at once";
}

}  // namespace tessatest
