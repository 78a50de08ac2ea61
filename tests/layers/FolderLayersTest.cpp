#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The source folders' include graph, measured from the `#include` lines, against the "Subsystems" section
// of docs/ARCHITECTURE.md: its layers (top first), the arrows it lists and draws, and the arrows it allows
// to run up a layer.

namespace fs = std::filesystem;

namespace {

// Folders that use the others and stand outside the layers.
const std::set<std::string> Outside{"assets", "bench", "docs", "fuzz", "scripts", "tests", "web"};
// Arrows into these are left out of the section's list and diagram: every folder above them may use them.
const std::set<std::string> Base{"core", "platform"};

using Arrow = std::pair<std::string, std::string>; // from, to

struct Graph {
    std::set<std::string> folders;
    std::map<Arrow, std::string> arrows; // each with the first include that makes it
};

struct Layout {
    std::vector<std::string> layers; // top first
    std::set<Arrow> listed, drawn, allowedUp;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl";
}

// The top folder of a path below the root, or "" for one outside it.
std::string TopFolder(const fs::path& root, const fs::path& path) {
    const fs::path relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(root));
    if (relative.empty() || *relative.begin() == "..") return "";
    return std::distance(relative.begin(), relative.end()) > 1 ? relative.begin()->string() : "";
}

// Every top folder holding sources, but those outside the layers and build folders, with the arrows its
// quoted includes make: a name is looked up next to the including file first, then from the root, as the
// compiler does with the root on its include path.
Graph ReadIncludes(const fs::path& root) {
    Graph graph;
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || Outside.count(name) || name.starts_with(".") ||
            name.starts_with("build"))
            continue;
        for (const auto& file : fs::recursive_directory_iterator(entry.path()))
            if (file.is_regular_file() && IsSource(file.path())) graph.folders.insert(name);
    }
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const std::string& folder : graph.folders)
        for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
            if (!file.is_regular_file() || !IsSource(file.path())) continue;
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const fs::path local = file.path().parent_path() / m[1].str();
                const std::string to = TopFolder(root, fs::exists(local) ? local : root / m[1].str());
                if (to.empty() || to == folder || !graph.folders.count(to)) continue;
                graph.arrows.emplace(Arrow{folder, to}, file.path().lexically_relative(root).string() +
                                                            " includes \"" + m[1].str() + "\"");
            }
        }
    return graph;
}

// The section from its heading to the next one: layer lines ("    ui/ -> crowd/ events/"), allowed
// arrows up a layer ("    sound/ -> flow/: why"), and the diagram's arrows ("  ui --> crowd & events").
Layout ReadLayout(const std::string& doc) {
    Layout layout;
    const std::regex layer(R"(^    ([a-z_]+)/((?:\s+->(?:\s+[a-z_]+/)+)?)\s*$)");
    const std::regex target(R"(([a-z_]+)/)");
    const std::regex up(R"(^    ([a-z_]+)/ -> ([a-z_]+)/: \S.*$)");
    const std::regex drawn(R"(^\s*([a-z_]+) --> ([a-z_]+(?: & [a-z_]+)*)\s*$)");
    const std::regex node(R"([a-z_]+)");
    std::istringstream in(doc);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) inSection = line == "## Subsystems";
        if (!inSection) continue;
        std::smatch m;
        if (std::regex_match(line, m, layer)) {
            const std::string from = m[1].str(), arrows = m[2].str();
            layout.layers.push_back(from);
            for (std::sregex_iterator t(arrows.begin(), arrows.end(), target), end; t != end; ++t)
                layout.listed.insert({from, (*t)[1].str()});
        } else if (std::regex_match(line, m, up)) {
            layout.allowedUp.insert({m[1].str(), m[2].str()});
        } else if (std::regex_match(line, m, drawn)) {
            const std::string from = m[1].str(), targets = m[2].str();
            for (std::sregex_iterator t(targets.begin(), targets.end(), node), end; t != end; ++t)
                layout.drawn.insert({from, t->str()});
        }
    }
    return layout;
}

// One cycle through the arrows, as "a/ -> b/ -> a/", or "" when there is none.
std::string FindCycle(const Graph& graph) {
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        for (const auto& [arrow, where] : graph.arrows) {
            if (arrow.first != folder) continue;
            if (state[arrow.second] == 1) {
                auto start = std::find(path.begin(), path.end(), arrow.second);
                for (auto it = start; it != path.end(); ++it)
                    cycle += *it + "/ -> ";
                cycle += arrow.second + "/";
                return true;
            }
            if (state[arrow.second] == 0 && visit(arrow.second)) return true;
        }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    for (const std::string& folder : graph.folders)
        if (state[folder] == 0 && visit(folder)) return cycle;
    return "";
}

// What the tree and the section disagree on, one line each.
std::vector<std::string> Problems(const Graph& graph, const Layout& layout) {
    std::vector<std::string> problems;
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < layout.layers.size(); ++i)
        if (!rank.emplace(layout.layers[i], i).second)
            problems.push_back(layout.layers[i] + "/ stands in the layers twice");
    for (const std::string& folder : graph.folders)
        if (!rank.count(folder)) problems.push_back(folder + "/ holds sources but stands in no layer");
    for (const std::string& folder : layout.layers)
        if (!graph.folders.count(folder))
            problems.push_back(folder + "/ stands in the layers but holds no source");

    std::set<Arrow> measured;
    for (const auto& [arrow, where] : graph.arrows) {
        const auto& [from, to] = arrow;
        if (!Base.count(to)) measured.insert(arrow);
        if (!rank.count(from) || !rank.count(to)) continue;
        const bool upward = rank[to] <= rank[from];
        if (upward && !layout.allowedUp.count(arrow))
            problems.push_back(from + "/ -> " + to + "/ runs up a layer and is not allowed (" + where + ")");
    }
    for (const Arrow& arrow : layout.allowedUp)
        if (!graph.arrows.count(arrow) ||
            (rank.count(arrow.first) && rank.count(arrow.second) && rank[arrow.second] > rank[arrow.first]))
            problems.push_back(arrow.first + "/ -> " + arrow.second +
                               "/ is allowed up a layer but no include runs up there");
    if (const std::string cycle = FindCycle(graph); !cycle.empty()) problems.push_back("cycle: " + cycle);

    const auto compare = [&](const std::set<Arrow>& shown, const std::string& what) {
        for (const Arrow& arrow : measured)
            if (!shown.count(arrow))
                problems.push_back(what + " lacks " + arrow.first + "/ -> " + arrow.second + "/ (" +
                                   graph.arrows.at(arrow) + ")");
        for (const Arrow& arrow : shown)
            if (!Base.count(arrow.second) && graph.folders.count(arrow.first) && !measured.count(arrow))
                problems.push_back(what + " shows " + arrow.first + "/ -> " + arrow.second +
                                   "/, which no include makes");
    };
    compare(layout.listed, "the list");
    compare(layout.drawn, "the diagram");
    return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST(FolderLayers, TheIncludesKeepToTheLayersOfTheArchitectureDocument) {
    const fs::path root = fs::path(WR_TEST_DIR).parent_path();
    const Layout layout = ReadLayout(ReadFile(root / "docs" / "ARCHITECTURE.md"));
    ASSERT_FALSE(layout.layers.empty()) << "no layer lines in the Subsystems section";
    const Graph graph = ReadIncludes(root);
    ASSERT_TRUE(graph.folders.count("flow") && graph.folders.count("platform"));
    const std::vector<std::string> problems = Problems(graph, layout);
    EXPECT_TRUE(problems.empty()) << "docs/ARCHITECTURE.md, Subsystems:" << Lines(problems);
}

// A small tree of three folders, top/ -> mid/ -> low/, and its section; each case adds files, lines in
// the diagram or its own text list.
struct TreeCase {
    const char* name;
    std::map<std::string, std::string> files; // path -> text, added to the clean tree
    std::string diagram;                      // arrows added to the clean diagram
    std::string list;                         // the text list and allowed arrows; empty: the clean one
    std::vector<std::string> expected;        // a part of each problem expected, in any order
};
// Test listings name a case, not its bytes.
void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const CleanList = "    top/ -> mid/\n    mid/ -> low/\n    low/\n    core/\n";

class FolderLayersOfATree : public ::testing::TestWithParam<TreeCase> {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) /
               ("wr_layers_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(root);
        Write("top/Top.cpp", "#include \"mid/Mid.h\"\n#include \"core/Base.h\"\n");
        Write("mid/Mid.h", "#pragma once\n#include \"low/Low.h\"\n#include <vector>\n");
        Write("low/Low.h", "#pragma once\n#include \"Other.h\"\n// #include \"top/Top.h\"\n");
        Write("low/Other.h", "#pragma once\n");
        Write("core/Base.h", "#pragma once\n");
        Write("tests/TopTest.cpp", "#include \"top/Top.h\"\n");
        Write("build/Generated.cpp", "#include \"top/Top.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    static std::string Document(const TreeCase& c) {
        return "# Architecture\n\n## Subsystems\n\n```mermaid\nflowchart TD\n  top --> mid & core\n"
               "  mid --> low\n" +
               c.diagram + "```\n\n" + (c.list.empty() ? CleanList : c.list) +
               "\n## The run\n\n    low/ -> top/: outside the section, so not read\n";
    }
    fs::path root;
};

TEST_P(FolderLayersOfATree, FindsEachFaultAndNothingElse) {
    const TreeCase& c = GetParam();
    for (const auto& [path, text] : c.files)
        Write(path, text);
    const std::vector<std::string> problems = Problems(ReadIncludes(root), ReadLayout(Document(c)));
    for (const std::string& part : c.expected)
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const std::string& p) { return p.find(part) != std::string::npos; }))
            << "expected a problem with \"" << part << "\" among:" << Lines(problems);
    EXPECT_EQ(problems.size(), c.expected.size()) << Lines(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLayersOfATree,
    ::testing::Values(
        TreeCase{"Clean", {}, "", "", {}},
        // An include back up closes a cycle, and the list and the diagram no longer match.
        TreeCase{"IncludeUp",
                 {{"low/Up.cpp", "#include \"top/Top.h\"\n"}},
                 "",
                 "",
                 {"low/ -> top/ runs up a layer and is not allowed (low/Up.cpp includes \"top/Top.h\")",
                  "cycle: ", "the list lacks low/ -> top/", "the diagram lacks low/ -> top/"}},
        // Allowed, listed and drawn, an arrow up is still a cycle when the folder above reaches back down.
        TreeCase{
            "AllowedUpStillACycle",
            {{"low/Up.cpp", "#include \"top/Top.h\"\n"}},
            "  low --> top\n",
            "    top/ -> mid/\n    mid/ -> low/\n    low/ -> top/\n    core/\n    low/ -> top/: a reason\n",
            {"cycle: "}},
        // An arrow up that closes no cycle passes once allowed.
        TreeCase{
            "AllowedUp",
            {{"mid/Up.cpp", "#include \"core/Base.h\"\n"}, {"core/Up.cpp", "#include \"low/Low.h\"\n"}},
            "  core --> low\n",
            "    top/ -> mid/\n    mid/ -> low/\n    low/\n    core/ -> low/\n    core/ -> low/: a reason\n",
            {}},
        // A name next to the including file wins over one from the root.
        TreeCase{"RelativeIncludeUp",
                 {{"low/deep/Up.cpp", "#include \"../../mid/Mid.h\"\n"}},
                 "",
                 "",
                 {"low/ -> mid/ runs up a layer", "cycle: ", "the list lacks low/ -> mid/",
                  "the diagram lacks low/ -> mid/"}},
        TreeCase{"StaleAllowance",
                 {},
                 "",
                 std::string(CleanList) + "    mid/ -> top/: once needed\n",
                 {"mid/ -> top/ is allowed up a layer"}},
        TreeCase{"StaleListAndDiagram",
                 {},
                 "  top --> low\n",
                 "    top/ -> mid/ low/\n    mid/ -> low/\n    low/\n    core/\n",
                 {"the list shows top/ -> low/", "the diagram shows top/ -> low/"}},
        TreeCase{"NewFolder",
                 {{"extra/Extra.cpp", "#include \"low/Low.h\"\n"}},
                 "",
                 "",
                 {"extra/ holds sources but stands in no layer", "the list lacks extra/ -> low/",
                  "the diagram lacks extra/ -> low/"}},
        TreeCase{"LayerTwice",
                 {},
                 "",
                 std::string(CleanList) + "    mid/\n",
                 {"mid/ stands in the layers twice"}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

} // namespace
