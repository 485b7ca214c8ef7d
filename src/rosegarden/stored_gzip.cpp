#include "rosegarden/stored_gzip.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tavrin {
namespace {

constexpr std::size_t kLargestStoredBlock = 0xFFFF;  // LEN is 16 bits

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = crcTable();

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint32_t gzipCrc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string storedGzip(std::string_view bytes) {
    // ID1 ID2, CM 8 (deflate), FLG 0, MTIME 0 (none given), XFL 0, OS 255.
    std::string out = {'\x1F', '\x8B', '\x08', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\xFF'};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(kLargestStoredBlock, bytes.size() - at);
        const bool final = at + length == bytes.size();
        // BFINAL in bit 0, BTYPE 00 in bits 1-2; a stored block then skips to
        // the byte boundary, which the rest of this header byte is.
        out += static_cast<char>(final ? 1 : 0);
        appendLittleEndian(out, static_cast<std::uint32_t>(length), 2);           // LEN
        appendLittleEndian(out, static_cast<std::uint32_t>(~length & 0xFFFF), 2);  // NLEN
        out.append(bytes.substr(at, length));
        at += length;
    } while (at < bytes.size());
    appendLittleEndian(out, gzipCrc32(bytes), 4);                                 // CRC32
    appendLittleEndian(out, static_cast<std::uint32_t>(bytes.size() & 0xFFFFFFFFu), 4);  // ISIZE
    return out;
}

}  // namespace tavrin
