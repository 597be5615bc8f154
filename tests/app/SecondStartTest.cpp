// The real program, started while another Tessaplay listens for this user, hands its file over
// and ends with 0. The listener here is the test's own, speaking the hand-over's wire form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace {

// Starts the built program while a test thread listens on its socket, then checks the exit code
// and the bytes received. RunFolder has to come first, because the program inherits
// XDG_RUNTIME_DIR from it; its destructor restores the old value.
class RunFolder {
 public:
  RunFolder() : path_(tessatest::MakeTempFolder("run")) {
    ::chmod(path_.c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Keeps a variable that was unset apart from one that was set but empty.
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RunFolder() {
    if (hadOld_)
      ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_, old_;
  bool hadOld_ = false;
};

// Accepts one connection, keeps what it says and answers "OK".
std::string ListenOnce(int server) {
  const int client = ::accept(server, nullptr, nullptr);
  if (client < 0) return {};
  std::string bytes;
  char buffer[4096];
  // Reads until the sender ends its side, so the answer goes out only after the whole message.
  for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  ::send(client, "OK", 2, MSG_NOSIGNAL);
  ::close(client);
  return bytes;
}

TEST(SecondStart, HandsItsFileToTheRunningProgramAndEnds) {
  RunFolder run;
  // The detour through ".." makes the given path differ from the resolved one expected below.
  const std::string project = run.Path() + "/../holiday.tpj";
  tessatest::WriteFileBytes(project, "not read by the second start");

  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = run.Path() + "/tessaplay.socket";
  // Strictly less leaves room for the closing zero, which the zeroed address already holds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 1), 0);

  std::string received;
  std::thread listener([&] { received = ListenOnce(server); });
  std::string output, errors;
  const int code = tessatest::RunProgram(TESSAPLAY_PROGRAM, {project}, &output, &errors, 30000);
  // If the program never connected, accept would keep waiting and join would not return.
  if (code != 0) ::shutdown(server, SHUT_RDWR);  // let the listener go
  listener.join();
  ::close(server);

  EXPECT_EQ(code, 0) << errors;
  char resolved[PATH_MAX];
  ASSERT_NE(::realpath(project.c_str(), resolved), nullptr);
  // The zeros are added as characters because a string literal would end at the first one.
  const std::string expected = std::string("TESSAPLAY-OPEN 1") + '\0' + resolved + '\0';
  EXPECT_EQ(received, expected);
}

}  // namespace
