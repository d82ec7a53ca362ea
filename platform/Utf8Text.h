// Text of UTF-8 bytes with every character kept. QString::fromUtf8 takes a leading
// byte-order mark for no character, so a text that begins with U+FEFF would lose it.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

inline QString Utf8Text(QByteArrayView bytes) {
  if (!bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder(bytes);
}
