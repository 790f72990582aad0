// The progress file as it might be found after a crash, a bad disk or a curious player: the
// input is the file's bytes. The store must open with the values it holds, or move the file
// aside and start fresh with a message, or refuse a database of another program with a message,
// leaving it as it was; what opens must save and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "hunt-fuzz-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) fuzzing::fault("no temporary folder");
        return fs::path(tmpl);
    }();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    const std::string path = (dir / "progress.db").string();
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::string message;
    auto store = hunt::openStore(path, message);
    if (!store) {
        // a sound database of another program is refused, and left exactly as it was
        std::ifstream in(path, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), {}};
        if (message.find("a database of another program") == std::string::npos)
            fuzzing::fault("a damaged file in a writable folder must give way to a fresh store");
        if (now != std::string(reinterpret_cast<const char*>(data), size)) fuzzing::fault("a refused file was changed");
        return 0;
    }
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) movedAside = true;
    if (movedAside && message.empty()) fuzzing::fault("the file was moved aside without a message");
    if (movedAside && !store->snapshot().empty()) fuzzing::fault("a fresh store holds values");

    auto before = store->snapshot();
    store->writeInt("Levels_no", 7);
    store->save();
    auto* sqlite = dynamic_cast<platform::SqliteStore*>(store.get());
    if (!sqlite) fuzzing::fault("a file path gave no file store");
    if (!sqlite->lastError().empty()) fuzzing::fault("a store that opened cannot save");
    store.reset();
    auto again = hunt::openStore(path, message);
    if (!again) fuzzing::fault("a store that saved does not open again");
    before["Levels_no"] = 7;
    if (again->snapshot() != before) fuzzing::fault("the saved values did not read back");
    return 0;
}
