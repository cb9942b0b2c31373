// Program entry: hands the argument list to the program's start.
#include "app/program.h"

int main(int argc, char** argv) { return romwright_main(argc, argv); }
