#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <new>

// Memory a process has not used yet costs a page fault for every 4 KiB at its first touch; in a
// fresh process reading a large file those faults take as long as the reading itself (in virtual
// machines far longer). Asking the kernel to map a whole block at once costs a fraction of that.
namespace FirstTouch {

// At most this much of a block is mapped at once.
inline constexpr qint64 MaxMappedAtOnce = qint64(32) << 20;

// Maps the whole pages inside [data, data + bytes) (the first MaxMappedAtOnce bytes of it) for
// writing now instead of one fault at a time later. Only a hint: the contents stay as they are,
// and where the system cannot do it nothing happens.
void mapForWriting(void* data, qint64 bytes);

// Large buffers (a sheet's cells, the bytes of a package, the pieces of a part read ahead) are
// taken in huge pages where the system offers them: one fault maps 2 MiB instead of 512 faults of
// 4 KiB each. Blocks from LargeBlockFrom on; smaller ones, and every block where huge pages are not
// to be had, come from malloc. The memory is not zeroed. nullptr when there is none.
inline constexpr size_t LargeBlockFrom = size_t(512) << 10;
void* allocateLarge(size_t bytes);
// Gives back a block of allocateLarge() (bytes: the size it was asked for).
void freeLarge(void* block, size_t bytes);

// For containers of large buffers: std::vector<T, LargeAllocator<T>>.
template <class T> struct LargeAllocator
{
    using value_type = T;
    LargeAllocator() noexcept = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = allocateLarge(n * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t n) noexcept { freeLarge(block, n * sizeof(T)); }
    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

// A large buffer owned by one object.
struct LargeBlockDeleter
{
    size_t bytes = 0;
    void operator()(char* block) const noexcept { freeLarge(block, bytes); }
};
using LargeBlock = std::unique_ptr<char[], LargeBlockDeleter>;
inline LargeBlock makeLargeBlock(size_t bytes)
{
    return LargeBlock(static_cast<char*>(allocateLarge(bytes)), LargeBlockDeleter{bytes});
}

// Makes the XML tree loader (pugixml) map each block it allocates for its nodes at once. Safe to
// call more than once; memory allocated before and after is freed the same way.
void useForXmlTrees();

} // namespace FirstTouch
