// zorvik - the Zorvik loader. Programs a sketch (an Intel HEX file) into a
// Zorvik board whose bootloader runs, over the board's bootloader serial
// port. With -auto it waits for the requests that zorvik_post_compile leaves
// after each build and programs every new sketch as soon as the board's
// button is pressed.
//
// Bootloader protocol: the host sends "ZK?"; the bootloader answers
// "ZKBL <chip> <page size>\n". Each page goes as 'W', a 3-byte address, the
// page bytes and a CRC-16 (CCITT) of them; the board answers '+' or '-'.
// 'R' starts the new sketch.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zk_serial.h"

namespace {

// Turns a HEX file into a flash image and sends its used pages to a board over a serial port.
// program_file() is the common path: it looks up the chip, loads a flash_image, finds a port,
// checks the chip that the bootloader reports, then programs and starts the sketch. main() calls
// it once for a named file, while run_automatic() calls it for each request file it finds. A
// bootloader object owns its port handle, and identify() must run before program() because it
// stores the board's page size. Failures travel as loader_error up to main() or the automatic
// loop.
struct chip {
    const char *name;
    uint32_t flash;      // bytes available to sketches
    uint32_t page;       // bytes per flash page
};

const std::map<std::string, chip> chips = {
    {"atmega32u4", {"atmega32u4", 32256, 128}},
    {"at90usb162", {"at90usb162", 15872, 128}},
    {"at90usb646", {"at90usb646", 64512, 256}},
    {"at90usb1286", {"at90usb1286", 130048, 256}},
};

void usage()
{
    std::cerr <<
        "usage: zorvik [options] file.hex\n"
        "       zorvik -auto\n"
        "       zorvik -list\n"
        "\n"
        "Programs a sketch into a Zorvik board that runs its bootloader.\n"
        "  -chip=name   atmega32u4 (default), at90usb162, at90usb646 or at90usb1286\n"
        "  -port=COMn   bootloader port; found by itself when left out\n"
        "  -wait        wait for a board to appear (press its button)\n"
        "  -no-start    do not start the sketch after programming\n"
        "  -verbose     tell what is happening\n"
        "  -auto        wait for builds from the editor and program each one\n"
        "  -list        list the serial ports and whether a bootloader answers\n";
}

class loader_error : public std::runtime_error {
public:
    explicit loader_error(const std::string &what) : std::runtime_error(what) {}
};

// The sketch as flash bytes; unwritten bytes stay 0xFF like erased flash.
class flash_image {
public:
    // used_ records which bytes the file supplied. The value alone could not tell, since a sketch
    // may itself contain 0xFF.
    explicit flash_image(uint32_t size) : bytes_(size, 0xFF), used_(size, false) {}

    // Checks each record before storing its bytes at base + address. It throws on the first bad
    // one, so after an exception the image may be partly filled and should be dropped.
    void load_hex(const std::string &path)
    {
        std::ifstream in(path);
        if (!in)
            throw loader_error("cannot open " + path);
        std::string line;
        uint32_t base = 0;
        int number = 0;
        while (std::getline(in, line)) {
            number++;
            // Files with Windows line ends keep their '\r' after getline(), which would upset the
            // length test below.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (line.empty())
                continue;
            // The shortest record is a colon and ten digits: count, address, type and checksum.
            // Since the digits come in pairs, a whole line has an odd length.
            if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0)
                throw loader_error(path + ":" + std::to_string(number) + ": not a HEX record");
            std::vector<uint8_t> record;
            unsigned sum = 0;
            for (size_t i = 1; i + 1 < line.size(); i += 2) {
                uint8_t b = static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16));
                record.push_back(b);
                sum += b;
            }
            // The checksum byte makes all bytes add up to a multiple of 256. For ":00000001FF" the
            // sum is 0x01 + 0xFF = 0x100, whose low byte is 0.
            if ((sum & 0xFF) != 0)
                throw loader_error(path + ":" + std::to_string(number) + ": bad checksum");
            uint8_t count = record[0];
            uint32_t address = (record[1] << 8) | record[2];
            uint8_t type = record[3];
            // Five bytes surround the data: one count, two address, one type and one checksum.
            if (record.size() != count + 5u)
                throw loader_error(path + ":" + std::to_string(number) + ": bad length");
            if (type == 0) {
                for (unsigned i = 0; i < count; i++) {
                    uint32_t at = base + address + i;
                    // The limit is the chip's sketch space from the table, so a HEX file that
                    // reaches beyond it is refused before anything is sent.
                    if (at >= bytes_.size())
                        throw loader_error("sketch too big: byte at 0x" + hex(at) + " beyond the " +
                                           std::to_string(bytes_.size()) + " bytes of flash");
                    bytes_[at] = record[4 + i];
                    used_[at] = true;
                }
            } else if (type == 1) {
                break;
            } else if (type == 2) {
                // Segment base in units of 16 bytes: 0x1000 gives 0x10000. It applies to the data
                // records that follow until another base record replaces it.
                base = ((record[4] << 8) | record[5]) << 4;
            } else if (type == 4) {
                // Upper half of a 32-bit address: 0x0001 gives 0x10000, needed for sketches above
                // 64 KB. Record types not handled here are ignored.
                base = ((record[4] << 8) | record[5]) << 16;
            }
        }
    }

    bool page_used(uint32_t start, uint32_t size) const
    {
        // One supplied byte is enough to send the page; the rest of it goes out as 0xFF. The
        // second condition stops at the end of flash.
        for (uint32_t i = start; i < start + size && i < used_.size(); i++)
            if (used_[i])
                return true;
        return false;
    }

    const uint8_t *at(uint32_t address) const { return &bytes_[address]; }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

    static std::string hex(uint32_t value)
    {
        std::ostringstream text;
        text << std::hex << std::uppercase << value;
        return text.str();
    }

private:
    std::vector<uint8_t> bytes_;
    std::vector<bool> used_;
};

// Works from the highest bit down, starting at 0xFFFF with polynomial 0x1021; the board must
// compute the same. A single byte 0xFF turns the start value into 0x00FF, whose eight shifts push
// out no 1 bit, giving 0xFF00.
uint16_t crc16_ccitt(const uint8_t *data, size_t size)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; i++) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// Holds one open port for its lifetime. Copying is disabled because two objects would close the
// same handle.
class bootloader {
public:
    bootloader(const std::string &port, bool verbose) : name_(port), verbose_(verbose)
    {
        // The port is opened without sharing, so a second object for it fails until the first is
        // destroyed. When this throws, the destructor does not run, and there is no handle to
        // close.
        handle_ = zk_open_port(port.c_str(), 115200);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw loader_error("cannot open " + port);
    }
    ~bootloader() { CloseHandle(handle_); }
    bootloader(const bootloader &) = delete;
    bootloader &operator=(const bootloader &) = delete;

    // Asks for the bootloader's greeting; the chip name, or "" when none answers.
    std::string identify()
    {
        send("ZK?");
        std::string answer = read_line();
        if (answer.compare(0, 5, "ZKBL ") != 0)
            return "";
        // From "ZKBL atmega32u4 128" this takes the chip name and leaves 128 in page_size_ for
        // program().
        std::istringstream words(answer.substr(5));
        std::string chip_name;
        words >> chip_name >> page_size_;
        return chip_name;
    }

    void program(const flash_image &image)
    {
        unsigned written = 0;
        for (uint32_t address = 0; address < image.size(); address += page_size_) {
            // Nothing is sent for pages the sketch does not touch, which saves time on small
            // sketches.
            if (!image.page_used(address, page_size_))
                continue;
            std::string packet = "W";
            // The address goes highest byte first, each cast keeping the low eight bits: 0x1F400
            // becomes 01 F4 00. With a 128-byte page the packet has 1 + 3 + 128 + 2 = 134 bytes.
            packet += static_cast<char>(address >> 16);
            packet += static_cast<char>(address >> 8);
            packet += static_cast<char>(address);
            packet.append(reinterpret_cast<const char *>(image.at(address)), page_size_);
            uint16_t crc = crc16_ccitt(image.at(address), page_size_);
            packet += static_cast<char>(crc >> 8);
            packet += static_cast<char>(crc);
            // The same packet is sent up to three times. A '-', any other byte and silence all
            // count as refusal, since read_byte() gives 0 on timeout.
            for (int attempt = 0;; attempt++) {
                send(packet);
                char reply = read_byte();
                if (reply == '+')
                    break;
                if (attempt == 2)
                    throw loader_error("page 0x" + flash_image::hex(address) + " was not accepted");
            }
            written++;
            if (verbose_)
                std::cout << "." << std::flush;
        }
        if (verbose_)
            std::cout << "\n" << written << " pages written to " << name_ << "\n";
    }

    // Does not wait for an answer.
    void start_sketch() { send("R"); }

private:
    void send(const std::string &bytes)
    {
        DWORD put = 0;
        // A write that times out can succeed with fewer bytes, so the count is checked as well.
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
            put != bytes.size())
            throw loader_error("cannot write to " + name_);
    }

    // Returns 0 when the read fails or its timeout passes, so a real zero byte looks the same to
    // the callers.
    char read_byte()
    {
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(handle_, &c, 1, &got, nullptr) || got != 1)
            return 0;
        return c;
    }

    std::string read_line()
    {
        std::string line;
        // Ends at a newline, at a timeout or after 80 characters, so a device that sends without
        // pause cannot hold the search up forever.
        for (int i = 0; i < 80; i++) {
            char c = read_byte();
            if (c == 0 || c == '\n')
                break;
            line += c;
        }
        return line;
    }

    std::string name_;
    bool verbose_;
    HANDLE handle_;
    uint32_t page_size_ = 128;
};

struct options {
    std::string chip = "atmega32u4";
    std::string port;
    std::string file;
    bool wait = false;
    bool no_reboot = false;
    bool verbose = false;
    bool automatic = false;
    bool list = false;
};

std::vector<std::string> serial_ports()
{
    char names[64][16];
    // Each row is a terminated string, so the rows convert directly; at most 64 ports are
    // returned.
    int count = zk_list_ports(names, 64);
    return std::vector<std::string>(names, names + count);
}

// Finds the port whose bootloader answers, waiting for one when asked to.
std::string find_bootloader(const options &opt)
{
    // Ports are listed anew on each pass, because a board's port may appear only after its button
    // is pressed.
    for (;;) {
        for (const std::string &port : serial_ports()) {
            try {
                // The probe is destroyed on return, which frees the port for program_file() to
                // open again.
                bootloader probe(port, false);
                if (!probe.identify().empty())
                    return port;
            } catch (const loader_error &) {
                // busy or not ours
            }
        }
        // Without -wait a single pass decides.
        if (!opt.wait)
            throw loader_error("no Zorvik bootloader found; press the button on the board");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

void program_file(const options &opt, const std::string &file)
{
    auto known = chips.find(opt.chip);
    if (known == chips.end())
        throw loader_error("unknown chip " + opt.chip);
    flash_image image(known->second.flash);
    // Loading comes before the search, so a bad file is reported without waiting for a board.
    image.load_hex(file);
    // A port given by the user is taken as it is, without search or waiting.
    std::string port = opt.port.empty() ? find_bootloader(opt) : opt.port;
    bootloader board(port, opt.verbose);
    // Needed even after a search: this new object has yet to learn the page size, and the chip
    // must match before any page is written.
    std::string found = board.identify();
    if (found.empty())
        throw loader_error("no bootloader answers on " + port);
    if (found != opt.chip)
        throw loader_error("the board is a " + found + ", the sketch was built for " + opt.chip);
    board.program(image);
    if (!opt.no_reboot)
        board.start_sketch();
    std::cout << "Programmed " << file << " into the board on " << port << "\n";
}

// Reads key=value lines, split at the first '=', so a value may contain more of them. A file that
// does not exist gives an empty map, which the caller takes as no request.
std::map<std::string, std::string> read_request(const std::string &path)
{
    std::map<std::string, std::string> request;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            request[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return request;
}

// Unknown board names fall back to atmega32u4. If the board reports another chip, program_file()
// stops with an error before writing.
std::string chip_for_board(const std::string &board)
{
    if (board == "ZORVIK16")
        return "at90usb162";
    if (board == "ZORVIK64")
        return "at90usb646";
    if (board == "ZORVIK128" || board == "ZORVIK128PLUS")
        return "at90usb1286";
    return "atmega32u4";
}

// Waits for requests from zorvik_post_compile and programs each new build.
int run_automatic(options opt)
{
    char temp[MAX_PATH];
    // The path from GetTempPathA() ends in a backslash, so the file name can be appended directly;
    // the fallback is the current folder.
    if (GetTempPathA(sizeof(temp), temp) == 0)
        std::snprintf(temp, sizeof(temp), ".\\");
    const std::string request_path = std::string(temp) + "zorvik_loader_request.txt";
    std::cout << "Zorvik Loader: waiting for sketches from the editor.\n";
    opt.wait = true;
    for (;;) {
        auto request = read_request(request_path);
        if (!request.empty()) {
            // Deleted before programming so that one build is handled once, even if it fails.
            DeleteFileA(request_path.c_str());
            // The board named in the request replaces any -chip option.
            opt.chip = chip_for_board(request["board"]);
            try {
                std::cout << "New sketch " << request["file"] << " (" << request["size"]
                          << " bytes): press the button on the board.\n";
                program_file(opt, request["file"]);
            } catch (const loader_error &e) {
                // An error ends only this request, and the loop goes on to wait for the next
                // build.
                std::cerr << "zorvik: " << e.what() << "\n";
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The first argument without a dash is the file; a second one or an unknown option shows the
    // usage and returns 2.
    options opt;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg.compare(0, 6, "-chip=") == 0)
            opt.chip = arg.substr(6);
        else if (arg.compare(0, 6, "-port=") == 0)
            opt.port = arg.substr(6);
        else if (arg == "-wait")
            opt.wait = true;
        else if (arg == "-no-start")
            opt.no_reboot = true;
        else if (arg == "-verbose")
            opt.verbose = true;
        else if (arg == "-auto")
            opt.automatic = true;
        else if (arg == "-list")
            opt.list = true;
        else if (!arg.empty() && arg[0] != '-' && opt.file.empty())
            opt.file = arg;
        else {
            usage();
            return 2;
        }
    }
    try {
        if (opt.list) {
            for (const std::string &port : serial_ports()) {
                std::string chip_name;
                // A port that cannot be opened or written to is still listed, just without a
                // bootloader note.
                try {
                    bootloader probe(port, false);
                    chip_name = probe.identify();
                } catch (const loader_error &) {
                }
                std::cout << port << (chip_name.empty() ? "" : "  Zorvik bootloader, " + chip_name) << "\n";
            }
            return 0;
        }
        // -list wins over -auto, and both ignore a file name.
        if (opt.automatic)
            return run_automatic(opt);
        if (opt.file.empty()) {
            usage();
            return 2;
        }
        program_file(opt, opt.file);
    } catch (const std::exception &e) {
        // Catching std::exception also covers what std::stoul() throws for characters that are not
        // hex digits.
        std::cerr << "zorvik: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
