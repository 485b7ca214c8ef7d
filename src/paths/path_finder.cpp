#include "paths/path_finder.h"

#include <vector>

#include "paths/ascii_case.h"
#include "paths/path_components.h"

namespace tavrin {
namespace {

// Lists a directory; unlisted is set when it may be searched but not read,
// in which case names are taken as typed.
Status listOrKeepTyped(FileSystem& files, const std::string& directory,
                       std::vector<std::string>& names, bool& unlisted) {
    bool listed = false;
    Status status = files.listDirectory(directory.empty() ? "." : directory, names, listed);
    unlisted = !listed;
    return status;
}

}  // namespace

std::string matchName(const std::vector<std::string>& names, std::string_view wanted) {
    const std::string* best = nullptr;
    for (const std::string& name : names) {
        if (name == wanted) return name;
        if (sameIgnoringCase(name, wanted) && (best == nullptr || name < *best)) best = &name;
    }
    return best == nullptr ? std::string() : *best;
}

Status findPaths(FileSystem& files, std::string_view inputPath, std::string_view outputName,
                 FoundPaths& found) {
    found = FoundPaths{};
    // The search starts in the current directory, at the root, on a drive
    // ("C:" for its current directory, "C:/" for its root) or on a network
    // share ("\\server\share/"), whose name is taken as typed.
    const bool drives = files.hasDriveDesignators();
    const std::size_t volume = volumeLength(inputPath, drives);
    std::string directory(inputPath.substr(0, volume));
    std::string_view rest = inputPath.substr(volume);
    if (!rest.empty() && isPathSeparator(rest.front())) directory += '/';

    std::vector<std::string_view> components = pathComponents(rest);
    const std::string_view bankName = components.back();
    components.pop_back();

    std::vector<std::string> names;
    bool unlisted = false;
    for (const std::string_view component : components) {
        if (component.empty()) continue;
        if (component == "." || component == "..") {
            directory = joinedPath(directory, component, drives);
            continue;
        }
        Status status = listOrKeepTyped(files, directory, names, unlisted);
        if (!status.ok()) return status;
        std::string onDisk = unlisted ? std::string(component) : matchName(names, component);
        if (onDisk.empty()) return Status(FailureMessage::PathNotFound, Operation::FindPath);
        directory = joinedPath(directory, onDisk, drives);
    }

    Status status = listOrKeepTyped(files, directory, names, unlisted);
    if (!status.ok()) return status;
    if (unlisted) {
        found.bankFound = true;
        found.bank = joinedPath(directory, bankName, drives);
        found.output = joinedPath(directory, outputName, drives);
        return {};
    }
    const std::string bankOnDisk = matchName(names, bankName);
    if (bankOnDisk.empty()) return {};
    std::string outputOnDisk = matchName(names, outputName);
    if (outputOnDisk.empty()) {
        // The bank's own stem, without the four bytes of ".pcg" in whatever case.
        outputOnDisk = bankOnDisk.substr(0, bankOnDisk.size() - 4) + ".ins";
    }
    found.bankFound = true;
    found.bank = joinedPath(directory, bankOnDisk, drives);
    found.output = joinedPath(directory, outputOnDisk, drives);
    return {};
}

}  // namespace tavrin
