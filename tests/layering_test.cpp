#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace inkmoss {
namespace {

namespace fs = std::filesystem;

// Arrows run from the windows to the frame and the services, and from the
// composition to everything: a window folder's header included anywhere
// else ties the frame, a service or another window to one window's class.
// Read from the sources themselves, so a new file or folder is held to it
// without being listed here.
const fs::path kSources = INKMOSS_SOURCE_DIR;

// Folders that are not part of the program: they may include anything.
const std::set<std::string> kOutside{"tests", "benchmarks", "fuzz", "build", "dist", "docs", "assets", "release",
                                     "scripts", "cmake"};
// The one place that names and wires the windows.
const std::string kComposition = "composition";

struct Include {
    fs::path file;  // relative to the sources
    std::string folder;
    std::string target;  // as written: "lock/lock_window.h"
};

std::string topFolder(const fs::path& relative) { return relative.begin()->string(); }

bool isSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".in" || ext == ".rc";
}

// Every file of the program's folders, relative to the sources.
std::vector<fs::path> programFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& folder : fs::directory_iterator(kSources)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name.starts_with(".") || kOutside.contains(name)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(fs::relative(entry.path(), kSources));
    }
    return files;
}

std::vector<Include> includesOf(const std::vector<fs::path>& files) {
    static const std::regex line(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<Include> includes;
    for (const fs::path& file : files) {
        std::ifstream in(kSources / file);
        std::string text;
        std::smatch match;
        while (std::getline(in, text))
            if (std::regex_search(text, match, line)) includes.push_back({file, topFolder(file), match[1]});
    }
    return includes;
}

// A window folder is one that holds a window class, whatever its name.
std::set<std::string> windowFolders(const std::vector<fs::path>& files) {
    static const std::regex windowClass(R"(class\s+\w+\s*(final\s*)?:\s*public\s+Window\b)");
    std::set<std::string> folders;
    for (const fs::path& file : files) {
        if (file.extension() != ".h") continue;
        std::ifstream in(kSources / file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::regex_search(text, windowClass)) folders.insert(topFolder(file));
    }
    return folders;
}

class LayeringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(kSources / "app")) << kSources;
        files = programFiles();
        includes = includesOf(files);
        windows = windowFolders(files);
    }

    std::vector<fs::path> files;
    std::vector<Include> includes;
    std::set<std::string> windows;
};

TEST_F(LayeringTest, TheReaderFindsTheWindowsAndTheCompositionNamingThem) {
    for (const char* folder : {"lock", "editor", "skins", "about"}) EXPECT_TRUE(windows.contains(folder)) << folder;
    for (const char* folder : {"app", "update", "text", "platform", "composition"})
        EXPECT_FALSE(windows.contains(folder)) << folder;
    std::set<std::string> named;
    for (const Include& include : includes)
        if (include.folder == kComposition) named.insert(include.target.substr(0, include.target.find('/')));
    for (const std::string& window : windows) EXPECT_TRUE(named.contains(window)) << window;
}

TEST_F(LayeringTest, OnlyTheCompositionIncludesAnotherFoldersWindowHeader) {
    std::vector<std::string> wrong;
    for (const Include& include : includes) {
        const std::string target = include.target.substr(0, include.target.find('/'));
        if (include.target.find('/') == std::string::npos || !windows.contains(target)) continue;
        if (include.folder == target || include.folder == kComposition) continue;
        wrong.push_back(include.file.generic_string() + " includes " + include.target);
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
}  // namespace inkmoss
