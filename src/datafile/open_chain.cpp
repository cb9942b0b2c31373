// The members of a walked chain, held for the rest of one operation.
#include "datafile/open_chain.h"

#include <sys/resource.h>

void open_chain_clear(OpenChain* chain) {
    chain->first_path.clear();
    chain->members.clear();
    chain->complete = false;
}

ChainMember* open_chain_find(OpenChain* chain, const std::string& path) {
    for (ChainMember& m : chain->members)
        if (m.path == path) return &m;
    return nullptr;
}

bool open_chain_walked(const OpenChain& chain, const std::string& path) {
    if (!chain.complete) return false;
    if (chain.first_path == path) return true;
    for (const ChainMember& m : chain.members)
        if (m.path == path) return true;
    return false;
}

size_t open_chain_descriptor_budget(size_t wanted) {
    // Room for the program's own files (the machine's area files, the log, the
    // terminal) on top of the members.
    constexpr rlim_t RESERVE = 64;
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 0;
    const rlim_t need = rlim_t(wanted) * 2 + RESERVE;
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < need) {
        rlimit raised = lim;
        raised.rlim_cur = (lim.rlim_max == RLIM_INFINITY || lim.rlim_max > need) ? need : lim.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
    }
    if (lim.rlim_cur == RLIM_INFINITY) return wanted;
    if (lim.rlim_cur <= RESERVE) return 0;
    const size_t budget = size_t((lim.rlim_cur - RESERVE) / 2);
    return budget < wanted ? budget : wanted;
}
