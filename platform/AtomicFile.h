// Replacing a file whole or not at all: the one way the program writes a file. The new
// contents go to a temporary file in the target's folder, which is renamed over the target
// once it is complete and on disk; on any failure (a full disk, a short write, a failed
// sync) only the temporary file is removed, and the target stays byte for byte as it was.
//
// The temporary name is short and does not grow with the target's, so that a target
// whose name is already near the file system's limit of 255 bytes can be replaced too.
// It starts with "." and ends with ".tmp", so no listing of the program's files (by
// extension) takes one that a crash left behind.
//
// A target that is a symbolic link is resolved: the file it points to is replaced, the
// link stays. An existing target keeps its permission bits and, where the process may
// give them, its owner and group. A target that exists but is not a regular file (a
// device) is written directly, since it cannot be replaced.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <sys/types.h>

// A file that exists and has none of its write bits set is read-only for every user, the
// superuser included, as the read-only attribute is on the platform the program comes
// from; so is one this user may not write. A missing file is not read-only. Every file the
// writer replaces is asked this.
bool IsReadOnlyFile(const QString& path);

// What Commit does when a file of the target's name exists by then.
enum class TExisting : uint8_t { Replace, Keep };

class TAtomicFile {
 public:
  // With Keep, the file is only ever created: an existing target (or link) is left alone
  // and Open or Commit fail with EEXIST. A new file gets newFileMode exactly when it is
  // given, else the mode an ordinary new file gets under the umask.
  explicit TAtomicFile(const QString& path, TExisting existing = TExisting::Replace,
                       std::optional<mode_t> newFileMode = std::nullopt);
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~TAtomicFile();

  // Creates the temporary file; false when that is not possible (a missing or
  // unwritable folder, a target that is a folder or a read-only file).
  bool Open();
  // Appends bytes, unbuffered. The first failure drops what was written: that Write and
  // every later one and Commit return false, and the target is never touched.
  bool Write(QByteArrayView bytes);
  // Syncs what was written, renames it over the target and syncs the folder. False, with
  // the target untouched, when any write or this step failed.
  bool Commit();
  // Drops what was written.
  void Discard();

  QString ErrorString() const { return FErrorString; }
  // The errno of the first failure; 0 without one.
  int Error() const { return FError; }

 private:
  bool Fail(const char* what, int error);
  bool Rename();

  QString FPath;
  TExisting FExisting;
  std::optional<mode_t> FNewFileMode;
  QByteArray FTarget;     // the file replaced, links resolved
  QByteArray FTemporary;  // empty when there is none
  int FFd = -1;
  bool FDirect = false;
  int FError = 0;
  QString FErrorString;
};

// The whole of bytes as the new contents of path.
[[nodiscard]] bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// A copy of the file from as the new file to, which must not exist yet.
[[nodiscard]] bool CopyFileAtomically(const QString& from, const QString& to, QString* error = nullptr);
