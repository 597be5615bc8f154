// The document's text and number forms and the indented line writer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fcp_xml/FcpXmlText.h"
#include "fcp_xml/Globals_XmlLines.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"
#include "platform/core/URLComponent.h"
#include "services/Globals.h"

namespace {

TEST(FcpXmlText, EscapesEveryPlaceAsItsUseNeeds) {
  using FcpXml::TextUse;
  struct Case {
    std::string in;
    TextUse use;
    std::string out;
  };
  // Parsers turn a bare carriage return into a line feed, and tabs and line feeds in attributes
  // into spaces, hence the numeric references. Title text folds CR LF, CR and LF into a single
  // &#13;. Malformed UTF-8 yields one U+FFFD per bad byte, so a cut three-byte character gives
  // two. The "ctl" literal is split because "e" would otherwise continue the hex escape.
  const Case cases[] = {
      {"a & b < c > d", TextUse::Content, "a &amp; b &lt; c &gt; d"},
      {"say \"hi\"", TextUse::Content, "say \"hi\""},
      {"say \"hi\"", TextUse::Attribute, "say &quot;hi&quot;"},
      {"]]>", TextUse::Content, "]]&gt;"},
      {"one\rtwo\r\nthree\nfour", TextUse::TitleText, "one&#13;two&#13;three&#13;four"},
      {"one\rtwo\nthree", TextUse::Content, "one&#13;two\nthree"},
      {"tab\there", TextUse::Content, "tab\there"},
      {"tab\tlf\ncr\r", TextUse::Attribute, "tab&#9;lf&#10;cr&#13;"},
      {std::string("ctl\x01\x1b"
                   "end"),
       TextUse::Content, "ctlend"},
      {"bad \xff\xfe byte", TextUse::Content, "bad \xef\xbf\xbd\xef\xbf\xbd byte"},
      {"cut \xe6\x97", TextUse::Content, "cut \xef\xbf\xbd\xef\xbf\xbd"},
      {"\xc0\xaf", TextUse::Content, "\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80", TextUse::Content,
       "\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80"},
      {"%#?$(x)", TextUse::Attribute, "%#?$(x)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FcpXml::Escape(c.in, c.use), c.out) << c.in;
}

TEST(FcpXmlText, FramesSnapToWholeNumbersThenFloor) {
  struct Case {
    double value;
    int64_t frames;
  };
  // 4.6 * 25 comes out just below 115 in floating point, and a plain floor would give 114;
  // snapping first repairs that, while 49.75 still drops to 49. Flooring goes downwards, so -0.5
  // gives -1. NaN and infinity become 0, but a huge finite value is capped at 10^15.
  const Case cases[] = {{4.6 * 25, 115},  {1.99 * 25, 49},          {2.5 * 25, 62}, {(2.5 + 3.25) * 25, 143},
                        {10.5 * 30, 315}, {10.49 * 30, 314},        {-0.5, -1},     {std::nan(""), 0},
                        {1.0 / 0.0, 0},   {1e300, 1000000000000000}};
  for (const Case& c : cases) EXPECT_EQ(FcpXml::Frames(c.value), c.frames) << c.value;
  // Differs from Frames, whose floor would give -3.
  EXPECT_EQ(FcpXml::Whole(-2.5), -2);
  EXPECT_EQ(FcpXml::RoundedText(0.2), "0");
  EXPECT_EQ(FcpXml::RoundedText(-0.2), "0");
  EXPECT_EQ(FcpXml::RoundedText(599.6), "600");
  EXPECT_EQ(FcpXml::Number(2.56), "2.56");
  EXPECT_EQ(FcpXml::Number(std::nan("")), "0");
  // Frame numbers are divided by the speed, so zero and negative speeds fall back to 1.
  EXPECT_EQ(FcpXml::SaneSpeed(0), 1.0);
  EXPECT_EQ(FcpXml::SaneSpeed(-2), 1.0);
  EXPECT_EQ(FcpXml::SaneSpeed(0.5), 0.5);
}

TEST(FcpXmlText, ClipNamesDropOnlyAFinalExtension) {
  // Just the last dot can begin an extension: "v1.2 final.mov" loses ".mov", and its inner dot
  // goes as punctuation. Seven characters after the dot are too many for an extension, so
  // "toolong" stays and only the dot is dropped. Spaces are kept.
  const std::pair<std::string, std::string> cases[] = {
      {"Tom's clip-2.mov", "Toms clip2"},
      {"v1.2 final.mov", "v12 final"},
      {".mov", ""},
      {"a/b?\"<c>&.d", "abc"},
      {"no extension", "no extension"},
      {"x.toolong", "xtoolong"},
  };
  for (const auto& [label, name] : cases) EXPECT_EQ(FcpXml::FixupTitle(label), name) << label;
}

TEST(FcpXmlText, UrlComponentsKeepOnlyUnreservedBytes) {
  EXPECT_EQ(platform::EncodeURLComponent("aZ09-._~"), "aZ09-._~");
  // The slash is encoded too, so a path must be encoded one component at a time; é becomes one
  // escape for each of its two UTF-8 bytes.
  EXPECT_EQ(platform::EncodeURLComponent("/a b%\xc3\xa9"), "%2Fa%20b%25%C3%A9");
}

TEST(XmlLineWriter, IndentMovesAroundTheLines) {
  const std::string path = (std::filesystem::temp_directory_path() / "iwrite_test.txt").string();
  {
    platform::BinaryStreamPtr out = platform::FolderItem::FromPath(path)->CreateBinaryFile();
    ASSERT_TRUE(out);
    Globals::SetIndent(1);
    Globals::SetIndent(0);
    Globals::SetIndent(-1);  // stays empty
    // An indent of 1 takes effect after the line is written, -1 before it, so opening and closing
    // tags line up.
    Globals::iwrite(*out, "<marker>", 1);
    Globals::iwrite(*out, "<out>-1</out>", 0);
    // A step of 7 leaves the indent as it was. The text goes out unescaped, and its own line feed
    // is kept in addition to the one the writer adds.
    Globals::iwrite(*out, "a & <b\n", 7);
    Globals::iwrite(*out, "</marker>", -1);
    Globals::iwrite(*out, "", -1);
    out->Close();
  }
  platform::BinaryStreamPtr in = platform::FolderItem::FromPath(path)->OpenAsBinaryFile();
  EXPECT_EQ(in->Read(in->Length()), "<marker>\n\t<out>-1</out>\n\ta & <b\n\n</marker>\n\n");
  // The indent is global state, so it has to end empty for whatever writes next.
  EXPECT_EQ(Globals::glbIndent, "");
  std::filesystem::remove(path);
}

}  // namespace
