#pragma once

// What the Windows suites share: a fresh directory of their own, with a
// name beyond ASCII so that every call takes UTF-8 names, and the bytes of
// the files in it.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

inline std::string utf8Of(const std::filesystem::path &path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// A directory made for the test (in the temporary one unless told), removed with all it holds at the end; the
// current directory while the test runs.
struct TestDirectory
{
    explicit TestDirectory(const std::filesystem::path &base = std::filesystem::temp_directory_path())
    {
        std::random_device random;
        path = base / (L"korvendel-t\u00E9st-" + std::to_wstring(random()));
        std::filesystem::create_directory(path);
        std::filesystem::current_path(path);
    }
    ~TestDirectory()
    {
        std::filesystem::current_path(path.parent_path());
        for (const auto &entry : std::filesystem::directory_iterator(path)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // The UTF-8 name of `file` in the directory.
    std::string operator/(const std::string &file) const { return utf8Of(path) + "\\" + file; }

    std::filesystem::path path;
};

inline std::filesystem::path pathOf(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline void writeBytes(const std::string &name, const std::string &bytes)
{
    std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file.flush()) {
        ADD_FAILURE() << "cannot write the fixture " << name;
    }
}

inline std::string readBytes(const std::string &name)
{
    std::ifstream file(pathOf(name), std::ios::binary);
    return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string("<missing>");
}

// The names in the directory `path`, sorted, hidden ones included.
inline std::vector<std::string> filesIn(const std::filesystem::path &path)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path)) {
        names.push_back(utf8Of(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline DWORD attributesOf(const std::string &name)
{
    return GetFileAttributesW(pathOf(name).c_str());
}
