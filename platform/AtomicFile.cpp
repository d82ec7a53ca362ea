#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// "." + 8 letters or digits + ".tmp": 13 bytes, whatever the target is called.
QString TemporaryName() {
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString name = QStringLiteral(".");
  for (int i = 0; i < 8; ++i)
    name += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
  return name + QStringLiteral(".tmp");
}

}  // namespace

TAtomicFile::TAtomicFile(const QString& path) : FPath(path) {}

TAtomicFile::~TAtomicFile() { Discard(); }

bool TAtomicFile::Fail(const QString& what, int error) {
  FError = QStringLiteral("%1 \"%2\": %3").arg(what, FPath, QString::fromLocal8Bit(std::strerror(error)));
  return false;
}

bool TAtomicFile::Open() {
  Discard();
  FError.clear();
  FDirect = false;
  FTarget = FPath;
  const QFileInfo link(FPath);
  if (link.isSymLink()) FTarget = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
  if (FTarget.isEmpty()) return Fail(QStringLiteral("Cannot create"), ENOENT);

  struct stat existing {};
  const bool exists = ::stat(Native(FTarget).constData(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return Fail(QStringLiteral("Cannot replace"), EISDIR);
    if (!S_ISREG(existing.st_mode)) {
      FDirect = true;
      FFile.setFileName(FTarget);
      if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("Cannot open"), errno ? errno : EIO);
      return true;
    }
    // As the platform's own safe writer does: a file that may not be written stays.
    if (::access(Native(FTarget).constData(), W_OK) != 0) return Fail(QStringLiteral("Cannot replace"), errno);
  }

  const QString folder = QFileInfo(FTarget).absolutePath();
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const QString candidate = folder + u'/' + TemporaryName();
    fd = ::open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) FTemporary = candidate;
    else if (errno != EEXIST) return Fail(QStringLiteral("Cannot create a file beside"), errno);
  }
  if (fd < 0) return Fail(QStringLiteral("Cannot create a file beside"), EEXIST);
  if (exists) (void)::fchmod(fd, existing.st_mode & 07777);
  if (!FFile.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    Discard();
    return Fail(QStringLiteral("Cannot open"), EIO);
  }
  return true;
}

bool TAtomicFile::Commit() {
  if (!FFile.isOpen()) return Fail(QStringLiteral("Cannot write"), EBADF);
  bool ok = FFile.error() == QFileDevice::NoError && FFile.flush();
  int error = ok ? 0 : (errno ? errno : EIO);
  if (ok && !FDirect && ::fsync(FFile.handle()) != 0) {
    ok = false;
    error = errno;
  }
  FFile.close();
  if (ok && FFile.error() != QFileDevice::NoError) {
    ok = false;
    error = EIO;
  }
  if (ok && !FDirect && ::rename(Native(FTemporary).constData(), Native(FTarget).constData()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    Discard();
    return Fail(QStringLiteral("Cannot write"), error);
  }
  FTemporary.clear();
  return true;
}

void TAtomicFile::Discard() {
  if (FFile.isOpen()) FFile.close();
  if (!FTemporary.isEmpty()) {
    ::unlink(Native(FTemporary).constData());
    FTemporary.clear();
  }
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  TAtomicFile file(path);
  if (!file.Open()) {
    if (error) *error = file.ErrorString();
    return false;
  }
  if (file.File().write(bytes) != bytes.size()) {
    if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.File().errorString());
    return false;
  }
  if (file.Commit()) return true;
  if (error) *error = file.ErrorString();
  return false;
}
