#pragma once
#include <cstdint>

namespace platform {

// Common base of framework-style objects that travel in a Variant or a Dictionary and are read back
// as their own class (Variant::ObjectValue<T> casts through it). Deriving from it is optional: a
// Variant also holds any other std::shared_ptr, read back as exactly its stored type.
//
// Every object of a class derived from Object takes part in the run-time census (Runtime.h): it
// enters the registry when it is made (a copy is a new object with an identifier of its own) and
// leaves it when it is destroyed, on whichever thread that happens.
class Object {
 public:
  Object();
  Object(const Object& other);
  // Assignment copies no identity: each object keeps the identifier it was made with.
  Object& operator=(const Object& other) { return *this; }
  virtual ~Object();

  // The census identifier: a serial number, unique for the run, never reused.
  int64_t ObjectID() const { return objectID_; }
  // How many owners the object knows of; the census reports it as ObjectRefs. The base answers 1
  // (the object is alive and someone owns it); classes that know their shared owners say how many.
  virtual int32_t ObjectReferences() const;

 private:
  int64_t objectID_;
};

}  // namespace platform
