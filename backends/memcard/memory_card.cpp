/*
 * Carries segment:offset accesses through to a shared mapping of the device. The constructor
 * either sets window_ or leaves it null with the reason in error_; read() and write() then turn an
 * address into an index with window_index(). Both also report to seen_, which answers the readout
 * methods, even when there is no mapping or the address lies outside it.
 */
#include "backends/memcard/memory_card.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace armpanel {

MemoryCard::MemoryCard(const std::string& device, std::uint32_t base) : base_(base) {
    const int fd = ::open(device.c_str(), O_RDWR | O_SYNC);
    if (fd < 0) {
        error_ = "cannot open " + device + " for the card's memory window: " + std::strerror(errno);
        return;
    }
    struct stat st {};
    // a plain file too short for the window would fault on the first access
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < off_t{base} + off_t{kCardWindowSize}) {
        error_ = device + " is too short to hold the card's memory window";
        ::close(fd);
        return;
    }
    void* p = ::mmap(nullptr, kCardWindowSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, off_t{base});
    // Kept before close(), which may overwrite errno and lose the reason mmap() failed.
    const int mmap_errno = errno;
    ::close(fd);  // the mapping stays valid without the descriptor
    if (p == MAP_FAILED) {
        error_ = "cannot map the card's memory window from " + device + ": " + std::strerror(mmap_errno);
        return;
    }
    window_ = static_cast<volatile std::uint8_t*>(p);
}

MemoryCard::~MemoryCard() {
    if (window_) ::munmap(const_cast<std::uint8_t*>(window_), kCardWindowSize);
}

long MemoryCard::window_index(unsigned segment, unsigned offset, std::uint32_t base) {
    // Segments start 16 bytes apart, so several pairs name one byte: with base 0xD0000, D000:0010
    // and D001:0000 both give 0xD0010, index 16.
    const unsigned long linear = (static_cast<unsigned long>(segment & 0xFFFF) << 4) + (offset & 0xFFFF);
    // The low bound is tested first, so the unsigned subtraction below can't wrap. The end is
    // exclusive: with that base E000:0000 gives -1.
    if (linear < base || linear >= static_cast<unsigned long>(base) + kCardWindowSize) return -1;
    return static_cast<long>(linear - base);
}

void MemoryCard::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t) {
    const long i = window_index(segment, offset, base_);
    if (window_ && i >= 0) window_[i] = value;
    seen_.wrote(segment, offset, value);
}

std::uint8_t MemoryCard::read(unsigned segment, unsigned offset, std::int64_t) {
    const long i = window_index(segment, offset, base_);
    const std::uint8_t value = window_ && i >= 0 ? window_[i] : kUnmappedByte;
    seen_.read(segment, offset, value);
    return value;
}

}  // namespace armpanel
