// The usage text. Its blank before "R3.0" doubles on purpose: the product name
// is written with a trailing blank and the format adds one more.
#include "screens/usage_text.h"

#include <cstdio>

// The program name comes first and the product name and release follow in parentheses, so a
// program_name of "rw" prints "rw (Romwright  R3.0)", with the two blanks.
void print_usage(const char* program_name) {
    std::printf("%s (%s %s)\n", program_name, "Romwright ", "R3.0");
    // The option lines go in as the argument of "%s" rather than as the format, so a percent sign
    // in them would print as it stands; the leading tabs line each later letter option up under
    // the first.
    std::printf("%s",
                "Options:\t/m - Monochrome Display\n"
                "\t\t/t - Use EGA/VGA line count (43 or 50 line mode)\n"
                "\t\t/p - Do not use pointer device\n"
                "\t\t/b - Use BIOS INT 10 Display routines\n");
}

// No program name or heading of its own: every line starts with the same two tabs as the letter
// options, so the text reads as a continuation of print_usage.
void print_platform_options() {
    // Also written through "%s"; the two headings start at the margin while their lines keep the
    // double-tab indent, and the exit statuses are listed from 0 to 5 in order.
    std::printf("%s",
                "\t\t--machine=FOLDER - Use the emulated machine in FOLDER\n"
                "\t\t--drive=L:FOLDER - Map drive L: to the host folder FOLDER\n"
                "\t\t--help - Show this text\n"
                "\t\t--version - Show the program's version\n"
                "Operations for scripts (no screens; messages on standard error):\n"
                "\t\t--list - List the FLASH areas (number, type, name, size, kind, available)\n"
                "\t\t--save=AREA:PATH [--title=TEXT] - Save an area to a FLASH Data File\n"
                "\t\t--verify=AREA:PATH - Compare an area with a FLASH Data File\n"
                "\t\t--update=AREA:PATH [--yes] - Re-program an area; --yes confirms the image\n"
                "\t\t--json - One JSON object with the outcome on standard output\n"
                "\t\tAREA is a number from --list or an area name; PATH with a drive letter\n"
                "\t\tis a DOS path (C:\\FW\\SYS.BIO), any other a host path.\n"
                "Exit status of an operation for scripts:\n"
                "\t\t0 done (Verify PASSED)\n"
                "\t\t1 usage, an unknown area, or a refused start (machine refused or in use)\n"
                "\t\t2 Verify FAILED: the area differs from the file\n"
                "\t\t3 refused before anything was written\n"
                "\t\t4 failed after the erase began: the area may be damaged\n"
                "\t\t5 the update is done and the machine was reset\n");
}
