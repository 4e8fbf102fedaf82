// Comparing a decoded picture with ImageMagick's decoding of the same file.
#ifndef ZW_TESTS_PICTURE_COMPARE_H
#define ZW_TESTS_PICTURE_COMPARE_H

#include <string>
#include <vector>

class png_image;

// ImageMagick's decoding of the PNG file at path as 8-bit RGBA, with its size.
// Asked for 16-bit samples and keeping the high byte, which is what dropping
// to 8 bits means for every bit depth.
std::vector<unsigned char> reference_rgba(const std::string &path, int &width, int &height);
// The picture's pixels widened to RGBA.
std::vector<unsigned char> picture_rgba(const png_image &picture);
// What png_image must hold for that reference: fully transparent pixels of a
// picture with depth 4 are black.
void blacken_transparent(std::vector<unsigned char> &rgba);
// Empty when equal, else where and how they first differ.
std::string first_difference(const std::vector<unsigned char> &got, const std::vector<unsigned char> &expected,
                             int width);

#endif
