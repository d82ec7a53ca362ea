// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: it runs on its own threads
// (the client under test blocks its caller), answers each request from a handler, and
// records every request line's target and head.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// What the handler decides for one request. Silent wins over Hold: a reply with both set is never
// sent.
struct TLocalReply {
  int Status = 200;
  QByteArray Body;
  bool Hold = false;    // answer only after the next Release() (never, if the server stops first)
  bool Silent = false;  // read the request, never answer
};

// One thread accepts, and each connection gets a worker that serves one request and closes. FMutex
// guards the handler, the records, the release count and the connection list. The handler runs
// under it, so it must not call members that lock it, such as Release, Targets or Stop.
class TLocalHttpServer {
 public:
  using THandler = std::function<TLocalReply(const QByteArray& target)>;

  explicit TLocalHttpServer(THandler handler = {}) : FHandler(std::move(handler)) {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0, so the kernel picks a free one, which getsockname reads back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(FListener, 16);
    socklen_t length = sizeof address;
    getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    FAcceptor = std::thread([this] { AcceptLoop(); });
  }

  ~TLocalHttpServer() { Stop(); }

  void Stop() {
    if (FStopped.exchange(true)) return;
    // On Linux this wakes an accept that is blocked, which close alone does not.
    shutdown(FListener, SHUT_RDWR);
    close(FListener);
    {
      // FStopped was set before this lock. A held worker that tested its condition earlier is
      // waiting by now and gets the notification below; one that tests later sees the flag.
      std::lock_guard lock(FMutex);
      for (int fd : FConnections) shutdown(fd, SHUT_RDWR);
    }
    FReleased.notify_all();
    // The acceptor goes first because it appends to FWorkers. FMutex must be free here, since
    // workers take it once more before they end.
    if (FAcceptor.joinable()) FAcceptor.join();
    for (auto& worker : FWorkers) worker.join();
  }

  void SetHandler(THandler handler) {
    std::lock_guard lock(FMutex);
    FHandler = std::move(handler);
  }

  // Lets every reply held so far go; later ones hold again.
  void Release() {
    {
      std::lock_guard lock(FMutex);
      ++FReleases;
    }
    FReleased.notify_all();
  }

  // Blocks until n requests have arrived (or the server stops).
  void WaitForRequests(int n) {
    std::unique_lock lock(FMutex);
    FArrived.wait(lock, [&] { return FTargets.size() >= n || FStopped; });
  }

  quint16 Port() const { return FPort; }
  QByteArray Address() const { return "127.0.0.1:" + QByteArray::number(FPort); }
  QByteArray Url(const QByteArray& target) const { return "http://" + Address() + target; }

  QList<QByteArray> Targets() const {
    std::lock_guard lock(FMutex);
    return FTargets;
  }
  QList<QByteArray> Heads() const {
    std::lock_guard lock(FMutex);
    return FHeads;
  }

 private:
  void AcceptLoop() {
    while (!FStopped) {
      const int fd = accept(FListener, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard lock(FMutex);
      // Stop sets the flag before it walks FConnections, so a late connection is either found
      // there or closed here. Without this second look its worker could block in recv and Stop
      // would wait for it.
      if (FStopped) {
        close(fd);
        return;
      }
      FConnections.push_back(fd);
      FWorkers.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n")) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      // The client closed or Stop shut the socket down. The request is still recorded, with an
      // empty target if nothing came.
      if (n <= 0) break;
      head.append(buffer, n);
    }
    const QByteArray line = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    const QByteArray target = parts.size() >= 2 ? parts[1] : QByteArray();
    TLocalReply reply;
    int releases = 0;
    {
      std::lock_guard lock(FMutex);
      // Read in the same locked step that records the request, so a test that waits for the
      // request and then calls Release() is sure to free it. A held request that reads 1 here goes
      // on once the count reaches 2.
      releases = FReleases;
      FTargets.append(target);
      FHeads.append(head);
      if (FHandler) reply = FHandler(target);
    }
    FArrived.notify_all();
    if (reply.Silent || reply.Hold) {
      std::unique_lock lock(FMutex);
      FReleased.wait(lock, [&] { return FStopped || (reply.Hold && FReleases > releases); });
    }
    if (!reply.Silent && !FStopped) {
      QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.Status) + " Status\r\n" +
                       "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                       QByteArray::number(reply.Body.size()) + "\r\n\r\n" + reply.Body;
      // With MSG_NOSIGNAL a client that has gone away causes an error instead of a SIGPIPE, which
      // would end the test process.
      send(fd, out.constData(), out.size(), MSG_NOSIGNAL);
    }
    // Ends the sending side, then reads until the client closes: closing with unread bytes would
    // make TCP send a reset, which can discard a reply the client has not read yet.
    shutdown(fd, SHUT_WR);
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    // Removal and close are one step as Stop sees it; otherwise it could shut down a number the
    // system has already given to another socket.
    std::lock_guard lock(FMutex);
    std::erase(FConnections, fd);
    close(fd);
  }

  THandler FHandler;
  int FListener = -1;
  quint16 FPort = 0;
  std::atomic<bool> FStopped{false};
  int FReleases = 0;
  mutable std::mutex FMutex;
  std::condition_variable FReleased;
  std::condition_variable FArrived;
  std::vector<int> FConnections;
  std::vector<std::thread> FWorkers;
  std::thread FAcceptor;
  QList<QByteArray> FTargets;
  QList<QByteArray> FHeads;
};

// A loopback port that nothing listens on at the moment of the call.
inline quint16 FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A listener that accepts connections and never says a word: a stuck proxy.
class TSilentListener {
 public:
  TSilentListener() {
    FFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(FFd, 16);  // the kernel completes the handshakes; nobody reads
    socklen_t length = sizeof address;
    getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
  }
  ~TSilentListener() { close(FFd); }
  quint16 Port() const { return FPort; }
  // The object keeps ownership and closes the descriptor itself.
  int Fd() const { return FFd; }

 private:
  int FFd = -1;
  quint16 FPort = 0;
};
