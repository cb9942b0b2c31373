// The terminal layer's folders depend one way: every #include of a file under
// src/toolkit/terminal names a header of its own folder or of a folder below
// it in the list that src/toolkit/terminal/README.md keeps, and nothing of the
// program. The check reads that list and the files themselves, so the written
// order and the code cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every include of the layer must start with this prefix. "toolkit/forms/form.h" lies under
// toolkit but fails the test, so it counts as outside the terminal layer.
const std::string LAYER_PREFIX = "toolkit/terminal/";

struct SourceFile {
    std::string path;   // relative to src/toolkit/terminal: "input/mouse.cpp"
    std::string text;
};

// The folders of the numbered list "1. `backend/`: ...", top first.
std::vector<std::string> read_order(const std::string& readme) {
    std::vector<std::string> order;
    std::istringstream lines(readme);
    std::string line;
    // The pattern is anchored at the line start and takes only lowercase letters and underscores
    // before the slash. So "1. `backend/`: ..." yields "backend", while an indented item or a
    // folder name with digits or capitals is skipped without a word.
    const std::regex item(R"(^\d+\. `([a-z_]+)/`)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, item)) {
            // Folders are pushed in reading order, so a folder's rank is its place in the file,
            // not the number printed before it.
            order.push_back(m[1]);
        }
    }
    return order;
}

// The folder's place in the order (0 at the top), or -1 when it is not listed.
int rank_of(const std::vector<std::string>& order, const std::string& folder) {
    // This is a linear search, so for a folder listed twice the first place counts.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == folder) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One line per refused include ("input/mouse.cpp:7: ..."), and one per file
// that lies outside every listed folder.
std::vector<std::string> refusals(const std::vector<std::string>& order,
                                  const std::vector<SourceFile>& files) {
    std::vector<std::string> refused;
    // Only quoted includes match, so angle-bracket headers such as <vector> pass unchecked. Spaces
    // are allowed before and after the '#', which is how "  #  include" is still caught.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const SourceFile& file : files) {
        // With no slash, find gives npos and substr returns the whole name. That is why the next
        // line tests for npos itself.
        std::string folder = file.path.substr(0, file.path.find('/'));
        // A file beside the folders, like "loose.cpp", gets -1 here instead of being looked up as
        // a folder called "loose.cpp".
        int own = file.path.find('/') == std::string::npos ? -1 : rank_of(order, folder);
        if (own < 0) {
            refused.push_back(file.path + ": lies in no listed folder");
            continue;
        }
        std::istringstream lines(file.text);
        std::string line;
        std::smatch m;
        for (int number = 1; std::getline(lines, line); ++number) {
            if (!std::regex_search(line, m, include)) {
                continue;
            }
            std::string header = m[1];
            std::string where = file.path + ":" + std::to_string(number) + ": includes " + header;
            // rfind with position 0 compares only at the start, so this is a prefix test.
            if (header.rfind(LAYER_PREFIX, 0) != 0) {
                refused.push_back(where + " (outside the terminal layer)");
                continue;
            }
            std::string rest = header.substr(LAYER_PREFIX.size());
            // A header sitting directly in toolkit/terminal has no folder part, so it gets -1 and
            // is refused as unlisted.
            int target = rest.find('/') == std::string::npos ? -1
                                                             : rank_of(order, rest.substr(0, rest.find('/')));
            if (target < 0) {
                refused.push_back(where + " (no listed folder)");
            } else if (target < own) {
                refused.push_back(where + " (" + order[target] + "/ lies above " + folder + "/)");
            }
        }
    }
    return refused;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TerminalFolderOrder, RefusesEveryIncludeAgainstTheOrder) {
    // An order of its own keeps these cases independent of what the README lists.
    const std::vector<std::string> order = {"high", "mid", "low"};
    struct Case {
        const char* name;
        SourceFile file;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"own and lower folders", {"mid/a.cpp", "#include \"toolkit/terminal/mid/a.h\"\n"
                                                "#include <vector>\n"
                                                "  #  include \"toolkit/terminal/low/b.h\"\n"}, {}},
        {"a higher folder, by line",
         {"low/b.cpp", "// one\n#include \"toolkit/terminal/low/b.h\"\n#include \"toolkit/terminal/high/c.h\"\n"},
         {"low/b.cpp:3: includes toolkit/terminal/high/c.h (high/ lies above low/)"}},
        {"the program above the layer", {"high/c.cpp", "#include \"bios/flash.h\"\n"},
         {"high/c.cpp:1: includes bios/flash.h (outside the terminal layer)"}},
        {"the forms above the layer", {"high/c.cpp", "#include \"toolkit/forms/form.h\"\n"},
         {"high/c.cpp:1: includes toolkit/forms/form.h (outside the terminal layer)"}},
        {"an unlisted folder", {"mid/a.cpp", "#include \"toolkit/terminal/misc/x.h\"\n"},
         {"mid/a.cpp:1: includes toolkit/terminal/misc/x.h (no listed folder)"}},
        {"a file in an unlisted folder", {"misc/x.cpp", "#include \"toolkit/terminal/low/b.h\"\n"},
         {"misc/x.cpp: lies in no listed folder"}},
        {"a file beside the folders", {"loose.cpp", ""}, {"loose.cpp: lies in no listed folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusals(order, {c.file}), c.expected);
    }
}

TEST(TerminalFolderOrder, EveryIncludeOfTheLayerFollowsTheWrittenOrder) {
    // ROMWRIGHT_SOURCE_DIR must name the source tree's root when this test is compiled.
    const fs::path root = fs::path(ROMWRIGHT_SOURCE_DIR) / "src" / "toolkit" / "terminal";
    const std::vector<std::string> order = read_order(read_all(root / "README.md"));
    // With fewer than two folders the check would prove nothing. A README whose list no longer
    // matches read_order's pattern fails here, with the file named.
    ASSERT_GE(order.size(), 2u) << "no folder list in " << (root / "README.md");

    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
            // generic_string gives forward slashes on every platform, and refusals splits the path
            // on '/'.
            files.push_back({fs::relative(entry.path(), root).generic_string(), read_all(entry.path())});
        }
    }
    ASSERT_FALSE(files.empty());

    std::vector<std::string> refused = refusals(order, files);
    std::string listing;
    for (const std::string& r : refused) {
        listing += r + "\n";
    }
    // The listing names each refused include and each misplaced file in the failure message.
    EXPECT_TRUE(refused.empty()) << listing;
}

}  // namespace
