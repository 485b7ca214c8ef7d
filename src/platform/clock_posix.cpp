#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/host.h"
#include "platform/zone_file.h"

namespace tavrin {
namespace {

// The zone file the C library takes when TZ is not set.
constexpr const char* kLocalZoneFile = "/etc/localtime";

// The local offset from UTC at now, read from the zone file where the file
// alone decides it: a third of the cost of the C library's reading, which
// builds the whole zone through its stream functions.
std::optional<std::int32_t> localZoneOffset(std::time_t now) {
    if (std::getenv("TZ") != nullptr) return std::nullopt;
    const int fd = ::open(kLocalZoneFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::array<std::uint8_t, 16384> file;  // zone files are a few KiB
    std::size_t size = 0;
    ssize_t got;
    do {
        got = ::read(fd, file.data() + size, file.size() - size);
        if (got > 0) size += static_cast<std::size_t>(got);
    } while ((got > 0 && size < file.size()) || (got < 0 && errno == EINTR));
    ::close(fd);
    // A failed read, or a file longer than the buffer, is left to the C library.
    if (got != 0) return std::nullopt;
    return zoneOffsetAt(std::span(file.data(), size), now);
}

}  // namespace

CivilDate HostClock::localDate() {
    const std::time_t now = std::time(nullptr);
    if (const std::optional<std::int32_t> offset = localZoneOffset(now)) {
        // Not gmtime_r: it, too, reads the zone the first time.
        const std::int64_t local = static_cast<std::int64_t>(now) + *offset;
        return civilDateOfDay(local / 86400 - (local % 86400 < 0 ? 1 : 0));
    }
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return CivilDate{1970, 1, 1};
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace tavrin
