/*
 * Exercises number formatting by XmlFloatToStr and the XML tree of TXmlDocument, which is read and
 * changed through TXmlNode handles. Tests build a tree with CreateRoot or load one from text,
 * bytes or a file, work on its nodes, then compare values or the exact written bytes. A load
 * replaces the old tree, and a failed one leaves the document without a root. The plain load calls
 * return false and fill the error text; those ending in OrThrow raise EXmlError instead.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "platform/Xml.h"
#include "tests/OddFiles.h"

namespace {

QByteArray Bytes(const char* s) { return QByteArray(s); }

// Values round to fifteen significant digits: 2/3 gives .666666666666667. No zero stands before
// the decimal point, and infinities, NaN and negative zero all become "0".
TEST(XmlFloatToStr, FifteenSignificantDigits) {
  struct Case {
    long double value;
    const char* text;
  };
  // The form depends on the magnitude: .01 stays plain, while 0.001234 becomes 1.234E-3. At the
  // other end 1000000000000000 is still plain and 1e18 has an exponent. A large power of ten keeps
  // its zeros, 1.00000000000000E18, where a small one drops them, 1E-4.
  const Case cases[] = {
      // Six significant digits or fewer below 1E8: the texts of the older six-digit form.
      {1, "1"},
      {0.5L, ".5"},
      {0.05L, ".05"},
      {23.6L, "23.6"},
      {100, "100"},
      {0.001234L, "1.234E-3"},
      {1e-4L, "1E-4"},
      {-2.5L, "-2.5"},
      {1234567, "1234567"},
      {1234570, "1234570"},
      {0.01L, ".01"},
      {0.25L, ".25"},
      {0, "0"},
      {-0.0L, "0"},
      {std::numeric_limits<long double>::infinity(), "0"},
      {-std::numeric_limits<long double>::infinity(), "0"},
      {std::numeric_limits<long double>::quiet_NaN(), "0"},
      // The older form cut these to six digits.
      {12345.678L, "12345.678"},
      {43567.89L, "43567.89"},
      {104523.45L, "104523.45"},
      {123456789, "123456789"},
      {1234.5678L, "1234.5678"},
      {999999.5L, "999999.5"},
      {1e8L, "100000000"},
      {1.0L / 3, ".333333333333333"},
      {2.0L / 3, ".666666666666667"},
      {-1.0L / 7, "-.142857142857143"},
      // Digits past the fifteenth are rounded; a carry gives one digit more.
      {999999999999999.9L, "1000000000000000"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {1e18L, "1.00000000000000E18"},
      {0.000123456789012345678L, "1.23456789012346E-4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlFloatToStr(c.value), QString::fromUtf8(c.text)) << static_cast<double>(c.value);
}

// The literals and the smallest value belong to the 80-bit long double of x86. Where long double
// is a plain double, 1e4000L is out of range.
TEST(XmlFloatToStr, ExtremeMagnitudesEnd) {
  EXPECT_EQ(XmlFloatToStr(1e4000L), "1.00000000000000E4000");
  EXPECT_EQ(XmlFloatToStr(std::numeric_limits<long double>::max()), "1.18973149535723E4932");
  EXPECT_EQ(XmlFloatToStr(-1.5e-4000L), "-1.5E-4000");
  EXPECT_EQ(XmlFloatToStr(std::numeric_limits<long double>::denorm_min()), "3.64519953188247E-4951");
}

// Pins the exact bytes: CR LF line ends, one tab per level, "/>" for elements with no content, and
// text kept on the line of its tags.
TEST(XmlDocument, WritesTheReadableForm) {
  TXmlDocument doc;
  TXmlNode root = doc.CreateRoot("Chart");
  root.WriteAttributeInteger("Zoom", 100);
  TXmlNode layout = root.NodeNew("Layout");
  layout.WriteAttributeString("Expanded", "Yes");
  layout.NodeNew("Price").WriteAttributeFloat("Value", 1.5L);
  TXmlNode colors = root.NodeNew("Colors");
  // WriteString makes a child element holding the text, unlike WriteAttributeString, which sets an
  // attribute on the node itself.
  colors.WriteString("Background", "White");
  root.NodeNew("Drawings");

  const QByteArray expected = Bytes(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<Chart Zoom=\"100\">\r\n"
      "\t<Layout Expanded=\"Yes\">\r\n"
      "\t\t<Price Value=\"1.5\"/>\r\n"
      "\t</Layout>\r\n"
      "\t<Colors>\r\n"
      "\t\t<Background>White</Background>\r\n"
      "\t</Colors>\r\n"
      "\t<Drawings/>\r\n"
      "</Chart>\r\n");
  EXPECT_EQ(doc.WriteToBytes(), expected);

  // Reading the written form back and writing it again changes nothing.
  TXmlDocument again;
  ASSERT_TRUE(again.LoadFromBytes(expected));
  EXPECT_EQ(again.WriteToBytes(), expected);
}

TEST(XmlDocument, EscapesTextAndAttributesSoTheyReadBack) {
  // XML parsing turns a raw CR LF into one LF, and tabs or line ends in an attribute into spaces.
  // The label therefore reads back unchanged only if the writer escapes those characters. Both an
  // attribute and an element text carry it, since the two have different rules.
  const QString label = QString::fromUtf8("a < b & c > \"d\" 'e' ]]> \t tab\r\nline \u00e9\u20ac");
  TXmlDocument doc;
  TXmlNode root = doc.CreateRoot("Root");
  root.NodeNew("Label").WriteAttributeString("Text", label);
  root.WriteString("Value", label);
  const QByteArray bytes = doc.WriteToBytes();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("a &lt; b &amp; c"));

  TXmlDocument read;
  ASSERT_TRUE(read.LoadFromBytes(bytes));
  EXPECT_EQ(read.Root().FindNode("Label").ReadAttributeString("Text"), label);
  EXPECT_EQ(read.Root().ReadString("Value"), label);
}

TEST(XmlDocument, DropsCharactersXmlCannotCarry) {
  TXmlDocument doc;
  TXmlNode root = doc.CreateRoot("Root");
  // The literals are split because a hex escape takes every hex digit after it: "\x01b" would be a
  // single character. XML 1.0 allows none of the three dropped characters, so writing them would
  // make the file unreadable.
  root.WriteAttributeString("Text", QString::fromUtf8("a\x01" "b\x1f" "c\uffff"));
  TXmlDocument read;
  QString error;
  ASSERT_TRUE(read.LoadFromBytes(doc.WriteToBytes(), &error)) << error.toStdString();
  EXPECT_EQ(read.Root().ReadAttributeString("Text"), "abc");
}

TEST(XmlDocument, ChildLookupIgnoresCaseAndTakesTheFirst) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString(
      "<chart><LAYOUT n=\"1\"/><layout n=\"2\"/><Other/>text</chart>"));
  TXmlNode root = doc.Root();
  EXPECT_EQ(root.Name(), "chart");
  EXPECT_EQ(root.FindNode("Layout").ReadAttributeString("n"), "1");
  EXPECT_TRUE(root.FindNode("Missing").IsNull());
  // Lookups through a null handle stay null and read defaults.
  EXPECT_EQ(root.FindNode("Missing").FindNode("Deeper").ReadAttributeString("n", "d"), "d");
  // The trailing text is not counted; only child elements are.
  EXPECT_EQ(root.NodeCount(), 3);
  EXPECT_NO_THROW(root.RequiredNode("other"));
  // RequiredNode throws where FindNode returns a null handle.
  EXPECT_THROW(root.RequiredNode("Price"), EXmlError);
  // A prefix of a name and a name with an extra letter must both miss, so the comparison covers
  // the whole length.
  EXPECT_TRUE(root.FindNode("Layou").IsNull());
  EXPECT_TRUE(root.FindNode("Layouts").IsNull());
}

TEST(XmlDocument, ChildLookupBeyondAscii) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString(QString::fromUtf8("<R><\u00c4rger/><Stra\u00dfe/></R>")));
  EXPECT_EQ(doc.Root().FindNode(QString::fromUtf8("\u00e4RGER")).Name(), QString::fromUtf8("\u00c4rger"));
  // Case is ignored but accents are not.
  EXPECT_TRUE(doc.Root().FindNode("Arger").IsNull());
  EXPECT_TRUE(doc.Root().FindNode(QString::fromUtf8("\u00c4rger2")).IsNull());
  // Full upper-casing would turn ß into SS and change the length; here ß matches itself while the
  // letters around it ignore case.
  EXPECT_FALSE(doc.Root().FindNode(QString::fromUtf8("STRA\u00dfE")).IsNull());
}

TEST(XmlDocument, AttributesReadWithDefaultsAndWriteInPlace) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString("<R a=\"1\" empty=\"\" b=\"2\"/>"));
  TXmlNode r = doc.Root();
  EXPECT_EQ(r.ReadAttributeString("a", "x"), "1");
  // An empty attribute gives the default, just like a missing one. ReadString on an empty child
  // element differs and gives an empty string.
  EXPECT_EQ(r.ReadAttributeString("empty", "x"), "x");
  EXPECT_EQ(r.ReadAttributeString("missing", "x"), "x");
  EXPECT_EQ(r.ReadAttributeString("A", "x"), "x");  // attribute names are exact

  r.WriteAttributeString("a", "10");
  r.WriteAttributeString("c", "3");
  // Rewriting "a" keeps its place and the new "c" goes to the end, so saving a changed file does
  // not shuffle its attributes.
  EXPECT_EQ(r.AttributeNames(), QStringList({"a", "empty", "b", "c"}));
  EXPECT_TRUE(doc.WriteToBytes().contains("<R a=\"10\" empty=\"\" b=\"2\" c=\"3\"/>"));
  r.DeleteAttribute("empty");
  EXPECT_FALSE(r.HasAttribute("empty"));
}

TEST(XmlDocument, IntegerAttributes) {
  struct Case {
    const char* text;
    int value;
  };
  // A sign and surrounding blanks are accepted. Anything else that is not a whole decimal number,
  // and any value beyond int such as 99999999999, gives the default, here -1. The largest int,
  // 2147483647, still reads.
  const Case cases[] = {
      {"12", 12},          {"-42", -42},      {"+7", 7},        {" 5 ", 5},
      {"", -1},            {"x", -1},         {"1.5", -1},      {"12a", -1},
      {"99999999999", -1}, {"2147483647", 2147483647},          {"-", -1},
      {"\xd9\xa3", -1},  // an Arabic-Indic digit is no decimal digit here
  };
  for (const Case& c : cases) {
    TXmlDocument doc;
    doc.CreateRoot("R").WriteAttributeString("v", QString::fromUtf8(c.text));
    EXPECT_EQ(doc.Root().ReadAttributeInteger("v", -1), c.value) << c.text;
  }
  TXmlDocument doc;
  EXPECT_EQ(doc.CreateRoot("R").ReadAttributeInteger("missing", 100), 100);
}

TEST(XmlDocument, ChildrenAndText) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString("<R>keep<A/><B>b</B><C/></R>"));
  TXmlNode r = doc.Root();
  // ReadString finds its child without regard to case, as FindNode does: "b" reads the element B.
  EXPECT_EQ(r.ReadString("b"), "b");
  EXPECT_EQ(r.ReadString("missing", "def"), "def");
  EXPECT_EQ(r.ReadString("A", "def"), "");  // present but empty
  r.NodeDelete(r.FindNode("A"));
  r.NodeDelete(TXmlNode());  // ignored
  ASSERT_EQ(r.NodeCount(), 2);
  // Deleting A moves the later children up, so B is now at index 0.
  EXPECT_EQ(r.Nodes()[0].Name(), "B");
  // An existing child gets the new text, and only a missing one is appended. The count therefore
  // grows for D but not for B.
  r.WriteString("B", "new");
  r.WriteString("D", "d");
  EXPECT_EQ(r.ReadString("B"), "new");
  EXPECT_EQ(r.Nodes().back().Name(), "D");
  r.DeleteChildNodes();
  EXPECT_EQ(r.NodeCount(), 0);
  // Deleting the children leaves the node's own text alone; it has to be cleared separately before
  // the element is written as "<R/>".
  EXPECT_EQ(r.Value(), "keep");
  r.SetValue("");
  EXPECT_TRUE(doc.WriteToBytes().endsWith("<R/>\r\n"));
}

TEST(XmlDocument, KeepsBlankTextAndIgnoresIndentation) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromBytes("<R>\r\n\t<Value> </Value>\r\n\t<Empty></Empty>\r\n</R>\r\n"));
  // A blank that is the whole content of an element is kept, while the line breaks and tabs
  // between child elements are dropped. Without the second rule the root's value would be its
  // indentation.
  EXPECT_EQ(doc.Root().ReadString("Value"), " ");
  EXPECT_EQ(doc.Root().NodeCount(), 2);
  EXPECT_EQ(doc.Root().Value(), "");
}

TEST(XmlDocument, RejectsBrokenInput) {
  // Closing tags must match in case even though lookups ignore it. Repeated attributes are refused
  // at any depth, not just on the root, and so is a second root element.
  const char* broken[] = {
      "",
      "   ",
      "<?xml version=\"1.0\"?>",
      "<Chart>",
      "<Chart></chart>",
      "<Chart a=\"1\" a=\"2\"/>",
      "<Chart><A/><B><C b=\"1\" b=\"2\"/></B></Chart>",
      "<Chart/><Second/>",
      "text only",
  };
  for (const char* text : broken) {
    TXmlDocument doc;
    QString error;
    EXPECT_FALSE(doc.LoadFromBytes(text, &error)) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
    EXPECT_TRUE(doc.Root().IsNull()) << text;
    EXPECT_THROW(doc.LoadFromStringOrThrow(QString::fromUtf8(text)), EXmlError) << text;
  }
}

// Bytes that are not UTF-8 would come back as replacement characters on the next save.
TEST(XmlDocument, RejectsBytesThatAreNotUtf8) {
  // Each entry breaks UTF-8 in another way: C0 AF spells a slash in two bytes instead of one, ED
  // A0 80 would be U+D800 and F4 90 80 80 would be U+110000. Some faults sit in a comment or after
  // the root, so the whole input has to be checked, not just what ends up in the tree.
  const struct {
    const char* Label;
    QByteArray Bytes;
  } broken[] = {
      {"Latin-1 in an attribute", "<R Text=\"K\xf6ln\"/>"},
      {"a lone continuation byte", "<R>\x80</R>"},
      {"a sequence cut short", "<R a=\"\xE2\x82\"/>"},
      {"cut at the end", "<R/>\xE2\x82"},
      {"overlong slash", "<R a=\"\xC0\xAF\"/>"},
      {"overlong three bytes", "<R a=\"\xE0\x80\xAF\"/>"},
      {"a surrogate", "<R a=\"\xED\xA0\x80\"/>"},
      {"beyond U+10FFFF", "<R a=\"\xF4\x90\x80\x80\"/>"},
      {"in an element name", "<R\xFF/>"},
      {"in a comment", "<R><!-- \xFE --></R>"},
  };
  for (const auto& c : broken) {
    TXmlDocument doc;
    QString error;
    EXPECT_FALSE(doc.LoadFromBytes(c.Bytes, &error)) << c.Label;
    EXPECT_TRUE(error.contains("UTF-8")) << c.Label << ": " << error.toStdString();
    EXPECT_TRUE(doc.Root().IsNull()) << c.Label;
  }
  // The longest and the highest forms still read.
  TXmlDocument doc;
  // EF BF BD is a genuine U+FFFD, so finding that character after decoding is no proof of bad
  // bytes. The others are the lowest two-byte form U+0080, the highest U+07FF, the lowest
  // four-byte form U+10000 and the highest code point U+10FFFF.
  ASSERT_TRUE(doc.LoadFromBytes("<R a=\"\xC2\x80\xDF\xBF\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"/>"));
  EXPECT_EQ(doc.Root().ReadAttributeString("a"),
            QString::fromUtf8("\u0080\u07FF\uFFFD\U00010000\U0010FFFF"));
}

TEST(XmlDocument, ExpandsNoDeclaredEntities) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromBytes(
      "<!DOCTYPE R [<!ENTITY big \"boom\">]><R a=\"&big;&amp;&#65;&lt;\">&big;</R>"));
  // A document type declaration does not fail the load, but its entity text must not appear.
  // Built-in entities and character references still work: "&amp;&#65;&lt;" reads as "&A<".
  const QString a = doc.Root().ReadAttributeString("a");
  EXPECT_FALSE(a.contains("boom"));
  EXPECT_TRUE(a.endsWith("&A<"));
  EXPECT_FALSE(doc.Root().Value().contains("boom"));
}

TEST(XmlDocument, SkipsAByteOrderMark) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromBytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><R v=\"\xC3\xA9\"/>"));
  EXPECT_EQ(doc.Root().ReadAttributeString("v"), QString::fromUtf8("\u00e9"));
}

// Every text of a document, the first character U+FEFF included, reads back as written
// from the bytes and from a saved file; only a mark before the declaration is no text.
TEST(XmlDocument, TextsThatBeginWithAByteOrderMarkReadBackWhole) {
  // U+FEFF is allowed in XML names, so each text also serves as an element name and an attribute
  // name further down.
  const QString texts[] = {u"\uFEFFab"_qs, u"\uFEFF\uFEFFab"_qs, u"\uFEFF"_qs, u"a\uFEFFb"_qs,
                           u"\uFEFF\u00e9"_qs};
  QTemporaryDir dir;
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("Chart");
    root.WriteAttributeString("Text", text);
    root.WriteString("Color", text);
    root.NodeNew(text).WriteAttributeString(text, "v");
    const QByteArray bytes = doc.WriteToBytes();
    EXPECT_TRUE(bytes.contains("Text=\"" + text.toUtf8() + "\""));
    const QString path = dir.filePath("a.chr");
    ASSERT_TRUE(doc.SaveToFile(path));

    TXmlDocument fromBytes, fromFile;
    ASSERT_TRUE(fromBytes.LoadFromBytes(bytes));
    ASSERT_TRUE(fromFile.LoadFromFile(path));
    // Both ways of loading must give the same tree, and writing it again must give the same bytes,
    // so repeated saves cannot wear a mark away.
    for (const TXmlDocument* read : {&fromBytes, &fromFile}) {
      const TXmlNode r = read->Root();
      EXPECT_EQ(r.ReadAttributeString("Text"), text);
      EXPECT_EQ(r.ReadString("Color"), text);
      EXPECT_EQ(r.FindNode("Color").Value(), text);
      const TXmlNode named = r.FindNode(text);
      ASSERT_FALSE(named.IsNull());
      EXPECT_EQ(named.Name(), text);
      EXPECT_EQ(named.AttributeNames(), QStringList{text});
      EXPECT_EQ(read->WriteToBytes(), bytes);
    }
  }
  TXmlDocument marked;
  // The mark before the root is dropped and the one inside the attribute stays. The literal is
  // split before "ab" because both letters are hex digits.
  ASSERT_TRUE(marked.LoadFromBytes("\xEF\xBB\xBF<R v=\"\xEF\xBB\xBF" "ab\"/>"));
  EXPECT_EQ(marked.Root().ReadAttributeString("v"), u"\uFEFFab"_qs);
}

// A FIFO, a device, a folder or a file over the bound is never read: each fails at once,
// naming the path, and leaves the document empty.
TEST(XmlDocument, LoadsOnlyARegularFileOfAtMostTheBound) {
  QTemporaryDir dir;
  const QByteArray content = "<Chart Zoom=\"100\"/>";
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QString::number(int(c.Kind)) + ".chr");
    ASSERT_TRUE(MakeOddFile(c.Kind, path, 4096, content));
    TXmlDocument doc;
    // An old root is put in first, so that a null root afterwards shows the failed load cleared
    // it.
    doc.CreateRoot("Old");
    QString error;
    // Both flags start at the wrong answer, so the checks below fail if the calls never ran.
    bool loaded = true, thrown = false;
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { loaded = doc.LoadFromFile(path, &error, 4096); }, path));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(doc.Root().IsNull());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(ReturnsWithoutAWriter([&] {
      // The exception is caught inside the lambda, so it does not pass through the helper.
      try {
        doc.LoadFromFileOrThrow(path, 4096);
      } catch (const EXmlError&) {
        thrown = true;
      }
    }, path));
    EXPECT_TRUE(thrown);
  }
  // Up to the bound a file reads.
  const QString fits = dir.filePath("fits.chr");
  // A file over 4095 bytes that still loads under a bound of 4096 can only be 4096 bytes long, so
  // the limit is inclusive.
  ASSERT_TRUE(MakeOddFile(TOddFile::OverBound, fits, 4095, content));
  TXmlDocument doc;
  // The error pointer is optional and may be null.
  EXPECT_TRUE(doc.LoadFromFile(fits, nullptr, 4096));
  EXPECT_EQ(doc.Root().ReadAttributeInteger("Zoom"), 100);
}

TEST(XmlDocument, FileRoundTripAndFailures) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("a.chr");
  TXmlDocument doc;
  doc.CreateRoot("Chart").WriteAttributeString("City", QString::fromUtf8("S\u00e3o Paulo"));
  QString error;
  ASSERT_TRUE(doc.SaveToFile(path, &error)) << error.toStdString();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), doc.WriteToBytes());
  file.close();

  TXmlDocument read;
  ASSERT_TRUE(read.LoadFromFile(path, &error));
  EXPECT_EQ(read.Root().ReadAttributeString("City"), QString::fromUtf8("S\u00e3o Paulo"));

  EXPECT_FALSE(read.LoadFromFile(dir.filePath("missing.chr"), &error));
  EXPECT_TRUE(error.contains("missing.chr"));
  // This document held the São Paulo chart until now; a missing file clears it too.
  EXPECT_TRUE(read.Root().IsNull());
  EXPECT_THROW(read.LoadFromFileOrThrow(dir.filePath("missing.chr")), EXmlError);

  // Saving does not create missing folders; it fails.
  EXPECT_FALSE(doc.SaveToFile(dir.filePath("no/such/folder/a.chr"), &error));

  // A broken file is left as it was by a failed read.
  const QByteArray brokenBytes = "<Chart><Layout></Chart>";
  QFile broken(dir.filePath("broken.chr"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(brokenBytes);
  broken.close();
  EXPECT_FALSE(read.LoadFromFile(broken.fileName(), &error));
  ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
  EXPECT_EQ(broken.readAll(), brokenBytes);
}

}  // namespace
