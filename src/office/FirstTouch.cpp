#include "office/FirstTouch.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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
