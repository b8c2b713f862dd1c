#pragma once
// PNG files of RGBA images, through libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes per pixel (r, g, b, a)
};

// Writes the image; false with a message naming the file when it cannot.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);
// Reads any PNG as RGBA; false with a message naming the file when it cannot.
bool ReadPng(const std::string& path, RgbaImage* image, std::string* error);

}  // namespace desktop
