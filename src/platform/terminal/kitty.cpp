#include "platform/terminal/kitty.h"

#include <cstdint>

#include "platform/png.h"

namespace tarq {

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The size is rounded up to whole groups of four digits: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to unsigned keeps a byte from 80h up from sign-extending over the rest of the
    // group.
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

std::string EncodeKitty(const Framebuffer& picture, int id) {
  std::string png = EncodePngInMemory(picture);
  if (png.empty()) return {};
  std::string data = Base64(png);
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += KittyChunkSize) {
    // Data of exactly 4096 characters is one chunk and also the last.
    bool last = at + KittyChunkSize >= data.size();
    out += "\x1b_G";
    // The first chunk carries the command: transmit and display a PNG,
    // keep the cursor, no replies. The rest only say whether more follow.
    if (at == 0) out += "a=T,f=100,i=" + std::to_string(id) + ",C=1,q=2,";
    out += last ? "m=0;" : "m=1;";
    out += data.substr(at, KittyChunkSize);
    out += "\x1b\\";
  }
  return out;
}

std::string KittyDelete(int id) { return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\"; }

}  // namespace tarq
