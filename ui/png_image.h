// A picture decoded in memory from one payload PNG entry.
#ifndef ZW_UI_PNG_IMAGE_H
#define ZW_UI_PNG_IMAGE_H

#include <FL/Fl_Image.H>

class png_image : public Fl_RGB_Image {
public:
    // Decodes payload entry index; any index outside the catalogue leaves the
    // picture empty (0 by 0).
    explicit png_image(int index);
    // Decodes the payload entry whose name equals name exactly, if any.
    explicit png_image(const char *name);
    ~png_image() override;

    // Where libpng reads from: the entry's bytes, which the picture does not own.
    struct read_state {
        const unsigned char *start;
        const unsigned char *position;
        const unsigned char *end;
    };

private:
    read_state png_state;
    void decode_png_entry(int index);
};

#endif
