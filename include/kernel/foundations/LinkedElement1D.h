#pragma once

// An element of a doubly linked chain: a T with links to its neighbours, null at the ends.
// The links own nothing; whoever holds the chain keeps it consistent. A derived class that
// knows the type of its neighbours gives typed access to them.
template <class T>
class LinkedElement1D : public T {
 public:
  LinkedElement1D() = default;
  explicit LinkedElement1D(const T& value) : T(value) {}
  // Copying an element copies its value, never its place in a chain.
  LinkedElement1D(const LinkedElement1D& o) : T(o) {}
  LinkedElement1D& operator=(const LinkedElement1D& o) {
    T::operator=(o);
    return *this;
  }
  virtual ~LinkedElement1D() = default;

  LinkedElement1D* getPrevElement() const { return _prev; }
  LinkedElement1D* getNextElement() const { return _next; }

 protected:
  LinkedElement1D* _prev = nullptr;
  LinkedElement1D* _next = nullptr;
};
