// The proxy password at rest: sealed (authenticated encryption) under a random key that
// belongs to the user and lives in a file of its own, readable by the user alone. Stored as
// "!" and the Base64 of nonce and sealed bytes; "!" never begins a Base64 text, which tells a
// sealed value from the plain Base64 that earlier releases stored.
#pragma once

#include <QString>
#include <optional>

// Where the key file lives unless a caller names another folder: the user's config folder
// ($XDG_CONFIG_HOME or ~/.config, with the home of the password database when HOME is not
// set). Empty when the user has no home at all.
QString DefaultSecretKeyFolder();

// The stored form of password under the key in keyFolder, creating the key (and the folder)
// on first use. The empty password is stored as the empty text. Nothing when no key can be
// read or made, and for an empty keyFolder.
std::optional<QString> SealPassword(const QString& password, const QString& keyFolder);

// The password of a stored value: a sealed one is opened with the key in keyFolder (never
// created here); any other value is read as plain Base64 of the password's bytes. A missing
// or foreign key, a damaged value or text that is not Base64 gives the empty password.
QString UnsealPassword(const QString& stored, const QString& keyFolder);

bool IsSealedPassword(const QString& stored);
