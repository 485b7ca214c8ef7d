#include "platform/pending_output.h"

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
// and its path entering the set), counted below kRemoving, the bit that
// says a removal has begun, in one word: of a creation and a removal that
// begin together, one sees the other. A creation that sees the removal makes
// nothing; the removal waits for no creation: the last one to end after it
// removes the outputs again, its own among them, and ends the program with
// the signal the removal came with.
constexpr unsigned kRemoving = 1u << 31;
std::atomic<unsigned> creating{0};
std::atomic<int> endingSignal{0};
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void removeEveryPendingOutput() {
    for (std::atomic<const char*>& slot : slots) {
        if (const char* path = slot.exchange(nullptr)) removeTemporaryFile(path);
    }
}

}  // namespace

bool beginPendingCreation() {
    if ((creating.fetch_add(1) & kRemoving) == 0) return true;
    endPendingCreation();
    return false;
}

void endPendingCreation() {
    if (creating.fetch_sub(1) != (kRemoving | 1)) return;
    // The last creation a removal did not wait for: the program ends here.
    removeEveryPendingOutput();
    endWith(endingSignal.load());
}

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
    waitForTheEnd();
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

bool removePendingOutputs(int ending) {
    endingSignal.store(ending);
    const unsigned before = creating.fetch_or(kRemoving);
    removeEveryPendingOutput();
    return (before & ~kRemoving) == 0;
}

}  // namespace tavrin
