// cOwnedRef: the one reference the module holds on a device or buffer object, released once.
#pragma once

#include <cstddef>

// Holds one reference on an object that ends with Release() (a device or a buffer) and gives
// it up exactly once: on reset() or, for kReleaseAtDestruction, when the holder is destroyed.
// Move-only, one pointer wide, every operation inline.
//
// The module-wide audio manager holds its devices with kReleaseAtDestruction false: they are
// released by the shutdown only, never by a destructor run while the module is unloaded (the
// device's library may be gone by then), and the manager stays constant-initialised and
// trivially destructible.
template <typename T, bool kReleaseAtDestruction = true>
class cOwnedRef {
 public:
  constexpr cOwnedRef() noexcept = default;
  constexpr explicit cOwnedRef(T* object) noexcept : object_(object) {}
  cOwnedRef(const cOwnedRef&) = delete;
  cOwnedRef& operator=(const cOwnedRef&) = delete;
  constexpr cOwnedRef(cOwnedRef&& other) noexcept : object_(other.release()) {}
  constexpr cOwnedRef& operator=(cOwnedRef&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~cOwnedRef() requires kReleaseAtDestruction { reset(); }
  ~cOwnedRef() = default;

  constexpr T* get() const noexcept { return object_; }
  constexpr T* operator->() const noexcept { return object_; }
  constexpr explicit operator bool() const noexcept { return object_ != nullptr; }

  // Releases the object held, if any, and holds object instead.
  constexpr void reset(T* object = nullptr) noexcept {
    T* old = object_;
    object_ = object;
    if (old != nullptr) old->Release();
  }
  // Gives the reference up to the caller without releasing it.
  [[nodiscard]] constexpr T* release() noexcept {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  // For the creating calls that write the new object through a T**: releases what is held first.
  constexpr T** put() noexcept {
    reset();
    return &object_;
  }

  friend constexpr bool operator==(const cOwnedRef& ref, std::nullptr_t) noexcept { return ref.object_ == nullptr; }
  friend constexpr bool operator==(const cOwnedRef& ref, const T* object) noexcept { return ref.object_ == object; }
  friend constexpr bool operator==(const cOwnedRef& a, const cOwnedRef& b) noexcept { return a.object_ == b.object_; }

 private:
  T* object_ = nullptr;
};
