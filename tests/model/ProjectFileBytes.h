#pragma once
// Project file bytes built straight from the documented layout, independently of the writer: a
// 20-byte header ("LVpj" and four big-endian 32-bit version numbers) and atoms (a big-endian 32-bit
// length counting code and payload, the four-character code, the payload). Numbers are big-endian
// IEEE doubles, booleans the texts "true"/"false", pictures a 16-byte header and RGB bytes column
// by column.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace filebytes {

inline std::string Int32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                     static_cast<char>(u)};
}

inline std::string Double(double v) {
  uint64_t u = 0;
  std::memcpy(&u, &v, 8);
  std::string s;
  for (int shift = 56; shift >= 0; shift -= 8) s += static_cast<char>(u >> shift);
  return s;
}

inline std::string Header(int32_t major = 0, int32_t minor = 0, int32_t bug = 0, int32_t stage = 0) {
  return "LVpj" + Int32(major) + Int32(minor) + Int32(bug) + Int32(stage);
}

inline std::string Atom(const std::string& code, const std::string& payload) {
  return Int32(static_cast<int32_t>(code.size() + payload.size())) + code + payload;
}
inline std::string Num(const std::string& code, double v) {
  return Atom(code, Double(v));
}
inline std::string Bool(const std::string& code, bool v) {
  return Atom(code, v ? "true" : "false");
}

struct Rgb {
  uint8_t r, g, b;
};
// `columns[x][y]`: the pixels written column by column.
inline std::string PicturePayload(int32_t width, int32_t height, int32_t depth, int32_t transparent,
                                  const std::vector<std::vector<Rgb>>& columns) {
  std::string s = Int32(width) + Int32(height) + Int32(depth) + Int32(transparent);
  for (const auto& column : columns)
    for (const Rgb& p : column)
      s += std::string{static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
  return s;
}
inline std::string NoPicture(const std::string& code) {
  return Atom(code, Int32(-1) + Int32(-1) + Int32(-1) + Int32(0));
}

// The 18 title atoms in their fixed order.
struct Titles {
  int32_t alignment = 2;
  std::string text = "New Title";
  int32_t bcolor = 0;  // 0x00RRGGBB
  bool bold = false;
  int32_t fadein = 0, fadeout = 0;
  int32_t fcolor = 0xFFFFFF;
  std::string font = "American Typewriter";
  bool italic = false;
  double leadin = 0, leadout = 0, optiondbl1 = 0;
  bool shadow = false;
  int32_t size = 3, stylenum = 0;
  double titlelen = 4.0;
  int32_t editmode = 0;
  bool transparent = false;
};
inline std::string TitleAtoms(const Titles& t) {
  return Num("taln", t.alignment) + Atom("ttxt", t.text) + Num("tbcl", t.bcolor) + Bool("tbld", t.bold) +
         Num("tfdi", t.fadein) + Num("ffdo", t.fadeout) + Num("tfcl", t.fcolor) + Atom("tfnt", t.font) +
         Bool("tita", t.italic) + Num("tldi", t.leadin) + Num("tldo", t.leadout) + Num("top1", t.optiondbl1) +
         Bool("tsha", t.shadow) + Num("tfsz", t.size) + Num("tsty", t.stylenum) + Num("txln", t.titlelen) +
         Num("txem", t.editmode) + Bool("txtp", t.transparent);
}

}  // namespace filebytes
