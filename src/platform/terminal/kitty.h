// The graphics screen for terminals that speak the kitty graphics protocol
// (kitty, WezTerm, Ghostty, Konsole).
//
// The picture goes as a PNG, base64-encoded, in chunks of 4096 characters,
// each an application programming command "Esc _ G ... Esc \". It is placed
// at the cursor and leaves the cursor where it is. Every command asks the
// terminal to send no reply, so nothing reaches the key decoder.
#pragma once

#include <string>
#include <string_view>

#include "platform/framebuffer.h"

namespace tarq {

// The image number TARQ gives its plot.
inline constexpr int KittyImageId = 7107;
inline constexpr std::size_t KittyChunkSize = 4096;

std::string Base64(std::string_view bytes);

// Transmits and shows the picture as image `id`, one image pixel per
// framebuffer pixel; empty when the PNG cannot be made.
std::string EncodeKitty(const Framebuffer& picture, int id = KittyImageId);

// Deletes image `id` and its data from the terminal.
std::string KittyDelete(int id = KittyImageId);

}  // namespace tarq
