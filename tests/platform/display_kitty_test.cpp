// The kitty graphics stream carries the framebuffer as a PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/terminal/kitty.h"

namespace tarq {
namespace {

// Turns the base64 of the terminal stream back into bytes, so that the encoder can be judged by
// the picture it carries. Commands cuts a stream into keys and payloads, the stream test checks
// the chunk marks and joins the payloads, and this decoder yields the PNG that libpng reads for a
// comparison with the framebuffer, pixel by pixel.
std::string DecodeBase64(const std::string& text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    std::size_t v = kDigits.find(c);
    EXPECT_NE(v, std::string::npos) << "not base64: " << int(c);
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    // At most one byte is complete here, as count is 0, 2, 4 or 6 before each digit. For "Zg=="
    // the digits 25 and 32 make 1632 with count 12; shifted right by 4 that is 102, an 'f', and
    // the four bits left over are dropped.
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

struct Command {
  std::string Keys, Payload;
};

// Splits the stream into its graphics commands "Esc _ G keys ; payload Esc \".
std::vector<Command> Commands(const std::string& stream) {
  std::vector<Command> commands;
  std::size_t at = 0;
  while (at < stream.size()) {
    EXPECT_EQ(stream.compare(at, 3, "\x1b_G"), 0) << "at " << at;
    std::size_t end = stream.find("\x1b\\", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "command not terminated";
      break;
    }
    std::string body = stream.substr(at + 3, end - at - 3);
    std::size_t semicolon = body.find(';');
    // Without a semicolon the length is npos, so the whole body becomes the keys and the payload
    // stays empty.
    commands.push_back({body.substr(0, semicolon),
                        semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
    at = end + 2;
  }
  return commands;
}

TEST(Kitty, Base64) {
  struct {
    const char* Bytes;
    const char* Text;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\x01", "//4B"}};
  for (auto c : cases) EXPECT_EQ(Base64(c.Bytes), c.Text) << c.Bytes;
}

TEST(Kitty, StreamCarriesTheFramebufferAsPng) {
  Framebuffer screen;
  screen.Resize(643, 481);  // widths that are no multiple of 8 test the bit packing
  for (int x = 0; x < screen.Width; ++x) screen.Set(x, 0, 15);
  for (int y = 0; y < screen.Height; ++y) screen.Set(y * 643 / 481, y, 15);
  // Some noise, so that the PNG needs several chunks.
  unsigned seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    screen.Set((seed >> 8) % screen.Width, (seed >> 20) % screen.Height, 3);
  }

  std::vector<Command> commands = Commands(EncodeKitty(screen, 42));
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0].Keys, "a=T,f=100,i=42,C=1,q=2,m=1");
  std::string data;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    bool last = i + 1 == commands.size();
    if (i > 0) {
      EXPECT_EQ(commands[i].Keys, last ? "m=0" : "m=1");
    }
    if (!last) {
      EXPECT_EQ(commands[i].Payload.size(), KittyChunkSize);
    }
    EXPECT_LE(commands[i].Payload.size(), KittyChunkSize);
    // Padding may only end the whole stream: an '=' in an earlier chunk would stop DecodeBase64
    // there and cut the PNG short.
    data += commands[i].Payload;
  }
  std::string png = DecodeBase64(data);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
  // Asks for one byte per pixel, whatever depth the PNG stores, so white reads as 255 and row y
  // starts at y * 643.
  image.format = PNG_FORMAT_GRAY;
  ASSERT_EQ(image.width, 643u);
  ASSERT_EQ(image.height, 481u);
  std::vector<unsigned char> grey(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
  int wrong = 0;
  for (int y = 0; y < screen.Height; ++y)
    for (int x = 0; x < screen.Width; ++x)
      if ((grey[static_cast<std::size_t>(y) * 643 + x] == 255) != (screen.At(x, y) != 0)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST(Kitty, DeleteRemovesTheImageAndItsData) {
  std::vector<Command> commands = Commands(KittyDelete(42));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Keys, "a=d,d=I,i=42,q=2");
}

}  // namespace
}  // namespace tarq
