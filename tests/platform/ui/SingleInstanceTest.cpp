// One program per user: the listening side against later starts, a stale socket, strangers'
// requests, and no run folder at all.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/SingleInstance.h"
#include "support/TestEnvironment.h"

namespace {

// Each test gets a private run folder through XDG_RUNTIME_DIR, so its socket cannot meet that of a
// program the user really has running. Document requests end up in opened_, in the order they
// arrive.
class SingleInstance : public testing::Test {
 protected:
  void SetUp() override {
    run_ = tessatest::MakeTempFolder("run");
    ::chmod(run_.c_str(), 0700);
    // getenv points into the environment itself, so the value is copied into old_ before setenv
    // replaces it. hadOld_ tells a variable that was unset from one that was set but empty.
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    platform::App().Open();
    platform::App().OnOpenDocument = [this](platform::FolderItemPtr item) {
      opened_.push_back(item->AbsolutePath());
    };
  }
  void TearDown() override {
    // The handler captures this fixture, which is destroyed after the test while the application
    // object lives on.
    platform::App().OnOpenDocument = nullptr;
    if (hadOld_)
      ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  std::string MakeFile(const std::string& name) {
    const std::string path = run_ + "/" + name;
    std::ofstream(path) << "x";
    return path;
  }
  // Runs a later start on another thread while this one serves events.
  bool LaterStart(const std::vector<std::string>& arguments) {
    // The later start gets a thread of its own so that this one stays free to process the
    // listener's events until the answer is in.
    auto handed = std::async(std::launch::async,
                             [arguments] { return platform::HandToRunningInstance("test", arguments); });
    while (handed.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
      QCoreApplication::processEvents();
    // The loop stops as soon as the future is ready, without another pass, so one more picks up
    // what was queued since the last.
    QCoreApplication::processEvents();
    return handed.get();
  }
  std::string run_, old_;
  bool hadOld_ = false;
  std::vector<std::string> opened_;
};

TEST_F(SingleInstance, LaterStartsHandOverTheirFilesAsDocumentRequests) {
  const auto listener = platform::ListenForLaterStarts("test");
  ASSERT_NE(listener, nullptr);
  const std::string socket = platform::InstanceSocketPath("test");
  EXPECT_EQ(socket, run_ + "/test.socket");
  struct stat info {};
  ASSERT_EQ(::stat(socket.c_str(), &info), 0);
  // The mask strips the file type bits, which st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // the user's alone

  const std::string a = MakeFile("a.tpj"), b = MakeFile("b b.tpj");
  // Of the four arguments two survive: the option and the path with no file behind it are dropped.
  // The space in the second file's name shows that a path crosses in one piece.
  EXPECT_TRUE(LaterStart({a, "-option", run_ + "/missing.tpj", b}));
  EXPECT_EQ(opened_, (std::vector<std::string>{a, b}));

  opened_.clear();
  EXPECT_TRUE(LaterStart({}));  // no files: the running program only comes forward
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SingleInstance, StrangersRequestsAreDroppedUnanswered) {
  const auto listener = platform::ListenForLaterStarts("test");
  ASSERT_NE(listener, nullptr);
  const std::string socket = platform::InstanceSocketPath("test");
  // Three ways to be wrong: an unknown greeting, a relative path, and an absolute path without its
  // closing null. The nulls are added as single characters because one inside a literal would cut
  // the string short there.
  for (const std::string& request :
       {std::string("hello\n"), std::string("TESSAPLAY-OPEN 1") + '\0' + "relative.tpj" + '\0',
        std::string("TESSAPLAY-OPEN 1") + '\0' + "/no/end"}) {
    auto answer = std::async(std::launch::async, [socket, request] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // copy() writes no terminator; the zeroed address supplies it.
      socket.copy(address.sun_path, socket.size());
      std::string got;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char buffer[8];
        // Reads until the listener closes the connection, so an empty result means that not one
        // byte came back.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
          got.append(buffer, static_cast<size_t>(n));
      }
      ::close(fd);
      return got;
    });
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
      QCoreApplication::processEvents();
    EXPECT_EQ(answer.get(), "");
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SingleInstance, AStaleSocketIsReplacedAndTheSocketGoesWithTheListener) {
  const std::string socket = platform::InstanceSocketPath("test");
  {
    // A socket left behind by a program that is gone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket.copy(address.sun_path, socket.size());
    // bind creates the file and close does not remove it, which leaves a path that nobody listens
    // on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  EXPECT_FALSE(platform::HandToRunningInstance("test", {}));  // nobody answers: start normally
  auto listener = platform::ListenForLaterStarts("test");
  ASSERT_NE(listener, nullptr);
  // The refused attempt must also leave the first listener's socket alone, as the hand-over on the
  // next line still has to succeed.
  EXPECT_EQ(platform::ListenForLaterStarts("test"), nullptr);  // one listener at a time
  EXPECT_TRUE(LaterStart({}));
  listener.reset();
  EXPECT_NE(::access(socket.c_str(), F_OK), 0);
  EXPECT_FALSE(platform::HandToRunningInstance("test", {}));
}

TEST_F(SingleInstance, WithoutARunFolderEveryStartIsAStart) {
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(platform::InstanceSocketPath("test"), "");
  EXPECT_EQ(platform::ListenForLaterStarts("test"), nullptr);
  // The file does exist, since run_ still names the folder, so the refusal comes from the missing
  // variable alone.
  EXPECT_FALSE(platform::HandToRunningInstance("test", {MakeFile("a.tpj")}));
}

}  // namespace
