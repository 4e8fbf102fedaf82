// mkcatalogue: turns a payload folder into the catalogue tables.
//
//   mkcatalogue <payload folder> <output folder>
//
// The folder holds the payload files and "payload.list", one entry name a
// line, which gives the row order. Writes <output>/payload.bin (every file's
// bytes, one after another), <output>/catalogue.S (which embeds payload.bin
// with .incbin, so nothing is copied at run time and the build stays fast) and
// <output>/catalogue.cxx (names, sizes, pointers into the embedded bytes).
// Any fault in the folder fails the build with a message naming the file.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static const char list_name[] = "payload.list";

static int failures = 0;

static void fail(const std::string &name, const std::string &why)
{
    std::fprintf(stderr, "mkcatalogue: %s: %s\n", name.c_str(), why.c_str());
    failures++;
}

// Empty when the name keeps the catalogue's naming rules, else the broken rule.
static std::string name_fault(const std::string &name)
{
    if (name.empty())
        return "empty name";
    for (unsigned char c : name) {
        if (c < 0x20 || c > 0x7e)
            return "name holds a character that is not printable ASCII";
        if (c == '\\')
            return "name holds a backslash (\"/\" is the only separator)";
    }
    if (name.front() == '/')
        return "name begins with \"/\"";
    if (name.back() == '/')
        return "name ends with \"/\"";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "name begins with a drive letter";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty())
            return "name has an empty component";
        if (part == "..")
            return "name has a \"..\" component";
        if (part == ".")
            return "name has a \".\" component";
        start = end + 1;
    }
    return "";
}

// A C++ string literal for a name; "?" is escaped so that no trigraph forms.
static std::string literal(const std::string &name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\' || c == '?')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

static std::string asm_string(const std::string &path)
{
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Writes the file only when its content changes, so an unchanged catalogue is
// not compiled again.
static bool write_if_changed(const fs::path &path, const std::string &text)
{
    std::ifstream old(path, std::ios::binary);
    if (old) {
        std::string was((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (was == text)
            return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), (std::streamsize)text.size());
    out.close();
    if (!out) {
        fail(path.string(), "cannot be written");
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkcatalogue <payload folder> <output folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path outdir = argv[2];

    std::ifstream list(folder / list_name, std::ios::binary);
    if (!list) {
        fail((folder / list_name).string(), "the list of entries is missing");
        return 1;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::string line;
    unsigned lineno = 0;
    while (std::getline(list, line)) {
        lineno++;
        if (line.empty())
            continue;
        std::string where = std::string(list_name) + " line " + std::to_string(lineno) + " \"" + line + "\"";
        std::string fault = name_fault(line);
        if (!fault.empty()) {
            fail(where, fault);
            continue;
        }
        if (line == list_name) {
            fail(where, "the list cannot list itself");
            continue;
        }
        if (!seen.insert(line).second) {
            fail(where, "name repeats");
            continue;
        }
        names.push_back(line);
    }

    // Every file in the folder must be listed.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory())
            continue;
        std::string rel = fs::relative(it->path(), folder).generic_string();
        if (rel == list_name)
            continue;
        if (!seen.count(rel))
            fail(rel, "file is in the payload folder but not in " + std::string(list_name));
    }
    if (ec)
        fail(folder.string(), "cannot be listed: " + ec.message());

    std::string blob;
    std::vector<unsigned long> offsets, sizes;
    for (const std::string &name : names) {
        fs::path path = folder / name;
        if (!fs::is_regular_file(path)) {
            fail(name, "listed in " + std::string(list_name) + " but missing from the payload folder");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            fail(name, "cannot be read");
            continue;
        }
        if (bytes.size() > 0xffffffffUL) {
            fail(name, "larger than 4 GiB");
            continue;
        }
        offsets.push_back(blob.size());
        sizes.push_back(bytes.size());
        blob += bytes;
    }
    if (failures) {
        std::fprintf(stderr, "mkcatalogue: %d fault(s) in %s\n", failures, folder.string().c_str());
        return 1;
    }
    // One byte after the last entry keeps the blob from being empty.
    blob += '\xa5';

    fs::create_directories(outdir, ec);
    const fs::path bin = fs::absolute(outdir / "payload.bin");
    if (!write_if_changed(bin, blob))
        return 1;

    std::string s;
    s += "/* Generated by mkcatalogue: the bytes of every payload entry. */\n";
    s += "#if defined(__ELF__)\n\t.section .rodata.zw_payload,\"a\"\n#else\n\t.section .rdata,\"dr\"\n#endif\n";
    // The label is the C name zw_payload_blob, which 32-bit Windows writes
    // with a leading "_": the compiler's __USER_LABEL_PREFIX__ gives the prefix.
    s += "#define ZW_PASTE(a, b) a##b\n#define ZW_C_NAME(prefix, name) ZW_PASTE(prefix, name)\n";
    s += "#define ZW_BLOB ZW_C_NAME(__USER_LABEL_PREFIX__, zw_payload_blob)\n";
    s += "\t.balign 16\n\t.globl ZW_BLOB\nZW_BLOB:\n";
    s += "\t.incbin " + asm_string(bin.generic_string()) + "\n";
    s += "#if defined(__ELF__)\n\t.section .note.GNU-stack,\"\",%progbits\n#endif\n";
    if (!write_if_changed(outdir / "catalogue.S", s))
        return 1;

    const size_t n = names.size();
    const size_t rows = n ? n : 1; // C++ has no empty arrays
    std::string c;
    c += "// Generated by mkcatalogue from " + std::string(list_name) + ": do not edit.\n";
    c += "#include \"payload/catalogue.h\"\n\n";
    c += "extern \"C\" const unsigned char zw_payload_blob[];\n\n";
    c += "const int PAYLOAD_COUNT = " + std::to_string(n) + ";\n\n";
    c += "const char *const payload_names[" + std::to_string(rows) + "] = {\n";
    for (size_t i = 0; i < n; i++)
        c += "    " + literal(names[i]) + ",\n";
    if (!n)
        c += "    \"\"\n";
    c += "};\n\nconst uint32_t payload_sizes[" + std::to_string(rows) + "] = {\n";
    for (size_t i = 0; i < n; i++)
        c += "    " + std::to_string(sizes[i]) + "u,\n";
    if (!n)
        c += "    0u\n";
    c += "};\n\nconst unsigned char *const payload_data[" + std::to_string(rows) + "] = {\n";
    for (size_t i = 0; i < n; i++)
        c += "    zw_payload_blob + " + std::to_string(offsets[i]) + "u,\n";
    if (!n)
        c += "    zw_payload_blob\n";
    c += "};\n";
    if (!write_if_changed(outdir / "catalogue.cxx", c))
        return 1;
    return 0;
}
