/*
 * mkdiskimg - builds a FAT12 disk image from the files of one folder, for the
 * flash disk that a Zorvik board shows with the USB Disk type. The image is
 * stored in the sketch and appears on the computer as a small drive.
 */
#include <windows.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Builds the whole disk in one zeroed memory block and writes it out last, so an earlier failure
// leaves an existing image file alone. main() works out the layout (boot sector, two FATs, root
// directory, data), then gives each accepted file a directory entry and a run of consecutive
// clusters. fat12_set() links those clusters, while put16() and put32() store the numbers of the
// boot sector and directory. Only the first FAT is filled during the scan; the second is copied
// from it afterwards.
#define SECTOR 512
#define ROOT_ENTRIES 64
#define MAX_FILES ROOT_ENTRIES

static void usage(void)
{
    fprintf(stderr,
            "usage: mkdiskimg [-size=kilobytes] [-label=NAME] folder image.bin\n"
            "\n"
            "Builds a FAT12 disk image of the files in folder (no subfolders).\n"
            "  -size=kilobytes   size of the disk, 64 to 2000 (default 512)\n"
            "  -label=NAME       volume label, up to 11 characters (default ZORVIK)\n");
}

// Stores the low byte first, as FAT structures need, whatever the byte order of the machine; bits
// above the sixteenth are dropped.
static void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

static void put32(unsigned char *p, unsigned long v)
{
    put16(p, (unsigned)(v & 0xffff));
    put16(p + 2, (unsigned)(v >> 16));
}

// Writes a FAT12 table entry for cluster n.
static void fat12_set(unsigned char *fat, unsigned n, unsigned value)
{
    // Two 12-bit entries share three bytes, so entry n starts at n * 1.5: entry 2 at byte 3, entry
    // 3 in the upper half of byte 4. The masks below keep the four bits that belong to the
    // neighbour.
    unsigned offset = n + n / 2;
    if (n & 1) {
        fat[offset] = (unsigned char)((fat[offset] & 0x0f) | ((value << 4) & 0xf0));
        fat[offset + 1] = (unsigned char)(value >> 4);
    } else {
        fat[offset] = (unsigned char)value;
        fat[offset + 1] = (unsigned char)((fat[offset + 1] & 0xf0) | ((value >> 8) & 0x0f));
    }
}

// The 8.3 name of a file, upper case, blank padded; 0 when it does not fit.
static int short_name(const char *name, unsigned char out[11])
{
    memset(out, ' ', 11);
    // The last dot starts the extension, so "readme.txt" becomes "README  TXT" without the dot. A
    // name whose only dot comes first has an empty base and is refused.
    const char *dot = strrchr(name, '.');
    size_t base = dot ? (size_t)(dot - name) : strlen(name);
    size_t ext = dot ? strlen(dot + 1) : 0;
    if (base == 0 || base > 8 || ext > 3)
        return 0;
    for (size_t i = 0; i < base; i++)
        out[i] = (unsigned char)toupper((unsigned char)name[i]);
    for (size_t i = 0; i < ext; i++)
        out[8 + i] = (unsigned char)toupper((unsigned char)dot[1 + i]);
    return 1;
}

int main(int argc, char **argv)
{
    long kilobytes = 512;
    const char *label = "ZORVIK";
    const char *folder = NULL, *image_path = NULL;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "-size=", 6) == 0)
            kilobytes = atol(argv[i] + 6);
        else if (strncmp(argv[i], "-label=", 7) == 0)
            label = argv[i] + 7;
        else if (argv[i][0] == '-') {
            usage();
            return 2;
        } else if (folder == NULL)
            folder = argv[i];
        else if (image_path == NULL)
            image_path = argv[i];
        else {
            usage();
            return 2;
        }
    }
    // atol() gives 0 for text that is no number, which the lower limit turns down. The upper limit
    // gives 4000 sectors, which fit the 16-bit sector count and keep the volume below 4085
    // clusters, where FAT12 ends.
    if (folder == NULL || image_path == NULL || kilobytes < 64 || kilobytes > 2000) {
        usage();
        return 2;
    }

    unsigned sectors = (unsigned)(kilobytes * 1024 / SECTOR);
    // One and a half bytes per sector, rounded up; counting all sectors instead of just the
    // clusters leaves room for the two reserved entries. For 512 KB: 1024 sectors, 3 sectors per
    // FAT, 4 for the root, data from sector 11, 1013 clusters.
    unsigned fat_sectors = (unsigned)(((sectors + sectors / 2) + SECTOR - 1) / SECTOR);
    unsigned root_sectors = ROOT_ENTRIES * 32 / SECTOR;
    unsigned first_data = 1 + 2 * fat_sectors + root_sectors;
    unsigned clusters = sectors - first_data;
    unsigned char *disk = (unsigned char *)calloc(sectors, SECTOR);
    if (disk == NULL) {
        fprintf(stderr, "mkdiskimg: out of memory\n");
        return 1;
    }

    unsigned char *boot = disk;
    boot[0] = 0xEB; boot[1] = 0x3C; boot[2] = 0x90;
    memcpy(boot + 3, "ZORVIK  ", 8);
    put16(boot + 11, SECTOR);
    boot[13] = 1;                 // sectors per cluster
    put16(boot + 14, 1);          // reserved sectors
    boot[16] = 2;                 // number of FATs
    put16(boot + 17, ROOT_ENTRIES);
    put16(boot + 19, sectors);
    boot[21] = 0xF8;              // fixed disk
    put16(boot + 22, fat_sectors);
    put16(boot + 24, 32);
    put16(boot + 26, 2);
    boot[36] = 0x80;
    boot[38] = 0x29;
    put32(boot + 39, 0x5A4B0001UL);
    unsigned char volume[11];
    memset(volume, ' ', 11);
    for (int i = 0; i < 11 && label[i]; i++)
        volume[i] = (unsigned char)toupper((unsigned char)label[i]);
    memcpy(boot + 43, volume, 11);
    memcpy(boot + 54, "FAT12   ", 8);
    boot[510] = 0x55; boot[511] = 0xAA;

    unsigned char *fat = disk + SECTOR;
    // Entries 0 and 1 belong to no cluster. The low byte of entry 0 must repeat the media byte
    // 0xF8 set in boot[21].
    fat12_set(fat, 0, 0xFF8);
    fat12_set(fat, 1, 0xFFF);
    unsigned char *root = disk + (1 + 2 * fat_sectors) * SECTOR;
    memcpy(root, volume, 11);
    root[11] = 0x08;              // volume label entry
    // The label occupies the first root entry, which leaves 63 for files.
    int entries = 1;
    unsigned next_cluster = 2;

    char pattern[MAX_PATH];
    snprintf(pattern, sizeof(pattern), "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "mkdiskimg: cannot read folder %s\n", folder);
        return 1;
    }
    do {
        // In a do-while loop, continue jumps to the FindNextFileA() condition, so skipped entries
        // still advance the search.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        unsigned char name[11];
        if (!short_name(found.cFileName, name)) {
            fprintf(stderr, "mkdiskimg: %s: not an 8.3 name, left out\n", found.cFileName);
            continue;
        }
        if (entries >= MAX_FILES) {
            fprintf(stderr, "mkdiskimg: more than %d files\n", MAX_FILES - 1);
            return 1;
        }
        char path[MAX_PATH];
        snprintf(path, sizeof(path), "%s\\%s", folder, found.cFileName);
        FILE *in = fopen(path, "rb");
        if (in == NULL) {
            fprintf(stderr, "mkdiskimg: cannot read %s\n", path);
            return 1;
        }
        unsigned long size = found.nFileSizeLow;
        // Rounds up to whole clusters of one sector: 1300 bytes need 3, an empty file none.
        unsigned need = (unsigned)((size + SECTOR - 1) / SECTOR);
        if (next_cluster - 2 + need > clusters) {
            fprintf(stderr, "mkdiskimg: %s does not fit on a %ld KB disk\n", found.cFileName, kilobytes);
            return 1;
        }
        unsigned char *entry = root + entries * 32;
        memcpy(entry, name, 11);
        entry[11] = 0x20;         // archive
        // An empty file has no chain, which FAT marks with start cluster 0.
        put16(entry + 26, need ? next_cluster : 0);
        put32(entry + 28, size);
        for (unsigned c = 0; c < need; c++) {
            unsigned cluster = next_cluster + c;
            // The data area begins with cluster 2, hence the - 2. A short last read leaves the
            // zeros from calloc() behind the file's end.
            fread(disk + (first_data + cluster - 2) * SECTOR, 1, SECTOR, in);
            // Each entry names the next cluster and the last holds the end mark: a first file of 3
            // clusters gives 2 to 3, 3 to 4, and 4 to 0xFFF.
            fat12_set(fat, cluster, c + 1 == need ? 0xFFF : cluster + 1);
        }
        fclose(in);
        next_cluster += need;
        entries++;
        printf("%-12s %8lu bytes\n", found.cFileName, size);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    memcpy(disk + (1 + fat_sectors) * SECTOR, fat, fat_sectors * SECTOR);

    FILE *out = fopen(image_path, "wb");
    // fclose() is checked too, because buffered data may fail to reach the disk only at that
    // point.
    if (out == NULL || fwrite(disk, SECTOR, sectors, out) != sectors || fclose(out) != 0) {
        fprintf(stderr, "mkdiskimg: cannot write %s\n", image_path);
        return 1;
    }
    printf("%s: %d files, %u of %u clusters used\n", image_path, entries - 1, next_cluster - 2, clusters);
    free(disk);
    return 0;
}
