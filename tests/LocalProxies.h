// Debian's proxies, each started by a test with its own configuration on a free loopback
// port (never the system services): dante (SOCKS4 and SOCKS5), microsocks (SOCKS5 with a
// login) and tinyproxy (HTTP with Basic authentication). Outside CI a missing program
// skips the test; under CI (CI=true) it fails, since scripts/setup.sh installs them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "tests/LocalHttpServer.h"

inline bool RunningUnderCI() { return qgetenv("CI") == "true"; }

inline bool CanConnect(quint16 port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

class TLocalProxy {
 public:
  enum TKind { Dante, MicroSocks, TinyProxy };
  inline static const QString User = QStringLiteral("trader");
  inline static const QString Password = QStringLiteral("s3cret:@/#");

  // Empty Program() when the binary is missing.
  explicit TLocalProxy(TKind kind) : FKind(kind) {
    const char* name = kind == Dante ? "danted" : kind == MicroSocks ? "microsocks" : "tinyproxy";
    FProgram = QStandardPaths::findExecutable(QString::fromLatin1(name),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin")});
    FName = QString::fromLatin1(name);
  }

  ~TLocalProxy() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();  // dante ends its helper processes on SIGTERM
      if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
      }
    }
  }

  const QString& Program() const { return FProgram; }
  const QString& Name() const { return FName; }
  quint16 Port() const { return FPort; }
  QString PortText() const { return QString::number(FPort); }

  // Starts the proxy and waits until it accepts connections; false with the reason in Log().
  bool Start() {
    FPort = FreeLoopbackPort();
    const QString dir = FDir.path();
    QStringList arguments;
    if (FKind == Dante) {
      // SOCKS4 and SOCKS5 without authentication, loopback only.
      const QString config = dir + QStringLiteral("/danted.conf");
      WriteFile(config, QStringLiteral("logoutput: stderr\n"
                                       "internal: 127.0.0.1 port = %1\n"
                                       "external: 127.0.0.1\n"
                                       "clientmethod: none\n"
                                       "socksmethod: none\n"
                                       "user.privileged: root\n"
                                       "user.unprivileged: nobody\n"
                                       "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                                       "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 protocol: tcp }\n")
                            .arg(FPort));
      arguments << QStringLiteral("-f") << config << QStringLiteral("-N") << QStringLiteral("1")
                << QStringLiteral("-p") << dir + QStringLiteral("/danted.pid");
    } else if (FKind == MicroSocks) {
      arguments << QStringLiteral("-i") << QStringLiteral("127.0.0.1") << QStringLiteral("-p") << PortText()
                << QStringLiteral("-u") << User << QStringLiteral("-P") << Password;
    } else {
      const QString config = dir + QStringLiteral("/tinyproxy.conf");
      QString text = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\n"
                                    "Allow 127.0.0.1\nBasicAuth %2 %3\nLogLevel Info\n")
                         .arg(FPort)
                         .arg(User, QStringLiteral("plainpass"));
      WriteFile(config, text);
      arguments << QStringLiteral("-d") << QStringLiteral("-c") << config;
    }
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    // Under root the proxy runs as nobody from the start: a proxy that changed its own user
    // would lose the signal that ends it together with a test binary that dies.
    uid_t uid = 0;
    gid_t gid = 0;
    const bool drop = geteuid() == 0 && NobodyIds(uid, gid);
    if (drop && chown(QFile::encodeName(dir).constData(), uid, gid) != 0) return false;
    const pid_t parent = getpid();
    FProcess.setChildProcessModifier([drop, uid, gid, parent] {
      if (drop && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(127);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
    });
    FProcess.start(FProgram, arguments);
    if (!FProcess.waitForStarted(5000)) return false;
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (CanConnect(FPort)) return true;
      if (FProcess.state() == QProcess::NotRunning) break;
      QThread::msleep(25);
    }
    return false;
  }

  QString Log() {
    FProcess.waitForReadyRead(0);
    return QString::fromLocal8Bit(FProcess.readAll());
  }

  // tinyproxy's Basic login takes no ':' in its configuration.
  static QString TinyProxyPassword() { return QStringLiteral("plainpass"); }

 private:
  static bool NobodyIds(uid_t& uid, gid_t& gid) {
    const passwd* entry = getpwnam("nobody");
    if (!entry) return false;
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    return true;
  }

  static void WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
  }

  TKind FKind;
  QString FProgram;
  QString FName;
  quint16 FPort = 0;
  QTemporaryDir FDir;
  QProcess FProcess;
};

// Starts the proxy or ends the test: skipped when the program is missing outside CI.
#define START_LOCAL_PROXY(proxy)                                                         \
  do {                                                                                   \
    if ((proxy).Program().isEmpty()) {                                                   \
      if (RunningUnderCI()) FAIL() << (proxy).Name().toStdString() << " is not installed"; \
      GTEST_SKIP() << (proxy).Name().toStdString() << " is not installed";              \
    }                                                                                    \
    ASSERT_TRUE((proxy).Start()) << (proxy).Log().toStdString();                         \
  } while (false)
