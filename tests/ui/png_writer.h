// Writes an RGB picture as PNG (stored, uncompressed deflate blocks), so test
// runs can leave screenshots for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `pixels` holds width x height values 0x00RRGGBB, top row first.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);
