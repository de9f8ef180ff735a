// cOwnedRef: one Release per reference held, whichever way the holder gives it up.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "audio/gauge_sound.h"
#include "audio/owned_ref.h"

namespace {

struct cCounted {
  int releases = 0;
  uint32_t Release() noexcept { return static_cast<uint32_t>(++releases); }
};

static_assert(!std::is_copy_constructible_v<cOwnedRef<cCounted>>);
static_assert(!std::is_copy_assignable_v<cOwnedRef<cCounted>>);
static_assert(sizeof(cOwnedRef<cCounted>) == sizeof(cCounted*));
static_assert(!std::is_trivially_destructible_v<cOwnedRef<cCounted>>);
static_assert(std::is_trivially_destructible_v<cOwnedRef<cCounted, false>>);

// The audio manager is set up before any code of the module runs and leaves nothing to run at
// unload: a destructor there would release devices whose library may already be gone.
static_assert(std::is_trivially_destructible_v<cGaugeSoundClass>);
constexpr cGaugeSoundClass kFreshManager{};
static_assert(kFreshManager.primaryDevice == nullptr && kFreshManager.voiceDevice == nullptr);
static_assert(sizeof(cDeviceRef) == sizeof(cAudioDevice*));

TEST(OwnedRef, ReleasesOnceWhenDestroyedOrReset) {
  cCounted a;
  cCounted b;
  {
    cOwnedRef<cCounted> ref(&a);
    EXPECT_EQ(ref.get(), &a);
    ref.reset(&b);
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 0);
  }
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(b.releases, 1);

  cOwnedRef<cCounted> ref(&a);
  ref.reset();
  ref.reset();
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(a.releases, 2);
}

TEST(OwnedRef, ReleaseHandsTheReferenceOverUnreleased) {
  cCounted a;
  {
    cOwnedRef<cCounted> ref(&a);
    EXPECT_EQ(ref.release(), &a);
    EXPECT_EQ(ref, nullptr);
  }
  EXPECT_EQ(a.releases, 0);
}

TEST(OwnedRef, MoveTransfersAndReleasesWhatTheTargetHeld) {
  cCounted a;
  cCounted b;
  {
    cOwnedRef<cCounted> from(&a);
    cOwnedRef<cCounted> to(std::move(from));
    EXPECT_EQ(from, nullptr);
    EXPECT_EQ(to.get(), &a);
    cOwnedRef<cCounted> other(&b);
    other = std::move(to);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(a.releases, 0);
    cOwnedRef<cCounted>& same = other;
    other = std::move(same);
    EXPECT_EQ(other.get(), &a);
    EXPECT_EQ(a.releases, 0);
  }
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(b.releases, 1);
}

TEST(OwnedRef, PutReleasesWhatIsHeldAndTakesTheCreatedObject) {
  cCounted a;
  cCounted b;
  cOwnedRef<cCounted> ref(&a);
  cCounted** slot = ref.put();
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(*slot, nullptr);
  *slot = &b;
  EXPECT_EQ(ref.get(), &b);
  ref.reset();
  EXPECT_EQ(b.releases, 1);
}

TEST(OwnedRef, DeviceRefIsReleasedByResetOnly) {
  cCounted a;
  { cOwnedRef<cCounted, false> ref(&a); }
  EXPECT_EQ(a.releases, 0);
  cOwnedRef<cCounted, false> ref(&a);
  ref.reset();
  EXPECT_EQ(a.releases, 1);
}

}  // namespace
