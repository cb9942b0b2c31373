// The usage text. Its blank before "R3.0" doubles on purpose: the product name
// is written with a trailing blank and the format adds one more.
#include "screens/usage_text.h"

#include <cstdio>

void print_usage(const char* program_name) {
    std::printf("%s (%s %s)\n", program_name, "Romwright ", "R3.0");
    std::printf("%s",
                "Options:\t/m - Monochrome Display\n"
                "\t\t/t - Use EGA/VGA line count (43 or 50 line mode)\n"
                "\t\t/p - Do not use pointer device\n"
                "\t\t/b - Use BIOS INT 10 Display routines\n");
}

void print_platform_options() {
    std::printf("%s",
                "\t\t--machine=FOLDER - Use the emulated machine in FOLDER\n"
                "\t\t--drive=L:FOLDER - Map drive L: to the host folder FOLDER\n"
                "\t\t--help - Show this text\n"
                "\t\t--version - Show the program's version\n");
}
