// Checks that a picture is drawn in a screenshot as its PNG says. A picture
// without alpha must be there pixel for pixel. One with alpha must be its
// colours blended over the background, each channel within a small rounding
// tolerance: the system's alpha blend works in premultiplied whole numbers and
// may lose a level even on opaque pixels. Both images come as 8-bit PAM files,
// decoded by ImageMagick, so that nothing of the installer judges its own output.
//   picture_on_screen SHOT.pam PICTURE.pam X Y R,G,B [--framed]
// --framed: the picture fills a box with a one-pixel frame of its own, so on
// its outer ring only the opaque pixels are the picture's to answer for.
// Exit 0 when it matches, 1 with the first wrong pixel otherwise, 2 on bad input.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

struct pam {
    int width = 0, height = 0, depth = 0;
    std::vector<unsigned char> pixels;
};

bool read_pam(const char *path, pam &image)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    char line[256];
    int maxval = 0;
    bool ok = fgets(line, sizeof line, file) && strcmp(line, "P7\n") == 0;
    while (ok && fgets(line, sizeof line, file) && strcmp(line, "ENDHDR\n") != 0) {
        sscanf(line, "WIDTH %d", &image.width);
        sscanf(line, "HEIGHT %d", &image.height);
        sscanf(line, "DEPTH %d", &image.depth);
        sscanf(line, "MAXVAL %d", &maxval);
    }
    ok = ok && maxval == 255 && image.width > 0 && image.height > 0 && image.depth >= 3 && image.depth <= 4;
    if (ok) {
        image.pixels.resize((size_t)image.width * image.height * image.depth);
        ok = fread(image.pixels.data(), 1, image.pixels.size(), file) == image.pixels.size();
    }
    fclose(file);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6 || argc > 7 || (argc == 7 && strcmp(argv[6], "--framed") != 0)) {
        fprintf(stderr, "usage: picture_on_screen SHOT.pam PICTURE.pam X Y R,G,B [--framed]\n");
        return 2;
    }
    pam shot, picture;
    if (!read_pam(argv[1], shot) || !read_pam(argv[2], picture)) {
        fprintf(stderr, "picture_on_screen: cannot read %s or %s as an 8-bit PAM\n", argv[1], argv[2]);
        return 2;
    }
    int left = atoi(argv[3]), top = atoi(argv[4]);
    int background[3];
    if (sscanf(argv[5], "%d,%d,%d", &background[0], &background[1], &background[2]) != 3) {
        fprintf(stderr, "picture_on_screen: background %s is not R,G,B\n", argv[5]);
        return 2;
    }
    bool framed = argc == 7;
    if (left < 0 || top < 0 || left + picture.width > shot.width || top + picture.height > shot.height) {
        fprintf(stderr, "picture_on_screen: a %dx%d picture at %d,%d does not lie in the %dx%d screenshot\n",
                picture.width, picture.height, left, top, shot.width, shot.height);
        return 1;
    }
    const int tolerance = 2;
    int opaque = 0, clear = 0, blended = 0, worst = 0;
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            const unsigned char *p = &picture.pixels[((size_t)y * picture.width + x) * picture.depth];
            const unsigned char *s = &shot.pixels[((size_t)(top + y) * shot.width + left + x) * shot.depth];
            int alpha = picture.depth == 4 ? p[3] : 255;
            bool ring = x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
            if (framed && ring && alpha != 255)
                continue;
            int allowed = picture.depth == 4 ? tolerance : 0;
            for (int c = 0; c < 3; c++) {
                int expected = (p[c] * alpha + background[c] * (255 - alpha) + 127) / 255;
                int off = abs((int)s[c] - expected);
                if (off > worst)
                    worst = off;
                if (off > allowed) {
                    fprintf(stderr,
                            "picture_on_screen: pixel %d,%d of the picture (%d,%d on screen) is %d %d %d; "
                            "the picture has %d %d %d alpha %d, over %d %d %d that is %d in channel %d\n",
                            x, y, left + x, top + y, s[0], s[1], s[2], p[0], p[1], p[2],
                            alpha, background[0], background[1], background[2], expected, c);
                    return 1;
                }
            }
            if (alpha == 255)
                opaque++;
            else if (alpha == 0)
                clear++;
            else
                blended++;
        }
    }
    if (picture.depth == 4)
        printf("%d opaque, %d transparent and %d partly transparent pixels within %d levels (worst %d)\n",
               opaque, clear, blended, tolerance, worst);
    else
        printf("%d pixels exact\n", opaque);
    return 0;
}
