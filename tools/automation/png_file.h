// Writes 24-bit RGB images as PNG files, uncompressed (stored deflate
// blocks): screenshots of test dialogs are small, and a writer without a
// compression library builds on every target.
#pragma once

#include <cstdint>
#include <vector>

// rgb holds width * height pixels, three bytes each (red, green, blue), the
// top row first. An empty result means the size does not fit.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

