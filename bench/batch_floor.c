/* The least a run over many banks can cost with the same durability: for
 * each bank it reads the places of the bank file that a conversion reads;
 * for each file it writes as many bytes as the real file has to a
 * temporary file beside it; then it syncs and closes every file, renames
 * every file into place and, at the end, syncs each directory written to
 * once. The files go through these steps a thousand at a time (the files
 * a process may have open), and every step runs on many threads at once,
 * which is the fastest this system offers: the disk takes many syncs
 * together, and a rename that frees an old file waits for that too, while
 * syncing files one after another as they are written makes each sync
 * write again what the files written meanwhile changed of the disk's
 * tables. It prints nothing and formats nothing.
 *   batch_floor LIST [THREADS]
 * LIST holds one line a file, "read PATH" for a bank or "write BYTES PATH"
 * for a file made, as a run of tavrin-export reads and writes them.
 * Built static, without the C++ runtime:
 *   cc -O2 -static -pthread bench/batch_floor.c */
#define _POSIX_C_SOURCE 200809L

#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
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

enum { kMostThreads = 256 };

struct Item {
    char* path;           /* in the list's buffer */
    long size;            /* bytes to write; -1 for a bank to read */
    char* temporary;      /* the temporary file's path, for a file */
    int fd;               /* open from its writing to its sync */
};

static struct Item* items;
static size_t count;
enum { kFilesAtOnce = 1000 };

static atomic_size_t next;
static size_t first, end;  /* the items of this round: [first, end) */
static atomic_int failed;
static char output[65536];

static void fail(const char* what) {
    perror(what);
    atomic_store(&failed, 1);
}

static void readBank(const char* path) {
    static _Thread_local unsigned char bank[16400];
    const int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        fail(path);
        return;
    }
    for (size_t i = 0; i < sizeof kRegions / sizeof kRegions[0]; ++i) {
        const size_t length = (size_t)(kRegions[i].end - kRegions[i].start);
        if (pread(in, bank, length, kRegions[i].start) < 0) fail("pread");
    }
    if (close(in) != 0) fail("close");
}

static void writeFile(struct Item* item) {
    const size_t length = strlen(item->path) + 8;
    item->temporary = malloc(length);
    if (item->temporary == NULL) {
        fail("malloc");
        return;
    }
    snprintf(item->temporary, length, "%s.XXXXXX", item->path);
    const int out = mkstemp(item->temporary);
    if (out < 0) {
        fail("mkstemp");
        return;
    }
    for (long size = item->size; size > 0;) {
        const size_t piece = size < (long)sizeof output ? (size_t)size : sizeof output;
        const ssize_t n = write(out, output, piece);
        if (n <= 0) {
            fail("write");
            return;
        }
        size -= n;
    }
    item->fd = out;
}

/* Each thread takes the next item of the round until none is left. */
static void* makeFiles(void* unused) {
    (void)unused;
    for (size_t i; (i = first + atomic_fetch_add(&next, 1)) < end;) {
        if (items[i].size < 0) {
            readBank(items[i].path);
        } else {
            writeFile(&items[i]);
        }
    }
    return NULL;
}

static void* syncFiles(void* unused) {
    (void)unused;
    for (size_t i; (i = first + atomic_fetch_add(&next, 1)) < end;) {
        if (items[i].size < 0) continue;
        if (fsync(items[i].fd) != 0) fail("fsync");
        if (close(items[i].fd) != 0) fail("close");
    }
    return NULL;
}

static void* renameFiles(void* unused) {
    (void)unused;
    for (size_t i; (i = first + atomic_fetch_add(&next, 1)) < end;) {
        if (items[i].size >= 0 && rename(items[i].temporary, items[i].path) != 0) fail("rename");
    }
    return NULL;
}

static void onThreads(void* (*work)(void*), int threads) {
    pthread_t started[kMostThreads];
    atomic_store(&next, 0);
    for (int t = 0; t < threads; ++t) {
        if (pthread_create(&started[t], NULL, work, NULL) != 0) {
            fail("pthread_create");
            exit(1);
        }
    }
    for (int t = 0; t < threads; ++t) pthread_join(started[t], NULL);
}

/* The directory part of a path, "." when it has none, in place of the path's copy. */
static void directoryOf(const char* path, char* directory, size_t room) {
    const char* slash = strrchr(path, '/');
    size_t length = slash == NULL ? 0 : slash == path ? 1 : (size_t)(slash - path);
    if (length >= room) length = room - 1;
    if (length == 0) {
        strcpy(directory, ".");
        return;
    }
    memcpy(directory, path, length);
    directory[length] = '\0';
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fputs("usage: batch_floor LIST [THREADS]\n", stderr);
        return 2;
    }
    int threads = argc == 3 ? atoi(argv[2]) : 32;
    if (threads < 1) threads = 1;
    if (threads > kMostThreads) threads = kMostThreads;

    FILE* list = fopen(argv[1], "r");
    if (list == NULL) return perror(argv[1]), 1;
    size_t room = 1024;
    items = malloc(room * sizeof *items);
    char* line = NULL;
    size_t lineRoom = 0;
    for (ssize_t length; (length = getline(&line, &lineRoom, list)) > 0;) {
        if (line[length - 1] == '\n') line[--length] = '\0';
        if (count == room) items = realloc(items, (room *= 2) * sizeof *items);
        if (items == NULL) return perror("realloc"), 1;
        char* end;
        if (strncmp(line, "read ", 5) == 0) {
            items[count] = (struct Item){strdup(line + 5), -1, NULL, -1};
        } else if (strncmp(line, "write ", 6) == 0 && (items[count].size = strtol(line + 6, &end, 10), *end == ' ')) {
            items[count].path = strdup(end + 1);
            items[count].temporary = NULL;
        } else {
            fprintf(stderr, "batch_floor: not an entry of the list: %s\n", line);
            return 2;
        }
        ++count;
    }
    fclose(list);
    memset(output, 'x', sizeof output);

    for (first = 0; first < count; first = end) {
        size_t files = 0;
        for (end = first; end < count && files < kFilesAtOnce; ++end) files += items[end].size >= 0;
        onThreads(makeFiles, threads);
        if (atomic_load(&failed)) return 1;
        onThreads(syncFiles, threads);
        if (atomic_load(&failed)) return 1;
        onThreads(renameFiles, threads);
    }

    /* The renames are durable once the directories that hold them are. */
    char synced[64][4096];
    int directories = 0;
    for (size_t i = 0; i < count; ++i) {
        if (items[i].size < 0) continue;
        char directory[4096];
        directoryOf(items[i].path, directory, sizeof directory);
        int known = 0;
        for (int d = 0; d < directories && !known; ++d) known = strcmp(synced[d], directory) == 0;
        if (known) continue;
        const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0 || close(fd) != 0) fail(directory);
        if (directories < 64) strcpy(synced[directories++], directory);
    }
    return atomic_load(&failed);
}
