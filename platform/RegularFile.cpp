#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr qsizetype ChunkBytes = 64 * 1024;

TFileRead Refused(const QString& path, const QString& why, bool folder = false) {
  TFileRead result;
  result.Status = TFileReadStatus::Unreadable;
  result.Error = QStringLiteral("Cannot open \"%1\": %2").arg(path, why);
  result.Folder = folder;
  return result;
}

// Thread-safe, unlike strerror: cities are read on a worker thread.
QString SystemText(int error) {
  return QString::fromStdString(std::generic_category().message(error));
}

// Why a file of this kind and size is not read; empty when it is.
QString KindOrSizeFault(const struct stat& info, qint64 maxBytes, bool& folder) {
  folder = S_ISDIR(info.st_mode);
  if (folder) return QStringLiteral("it is a folder");
  if (!S_ISREG(info.st_mode)) return QStringLiteral("it is not a regular file");
  if (info.st_size > maxBytes) return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
  return {};
}

}  // namespace

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (native.isEmpty() || stat(native.constData(), &info) != 0) {
    const int error = native.isEmpty() ? ENOENT : errno;
    TFileRead result = Refused(path, SystemText(error));
    if (error == ENOENT || error == ENOTDIR) result.Status = TFileReadStatus::Missing;
    return result;
  }
  bool folder = false;
  if (const QString fault = KindOrSizeFault(info, maxBytes, folder); !fault.isEmpty())
    return Refused(path, fault, folder);

  // Non-blocking, so that a FIFO put there since the check cannot hold the open.
  const int fd = open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Refused(path, SystemText(errno));
  struct TCloser {
    int Fd;
    ~TCloser() { close(Fd); }
  } closer{fd};
  if (fstat(fd, &info) != 0) return Refused(path, SystemText(errno));
  if (const QString fault = KindOrSizeFault(info, maxBytes, folder); !fault.isEmpty())
    return Refused(path, fault, folder);

  // The file may grow while it is read: never more than one byte past the bound.
  QByteArray bytes;
  bytes.reserve(qsizetype(info.st_size) + 1);
  for (;;) {
    const qsizetype want = std::min<qint64>(ChunkBytes, maxBytes + 1 - bytes.size());
    if (want <= 0) break;
    const qsizetype at = bytes.size();
    bytes.resize(at + want);
    const ssize_t n = read(fd, bytes.data() + at, size_t(want));
    if (n < 0) {
      const int error = errno;
      bytes.resize(at);
      if (error == EINTR) continue;
      return Refused(path, SystemText(error));
    }
    bytes.resize(at + n);
    if (n == 0) break;
  }
  if (bytes.size() > maxBytes)
    return Refused(path, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
  TFileRead result;
  result.Status = TFileReadStatus::Read;
  result.Bytes = std::move(bytes);
  return result;
}
