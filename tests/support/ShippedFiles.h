// The game's shipped content files, read once into memory by their names inside the content
// folder ("scenes/GamePlay.json"), for tests that break a copy and load it with Content::fromMemory.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testing_support {

inline const std::map<std::string, std::string>& shippedFiles() {
    static const std::map<std::string, std::string> files = [] {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(HUNT_SOURCE_CONTENT)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::ifstream in(e.path(), std::ios::binary);
            out[fs::relative(e.path(), HUNT_SOURCE_CONTENT).generic_string()] = {std::istreambuf_iterator<char>(in),
                                                                                 {}};
        }
        return out;
    }();
    return files;
}

}  // namespace testing_support
