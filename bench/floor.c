/* The least a conversion can cost with the same durability: it reads the
 * places of the bank that a conversion reads (the file kind, the program
 * names, both banks' program records and both banks' kits), writes as many
 * bytes as the real output has to a temporary file beside the output, syncs
 * and closes it, renames it into place and syncs the directory. It prints
 * nothing and formats nothing.
 *   floor BANK.pcg OUTPUT BYTES
 * Built static, without the C++ runtime: cc -O2 -static bench/floor.c */
#define _POSIX_C_SOURCE 200809L

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The stretches of a bank file a conversion reads, as [start, end) offsets. */
static const struct {
    long start;
    long end;
} kRegions[] = {
    {0, 5},          /* the file kind, "KORG5" */
    {2088, 4088},    /* the names of programs A00 to B99 */
    {20386, 36786},  /* bank A's program records */
    {53026, 69426},  /* bank B's program records */
    {4136, 6776},    /* kits A1 and A2 */
    {36776, 39416},  /* kits B1 and B2 */
};

static unsigned char bank[16400];
static char output[65536];

static int fail(const char* what) {
    perror(what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fputs("usage: floor BANK.pcg OUTPUT BYTES\n", stderr);
        return 2;
    }
    const char* target = argv[2];
    long size = strtol(argv[3], NULL, 10);

    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(argv[1]);
    for (size_t i = 0; i < sizeof kRegions / sizeof kRegions[0]; ++i) {
        const size_t length = (size_t)(kRegions[i].end - kRegions[i].start);
        if (pread(in, bank, length, kRegions[i].start) < 0) return fail("pread");
    }

    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.XXXXXX", target) >= (int)sizeof temporary)
        return fail("name");
    const int out = mkstemp(temporary);
    if (out < 0) return fail("mkstemp");
    memset(output, 'x', size < (long)sizeof output ? (size_t)size : sizeof output);
    while (size > 0) {
        const size_t piece = size < (long)sizeof output ? (size_t)size : sizeof output;
        const ssize_t n = write(out, output, piece);
        if (n <= 0) return fail("write");
        size -= n;
    }
    if (fsync(out) != 0) return fail("fsync");
    if (close(out) != 0) return fail("close");
    if (close(in) != 0) return fail("close");
    if (rename(temporary, target) != 0) return fail("rename");

    /* The rename is durable once the directory that holds the output is. */
    char directory[4096];
    const char* slash = strrchr(target, '/');
    if (slash == NULL) {
        strcpy(directory, ".");
    } else {
        const size_t length = slash == target ? 1 : (size_t)(slash - target);
        if (length >= sizeof directory) return fail("name");
        memcpy(directory, target, length);
        directory[length] = '\0';
    }
    const int dir = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail(directory);
    if (fsync(dir) != 0) return fail("fsync");
    if (close(dir) != 0) return fail("close");
    return 0;
}
