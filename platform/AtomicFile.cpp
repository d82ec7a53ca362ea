/*
 * Writes a file so that its name shows either the old content or the complete new one. Open
 * creates a temporary file beside the target, Write fills it, and Commit syncs it and renames it
 * into place; the calls must come in that order. The first failure is remembered, discards the
 * temporary file and makes later calls fail until Open is called again. An existing target that is
 * not a regular file, such as a device, is written directly without these guarantees.
 */
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// "." + 8 letters or digits + ".tmp": 13 bytes, whatever the target is called.
QByteArray TemporaryName() {
  // sizeof counts the closing zero byte, hence the -1 below: 36 characters to choose from.
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name(".");
  for (int i = 0; i < 8; ++i)
    name += alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))];
  return name + ".tmp";
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x". Without the root case, "/a" would give an
// empty folder.
QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  return slash == 0 ? QByteArray("/") : path.first(slash);
}

// access() answers yes to the superuser whatever the bits say, so the bits are asked too.
bool ReadOnly(const QByteArray& path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

// Makes a completed rename last through a power cut. By then the file is whole under its
// name, so a folder that cannot be synced (some file systems refuse) fails nothing.
void SyncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsReadOnlyFile(const QString& path) {
  const QByteArray native = Native(path);
  struct stat st {};
  // An empty path or a file that cannot be examined answers false, so a missing file does not
  // count as read-only.
  return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && ReadOnly(native, st);
}

TAtomicFile::TAtomicFile(const QString& path, TExisting existing, std::optional<mode_t> newFileMode)
    : FPath(path), FExisting(existing), FNewFileMode(newFileMode) {}

// An object that goes away without a successful Commit removes its temporary file.
TAtomicFile::~TAtomicFile() { Discard(); }

// Returns false in every case, so callers can write "return Fail(...)". The error number is passed
// by value because the clean-up may change errno.
bool TAtomicFile::Fail(const char* what, int error) {
  if (FError != 0) return false;  // the first failure is the one to tell
  // FError must not stay 0 after a failure, since 0 means no error to the other methods.
  FError = error != 0 ? error : EIO;
  // One arg call with three texts replaces all the markers in a single pass, so a path that itself
  // contains "%3" stays intact.
  FErrorString = QStringLiteral("%1 \"%2\": %3")
                     .arg(QLatin1String(what), FPath, QString::fromLocal8Bit(std::strerror(FError)));
  Discard();
  return false;
}

bool TAtomicFile::Open() {
  // Makes the object reusable: a file still open from an earlier try is dropped before the error
  // state is reset.
  Discard();
  FError = 0;
  FErrorString.clear();
  FDirect = false;
  if (FPath.isEmpty()) return Fail("Cannot create", ENOENT);

  struct stat existing {};
  if (FExisting == TExisting::Keep) {
    // lstat looks at the name itself, so even a link that leads nowhere counts as taken.
    if (::lstat(Native(FPath).constData(), &existing) == 0) return Fail("Cannot create", EEXIST);
    FTarget = Native(FPath);
  } else {
    QString target = FPath;
    const QFileInfo link(FPath);
    // The file behind a link is replaced and the link stays. A link to a missing file yields the
    // path it points to, and the file is created there.
    if (link.isSymLink()) target = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
    if (target.isEmpty()) return Fail("Cannot create", ENOENT);
    FTarget = Native(target);
  }

  const bool exists = FExisting == TExisting::Replace && ::stat(FTarget.constData(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return Fail("Cannot replace", EISDIR);
    // A rename needs write permission for the folder, not for the file, and would replace a
    // read-only file without this check.
    if (ReadOnly(FTarget, existing)) return Fail("Cannot replace", EACCES);
    // Renaming over a device or pipe would put a regular file in its place, so it is opened and
    // written directly.
    if (!S_ISREG(existing.st_mode)) {
      FDirect = true;
      FFd = ::open(FTarget.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      return FFd >= 0 || Fail("Cannot open", errno);
    }
  }

  const QByteArray folder = FolderOf(FTarget);
  // Another name is tried only when the random one is taken; any other error ends the search at
  // once.
  for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
    const QByteArray candidate = folder + '/' + TemporaryName();
    // O_EXCL refuses a name that exists, even as a link. The temporary file lies in the target's
    // folder because a rename cannot cross file systems. The mode given here is still reduced by
    // the umask.
    FFd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FNewFileMode.value_or(0666));
    if (FFd >= 0) FTemporary = candidate;
    else if (errno != EEXIST) return Fail("Cannot create a file beside", errno);
  }
  if (FFd < 0) return Fail("Cannot create a file beside", EEXIST);
  // A replaced file passes on its owner and mode as far as the system allows; failures are
  // ignored. 07777 keeps the permission, set-id and sticky bits and drops the file type.
  // FNewFileMode counts for new files alone, and its fchmod undoes the effect of the umask.
  if (exists) {
    // Owner first: a change of owner may clear the mode's set-id bits.
    (void)::fchown(FFd, existing.st_uid, existing.st_gid);
    (void)::fchmod(FFd, existing.st_mode & 07777);
  } else if (FNewFileMode && ::fchmod(FFd, *FNewFileMode) != 0) {
    return Fail("Cannot create a file beside", errno);
  }
  return true;
}

bool TAtomicFile::Write(QByteArrayView bytes) {
  // After a failure the first error is kept; without one, the file was not opened or is already
  // committed.
  if (FFd < 0) return FError != 0 ? false : Fail("Cannot write", EBADF);
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    // One call may take fewer bytes than offered, so the loop goes on with the rest. Each call
    // offers at most 1 GiB.
    const ssize_t n = ::write(FFd, data, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as an error, as the loop might otherwise not end.
    if (n <= 0) return Fail("Cannot write", n < 0 ? errno : EIO);
    data += n;
    left -= n;
  }
  return true;
}

// The data is synced before the rename. In the other order, a power cut could leave the new name
// on incomplete content.
bool TAtomicFile::Commit() {
  if (FFd < 0) return FError != 0 ? false : Fail("Cannot write", EBADF);
  // A device need not support a sync; its writes have failed already when they could not be
  // made.
  if (!FDirect && ::fsync(FFd) != 0) return Fail("Cannot write", errno);
  const int fd = FFd;
  // Cleared before close, so that a failure does not make Discard close the same number again.
  FFd = -1;
  // On Linux an interrupted close has already released the descriptor, so EINTR is not a failure
  // and close is not repeated.
  if (::close(fd) != 0 && errno != EINTR) return Fail("Cannot write", errno);
  if (FDirect) return true;
  if (!Rename()) return false;
  // The temporary name no longer exists; clearing it keeps Discard from unlinking it.
  FTemporary.clear();
  SyncFolder(FolderOf(FTarget));
  return true;
}

bool TAtomicFile::Rename() {
  if (FExisting == TExisting::Replace) {
    if (::rename(FTemporary.constData(), FTarget.constData()) == 0) return true;
    return Fail("Cannot write", errno);
  }
  // Fails with EEXIST when the target has appeared since Open looked, which closes the gap between
  // check and rename.
  if (::renameat2(AT_FDCWD, FTemporary.constData(), AT_FDCWD, FTarget.constData(), RENAME_NOREPLACE) == 0)
    return true;
  // These three errors mean that this kind of rename is not supported; any other is a real
  // failure.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Fail("Cannot create", errno);
  // A file system without the no-replace rename: a link fails just as well on a name taken.
  if (::link(FTemporary.constData(), FTarget.constData()) != 0) return Fail("Cannot create", errno);
  ::unlink(FTemporary.constData());
  return true;
}

// Can be called repeatedly, as each part clears its own mark. The error text is kept for the
// caller.
void TAtomicFile::Discard() {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTemporary.isEmpty()) {
    ::unlink(FTemporary.constData());
    FTemporary.clear();
  }
}

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
  TAtomicFile file(path);
  // Stops at the first step that fails; the destructor then finds nothing left to commit and
  // clears up.
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  if (error) *error = file.ErrorString();
  return false;
}

bool CopyFileAtomically(const QString& from, const QString& to, QString* error) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(from, source.errorString());
    return false;
  }
  // Keep makes the copy fail when the destination name is taken.
  TAtomicFile file(to, TExisting::Keep);
  bool ok = file.Open();
  // Copies in blocks of 64 KiB, so memory use does not grow with the file.
  QByteArray block(qsizetype(1) << 16, Qt::Uninitialized);
  while (ok) {
    const qint64 n = source.read(block.data(), block.size());
    // Returning without Commit leaves no partial copy, since the destructor deletes the temporary
    // file.
    if (n < 0) {
      if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(from, source.errorString());
      return false;
    }
    if (n == 0) break;
    ok = file.Write(QByteArrayView(block.constData(), n));
  }
  if (ok && file.Commit()) return true;
  if (error) *error = file.ErrorString();
  return false;
}
