// libFuzzer target: the FLASH Data File header check and chain loader over a
// folder of up to four files made from each input (layout in chain_input.h). The
// folder lives under /dev/shm (else $TMPDIR) for the life of the process and is
// drive D: of each run. Any broken rule of the readers traps.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chain_input.h"

namespace {

std::string g_folder;

void remove_folder() {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

std::string make_folder() {
    std::string base = "/dev/shm";
    struct stat st{};
    if (stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(base.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string templ = base + "/rw-fuzz-chain-XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return templ;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_folder.empty()) {
        g_folder = make_folder();
        std::atexit(remove_folder);
    }
    std::string problem = run_chain_input(data, size, g_folder);
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz_chain: %s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
