// Replays the chain fuzzer's seed corpus and every input that once broke a rule
// of the readers (fuzz_regressions/), through the same runner as the fuzzer.
#include <filesystem>

#include "chain_input.h"
#include "datafile/drive_table.h"
#include "datafile_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(ChainInputs, CorpusAndRegressionsKeepTheRules) {
    const fs::path here = fs::path(__FILE__).parent_path();
    const fs::path folders[] = {here / "fuzz_regressions", here / "../../fuzz/datafile/corpus"};
    int replayed = 0;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            SCOPED_TRACE(entry.path().string());
            TempDir tmp;
            std::vector<uint8_t> bytes = read_bytes(entry.path().string());
            EXPECT_EQ(run_chain_input(bytes.data(), bytes.size(), tmp.path), "");
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 10) << "the seed corpus was not found";
}

}  // namespace
