#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tavrin {

// The offset from UTC, in seconds, that a time zone file in the TZif format
// (RFC 8536; /etc/localtime is one) gives for a moment, in seconds since
// 1970-01-01 00:00 UTC, read as the C library reads it. None is given from
// the last transition on when the rule that closes the file has daylight
// saving time, nor for a file that counts leap seconds or is not a whole
// TZif file (a file of version 2 on without its rule line, or with bytes
// after it; more indicators than types): the C library then answers.
std::optional<std::int32_t> zoneOffsetAt(std::span<const std::uint8_t> file, std::int64_t moment);

}  // namespace tavrin
