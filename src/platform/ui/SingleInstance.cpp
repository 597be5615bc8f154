/*
 * Holds both ends of a local socket conversation between two starts of the program.
 * HandToRunningInstance is the sending end: it connects, writes the request and blocks until it
 * has an answer or gives up. ListenForLaterStarts binds the socket and returns a listener whose
 * work is done by Qt notifiers: Accept takes connections, Read gathers bytes until the sender has
 * finished, then ParseRequest checks them and the files are opened. Both ends find each other
 * through InstanceSocketPath, so they must be given the same name.
 */
#include "platform/ui/SingleInstance.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

// The conversation: the later start connects, writes a greeting and then each absolute path
// followed by a NUL byte, and closes its sending side. The running program answers "OK" once it
// has taken the request. Anything from another user, or not in this form, is dropped unanswered.

namespace platform {

namespace {

// Both ends rely on this text: ParseRequest refuses a request whose first record differs from it
// in any character.
constexpr char kGreeting[] = "TESSAPLAY-OPEN 1";
constexpr size_t kMaxRequest = 1 << 20;  // far more than any list of paths a start passes
constexpr int kTimeoutSeconds = 5;

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must leave room for a closing NUL, which the zeroed structure supplies: with the 108
  // bytes of Linux, 107 characters fit and 108 are refused. An empty path, which
  // InstanceSocketPath gives without a run folder, is refused too, and that ends both callers
  // early.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a peer that has
    // gone away a plain error; without it SIGPIPE could end the program.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  // The kernel supplies the user id of the other end; a query that fails counts as a different
  // user.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

// The greeting and the paths of a finished request; false when it is not one.
bool ParseRequest(const std::string& bytes, std::vector<std::string>& paths) {
  std::vector<std::string> records;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\0', start);
    // Each record needs its own closing NUL, so a request cut off in the middle of a path fails
    // instead of yielding a shortened path.
    if (end == std::string::npos) return false;
    records.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  if (records.empty() || records.front() != kGreeting) return false;
  // The greeting alone is a valid request with no paths. When a later record is bad, the paths
  // before it are already in the list, so callers must look at the result before using them.
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].empty() || records[i][0] != '/') return false;
    paths.push_back(records[i]);
  }
  return true;
}

// Prefers the application's own front window; without one it raises the first visible top-level
// widget, and does nothing if none is visible.
void BringForward() {
  if (WindowPtr front = App().FrontWindow()) {
    front->Show();
    return;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    widget->raise();
    widget->activateWindow();
    return;
  }
}

}  // namespace

std::string InstanceSocketPath(const std::string& name) {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (!run || !*run) return {};
  struct stat info {};
  if (::stat(run, &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return std::string(run) + "/" + name + ".socket";
}

bool HandToRunningInstance(const std::string& name, const std::vector<std::string>& arguments) {
  sockaddr_un address;
  if (!FillAddress(InstanceSocketPath(name), address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The limit holds for each wait, not for the whole exchange. A send or receive that runs out of
  // time fails, and the request then counts as not handed over.
  const timeval timeout{kTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  bool handed = false;
  // The listener must be this user's own program, not a socket someone else put there.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && PeerIsThisUser(fd)) {
    // The size of the array includes its closing NUL, which ends the greeting record: 16
    // characters, 17 bytes.
    std::string request(kGreeting, sizeof kGreeting);
    for (const std::string& argument : arguments) {
      // Arguments that begin with a dash are left out, so a file called -a.txt has to be given as
      // ./-a.txt.
      if (argument.empty() || argument[0] == '-') continue;
      std::error_code error;
      // Relative names are resolved here because the running program may have another working
      // directory; ParseRequest would refuse the whole request over one path that is not absolute.
      const std::filesystem::path path = std::filesystem::absolute(argument, error);
      if (error || !std::filesystem::is_regular_file(path, error)) continue;
      const std::string text = path.lexically_normal().string();
      // A NUL inside a name would split it into two records.
      if (text.find('\0') != std::string::npos) continue;
      request += text;
      request += '\0';
    }
    // Closing the sending side is what tells Read that the request is complete; without it both
    // ends would wait for each other until the timeout.
    if (WriteAll(fd, request) && ::shutdown(fd, SHUT_WR) == 0) {
      char answer[2];
      size_t got = 0;
      // The two bytes may arrive separately. If the listener closes without answering, the loop
      // ends early and the result stays false.
      while (got < sizeof answer) {
        const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      handed = got == 2 && answer[0] == 'O' && answer[1] == 'K';
    }
  }
  ::close(fd);
  return handed;
}

// The listening socket and the connections still being read, keyed by descriptor. The notifier
// callbacks hold a plain pointer to this object, so it must stay at one address for as long as
// they exist.
struct InstanceListener::Impl {
  std::string path;
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  struct Connection {
    std::unique_ptr<QSocketNotifier> notifier;
    std::string bytes;
  };
  std::map<int, Connection> connections;

  void Accept() {
    // One activation may stand for several waiting starts, so it accepts until none is left. This
    // relies on the listening socket being non-blocking: otherwise the last accept would halt the
    // event loop.
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) return;
      // With 16 connections open, a further one is closed at once, and its sender gets no OK.
      if (!PeerIsThisUser(client) || connections.size() >= 16) {
        ::close(client);
        continue;
      }
      Connection& connection = connections[client];
      connection.notifier = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
      QObject::connect(connection.notifier.get(), &QSocketNotifier::activated,
                       [this, client] { Read(client); });
    }
  }

  void Drop(int client) {
    auto found = connections.find(client);
    if (found == connections.end()) return;
    // Switched off before the descriptor is closed: the notifier lives on until the event loop
    // deletes it, and the next accept may be given the same number.
    found->second.notifier->setEnabled(false);
    // The notifier may be the one that called us: it goes once the event is over.
    found->second.notifier.release()->deleteLater();
    connections.erase(found);
    ::close(client);
  }

  void Read(int client) {
    auto found = connections.find(client);
    if (found == connections.end()) return;
    Connection& connection = found->second;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n > 0) {
        connection.bytes.append(buffer, static_cast<size_t>(n));
        // Checked after each block, so the buffer passes the limit by at most 4096 bytes before
        // the connection is dropped.
        if (connection.bytes.size() > kMaxRequest) return Drop(client);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The bytes so far stay in the connection, and the next activation carries on from there.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
      break;                                                           // the other side has said all
    }
    std::vector<std::string> paths;
    const bool valid = ParseRequest(connection.bytes, paths);
    // The answer goes out and the connection is closed before anything is opened, so the waiting
    // start is not held up by loading documents. After Drop the connection reference is dangling;
    // only the local paths may be used.
    if (valid) WriteAll(client, "OK");
    Drop(client);
    if (!valid) return;
    if (paths.empty()) {
      BringForward();
      return;
    }
    for (const std::string& path : paths) {
      if (FolderItemPtr item = FolderItem::FromPath(path)) App().OpenDocument(item);
    }
  }
};

InstanceListener::InstanceListener() : impl_(std::make_unique<Impl>()) {}

InstanceListener::~InstanceListener() {
  std::vector<int> open;
  for (const auto& entry : impl_->connections) open.push_back(entry.first);
  // Each notifier goes before its descriptor is closed, so that none is left watching a closed
  // number.
  for (int client : open) {
    impl_->connections[client].notifier.reset();
    ::close(client);
  }
  impl_->notifier.reset();
  if (impl_->fd >= 0) {
    ::close(impl_->fd);
    ::unlink(impl_->path.c_str());
  }
}

std::unique_ptr<InstanceListener> ListenForLaterStarts(const std::string& name) {
  const std::string path = InstanceSocketPath(name);
  sockaddr_un address;
  if (!FillAddress(path, address)) return nullptr;
  // A socket left by a program that ended without removing it answers nobody: it is replaced.
  // Anything else of that name (another user's, not a socket) is left alone.
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link is refused as not being a socket.
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) return nullptr;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The probe sends nothing; a listener of this kind reads an empty request from it and drops
    // it.
    const bool answered =
        probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (answered) return nullptr;  // another program is listening after all
    ::unlink(path.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  // Mask 0177 leaves 0600 of 0777: read and write for the owner only. The mask belongs to the
  // whole process, so it is put back right after bind.
  const mode_t oldMask = ::umask(0177);  // the socket is the user's alone
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(oldMask);
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    // The name is removed only if this call created it.
    if (bound) ::unlink(path.c_str());
    return nullptr;
  }
  // The constructor is private, out of reach of make_unique, hence the plain new.
  std::unique_ptr<InstanceListener> listener(new InstanceListener());
  listener->impl_->path = path;
  listener->impl_->fd = fd;
  listener->impl_->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  InstanceListener::Impl* impl = listener->impl_.get();
  QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, [impl] { impl->Accept(); });
  return listener;
}

}  // namespace platform
