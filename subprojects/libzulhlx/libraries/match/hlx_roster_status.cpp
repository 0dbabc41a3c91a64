// Presence status of the friends and of the player: status number, status
// text and location text (the game's data in the library's base64).
#include "hlx_roster.h"

#include "base/hlx_friend.h"
#include "base/hlx_text.h"
#include "base/hlx_user_record.h"
#include "hlx_login.h"

#include <cstdlib>
#include <cstring>

namespace {

GpConnection *Presence()
{
    HlxRosterControl *r = HLXi_GetRoster();
    return r != nullptr && r->presenceRef != nullptr ? *r->presenceRef : nullptr;
}

bool BuddyOf(const u8 *entry, GpBuddyStatus *status)
{
    if (!HLX_IsLoggedIn() || entry == nullptr || Presence() == nullptr) {
        return false;
    }
    const s32 profile = HLX_GetProfileIdOfEntry(HLXi_GetLoginUserRecord(), entry);
    const s32 index = profile > 0 ? gpGetBuddyIndex(Presence(), profile) : -1;
    return index >= 0 && gpGetBuddyStatus(Presence(), index, status) == GP_NO_ERROR;
}

// Decodes a location text: the size, -1 when it does not decode or the
// data would pass capacity (nothing is written then).
s32 Decode(const char *text, void *data, u32 capacity)
{
    const u32 length = static_cast<u32>(strnlen(text, GP_TEXT_SIZE - 1));
    const s32 needed = HLX_Base64Decode(text, length, nullptr, 0);
    if (needed < 0 || data == nullptr) {
        return needed;
    }
    if (static_cast<u32>(needed) > capacity) {
        return -1;
    }
    return HLX_Base64Decode(text, length, data, capacity);
}

s32 Number(const char *text, const char *key)
{
    char value[16];
    return HLX_FindKeyValue(key, value, sizeof value, text, '/') < 0 ? 0 : std::atoi(value);
}

} // namespace

s32 HLXi_SetOwnStatus(s32 status, const char *statusText, const char *locationText)
{
    if (!HLX_IsLoggedIn() || Presence() == nullptr) {
        return 0;
    }
    s32 current = 0;
    char text[GP_TEXT_SIZE];
    char location[GP_TEXT_SIZE];
    gpGetStatus(Presence(), &current, text, location);
    return gpSetStatus(Presence(), status == -1 ? current : status, statusText != nullptr ? statusText : text,
        locationText != nullptr ? locationText : location);
}

u32 HLX_GetOwnStatus(s32 *status, char *statusText, char *locationText)
{
    if (Presence() == nullptr) {
        return 0;
    }
    return gpGetStatus(Presence(), status, statusText, locationText) == GP_NO_ERROR ? 1 : 0;
}

s32 HLX_ReadFriendStatus(const u8 *entry, char *locationText)
{
    GpBuddyStatus b {};
    if (!BuddyOf(entry, &b)) {
        return 0;
    }
    if (locationText != nullptr) {
        std::memcpy(locationText, b.locationText, GP_TEXT_SIZE);
    }
    return b.status;
}

s32 HLX_ReadFriendServerStatus(const u8 *entry, s32 *maximum, s32 *count, char *locationText)
{
    GpBuddyStatus b {};
    const bool known = BuddyOf(entry, &b);
    const bool server = known && b.status == 6;
    if (maximum != nullptr) {
        *maximum = server ? Number(b.statusText, "SCM") : 0;
    }
    if (count != nullptr) {
        *count = server ? Number(b.statusText, "SCN") : 0;
    }
    if (known && locationText != nullptr) {
        std::memcpy(locationText, b.locationText, GP_TEXT_SIZE);
    }
    return known ? b.status : 0;
}

s32 HLX_GetFriendStatusData(const u8 *entry, void *data, u32 capacity, s32 *size)
{
    GpBuddyStatus b {};
    const bool known = BuddyOf(entry, &b) && b.status != 0;
    const s32 decoded = known ? Decode(b.locationText, data, capacity) : -1;
    if (size != nullptr) {
        *size = decoded;
    }
    return known ? b.status : 0;
}

u32 HLX_SetOwnStatusText(const char *locationText)
{
    return HLX_IsLoggedIn() && locationText != nullptr && HLXi_SetOwnStatus(-1, nullptr, locationText) == GP_NO_ERROR ? 1 : 0;
}

u32 HLX_PutOwnStatusData(const void *data, u32 size)
{
    char text[GP_TEXT_SIZE] = {};
    const s32 length = HLX_Base64Encode(data, size, text, GP_TEXT_SIZE - 1);
    if (length < 0) {
        return 0;
    }
    text[length] = '\0';
    return HLX_SetOwnStatusText(text);
}

u32 HLX_GetOwnStatusText(char *locationText)
{
    if (Presence() == nullptr || locationText == nullptr) {
        return 0;
    }
    return gpGetStatus(Presence(), nullptr, nullptr, locationText) == GP_NO_ERROR ? 1 : 0;
}

s32 HLX_ReadOwnStatusData(void *data, u32 capacity)
{
    char location[GP_TEXT_SIZE] = {};
    if (Presence() == nullptr || gpGetStatus(Presence(), nullptr, nullptr, location) != GP_NO_ERROR) {
        return -1;
    }
    return Decode(location, data, capacity);
}

u32 HLX_IsFriendListEditable()
{
    HlxRosterControl *r = HLXi_GetRoster();
    return r == nullptr || (r->phase != 1 && r->phase != 2) ? 1 : 0;
}

void HLX_DeleteFriend(u8 *entry)
{
    if (entry == nullptr) {
        return;
    }
    if (HLX_IsLoggedIn() && Presence() != nullptr) {
        const s32 profile = HLX_GetProfileIdOfEntry(HLXi_GetLoginUserRecord(), entry);
        if (profile > 0 && gpGetBuddyIndex(Presence(), profile) >= 0) {
            gpDeleteBuddy(Presence(), profile);
        }
    }
    HLX_ClearFriendEntry(entry);
}
