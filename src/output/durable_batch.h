#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "output/file_group.h"
#include "output/written_files.h"
#include "platform/file_system.h"
#include "platform/worker_pool.h"

namespace tavrin {

// What became of a group's files.
struct GroupOutcome {
    std::size_t placed = 0;              // its first files, now in place and durable
    std::optional<FileFailure> failure;  // why the next one, if any, was not
};

// Puts groups of files in place durably, a batch of groups at a time: every
// file of the batch synced, the syncs waiting together, then each group's
// files put in their targets' places in the groups' order, each directory
// written to synced once for the batch, and the files replaced freed. A
// group's files go in place in order up to the first that cannot, and a
// group none of whose names may survive a crash has none told as placed.
// Of two groups that would write one file (under one name or, where the
// file system folds case or links names, under two), the later is refused
// whole, in this batch or any after it.
//
// The steps of one batch do not overlap those of the next, nor the making
// of the next batch's files: syncing files while others are made, or
// freeing the files replaced while others are made, slows both on the
// disks of today.
class DurableBatch {
public:
    // writers: threads for the syncs and the freeing, as many as the disk
    // takes writes at once.
    DurableBatch(FileSystem& files, unsigned writers) : files_(files), writers_(writers) {}

    // Puts the groups' files in place, the groups in their order, and gives
    // one outcome a group. Every file is let go of, in place or removed,
    // before this returns; the groups keep their targets.
    std::vector<GroupOutcome> put(std::vector<FileGroup>& groups);

private:
    void syncAll(std::vector<FileGroup>& groups);
    void place(FileGroup& group, GroupOutcome& outcome, std::vector<std::future<void>>& freed);
    void syncDirectories(std::vector<FileGroup>& groups, std::vector<GroupOutcome>& outcomes);
    bool alreadyWritten(const std::string& target);
    std::future<void> letGo(std::unique_ptr<OutputFile> file);

    FileSystem& files_;
    WrittenFiles written_;  // every file put in place so far
    WorkerPool writers_;    // last, so that its threads end before what they work on goes
};

}  // namespace tavrin
