#pragma once

#include <QtGlobal>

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

// Makes the XML tree loader (pugixml) map each block it allocates for its nodes at once. Safe to
// call more than once; memory allocated before and after is freed the same way.
void useForXmlTrees();

} // namespace FirstTouch
