/*
 * Parses XML into a pugixml tree, gives access to it by name and writes it back as tab-indented
 * UTF-8 with CRLF line ends. Every load ends in LoadFromBytes, which checks the encoding, parses,
 * and then rejects what pugixml tolerates but XML forbids; a failed load leaves the document
 * empty. Nodes are handles into the document's tree, so none may be used after Clear, CreateRoot
 * or another load. Elements are found regardless of case, attributes by their exact name. Lookups
 * on a null node find nothing and writes to it do nothing, so calls can be chained.
 */
#include "platform/Xml.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

QString FromUtf8(const char* s) { return Utf8Text(s); }

// Independent of the locale, unlike tolower.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// name compared with a wanted name given as UTF-8 (wanted) and as text (wantedText):
// byte by byte while both are ASCII, by Unicode case folding otherwise.
bool SameName(const char* name, const std::string& wanted, const QString& wantedText) {
  const char* a = name;
  const char* b = wanted.c_str();
  for (; *a && *b; ++a, ++b) {
    // One non-ASCII byte on either side sends the whole names, not just the rest, to the Unicode
    // comparison.
    if ((*a & 0x80) || (*b & 0x80))
      return FromUtf8(name).compare(wantedText, Qt::CaseInsensitive) == 0;
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  if (*a & 0x80 || *b & 0x80)
    return FromUtf8(name).compare(wantedText, Qt::CaseInsensitive) == 0;
  // Equal only if both ended together: "Row" against "Rows" fails here.
  return *a == *b;
}

// CDATA counts as ordinary text; WriteElement writes it back escaped, not as a CDATA section.
bool IsText(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Appends s escaped for XML; in attributes also quotes and the blanks that a reader
// would otherwise normalise. Bytes XML 1.0 cannot carry are dropped.
void AppendEscaped(std::string& out, const char* s, bool attribute) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    const unsigned char c = *p;
    // Each continue belongs to the for loop and skips the plain append at its end. Line ends are
    // escaped in text too, which keeps them apart from those WriteElement adds for layout.
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '\r': out += "&#13;"; continue;
      case '\n': out += "&#10;"; continue;
      case '"':
        out += attribute ? "&quot;" : "\"";
        continue;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        continue;
      default: break;
    }
    // Tab, line feed and carriage return were handled above, so only forbidden control characters
    // get here.
    if (c < 0x20) continue;
    // U+FFFE and U+FFFF are not XML characters either.
    if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
      // Together with the loop's own step this passes all three bytes. p[2] is read only after
      // p[1] has matched, so the test never runs beyond the terminating zero.
      p += 2;
      continue;
    }
    out += static_cast<char>(c);
  }
}

// The offset of the first byte that does not start a well-formed UTF-8 sequence (no
// overlong forms, no surrogates, nothing beyond U+10FFFF), or -1. pugixml passes such
// bytes through, and the texts would be lost when the document is written again.
qsizetype FirstInvalidUtf8(const char* data, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  while (i < size) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      // After E0 a second byte below A0 would be overlong; after ED one above 9F would be a
      // surrogate. ED A0 80, for instance, would be U+D800 and is reported at the offset of ED.
      if (c == 0xE0) low = 0xA0;
      else if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
      // U+10FFFF.
      if (c == 0xF0) low = 0x90;
      else if (c == 0xF4) high = 0x8F;
    } else {
      return qsizetype(i);
    }
    // The remaining length is tested first, so a sequence cut off at the end is reported without
    // reading past it.
    if (size - i < length || p[i + 1] < low || p[i + 1] > high) return qsizetype(i);
    for (size_t k = 2; k < length; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return qsizetype(i);
    i += length;
  }
  return -1;
}

// Comments or processing instructions after the root do not count, only elements.
bool HasSecondElement(pugi::xml_node first) {
  for (pugi::xml_node n = first.next_sibling(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) return true;
  return false;
}

// pugixml takes a repeated attribute; XML does not.
bool HasRepeatedAttribute(const pugi::xml_node& root) {
  // The views point into the tree's own names, which stay put because the walk changes nothing.
  std::unordered_set<std::string_view> names;
  // Walks the tree in document order without recursion, so deep nesting costs no stack: down to
  // the first child, else on to the next sibling, climbing until there is one.
  for (pugi::xml_node n = root; n;) {
    names.clear();
    for (const pugi::xml_attribute& a : n.attributes())
      if (!names.insert(a.name()).second) return true;
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    // Back at the root all its descendants are done; going on would leave its subtree.
    if (!n || n == root) break;
    n = n.next_sibling();
  }
  return false;
}

void Indent(std::string& out, int level) { out.append(static_cast<size_t>(level), '\t'); }

// Writes one of three shapes: a self-closed tag without content, text on the tag's own line, or
// children on lines of their own one level deeper. Nodes that are neither elements nor text are
// left out.
void WriteElement(std::string& out, const pugi::xml_node& node, int level) {
  Indent(out, level);
  out += '<';
  out += node.name();
  for (const pugi::xml_attribute& a : node.attributes()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    AppendEscaped(out, a.value(), true);
    out += '"';
  }
  bool hasElements = false;
  bool hasText = false;
  for (const pugi::xml_node& c : node.children()) {
    if (c.type() == pugi::node_element) hasElements = true;
    else if (IsText(c)) hasText = true;
  }
  if (!hasElements && !hasText) {
    out += "/>\r\n";
    return;
  }
  if (!hasElements) {
    // No blanks or line ends may be added here, as they would become part of the value when it is
    // read again.
    out += '>';
    for (const pugi::xml_node& c : node.children())
      if (IsText(c)) AppendEscaped(out, c.value(), false);
  } else {
    out += ">\r\n";
    for (const pugi::xml_node& c : node.children()) {
      if (c.type() == pugi::node_element) {
        WriteElement(out, c, level + 1);
      } else if (IsText(c)) {
        Indent(out, level + 1);
        AppendEscaped(out, c.value(), false);
        out += "\r\n";
      }
    }
    Indent(out, level);
  }
  out += "</";
  out += node.name();
  out += ">\r\n";
}

}  // namespace

// Gives at most 15 significant digits, with no zero before the separator: 0.5 becomes ".5". NaN,
// infinities and zero of either sign give "0".
QString XmlFloatToStr(long double v) {
  if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
  QString sign;
  if (v < 0) {
    sign = QStringLiteral("-");
    v = -v;
  }
  // The 15 digits come correctly rounded (ties to even) from to_chars: scaling by
  // repeated multiplication drifts in the last digits for large exponents.
  constexpr int kDigits = 15;
  char buf[64];
  // One digit before the point and 14 after it. 1234.5 gives "1.23450000000000e+03", from which n
  // becomes 123450000000000 and exponent 3.
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kDigits - 1);
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  const size_t ePos = text.find('e');
  int64_t n = 0;
  for (char c : text.substr(0, ePos))
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  int exponent = 0;
  // from_chars accepts a minus but not a plus, so a plus is stepped over.
  std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+'), text.data() + text.size(),
                  exponent);
  int p = exponent + 1;  // digits before the separator
  int d = kDigits;
  // Drops trailing zeros after the separator only. For 1234.5, p is 4 and n shrinks to 12345 with
  // d 5; for 1000 it stops at d 4, keeping the zeros of the whole number.
  while (n % 10 == 0 && p < d) {
    n /= 10;
    --d;
  }
  bool hasExponent = false;
  int e = 0;
  // Plain notation is kept for slightly small or large values: 0.05 has p -1 and stays plain,
  // 0.001 has p -2 and becomes "1E-3". At the upper end d is still 15, so the exponent starts at
  // 1E17.
  if (p < -1 || p > d + 2) {
    hasExponent = true;
    e = p - 1;
    p = 1;
  }
  QString s = QString::number(n);
  // Fills up whole numbers longer than the 15 digits: 1E15 has p 16 and gets one more zero.
  while (d < p) {
    s += u'0';
    ++d;
  }
  // For 0.05 this turns "5" into "05" and brings p to 0, so that the separator then goes in front:
  // ".05".
  while (p < 0) {
    s.prepend(u'0');
    ++p;
  }
  if (p == 0)
    s.prepend(u'.');
  else if (p < d)
    s.insert(p, u'.');
  QString result = sign + s;
  if (hasExponent) result += u'E' + QString::number(e);
  return result;
}

// Leaves value untouched on failure. Surrounding blanks are allowed, so " +7 " gives 7.
bool XmlTryStrToInt(const QString& s, int& value) {
  bool ok = false;
  const QString t = s.trimmed();
  // Only a sign and ASCII digits: toInt alone would also take other scripts' digits.
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (!(c.unicode() >= '0' && c.unicode() <= '9') && !(i == 0 && (c == u'-' || c == u'+')))
      return false;
  }
  // Still refuses what passed the loop without being an int: empty text, a lone sign, or
  // 2147483648, which overflows.
  const int v = t.toInt(&ok, 10);
  if (!ok) return false;
  value = v;
  return true;
}

// ---------------------------------------------------------------------------- TXmlNode

QString TXmlNode::Name() const { return FromUtf8(FNode.name()); }

TXmlNode TXmlNode::Parent() const { return TXmlNode(FNode.parent()); }

// The first match in document order wins; later elements of the same name are reached only through
// Nodes.
TXmlNode TXmlNode::FindNode(const QString& name) const {
  if (!FNode) return {};
  const std::string wanted = Utf8(name);
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && SameName(c.name(), wanted, name)) return TXmlNode(c);
  return {};
}

// For callers that cannot go on without the element: a missing one throws, and so does the lookup
// on a null node, which the message calls "(none)".
TXmlNode TXmlNode::RequiredNode(const QString& name) const {
  TXmlNode n = FindNode(name);
  if (!n)
    throw EXmlError(QStringLiteral("Element \"%1\" not found in \"%2\"")
                        .arg(name, IsNull() ? QStringLiteral("(none)") : Name()));
  return n;
}

std::vector<TXmlNode> TXmlNode::Nodes() const {
  std::vector<TXmlNode> list;
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) list.emplace_back(c);
  return list;
}

int TXmlNode::NodeCount() const {
  int count = 0;
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ++count;
  return count;
}

// Appends without looking for an element of that name, so repeated calls make a list of equals.
TXmlNode TXmlNode::NodeNew(const QString& name) {
  if (!FNode) return {};
  return TXmlNode(FNode.append_child(Utf8(name).c_str()));
}

void TXmlNode::NodeDelete(TXmlNode node) {
  // Only a direct child is removed; a null node or one from elsewhere is ignored.
  if (FNode && node.FNode && node.FNode.parent() == FNode) FNode.remove_child(node.FNode);
}

void TXmlNode::DeleteChildNodes() {
  for (pugi::xml_node c = FNode.first_child(); c;) {
    // Fetched before the removal, after which c no longer leads to its sibling. Text nodes stay.
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_element) FNode.remove_child(c);
    c = next;
  }
}

QString TXmlNode::Value() const {
  // Joins the element's own pieces of text, which child elements or CDATA may have split; the text
  // of children is not included.
  std::string text;
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (IsText(c)) text += c.value();
  return Utf8Text(text);
}

void TXmlNode::SetValue(const QString& text) {
  if (!FNode) return;
  for (pugi::xml_node c = FNode.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (IsText(c)) FNode.remove_child(c);
    c = next;
  }
  // The text goes before any child elements, which are kept. Empty text adds no node, so an
  // element without children is then written self-closed.
  if (!text.isEmpty()) FNode.prepend_child(pugi::node_pcdata).set_value(Utf8(text).c_str());
}

QString TXmlNode::ReadString(const QString& name, const QString& def) const {
  TXmlNode n = FindNode(name);
  // def stands in only for a missing element; an empty one gives empty text.
  return n ? n.Value() : def;
}

void TXmlNode::WriteString(const QString& name, const QString& text) {
  if (!FNode) return;
  // An element that differs only in case is reused and keeps its spelling.
  TXmlNode n = FindNode(name);
  if (!n) n = NodeNew(name);
  n.SetValue(text);
}

// True for an empty attribute as well, although ReadAttributeString answers that with def.
bool TXmlNode::HasAttribute(const QString& name) const {
  return bool(FNode.attribute(Utf8(name).c_str()));
}

QStringList TXmlNode::AttributeNames() const {
  QStringList names;
  for (const pugi::xml_attribute& a : FNode.attributes()) names << FromUtf8(a.name());
  return names;
}

QString TXmlNode::ReadAttributeString(const QString& name, const QString& def) const {
  const pugi::xml_attribute a = FNode.attribute(Utf8(name).c_str());
  // An empty attribute counts as missing here, unlike an empty element in ReadString.
  if (!a || !*a.value()) return def;
  return FromUtf8(a.value());
}

int TXmlNode::ReadAttributeInteger(const QString& name, int def) const {
  int v = 0;
  // Text that is not an int, such as "12px" or "3000000000", gives def.
  return XmlTryStrToInt(ReadAttributeString(name), v) ? v : def;
}

void TXmlNode::WriteAttributeString(const QString& name, const QString& value) {
  if (!FNode) return;
  const std::string key = Utf8(name);
  pugi::xml_attribute a = FNode.attribute(key.c_str());
  // An existing attribute is overwritten in place, so the order of attributes is kept and none is
  // repeated.
  if (!a) a = FNode.append_attribute(key.c_str());
  a.set_value(Utf8(value).c_str());
}

void TXmlNode::WriteAttributeInteger(const QString& name, long long value) {
  WriteAttributeString(name, QString::number(value));
}

void TXmlNode::WriteAttributeFloat(const QString& name, long double value) {
  WriteAttributeString(name, XmlFloatToStr(value));
}

void TXmlNode::DeleteAttribute(const QString& name) {
  FNode.remove_attribute(Utf8(name).c_str());
}

// ------------------------------------------------------------------------ TXmlDocument

void TXmlDocument::Clear() { FDoc.reset(); }

TXmlNode TXmlDocument::CreateRoot(const QString& name) {
  FDoc.reset();
  return TXmlNode(FDoc.append_child(Utf8(name).c_str()));
}

TXmlNode TXmlDocument::Root() const { return TXmlNode(FDoc.document_element()); }

bool TXmlDocument::LoadFromBytes(const QByteArray& utf8, QString* error) {
  const char* data = utf8.constData();
  size_t size = static_cast<size_t>(utf8.size());
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
      static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    // The offsets in the messages count from here, after the byte-order mark.
    data += 3;
    size -= 3;
  }
  QString message;
  const qsizetype invalid = FirstInvalidUtf8(data, size);
  if (invalid >= 0) {
    FDoc.reset();
    if (error)
      *error = QStringLiteral("XML error at offset %1: the text is not valid UTF-8").arg(invalid);
    return false;
  }
  // Keeps text made of blanks alone when it is an element's only child, so a value of one space
  // survives, while the indentation between elements is dropped.
  const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
  // The encoding is fixed to UTF-8, which was just checked, so pugixml does not guess it.
  const pugi::xml_parse_result result = FDoc.load_buffer(data, size, flags, pugi::encoding_utf8);
  // The first fault found is reported. The later tests need a parsed tree with a root, so their
  // order matters.
  if (!result)
    message = QStringLiteral("XML error at offset %1: %2")
                  .arg(result.offset)
                  .arg(QString::fromUtf8(result.description()));
  else if (!FDoc.document_element())
    message = QStringLiteral("XML error: the document has no root element");
  else if (HasSecondElement(FDoc.document_element()))
    message = QStringLiteral("XML error: the document has more than one root element");
  else if (HasRepeatedAttribute(FDoc.document_element()))
    message = QStringLiteral("XML error: an attribute is repeated");
  if (message.isEmpty()) return true;
  // pugixml keeps what it had parsed before an error; the reset drops that, as well as trees
  // rejected by the later tests.
  FDoc.reset();
  if (error) *error = message;
  return false;
}

bool TXmlDocument::LoadFromString(const QString& text, QString* error) {
  return LoadFromBytes(text.toUtf8(), error);
}

bool TXmlDocument::LoadFromFile(const QString& path, QString* error, qint64 maxBytes) {
  const TFileRead file = ReadRegularFile(path, maxBytes);
  if (file.Status != TFileReadStatus::Read) {
    FDoc.reset();
    // This text names the path already, so it is passed on as it is; parse errors get the path put
    // in front below.
    if (error) *error = file.Error;
    return false;
  }
  QString message;
  if (LoadFromBytes(file.Bytes, &message)) return true;
  if (error) *error = QStringLiteral("\"%1\": %2").arg(path, message);
  return false;
}

void TXmlDocument::LoadFromFileOrThrow(const QString& path, qint64 maxBytes) {
  QString error;
  if (!LoadFromFile(path, &error, maxBytes)) throw EXmlError(error);
}

void TXmlDocument::LoadFromStringOrThrow(const QString& text) {
  QString error;
  if (!LoadFromString(text, &error)) throw EXmlError(error);
}

QByteArray TXmlDocument::WriteToBytes() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  // An empty document gives just the declaration.
  for (pugi::xml_node c = FDoc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) WriteElement(out, c, 0);
  return QByteArray::fromStdString(out);
}

// The bytes begin with the declaration, so fromUtf8 finds no leading byte-order mark to drop.
QString TXmlDocument::WriteToString() const { return QString::fromUtf8(WriteToBytes()); }

bool TXmlDocument::SaveToFile(const QString& path, QString* error) const {
  // The whole text is built in memory before the write begins.
  return WriteFileAtomically(path, WriteToBytes(), error);
}
