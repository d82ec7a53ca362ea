/*
 * Encrypts a password with libsodium's secretbox for storage and decrypts it again. Sealing
 * fetches the key through LoadOrCreateKey, while unsealing goes through LoadKey alone, so that
 * reading a setting never leaves a key file behind. Stored text without the prefix needs no key
 * and is only decoded. Both directions check the folder and initialise libsodium before they touch
 * a key, and hold the key in a TKey that lives for one call.
 */
#include "platform/Secret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Utf8Text.h"

namespace {

constexpr char SealedPrefix = '!';
const char* const KeyFileName = "password.key";

// Wiped when it goes out of scope.
struct TKey {
  // The length is also the exact size LoadKey demands of the file.
  std::array<unsigned char, crypto_secretbox_KEYBYTES> Bytes{};
  ~TKey() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

// sodium_init gives 0 at first, 1 when already initialised and -1 on failure. The static keeps the
// first answer for the life of the process.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

QString KeyFile(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(KeyFileName)); }

QByteArray KeyPath(const QString& folder) { return QFile::encodeName(KeyFile(folder)); }

// read may deliver less than asked, so the loop goes on from where it stopped. End of file before
// size bytes counts as failure and leaves data partly filled.
bool ReadFully(int fd, unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// The key of the file; false for a missing file and for one that is not a key of this user
// alone (a link, another size, another owner, readable by others).
bool LoadKey(const QString& folder, TKey& key) {
  const int fd = open(KeyPath(folder).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The checks ask the open descriptor, not the path, so they describe the very file the key is
  // read from. A mode of 0600 passes; 0640 leaves 040 under the mask and fails.
  const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                       st.st_size == off_t(key.Bytes.size()) && st.st_uid == geteuid() &&
                       (st.st_mode & 077) == 0;
  const bool ok = trusted && ReadFully(fd, key.Bytes.data(), key.Bytes.size());
  close(fd);
  return ok;
}

// Makes the key file once, whole or not at all; a key that already exists is kept.
bool LoadOrCreateKey(const QString& folder, TKey& key) {
  if (LoadKey(folder, key)) return true;
  if (!QDir(folder).exists()) {
    if (!QDir().mkpath(folder)) return false;
    // Only a folder made here gets this mode; an existing one keeps its own.
    chmod(QFile::encodeName(folder).constData(), 0700);
  }
  TAtomicFile file(KeyFile(folder), TExisting::Keep, 0600);
  if (file.Open()) {
    randombytes_buf(key.Bytes.data(), key.Bytes.size());
    if (file.Write({key.Bytes.data(), qsizetype(key.Bytes.size())}) && file.Commit()) return true;
  }
  // The existing key overwrites the random bytes drawn above, so both processes seal under the
  // same key.
  return file.Error() == EEXIST && LoadKey(folder, key);  // made by another process
}

std::optional<QByteArray> StrictBase64(QStringView text) {
  // Without the abort option Qt would skip foreign characters and decode the rest. Empty text is
  // valid and gives empty bytes.
  auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

// Bytes that are not valid UTF-8 are taken as Windows-1252: a lone E9 becomes "é". The error state
// is asked only after the conversion has run.
QString TextOfBytes(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8(bytes);
  return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

// The user's home as the password database gives it; empty without an absolute one.
QString HomeOfUser() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  // A user without an entry gives 0 with found null, so both are tested. pw_dir points into buffer
  // and is copied into a QString before that goes.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr)
    return {};
  const QString home = QFile::decodeName(found->pw_dir);
  return QDir::isAbsolutePath(home) ? home : QString();
}

}  // namespace

QString DefaultSecretKeyFolder() {
  // Without HOME, Qt would take the root folder for the user's home; the key then goes
  // where the password database puts the user's home.
  if (qEnvironmentVariableIsEmpty("HOME") && qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") &&
      !QStandardPaths::isTestModeEnabled()) {
    const QString home = HomeOfUser();
    // With an empty folder SealPassword returns nothing and UnsealPassword the empty password.
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".config/Morvalith"));
  }
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("Morvalith"));
}

bool IsSealedPassword(const QString& stored) {
  return !stored.isEmpty() && stored.front() == QLatin1Char(SealedPrefix);
}

std::optional<QString> SealPassword(const QString& password, const QString& keyFolder) {
  // Leaves before the key is touched, so an empty password creates no key file.
  if (password.isEmpty()) return QString();
  TKey key;
  if (keyFolder.isEmpty() || !SodiumReady() || !LoadOrCreateKey(keyFolder, key)) return std::nullopt;
  QByteArray plain = password.toUtf8();
  // Layout: 24 bytes of nonce, 16 of authentication tag, then the ciphertext. A password of 8
  // bytes gives 48 bytes, 64 Base64 characters and 65 with the prefix.
  QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                        plain.size(),
                    Qt::Uninitialized);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  // A nonce must not repeat under one key, so each sealing draws a new one. The same password
  // therefore seals to a different text each time.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  const int rc = crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                                       reinterpret_cast<const unsigned char*>(plain.constData()),
                                       size_t(plain.size()), nonce, key.Bytes.data());
  // Wiped before rc is looked at, so that the failing way out leaves no plain bytes either.
  sodium_memzero(plain.data(), size_t(plain.size()));
  if (rc != 0) return std::nullopt;
  return QLatin1Char(SealedPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString UnsealPassword(const QString& stored, const QString& keyFolder) {
  if (stored.isEmpty()) return {};
  if (!IsSealedPassword(stored)) {
    const auto legacy = StrictBase64(stored);
    return legacy ? TextOfBytes(*legacy) : QString();
  }
  const auto sealed = StrictBase64(QStringView(stored).sliced(1));
  constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Anything shorter cannot hold nonce and tag, and would make the size of plain negative.
  if (!sealed || sealed->size() < overhead) return {};
  TKey key;
  if (keyFolder.isEmpty() || !SodiumReady() || !LoadKey(keyFolder, key)) return {};
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->constData());
  QByteArray plain(sealed->size() - overhead, Qt::Uninitialized);
  // The tag is verified first: a wrong key or one changed byte gives a nonzero result, and nothing
  // of plain is used.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 nonce + crypto_secretbox_NONCEBYTES,
                                 size_t(sealed->size()) - crypto_secretbox_NONCEBYTES, nonce,
                                 key.Bytes.data()) != 0)
    return {};
  QString password = Utf8Text(plain);
  sodium_memzero(plain.data(), size_t(plain.size()));
  return password;
}
