#include "app/program.h"
int romwright_main(int, char**) { return 0; }
