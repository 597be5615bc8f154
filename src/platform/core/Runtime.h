#pragma once
// The run-time census of live objects: every object of a class derived from platform::Object (see
// Object.h), in the order of their identifiers, which is the order they were made in. Windows,
// controls, menu items, pictures, movies and the project model's records take part.
//
// The functions may be called from any thread. ObjectCount takes a snapshot of the registry; the
// index functions read that snapshot, so a census that asks for the count and then walks the indexes
// sees one consistent list even while objects come and go meanwhile (an object destroyed after the
// snapshot keeps its row with its last known class). The snapshot belongs to the calling thread.
// Registering and leaving are safe from any thread. One limit remains: the snapshot reads each
// object's dynamic type, so an object whose constructor or destructor is running on another thread
// at that instant is read while its derived parts are not made yet or already gone (it may show as a
// base class). The census is a developers' tool; take it while no worker makes or drops objects
// when that matters.
//
// What ObjectRefs counts: the owners that the object knows of. For windows, menu items and movies
// (held through std::shared_ptr and able to see their own control block) it is the number of
// std::shared_ptr owners at the snapshot; every other object reports 1. The census itself holds no
// reference, so it never keeps an object alive.
#include <cstdint>
#include <string>

namespace platform {
namespace Runtime {

// Live objects now; takes the snapshot that the index functions below read.
int32_t ObjectCount();
// Of the snapshot's object `index` (0 .. ObjectCount()-1): its identifier (a serial number never
// reused), its class name as written in the source ("SpotClass", "platform::Picture"), and its
// reference count as described above. An index outside the snapshot gives 0 or the empty text.
int64_t ObjectID(int32_t index);
std::string ObjectClass(int32_t index);
int32_t ObjectRefs(int32_t index);
// Bytes of the heap in use now (the C library's allocated small and mapped blocks).
int64_t MemoryUsed();

}  // namespace Runtime
}  // namespace platform
