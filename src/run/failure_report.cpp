#include "run/failure_report.h"

#include <cstdio>

namespace tavrin {

std::string_view failureText(FailureMessage message) {
    switch (message) {
    case FailureMessage::BadFileName: return "Bad file name";
    case FailureMessage::PathNotFound: return "Path not found";
    case FailureMessage::DeviceUnavailable: return "Device unavailable";
    case FailureMessage::PermissionDenied: return "Permission denied";
    case FailureMessage::AccessError: return "Path/File access error";
    case FailureMessage::TooManyFiles: return "Too many files";
    case FailureMessage::DiskFull: return "Disk full";
    case FailureMessage::DiskNotReady: return "Disk not ready";
    case FailureMessage::DiskMediaError: return "Disk-media error";
    case FailureMessage::DeviceIoError: return "Device I/O error";
    case FailureMessage::OutOfMemory: return "Out of memory";
    }
    return "Device I/O error";
}

std::string locationCode(unsigned step, Operation operation) {
    char code[10];
    std::snprintf(code, sizeof code, "%04X:%04X", step & 0xFFFFu,
                  static_cast<unsigned>(operation));
    return code;
}

void printFailureReport(Console& console, unsigned step, const Failure& failure) {
    // The module field is the program's name padded to eight characters.
    std::string report(failureText(failure.message));
    report += " in module TAVRIN   at address ";
    report += locationCode(step, failure.operation);
    console.lineEnd();
    console.piece(report);
    console.lineEnd();
}

}  // namespace tavrin
