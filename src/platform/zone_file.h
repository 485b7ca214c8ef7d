#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tavrin {

// The offset from UTC, in seconds, that a time zone file in the TZif format
// (RFC 8536; /etc/localtime is one) gives for a moment, in seconds since
// 1970-01-01 00:00 UTC. It is given only where the file's table of
// transitions decides it, as the C library reads that table: none is given
// from the last transition on when the file closes with a rule for the
// years after its table, nor for a file that counts leap seconds or is not
// a whole TZif file.
std::optional<std::int32_t> zoneOffsetAt(std::span<const std::uint8_t> file, std::int64_t moment);

}  // namespace tavrin
