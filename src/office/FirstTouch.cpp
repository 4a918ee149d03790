#include "office/FirstTouch.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace FirstTouch {

void mapForWriting(void* data, qint64 bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    static const std::uintptr_t pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (!data || pageSize == 0 || bytes < qint64(2 * pageSize))
        return;
    // A part that claims more is more likely a lie of a damaged file than real: its pages come
    // when they are written, as they would without this.
    bytes = std::min(bytes, MaxMappedAtOnce);
    // Only the pages wholly inside the block: the neighbours may belong to no mapping.
    const std::uintptr_t begin = (std::uintptr_t(data) + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + std::uintptr_t(bytes)) & ~(pageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // kernels before 5.14: EINVAL
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)

namespace {

constexpr size_t HugePage = size_t(2) << 20;

size_t roundedToHugePages(size_t bytes)
{
    return (bytes + HugePage - 1) & ~(HugePage - 1);
}

// Blocks given back are kept for the next ones of the same length (the next file read), up to this
// much, as malloc keeps what it was given back: taken again, they cost no fault.
constexpr size_t KeptAtMost = size_t(16) << 20;

struct KeptBlocks
{
    std::mutex mutex;
    std::vector<std::pair<void*, size_t>> blocks; // block, length
    size_t bytes = 0;
};

KeptBlocks& kept()
{
    static KeptBlocks* blocks = new KeptBlocks(); // never destroyed: blocks may be given back at exit
    return *blocks;
}

} // namespace

void* allocateLarge(size_t bytes)
{
    if (bytes < LargeBlockFrom || bytes > size_t(1) << 40)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const size_t length = roundedToHugePages(bytes);
    {
        KeptBlocks& k = kept();
        std::lock_guard lock(k.mutex);
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
            if (it->second == length) {
                void* block = it->first;
                k.bytes -= length;
                k.blocks.erase(it);
                return block;
            }
        }
    }
    // Huge pages are used only at addresses aligned to their size: a mapping one huge page larger
    // than the block, cut to the aligned part.
    void* mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = std::uintptr_t(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + length + HugePage - (aligned + length);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Without huge pages (switched off, or none free) the block is taken a page at a time as usual.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void freeLarge(void* block, size_t bytes)
{
    if (!block)
        return;
    if (bytes < LargeBlockFrom || bytes > size_t(1) << 40) {
        std::free(block);
        return;
    }
    const size_t length = roundedToHugePages(bytes);
    {
        KeptBlocks& k = kept();
        std::lock_guard lock(k.mutex);
        if (k.bytes + length <= KeptAtMost) {
            k.blocks.emplace_back(block, length);
            k.bytes += length;
            return;
        }
    }
    munmap(block, length);
}

#else

void* allocateLarge(size_t bytes)
{
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void freeLarge(void* block, size_t)
{
    std::free(block);
}

#endif

namespace {

// pugixml takes its node memory in blocks of 32 KiB and more, and fills them front to back.
constexpr size_t TreeBlockSize = 16 * 1024;

// The end of the highest block this thread has mapped. The heap grows upwards: a block below it
// is most likely memory given back and taken again, mapped already (a process reading one file
// after another), and is left alone; only a guess, but a wrong one costs a fault or a call only.
thread_local std::uintptr_t mappedUpTo = 0;

void* allocateTreeMemory(size_t size)
{
    void* block = std::malloc(size);
    const std::uintptr_t end = std::uintptr_t(block) + size;
    if (block && size >= TreeBlockSize && end > mappedUpTo) {
        mapForWriting(block, qint64(size));
        mappedUpTo = end;
    }
    return block;
}

void freeTreeMemory(void* block)
{
    std::free(block);
}

} // namespace

void useForXmlTrees()
{
    // pugixml's own functions are malloc and free as well, so blocks taken before this call are
    // freed correctly after it.
    pugi::set_memory_management_functions(allocateTreeMemory, freeTreeMemory);
}

} // namespace FirstTouch
