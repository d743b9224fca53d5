/*
 * Finds where a function's code lies in an ELF file and has the kernel record the time of each
 * entry into it. The constructor turns the symbol into a file offset, opens a uprobe event there
 * and maps its sample ring; take() then drains the ring. If a step fails, error_ says why and
 * ring_ stays null, so take() returns nothing while the destructor releases whatever was acquired.
 */
#include "bench/function_entries.h"

#include <elf.h>
#include <linux/perf_event.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace armpanel {
namespace {

constexpr char kUprobeType[] = "/sys/bus/event_source/devices/uprobe/type";
constexpr std::size_t kRingPages = 64;  // a sample is 16 bytes: thousands of passes fit

template <typename T>
bool read_at(const std::vector<char>& file, std::size_t at, T* out) {
    // False when the value would run past the end of the file; callers then give up or skip the
    // entry.
    if (at + sizeof(T) > file.size()) return false;
    std::memcpy(out, file.data() + at, sizeof(T));
    return true;
}

}  // namespace

long long symbol_file_offset(const std::string& executable, const std::string& symbol) {
    std::ifstream in(executable, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr eh{};
    if (!read_at(file, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return -1;
    Elf64_Addr address = 0;
    for (int i = 0; i < eh.e_shnum && address == 0; ++i) {
        Elf64_Shdr sh{}, strings{};
        if (!read_at(file, eh.e_shoff + std::size_t(i) * eh.e_shentsize, &sh)) return -1;
        // Both kinds of table are searched because a stripped executable keeps only its dynamic
        // symbols.
        if (sh.sh_type != SHT_SYMTAB && sh.sh_type != SHT_DYNSYM) continue;
        if (!read_at(file, eh.e_shoff + std::size_t(sh.sh_link) * eh.e_shentsize, &strings)) return -1;
        for (std::size_t at = sh.sh_offset; at + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym{};
            if (!read_at(file, at, &sym) || ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0) continue;
            const std::size_t name = strings.sh_offset + sym.st_name;
            if (name < file.size() && symbol == std::string(file.data() + name, ::strnlen(file.data() + name, file.size() - name))) {
                address = sym.st_value;
                break;
            }
        }
    }
    // A uprobe takes a file offset, not an address, so the loaded segment holding the address
    // translates it: address 0x2150 in a segment at 0x2000 with file offset 0x1000 gives 0x1150.
    for (int i = 0; i < eh.e_phnum && address != 0; ++i) {
        Elf64_Phdr ph{};
        if (!read_at(file, eh.e_phoff + std::size_t(i) * eh.e_phentsize, &ph)) return -1;
        if (ph.p_type == PT_LOAD && address >= ph.p_vaddr && address < ph.p_vaddr + ph.p_filesz)
            return static_cast<long long>(address - ph.p_vaddr + ph.p_offset);
    }
    return -1;
}

FunctionEntries::FunctionEntries(pid_t pid, const std::string& executable, const std::string& symbol) {
    const long long offset = symbol_file_offset(executable, symbol);
    int type = -1;
    std::ifstream(kUprobeType) >> type;
    if (offset < 0 || type < 0) {
        error_ = offset < 0 ? "no " + symbol + " in " + executable : "the kernel has no uprobe events";
        return;
    }
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = static_cast<std::uint32_t>(type);
    attr.config1 = reinterpret_cast<std::uint64_t>(executable.c_str());  // read by the call only
    attr.config2 = static_cast<std::uint64_t>(offset);
    attr.sample_period = 1;
    attr.sample_type = PERF_SAMPLE_TIME;
    attr.use_clockid = 1;
    attr.clockid = CLOCK_MONOTONIC;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, pid, -1, -1, 0));
    if (fd_ < 0) {
        error_ = std::string("cannot place a uprobe: ") + std::strerror(errno);
        return;
    }
    // One page of control data precedes the samples, and the kernel wants the number of sample
    // pages to be a power of two.
    ring_bytes_ = (kRingPages + 1) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Mapped writable, the ring makes the kernel heed data_tail: when full, it drops new samples
    // rather than overwrite unread ones.
    ring_ = ::mmap(nullptr, ring_bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (ring_ == MAP_FAILED) {
        ring_ = nullptr;
        error_ = std::string("cannot map the uprobe's samples: ") + std::strerror(errno);
    }
}

FunctionEntries::~FunctionEntries() {
    if (ring_) ::munmap(ring_, ring_bytes_);
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::int64_t> FunctionEntries::take() {
    std::vector<std::int64_t> times;
    if (!ring_) return times;
    auto* meta = static_cast<perf_event_mmap_page*>(ring_);
    // Acquire ordering makes the records before head visible before they are read.
    const std::uint64_t head = __atomic_load_n(&meta->data_head, __ATOMIC_ACQUIRE);
    const auto* data = static_cast<const char*>(ring_) + meta->data_offset;
    const std::uint64_t size = meta->data_size;
    for (std::uint64_t at = meta->data_tail; at < head;) {
        perf_event_header h{};
        // Positions keep growing and a record may straddle the end of the ring, so each byte is
        // taken modulo the size: with 262144 bytes, position 262150 is byte 6.
        for (std::size_t b = 0; b < sizeof h; ++b) reinterpret_cast<char*>(&h)[b] = data[(at + b) % size];
        if (h.size == 0) break;
        if (h.type == PERF_RECORD_SAMPLE) {
            std::uint64_t t = 0;
            for (std::size_t b = 0; b < sizeof t; ++b) reinterpret_cast<char*>(&t)[b] = data[(at + sizeof h + b) % size];
            times.push_back(static_cast<std::int64_t>(t));
        }
        at += h.size;
    }
    // Moved only after the copying, since this hands the space back to the kernel.
    __atomic_store_n(&meta->data_tail, head, __ATOMIC_RELEASE);
    return times;
}

}  // namespace armpanel
