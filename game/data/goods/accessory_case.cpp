/*
 * Packs the owned accessories and backdrops into a small save structure. Accessories below
 * ACCESSORY_COUNTED have a four-bit count, the others a single owned bit, and the public functions
 * choose between the two by id. Backdrops have one byte each, which holds the order they were
 * obtained in or BACKDROP_NOT_OWNED. Ids are checked before any word or byte is touched, and
 * AccessoryCase_Init must run on a new case, because zeroed backdrop bytes would count as owned.
 */
#include "game/data/goods/accessory_case.h"

#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

// Eight words of eight counts come first, room for 64; the owned bits start at this word.
constexpr u32 kCountWord = 8;

u32 Nibble(const AccessoryCase *c, u32 accessory)
{
    return (c->words[accessory / 8] >> (4 * (accessory % 8))) & 0xF;
}

// Accessory 13 is word 1, shift 20. The value must fit four bits, or it would spill into the next
// accessory's count.
void SetNibble(AccessoryCase *c, u32 accessory, u32 value)
{
    u32 shift = 4 * (accessory % 8);
    c->words[accessory / 8] = (c->words[accessory / 8] & ~(0xFu << shift)) | (value << shift);
}

// Only for ids from ACCESSORY_COUNTED up; a lower one would wrap the subtraction and index far
// outside the words.
void SetBit(AccessoryCase *c, u32 accessory, bool on)
{
    u32 bit = accessory - ACCESSORY_COUNTED;
    u32 &word = c->words[kCountWord + bit / 32];
    word = on ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
}

bool IsAccessory(const AccessoryCase *c, u32 accessory)
{
    if (c == nullptr || accessory >= ACCESSORY_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

bool IsBackdrop(const AccessoryCase *c, u32 backdrop)
{
    if (c == nullptr || backdrop >= BACKDROP_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

u32 Limit(u32 accessory)
{
    return accessory < ACCESSORY_COUNTED ? ACCESSORY_COUNT_MAX : 1;
}

} // namespace

// The result points into the given data, so it is valid only as long as that data and is not freed
// by itself.
AccessoryCase *DressUpData_GetAccessoryCase(void *dressUpData)
{
    return dressUpData != nullptr ? reinterpret_cast<AccessoryCase *>(static_cast<u8 *>(dressUpData) + DRESS_UP_ACCESSORY_CASE_OFFSET) : nullptr;
}

void AccessoryCase_Init(AccessoryCase *accessoryCase)
{
    if (accessoryCase == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(accessoryCase, 0, sizeof *accessoryCase);
    // Must follow the full clear, which also zeroes these bytes; order 0 means the first backdrop
    // obtained.
    std::memset(accessoryCase->backdropOrder, BACKDROP_NOT_OWNED, sizeof accessoryCase->backdropOrder);
}

u32 AccessoryCase_GetCount(const AccessoryCase *accessoryCase, u32 accessory)
{
    if (!IsAccessory(accessoryCase, accessory)) {
        return 0;
    }
    if (accessory < ACCESSORY_COUNTED) {
        u32 count = Nibble(accessoryCase, accessory);
        // Four bits can hold up to 15, so a stored count above the maximum is reported as the
        // maximum.
        return count > ACCESSORY_COUNT_MAX ? ACCESSORY_COUNT_MAX : count;
    }
    u32 bit = accessory - ACCESSORY_COUNTED;
    return (accessoryCase->words[kCountWord + bit / 32] >> (bit % 32)) & 1;
}

u32 AccessoryCase_CanAdd(const AccessoryCase *accessoryCase, u32 accessory, u32 n)
{
    if (!IsAccessory(accessoryCase, accessory)) {
        return 0;
    }
    return AccessoryCase_GetCount(accessoryCase, accessory) + n <= Limit(accessory) ? 1 : 0;
}

// Does not refuse an excess but stops at the maximum, so a caller that must not lose any asks
// AccessoryCase_CanAdd first.
void AccessoryCase_Add(AccessoryCase *accessoryCase, u32 accessory, u32 n)
{
    if (!IsAccessory(accessoryCase, accessory)) {
        return;
    }
    if (accessory >= ACCESSORY_COUNTED) {
        if (n > 0) {
            SetBit(accessoryCase, accessory, true);
        }
        return;
    }
    u32 held = AccessoryCase_GetCount(accessoryCase, accessory);
    // The test on n alone keeps held + n from wrapping when n is huge.
    u32 count = n >= ACCESSORY_COUNT_MAX ? ACCESSORY_COUNT_MAX : held + n;
    SetNibble(accessoryCase, accessory, count > ACCESSORY_COUNT_MAX ? ACCESSORY_COUNT_MAX : count);
}

void AccessoryCase_Remove(AccessoryCase *accessoryCase, u32 accessory, u32 n)
{
    if (!IsAccessory(accessoryCase, accessory)) {
        return;
    }
    if (accessory >= ACCESSORY_COUNTED) {
        // A single bit has no amount to lower, so it is cleared whatever n is, even 0.
        SetBit(accessoryCase, accessory, false);
        return;
    }
    u32 held = AccessoryCase_GetCount(accessoryCase, accessory);
    SetNibble(accessoryCase, accessory, n >= held ? 0 : held - n);
}

// An owned-bit accessory adds one and a counted one adds its whole count, so this is the number of
// pieces, not of kinds.
u32 AccessoryCase_CountAccessories(const AccessoryCase *accessoryCase)
{
    u32 total = 0;
    if (accessoryCase != nullptr) {
        for (u32 accessory = 0; accessory < ACCESSORY_COUNT; accessory++) {
            total += AccessoryCase_GetCount(accessoryCase, accessory);
        }
    }
    return total;
}

u32 AccessoryCase_GetBackdropOrder(const AccessoryCase *accessoryCase, u32 backdrop)
{
    return IsBackdrop(accessoryCase, backdrop) ? accessoryCase->backdropOrder[backdrop] : BACKDROP_NOT_OWNED;
}

u32 AccessoryCase_HasBackdrop(const AccessoryCase *accessoryCase, u32 backdrop)
{
    // The conditional applies to the whole && expression, so the array is not read for a bad id.
    return IsBackdrop(accessoryCase, backdrop) && accessoryCase->backdropOrder[backdrop] < BACKDROP_NOT_OWNED ? 1 : 0;
}

void AccessoryCase_AddBackdrop(AccessoryCase *accessoryCase, u32 backdrop)
{
    // A backdrop already owned keeps its first order.
    if (!IsBackdrop(accessoryCase, backdrop) || accessoryCase->backdropOrder[backdrop] < BACKDROP_NOT_OWNED) {
        return;
    }
    // The new backdrop is still unowned while the count is taken, so the first gets order 0 and
    // the third gets 2.
    accessoryCase->backdropOrder[backdrop] = static_cast<u8>(AccessoryCase_CountBackdrops(accessoryCase));
}

u32 AccessoryCase_CountBackdrops(const AccessoryCase *accessoryCase)
{
    u32 owned = 0;
    if (accessoryCase != nullptr) {
        for (u8 order : accessoryCase->backdropOrder) {
            owned += order < BACKDROP_NOT_OWNED ? 1 : 0;
        }
    }
    return owned;
}
