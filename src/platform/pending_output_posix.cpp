#include "platform/pending_output_posix.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tavrin {
namespace {

std::atomic<const char*> slots[kMostPendingOutputs];
static_assert(std::atomic<const char*>::is_always_lock_free);

// Where the next free slot is looked for first: slots are taken and given
// back roughly in turn, so a search from here mostly ends at once.
std::atomic<std::size_t> nextSlot{0};

// The temporary outputs being made (between the system's creating the file
// and its path entering the set), and whether a removal has begun. A
// removal waits for the first to reach 0; a creation that sees the second
// makes nothing. Both are sequentially consistent, so that of a creation
// and a removal that begin together, at least one sees the other.
std::atomic<int> creating{0};
std::atomic<bool> removing{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

}  // namespace

bool beginPendingCreation() {
    creating.fetch_add(1);
    if (!removing.load()) return true;
    creating.fetch_sub(1);
    return false;
}

void endPendingCreation() { creating.fetch_sub(1); }

std::size_t addPendingOutput(const char* temporaryPath) {
    const std::size_t start = nextSlot.fetch_add(1) % kMostPendingOutputs;
    for (std::size_t i = 0; i < kMostPendingOutputs; ++i) {
        const std::size_t slot = (start + i) % kMostPendingOutputs;
        const char* empty = nullptr;
        if (slots[slot].compare_exchange_strong(empty, temporaryPath)) return slot;
    }
    return kNoPendingSlot;
}

void forgetPendingOutput(std::size_t slot) {
    if (slot == kNoPendingSlot) return;
    if (slots[slot].exchange(nullptr) != nullptr) return;
    // The handler has the path and ends the program once the file is gone.
    for (;;) ::pause();
}

bool isPendingOutput(const char* temporaryPath) {
    for (const std::atomic<const char*>& slot : slots) {
        const char* path = slot.load();
        if (path != nullptr && std::strcmp(path, temporaryPath) == 0) return true;
    }
    return false;
}

std::size_t pendingOutputCount() {
    std::size_t count = 0;
    for (const std::atomic<const char*>& slot : slots) count += slot.load() != nullptr ? 1 : 0;
    return count;
}

void removePendingOutputs() {
    removing.store(true);
    // A thread making a temporary output holds the ending signals, so this
    // never runs in one: the ones it waits for go on and finish.
    while (creating.load() != 0) {
    }
    for (std::atomic<const char*>& slot : slots) {
        if (const char* path = slot.exchange(nullptr)) ::unlink(path);
    }
}

}  // namespace tavrin
