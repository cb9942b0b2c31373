#pragma once
// The usage text printed to standard output when the command line asks for help
// or holds an option letter the program does not know.

// The two writes of the usage text.
void print_usage(const char* program_name);

// The Linux platform's own options, printed after the usage text by --help.
void print_platform_options();
