# Writes the source images of the picture fixtures as plain netpbm files into
# the folder given as argument. Sizes are odd so sub-byte rows end mid-byte.
import random
import sys

out = sys.argv[1]
W, H = 13, 11


def write(name, magic, maxval, rows):
    with open(f"{out}/{name}", "w") as f:
        f.write(f"{magic}\n{W if rows is None else len(rows[0])} {len(rows)}\n{maxval}\n")
        for row in rows:
            f.write(" ".join(" ".join(str(v) for v in (p if isinstance(p, tuple) else (p,)))
                             for p in row) + "\n")


def grey(maxval, step):
    return [[(x * step + y * 7 * step + 1) % (maxval + 1) for x in range(W)] for y in range(H)]


write("grey_1.pgm", "P2", 1, [[(x + y * y) % 2 for x in range(W)] for y in range(H)])
write("grey_2.pgm", "P2", 3, grey(3, 1))
write("grey_4.pgm", "P2", 15, grey(15, 1))
write("grey_8.pgm", "P2", 255, [[(x * 19 + y * 41) % 256 for x in range(W)] for y in range(H)])
g16 = [[(x * 4111 + y * 9973 + 0x1234) % 65536 for x in range(W)] for y in range(H)]
write("grey_16.pgm", "P2", 65535, g16)
# Alpha: fully transparent pixels among graded ones, so their colour matters.
write("alpha_8.pgm", "P2", 255, [[0 if (x + y) % 4 == 0 else (x * 20 + y * 3) % 255 + 1
                                  for x in range(W)] for y in range(H)])
write("alpha_16.pgm", "P2", 65535, [[0 if (x * y) % 5 == 0 else (x * 5003 + y * 301) % 65535 + 1
                                     for x in range(W)] for y in range(H)])
write("rgb_8.ppm", "P3", 255, [[(x * 19 % 256, y * 23 % 256, (x * y * 7 + 40) % 256) if (x, y) != (3, 4)
                                else (128, 64, 32) for x in range(W)] for y in range(H)])
write("rgb_16.ppm", "P3", 65535, [[((x * 5099 + 7) % 65536, (y * 6007 + 3) % 65536,
                                    (x * y * 977 + 11) % 65536) if (x + y) % 6 else (0x1111, 0x2222, 0x3333)
                                   for x in range(W)] for y in range(H)])
colours = [(10, 20, 30), (200, 100, 50), (0, 255, 0), (255, 255, 255), (1, 2, 3), (9, 9, 9),
           (90, 80, 70), (33, 66, 99), (100, 0, 200)]
for n in (2, 4, 9):
    write(f"palette_{n}colours.ppm", "P3", 255,
          [[colours[(x + 2 * y) % n] for x in range(W)] for y in range(H)])
# 200 different colours need an 8-bit palette; 20 by 10 holds each once.
write("palette_200colours.ppm", "P3", 255,
      [[((i * 37) % 256, (i * 91) % 256, i) for i in range(y * 20, y * 20 + 20)] for y in range(10)])
write("alpha_levels.pgm", "P2", 255, [[(0, 255, 128)[(x + 2 * y) % 9 % 3] for x in range(W)] for y in range(H)])
# Noise compresses badly, so half of the file ends in the middle of the rows.
# No sample is 0: rows never delivered are then told apart from decoded ones.
rng = random.Random(5)
write("noise.ppm", "P3", 255, [[tuple(rng.randint(1, 255) for _ in range(3)) for x in range(64)]
                               for y in range(48)])
