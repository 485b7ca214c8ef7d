#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The gzip file (RFC 1952) that Rosegarden reads its device files from,
// made without a compression library: the data in deflate's stored blocks
// (RFC 1951, block type 00), which any gzip reader inflates, framed by the
// gzip header and trailer. The device files are small, so that they are
// not compressed costs little, and the programs stay free of libraries.
namespace tavrin {

// The CRC-32 of the gzip trailer: the reflected polynomial 0xEDB88320,
// starting from all ones and inverted at the end (RFC 1952, section 8).
std::uint32_t gzipCrc32(std::string_view bytes);

// One gzip member holding bytes: a 10-byte header (1F 8B, method 8, no
// flags, no time, operating system "unknown"), the bytes in stored blocks
// of at most 65,535 bytes each, the last marked final (an empty input is
// one empty final block), then the CRC-32 and the length modulo 2^32, both
// little-endian.
std::string storedGzip(std::string_view bytes);

}  // namespace tavrin
