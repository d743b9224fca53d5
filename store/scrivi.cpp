// Writing a sequence file: one value per line, " %d " and CR LF, the reserved 0 before axis 5.
#include <cstdio>
#include <string>

#include "core/state.h"
#include "platform/dos.h"
#include "store/sequence_text.h"
#include "store/store.h"

namespace armpanel {

namespace {

constexpr const char* kNewFileSuffix = ".new";  // the file being written until it is complete

std::size_t stdio_write(const void* data, std::size_t size, std::FILE* f) {
    return std::fwrite(data, 1, size, f);
}

}  // namespace

FileWriter file_write = stdio_write;

bool Scrivi(const char* nomefile) {
    // an existing file of that name in another case is the one replaced
    const char* existing = find_in_current_dir(nomefile);
    const std::string target = existing ? existing : nomefile;
    const std::string fresh = target + kNewFileSuffix;

    bool ok = false;
    if (std::FILE* f = std::fopen(fresh.c_str(), "wb")) {
        const std::string text = sequence_file_text(rec, nli);
        ok = file_write(text.data(), text.size(), f) == text.size();
        ok = (std::fclose(f) == 0) && ok;
        ok = ok && std::rename(fresh.c_str(), target.c_str()) == 0;
        if (!ok) std::remove(fresh.c_str());
    }
    if (!ok) Messaggio(kMsgWriteFailed);
    return ok;
}

}  // namespace armpanel
