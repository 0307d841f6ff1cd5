// Test support for the player's files on disk: a private temporary folder removed afterwards,
// and whole files put and got as bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>

struct Folder {
    std::filesystem::path root;
    Folder() {
        char name[] = "/tmp/gumshade-files-XXXXXX";
        root = mkdtemp(name);
    }
    ~Folder() { std::filesystem::remove_all(root); }
    std::string operator/(const char* name) const { return (root / name).string(); }
};

inline void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
