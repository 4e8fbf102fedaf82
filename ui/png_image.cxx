// Decoding of payload PNG entries straight from the catalogue's bytes.
#include <new>
#include <stdint.h>
#include <string.h>

// libpng's simplified interface has a struct of the same name as our class;
// renamed while png.h is read, since this file uses only the classic interface.
#define png_image libpng_simplified_image
#include <png.h>
#undef png_image

#include "payload/catalogue.h"
#include "ui/png_image.h"

// libpng's input: hands out the entry's bytes and, past its end, zeros, so a
// cut-short entry ends in a damaged chunk that libpng itself reports.
static void read_png_bytes(png_structp png, png_bytep out, png_size_t length)
{
    if (length == 0)
        return;
    png_image::read_state *state = (png_image::read_state *)png_get_io_ptr(png);
    uintptr_t position = (uintptr_t)state->position;
    uintptr_t end = (uintptr_t)state->end;
    // Compared as "length fits in what is left" so that no sum can wrap.
    if (position <= end && length <= end - position) {
        memcpy(out, state->position, length);
        state->position += length;
    } else if (position < end) {
        size_t left = end - position;
        memcpy(out, state->position, left);
        memset(out + left, 0, length - left);
        state->position = state->end;
    } else {
        memset(out, 0, length);
    }
}

png_image::png_image(int index) : Fl_RGB_Image(NULL, 0, 0, 3, 0), png_state{NULL, NULL, NULL}
{
    decode_png_entry(index);
}

// Names are unique, so the one exact match is the entry to decode; no match
// (-1) leaves the picture empty.
png_image::png_image(const char *name) : Fl_RGB_Image(NULL, 0, 0, 3, 0), png_state{NULL, NULL, NULL}
{
    decode_png_entry(find_payload_entry(name));
}

png_image::~png_image()
{
}

void png_image::decode_png_entry(int index)
{
    if ((unsigned)index >= (unsigned)PAYLOAD_COUNT)
        return;
    png_state.start = payload_data[index];
    png_state.position = png_state.start;
    png_state.end = png_state.start + payload_sizes[index];

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    if (!png)
        return;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, NULL, NULL);
        return;
    }
    // Changed after setjmp, so it must survive the longjmp.
    png_bytep *volatile rows = NULL;
    if (setjmp(png_jmpbuf(png))) {
        // libpng gave up: keep the size and the rows decoded so far.
        delete[] rows;
        png_destroy_read_struct(&png, &info, NULL);
        return;
    }
    png_set_read_fn(png, &png_state, read_png_bytes);
    png_read_info(png, info);

    int colour_type = png_get_color_type(png, info);
    int bit_depth = png_get_bit_depth(png, info);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    int depth = (colour_type & PNG_COLOR_MASK_COLOR) ? 3 : 1;
    if ((colour_type & PNG_COLOR_MASK_ALPHA) || transparency)
        depth++;
    int width = (int)png_get_image_width(png, info);
    int height = (int)png_get_image_height(png, info);
    w(width);
    h(height);
    d(depth);
    if (bit_depth < 8) {
        png_set_packing(png);
        png_set_expand(png);
    } else if (bit_depth == 16) {
        png_set_strip_16(png);
    }
    if (transparency)
        png_set_tRNS_to_alpha(png);

    // Interlace handling has to be known before libpng works out its rows;
    // the row size it reports must be ours, or rows would overrun the array.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t row_bytes = (size_t)width * (size_t)depth;
    uchar *pixels = NULL;
    if (png_get_rowbytes(png, info) == row_bytes)
        pixels = new (std::nothrow) uchar[row_bytes * (size_t)height];
    if (!pixels) {
        w(0);
        h(0);
        d(3);
        png_destroy_read_struct(&png, &info, NULL);
        return;
    }
    // Rows that a damaged picture never delivers stay black, not stale memory.
    memset(pixels, 0, row_bytes * (size_t)height);
    array = pixels;
    alloc_array = 1;

    rows = new (std::nothrow) png_bytep[height];
    if (!rows) {
        png_destroy_read_struct(&png, &info, NULL);
        return;
    }
    for (int i = 0; i < height; i++)
        rows[i] = pixels + (size_t)i * row_bytes;
    for (int pass = 0; pass < passes; pass++)
        png_read_rows(png, (png_bytepp)rows, NULL, (png_uint_32)height);

    if (depth == 4) {
        size_t count = (size_t)width * (size_t)height;
        for (size_t i = 0; i < count; i++) {
            uchar *pixel = pixels + i * 4;
            if (pixel[3] == 0)
                pixel[0] = pixel[1] = pixel[2] = 0;
        }
    }
    delete[] rows;
    rows = NULL;
    png_read_end(png, NULL);
    png_destroy_read_struct(&png, &info, NULL);
}
