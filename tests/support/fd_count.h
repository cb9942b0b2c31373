#pragma once
// The number of file descriptors this process has open, for tests that prove a
// failure path closed every file it opened.
int open_fd_count();
