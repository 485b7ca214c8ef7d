#pragma once

#include <string>

#include "bank/bank_image.h"

// Comparisons of bank images for the dump reader's tests and its fuzzer:
// each names the first field that differs, so a failure says where.
namespace tavrin::testing {

inline std::string imageDifference(const BankImage& got, const BankImage& wanted) {
    for (std::size_t p = 0; p < kPrograms; ++p) {
        const std::string program = "program " + std::to_string(p);
        if (got.programName[p] != wanted.programName[p]) return program + "'s name";
        if (got.programMode[p] != wanted.programMode[p]) return program + "'s mode";
        if (got.programKit[p] != wanted.programKit[p]) return program + "'s kit byte";
    }
    for (std::size_t c = 0; c < kCombinations; ++c) {
        if (got.combinationName[c] != wanted.combinationName[c])
            return "combination " + std::to_string(c) + "'s name";
    }
    for (std::size_t k = 0; k < kKits; ++k) {
        for (std::size_t e = 0; e < kKitEntries; ++e) {
            const std::string entry = "kit " + std::to_string(k) + " entry " + std::to_string(e);
            if (got.kit[k][e].soundNumber != wanted.kit[k][e].soundNumber)
                return entry + "'s sound";
            if (got.kit[k][e].key != wanted.kit[k][e].key) return entry + "'s key";
        }
    }
    return "";
}

// The image with the parts its source lacked zeroed, as a reader must give it.
inline BankImage withPartsOnly(BankImage image, const BankParts& parts) {
    const BankImage empty;
    if (!parts.programs) {
        image.programName = empty.programName;
        image.programMode = empty.programMode;
        image.programKit = empty.programKit;
    }
    if (!parts.combinations) image.combinationName = empty.combinationName;
    if (!parts.kits) image.kit = empty.kit;
    return image;
}

}  // namespace tavrin::testing
