// Opening outside files: only ordinary files come back open, and nothing else makes it wait.
#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <filesystem>

#include "platform/open_file.h"
#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

class OpenFile : public TempDirTest {};

TEST_F(OpenFile, OpensOrdinaryFilesOnly) {
    write("plain.txt", "abc");
    std::filesystem::create_symlink("plain.txt", "link.txt");
    std::filesystem::create_symlink("/dev/null", "device.txt");
    std::filesystem::create_symlink("nowhere.txt", "dangling.txt");
    std::filesystem::create_directory("dir.txt");
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);  // an open that waited would wait for a writer forever
    struct Case {
        const char* name;
        bool opened;
    };
    for (const Case& c : {Case{"plain.txt", true}, Case{"link.txt", true}, Case{"device.txt", false},
                          Case{"dangling.txt", false}, Case{"dir.txt", false}, Case{"fifo.txt", false},
                          Case{"missing.txt", false}}) {
        const int fd = open_ordinary(c.name);
        EXPECT_EQ(fd >= 0, c.opened) << c.name;
        if (fd < 0) continue;
        char got[4] = {};
        EXPECT_EQ(::read(fd, got, sizeof got), 3) << c.name;  // reads as a plain blocking descriptor
        EXPECT_STREQ(got, "abc");
        ::close(fd);
    }
    EXPECT_EQ(open_ordinary(nullptr), -1);
}

}  // namespace
}  // namespace armpanel
