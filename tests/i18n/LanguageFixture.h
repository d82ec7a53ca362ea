// Language files written by the tests themselves into a temporary program folder.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "i18n/LanguageTexts.h"
#include "platform/IniFile.h"

// Each test gets its own instance and with it a fresh folder, which QTemporaryDir deletes when the
// instance goes.
class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Languages")));
  }

  QString ProgramFolder() const { return dir_.path(); }

  // Writes Languages/<name>.lng and returns its path.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path =
        dir_.path() + QStringLiteral("/Languages/") + name + QStringLiteral(".lng");
    // Truncating lets a test write the same name again with new content. The destructor closes the
    // file on return, so the bytes are written out before the caller opens the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }

  // The whole table as a language file, each key's text made by text(entry).
  template <typename MakeText>
  static QString TableAsFile(MakeText text) {
    QString file;
    const char* section = "";
    for (const TLanguageText& entry : LanguageTexts) {
      // A header is written whenever the section changes, so the entries of one section must stand
      // together in the table: TLanguage reads only the first section of a name.
      if (qstrcmp(section, entry.Section) != 0) {
        section = entry.Section;
        file += QStringLiteral("[%1]\r\n").arg(QString::fromUtf8(section));
      }
      file += QString::fromUtf8(entry.Key) + u'=' + text(entry) + QStringLiteral("\r\n");
    }
    return file;
  }

  static QString EnglishFile() {
    return TableAsFile([](const TLanguageText& e) { return QString::fromUtf8(e.Default); });
  }

  static QByteArray Windows1252(const QString& text) {
    // Holds nothing when the text cannot be encoded; the test then fails but goes on with empty
    // bytes.
    const std::optional<QByteArray> bytes = EncodeWindows1252(text);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
  }

 private:
  QTemporaryDir dir_;
};
