// A small XML document layer on pugixml for the program's own files (chart documents,
// city, event and ticker files).
//
// Output is always the same readable form: the declaration line, one element per line,
// one tab per level below the root, CR LF line ends, UTF-8 without byte-order mark. An
// element holding only text keeps it on its line; an empty element closes with "/>".
// Only XML's own five entities and character references are understood; a document
// type's entities are never expanded.
//
// TXmlNode is a light handle (copy it freely) into a tree owned by a TXmlDocument. A
// null handle reads as empty and ignores writes, so lookups can be chained; use
// RequiredNode where a missing element is an error.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

class EXmlError : public std::runtime_error {
 public:
  explicit EXmlError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The library's number text: at most 15 significant digits, "." as separator, no
// trailing zeros, no leading zero before the separator (".05"), an exponent below 0.01
// and where the digits would need more than two padding zeros ("1.234E-3",
// "1.23456789012346E17"). A value that is not finite is written "0", which is what a
// reader makes of any text that is no number.
QString XmlFloatToStr(long double v);

// Decimal integer text with an optional sign and surrounding blanks; false for anything
// else or a value outside int.
bool XmlTryStrToInt(const QString& s, int& value);

class TXmlNode {
 public:
  TXmlNode() = default;
  explicit TXmlNode(pugi::xml_node node) : FNode(node) {}

  bool IsNull() const { return !FNode; }
  explicit operator bool() const { return bool(FNode); }
  QString Name() const;
  TXmlNode Parent() const;

  // First child element whose name equals name without regard to case.
  TXmlNode FindNode(const QString& name) const;
  // As FindNode, but a missing element throws EXmlError.
  TXmlNode RequiredNode(const QString& name) const;

  // Child elements in document order.
  std::vector<TXmlNode> Nodes() const;
  int NodeCount() const;
  // Appends a new child element.
  TXmlNode NodeNew(const QString& name);
  // Removes one child element (ignored when node is not a child of this one).
  void NodeDelete(TXmlNode node);
  // Removes every child element, keeping the element's own text.
  void DeleteChildNodes();

  // The element's text (its text and CDATA children joined); empty when it has none.
  QString Value() const;
  // Replaces the element's text, keeping its child elements.
  void SetValue(const QString& text);
  // Text of the first child element named name (without regard to case); def when
  // there is no such child.
  QString ReadString(const QString& name, const QString& def = QString()) const;
  // Sets the text of the first child element named name, appending it when missing.
  void WriteString(const QString& name, const QString& text);

  // Attribute names are matched exactly.
  bool HasAttribute(const QString& name) const;
  QStringList AttributeNames() const;
  // The attribute's text; def when it is missing or empty.
  QString ReadAttributeString(const QString& name, const QString& def = QString()) const;
  // The attribute as a decimal integer; def when it is missing, empty or not an integer.
  int ReadAttributeInteger(const QString& name, int def = 0) const;
  // Writing keeps an existing attribute in its place and appends a new one.
  void WriteAttributeString(const QString& name, const QString& value);
  void WriteAttributeInteger(const QString& name, long long value);
  void WriteAttributeFloat(const QString& name, long double value);
  void DeleteAttribute(const QString& name);

  pugi::xml_node Handle() const { return FNode; }
  friend bool operator==(const TXmlNode& a, const TXmlNode& b) { return a.FNode == b.FNode; }

 private:
  pugi::xml_node FNode;
};

class TXmlDocument {
 public:
  TXmlDocument() = default;
  TXmlDocument(const TXmlDocument&) = delete;
  // The largest file read when its reader names no bound of its own.
  static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Empties the document.
  void Clear();
  // Empties the document and gives it a new root element.
  TXmlNode CreateRoot(const QString& name);
  // The root element; null for an empty document.
  TXmlNode Root() const;

  // Reading replaces the whole document. A text that is not well-formed XML, is not
  // valid UTF-8 or has no root element fails with a message and leaves the document
  // empty. A byte-order mark at the start of the text is skipped; every text in the
  // document reads back whole, also one that begins with U+FEFF.
  [[nodiscard]] bool LoadFromBytes(const QByteArray& utf8, QString* error = nullptr);
  [[nodiscard]] bool LoadFromString(const QString& text, QString* error = nullptr);
  // A file is read only when it is a regular file of at most maxBytes
  // (platform/RegularFile.h); anything else fails as a file that cannot be opened.
  [[nodiscard]] bool LoadFromFile(const QString& path, QString* error = nullptr,
                                  qint64 maxBytes = MaxFileBytes);
  // The throwing forms, for readers that run under one error guard.
  void LoadFromFileOrThrow(const QString& path, qint64 maxBytes = MaxFileBytes);
  void LoadFromStringOrThrow(const QString& text);

  // The readable UTF-8 form described above. Characters that XML 1.0 cannot carry
  // (control characters other than tab, CR and LF) are left out, so that every written
  // document reads back.
  QByteArray WriteToBytes() const;
  QString WriteToString() const;
  // Writes through a temporary file that replaces the target only when complete, so a
  // failed save never leaves a truncated document behind.
  [[nodiscard]] bool SaveToFile(const QString& path, QString* error = nullptr) const;

  pugi::xml_document& Handle() { return FDoc; }

 private:
  pugi::xml_document FDoc;
};
