// cOwnedRef: the one reference the module holds on a device or buffer object, released once.
#pragma once

#include <cstddef>

// Holds one reference on an object that ends with Release() (a device or a buffer) and gives
// it up exactly once: on reset() or, for kReleaseAtDestruction, when the holder is destroyed.
// Move-only, one pointer wide, every operation inline. (The destructor is chosen by the storage
// rather than by a constrained destructor, which not every compiler of the build takes yet.)
//
// The module-wide audio manager holds its devices with kReleaseAtDestruction false: they are
// released by the shutdown only, never by a destructor run while the module is unloaded (the
// device's library may be gone by then), and the manager stays constant-initialised and
// trivially destructible.
template <typename T, bool kReleaseAtDestruction>
struct cOwnedRefStorage {
  T* object = nullptr;
  ~cOwnedRefStorage() {
    if (object != nullptr) object->Release();
  }
};
template <typename T>
struct cOwnedRefStorage<T, false> {
  T* object = nullptr;
};

template <typename T, bool kReleaseAtDestruction = true>
class cOwnedRef : private cOwnedRefStorage<T, kReleaseAtDestruction> {
 public:
  constexpr cOwnedRef() noexcept = default;
  constexpr explicit cOwnedRef(T* object) noexcept { this->object = object; }
  cOwnedRef(const cOwnedRef&) = delete;
  cOwnedRef& operator=(const cOwnedRef&) = delete;
  constexpr cOwnedRef(cOwnedRef&& other) noexcept { this->object = other.release(); }
  constexpr cOwnedRef& operator=(cOwnedRef&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  constexpr T* get() const noexcept { return this->object; }
  constexpr T* operator->() const noexcept { return this->object; }
  constexpr explicit operator bool() const noexcept { return this->object != nullptr; }

  // Releases the object held, if any, and holds object instead.
  constexpr void reset(T* object = nullptr) noexcept {
    T* old = this->object;
    this->object = object;
    if (old != nullptr) old->Release();
  }
  // Gives the reference up to the caller without releasing it.
  [[nodiscard]] constexpr T* release() noexcept {
    T* object = this->object;
    this->object = nullptr;
    return object;
  }
  // For the creating calls that write the new object through a T**: releases what is held first.
  constexpr T** put() noexcept {
    reset();
    return &this->object;
  }

  friend constexpr bool operator==(const cOwnedRef& ref, std::nullptr_t) noexcept { return ref.get() == nullptr; }
  friend constexpr bool operator==(const cOwnedRef& ref, const T* object) noexcept { return ref.get() == object; }
  friend constexpr bool operator==(const cOwnedRef& a, const cOwnedRef& b) noexcept { return a.get() == b.get(); }
};
