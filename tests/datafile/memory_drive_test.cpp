// A drive mapped to an in-memory folder against the same files in a host folder:
// every answer the readers get (opened bytes, sizes, errors, full paths) and
// every chain run (the chain fuzzer's corpus and hand-made chains) must be the
// same on both, so that fuzzing over memory stands for the disk.
#include <filesystem>

#include "chain_input.h"
#include "datafile/dos_files.h"
#include "datafile/dos_path.h"
#include "datafile/drive_table.h"
#include "datafile/flash_file_format.h"
#include "datafile_fixture.h"

namespace fs = std::filesystem;

namespace {

// The same files as host files under D: and as an in-memory D:.
struct TwinDrives {
    // The host folder that holds the same files as the in-memory D:.
    TempDir tmp;
    std::shared_ptr<MemoryFolder> memory = std::make_shared<MemoryFolder>();
    DriveTable host;
    // Starts from the default table, with D: then mapped to memory by the constructor.
    DriveTable in_memory = drives_default();

    explicit TwinDrives(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
        : host(test_drive_d(tmp.path)) {
        for (const auto& [name, bytes] : files) {
            // Parent folders are created first, since names such as SUB/Data.Bin lie in a
            // subfolder.
            fs::create_directories(fs::path(tmp.path + "/" + name).parent_path());
            write_bytes(tmp.path + "/" + name, bytes);
            // A put refused for a name clash fails the test here, since the two drives would
            // otherwise hold different files.
            EXPECT_TRUE(memory_folder_put(*memory, name, bytes)) << name;
        }
        EXPECT_TRUE(drives_map_memory(in_memory, 'D', memory));
    }
};

// Everything one open gives a reader: the error, all the bytes read, the size reported and the
// full DOS path.
struct Opened {
    DosError err = DosError::NONE;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    std::string full;
};

Opened open_all(const DriveTable& drives, const std::string& path) {
    Opened out;
    DosError full_err = DosError::NONE;
    // The full path is taken before the open, so it is compared even for paths that cannot be
    // opened.
    dos_full_path(drives, path, &out.full, &full_err);
    DosFile opened = dos_open_read(drives, path, &out.err);
    // When the open fails, bytes stay empty and size stays zero, which is what the table expects
    // for every failing row.
    if (!opened) return out;
    uint8_t buf[7];   // small reads cross the file's end part-way
    // Reading 3 bytes first leaves the file position mid-way, so the following move must preserve
    // it.
    size_t n = dos_read(opened, buf, 3);
    out.bytes.assign(buf, buf + n);
    DosFile file = std::move(opened);   // a moved file reads on where it stood
    // The moved-from handle must test false.
    EXPECT_FALSE(opened);
    // Taken after the move, so both drives must report the size through the new handle.
    out.size = dos_file_size(file);
    while ((n = dos_read(file, buf, sizeof buf)) > 0) out.bytes.insert(out.bytes.end(), buf, buf + n);
    // A closed handle must also test false, as the next line checks.
    EXPECT_TRUE(dos_close(file, nullptr));
    EXPECT_FALSE(file);
    return out;
}

// The bytes of a C string without its terminator, so text("") is empty.
std::vector<uint8_t> text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

TEST(MemoryDrive, OpensAndRefusesAsAHostFolderDoes) {
    TwinDrives d({{"TEST.BIO", text("first file")},
                  {"TEST.BI1", text("upper")},
                  {"test.bi1", text("lower")},
                  {"SUB/Data.Bin", text("in a folder")},
                  {"EMPTY", {}}});
    // Each row gives the error expected from the host folder and the bytes read on success; an
    // empty bytes field also stands for a failed open.
    const struct {
        const char* path;
        DosError err;
        const char* bytes;
    } cases[] = {
        {"D:\\TEST.BIO", DosError::NONE, "first file"},
        {"d:\\test.bio", DosError::NONE, "first file"},
        {"D:\\Test.Bi1", DosError::NONE, "upper"},   // first spelling in byte order
        {"D:\\test.bi1", DosError::NONE, "lower"},   // the exact spelling wins
        {"D:\\sub\\DATA.BIN", DosError::NONE, "in a folder"},
        {"D:\\SUB\\..\\.\\TEST.BIO", DosError::NONE, "first file"},
        {"D:EMPTY", DosError::NONE, ""},
        {"D:\\MISSING", DosError::FILE_NOT_FOUND, ""},
        {"D:\\SUB\\TEST.BIO", DosError::FILE_NOT_FOUND, ""},
        {"D:\\NOPE\\TEST.BIO", DosError::PATH_NOT_FOUND, ""},
        {"D:\\TEST.BIO\\X", DosError::PATH_NOT_FOUND, ""},
        {"D:\\..\\TEST.BIO", DosError::PATH_NOT_FOUND, ""},
        {"D:\\SUB", DosError::ACCESS_DENIED, ""},
        {"D:\\sub\\", DosError::ACCESS_DENIED, ""},
        {"D:\\", DosError::ACCESS_DENIED, ""},
        {"D:\\T?ST.BIO", DosError::BAD_NAME, ""},
        {"E:\\TEST.BIO", DosError::PATH_NOT_FOUND, ""},
    };
    // The host is checked against the table, and memory is then checked against the host, so
    // memory must match the host even in size and full path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Opened host = open_all(d.host, c.path);
        Opened memory = open_all(d.in_memory, c.path);
        EXPECT_EQ(dos_error_name(host.err), std::string(dos_error_name(c.err)));
        EXPECT_EQ(host.bytes, text(c.bytes));
        EXPECT_EQ(dos_error_name(memory.err), std::string(dos_error_name(host.err)));
        EXPECT_EQ(memory.bytes, host.bytes);
        EXPECT_EQ(memory.size, host.size);
        EXPECT_EQ(memory.full, host.full);
    }
}

// Every write route on the memory drive is refused with ACCESS_DENIED, and the stored bytes stay
// as they were.
TEST(MemoryDrive, TakesNoWritesAndGivesNoHostPaths) {
    TwinDrives d({{"TEST.BIO", text("kept")}});
    DosError err = DosError::NONE;
    EXPECT_FALSE(dos_create(d.in_memory, "D:\\NEW.BIO", &err));
    EXPECT_EQ(err, DosError::ACCESS_DENIED);
    EXPECT_FALSE(dos_create(d.in_memory, "D:\\TEST.BIO", &err));
    EXPECT_EQ(err, DosError::ACCESS_DENIED);
    DosFile file = dos_open_read(d.in_memory, "D:\\TEST.BIO", &err);
    ASSERT_TRUE(file);
    EXPECT_FALSE(dos_write(file, "x", 1, &err));
    EXPECT_EQ(err, DosError::ACCESS_DENIED);
    // A memory drive has no host path to give, so the call returns an empty string.
    EXPECT_EQ(dos_to_host(d.in_memory, "D:\\TEST.BIO", &err), "");
    EXPECT_EQ(err, DosError::ACCESS_DENIED);
    EXPECT_EQ(*d.memory->files.at("TEST.BIO"), text("kept"));
    EXPECT_TRUE(dos_drive_ready(d.in_memory, 'D'));
    // Re-mapping the letter to a host folder leaves memory behind.
    ASSERT_TRUE(drives_map(d.in_memory, 'D', d.tmp.path));
    // After the re-map, the lower-case name resolves to the host file's real spelling inside the
    // folder.
    EXPECT_EQ(dos_to_host(d.in_memory, "D:\\test.bio", &err), d.tmp.path + "/TEST.BIO");
}

// Folders in a MemoryFolder exist only through the names of the files in it; files counts only the
// two accepted files.
TEST(MemoryDrive, RefusesFilesThatClashWithFolders) {
    MemoryFolder m;
    EXPECT_TRUE(memory_folder_put(m, "SUB/A", {}));
    EXPECT_FALSE(memory_folder_put(m, "SUB", {}));      // already a folder
    EXPECT_FALSE(memory_folder_put(m, "SUB/A/B", {}));  // a file on the way
    // An empty path part, as in a doubled slash or a leading slash, is refused.
    EXPECT_FALSE(memory_folder_put(m, "SUB//B", {}));
    EXPECT_FALSE(memory_folder_put(m, "/B", {}));
    EXPECT_TRUE(memory_folder_put(m, "sub", {}));       // another spelling is another name
    EXPECT_EQ(m.files.size(), 2u);
}

// A chain input (layout in chain_input.h) of whole files, no fill.
std::vector<uint8_t> chain_input(uint8_t flags, uint8_t type, uint32_t area_size,
                                 const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& files) {
    // The area size takes three bytes, lowest first: 0x20000 becomes 0x00, 0x00, 0x02.
    std::vector<uint8_t> in = {flags, type, uint8_t(area_size), uint8_t(area_size >> 8),
                               uint8_t(area_size >> 16)};
    for (const auto& [name_index, bytes] : files) {
        // Each file gets its name index, its size in two bytes lowest first (so at most 65535
        // bytes) and three zero bytes before its contents.
        in.insert(in.end(), {name_index, uint8_t(bytes.size()), uint8_t(bytes.size() >> 8), 0, 0, 0});
        in.insert(in.end(), bytes.begin(), bytes.end());
    }
    return in;
}

// A FLASH Data File of 32 data bytes: the last of its chain when next is empty.
std::vector<uint8_t> flash_file(uint32_t offset, const char* next, uint8_t seed = 0) {
    TestFile f;
    f.type = 1;
    f.offset = offset;
    f.length = 32;
    // The file is marked last exactly when next is empty.
    f.last = *next == 0;
    f.next = next;
    // The pattern's seed is truncated to a byte, so at offset 65536 it equals the seed alone;
    // seeds 9 and 3 make two spellings of the same member hold different data.
    f.data = pattern_bytes(32, uint8_t(seed + offset));
    return test_file_bytes(f);
}

// Runs one chain input both against a new host folder and in a new memory folder and requires the
// same outcome from each.
void expect_same_runs(const std::vector<uint8_t>& bytes) {
    ChainInput input = chain_input_decode(bytes.data(), bytes.size());
    TempDir tmp;
    MemoryFolder memory;
    ChainOutcome host = run_chain_on_folder(input, tmp.path);
    ChainOutcome mem = run_chain_in_memory(input, memory);
    // An empty problem means the host run itself went through, so the comparison that follows
    // covers a real run.
    EXPECT_EQ(host.problem, "");
    EXPECT_EQ(mem.problem, host.problem);
    EXPECT_EQ(mem.checked, host.checked);
    EXPECT_EQ(mem.check_ok, host.check_ok);
    EXPECT_EQ(mem.check_refusal, host.check_refusal);
    EXPECT_EQ(mem.loaded, host.loaded);
    // The refusal is compared only when nothing loaded.
    if (!host.loaded) {
        EXPECT_EQ(mem.refusal, host.refusal);
    }
    // The image is compared in every case, so a failed run must leave the same image on both
    // sides.
    EXPECT_EQ(mem.image, host.image);
}

TEST(MemoryDrive, ChainRunsAsOverAHostFolder) {
    // Name indexes of chain inputs: 0 TEST.BIO, 1 TEST.BI1, 2 TEST.BI2, 4 test.bi1,
    // 5 SUB/TEST.BIO, 6 SUB/TEST.BI1.
    const struct {
        const char* what;
        std::vector<uint8_t> input;
        bool loads;
    } cases[] = {
        {"a file-by-file chain named in another case",
         chain_input(2 | 8, 1, 0x20000, {{0, flash_file(0, "test.Bi1")}, {1, flash_file(65536, "")}}),
         true},
        {"a whole image taking the first spelling in byte order",
         chain_input(1 | 2, 1, 0x20000, {{0, flash_file(0, "Test.bi1")}, {4, flash_file(65536, "", 9)},
                                    {1, flash_file(65536, "", 3)}}),
         true},
        {"a whole image taking the exact spelling",
         chain_input(1 | 2, 1, 0x20000, {{0, flash_file(0, "test.bi1")}, {1, flash_file(65536, "", 3)},
                                    {4, flash_file(65536, "", 9)}}),
         true},
        {"a chain inside a folder, reloaded",
         chain_input(1 | 2 | 16, 1, 0x20000, {{5, flash_file(0, "test.bi1")}, {6, flash_file(65536, "")}}),
         true},
        {"a chain whose last member lies outside its folder",
         chain_input(1 | 2, 1, 0x30000, {{5, flash_file(0, "TEST.BI1")}, {6, flash_file(65536, "TEST.BI2")},
                                         {2, flash_file(131072, "")}}),
         false},
        {"a chain member that is a folder",
         chain_input(2 | 8, 1, 0x20000, {{0, flash_file(0, "sub")}, {6, flash_file(65536, "")}}),
         false},
        {"a chosen file that does not exist", chain_input(2, 1, 64, {}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same_runs(c.input);
        MemoryFolder memory;
        // Apart from matching the host, each hand-made chain must load or be refused as its row
        // says; the streamed refusal text is shown only on failure.
        ChainOutcome o = run_chain_in_memory(chain_input_decode(c.input.data(), c.input.size()), memory);
        EXPECT_EQ(o.loaded, c.loads) << datafile_message(o.refusal);
    }

    const fs::path here = fs::path(__FILE__).parent_path();
    int replayed = 0;
    // Replays saved fuzzer regressions and the fuzzer's seed corpus, looked up next to this source
    // file; a folder that does not exist is skipped.
    for (const fs::path& folder : {here / "fuzz_regressions", here / "../../fuzz/datafile/corpus"}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Subfolders and names starting with a dot are skipped.
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            SCOPED_TRACE(entry.path().string());
            expect_same_runs(read_bytes(entry.path().string()));
            ++replayed;
        }
    }
    // At least 10 files must have been replayed, so a corpus that cannot be found fails the test
    // rather than passing with nothing run.
    EXPECT_GE(replayed, 10) << "the seed corpus was not found";
}

}  // namespace
