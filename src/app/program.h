#pragma once
// The program's start: options, start-up checks, area discovery and the two roads
// (automatic update or interactive run). Returns the process exit status.
int romwright_main(int argc, char** argv);
