// Counts the entries of /proc/self/fd (the directory's own descriptor included,
// which cancels out when two counts are compared).
#include "support/fd_count.h"

#include <dirent.h>

int open_fd_count() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}
