/*
 * Keeps the club room's characters and the roster panels in step with the friends' status records.
 * ClubPresence_Refresh runs ClubPresence_Sync first, which builds the present list, compares it
 * with the list of the last call and adds or removes characters for the differences.
 * ClubPresence_RefreshStatuses then carries status changes over to the characters that exist.
 * Lists and the characters array use friend numbers, the roster index plus 1, so 0 can end a list.
 */
#include "game/online_club/club_presence.h"

#include "game/data/link/friend_roster.h"
#include "game/sound/sound.h"

#include <cstring>

namespace {

constexpr u32 kSoundComeOrGo = 1615;
constexpr u32 kStatusPlaza = 28;
constexpr u32 kAppearanceAt = 29;
constexpr u32 kGenderAt = 30;

bool IsRecruiting(u32 code)
{
    return (code >= 9 && code <= 15) || code == 19 || code == 21 || code == 23 || code == 25 || code == 27;
}

// The search ends at the first 0, so a list must have no gaps; a full list of 32 has no terminator
// and ends at the bound.
bool Contains(const u8 *list, u8 friendNumber)
{
    for (u32 i = 0; i < CLUB_PANEL_FRIENDS && list[i] != 0; i++) {
        if (list[i] == friendNumber) {
            return true;
        }
    }
    return false;
}

// Record 0 is skipped: roster index 0 reads record 1, which starts at byte 36.
const u8 *Record(const ClubPanels *panels, u32 index)
{
    return panels->source.statusTable != nullptr
        ? panels->source.statusTable + (index + 1) * CLUB_STATUS_RECORD_SIZE
        : nullptr;
}

// Closes the gap in place: 3, 5, 7 without 5 becomes 3, 7, 0. The write position never passes the
// read position, and the cleared tail keeps the list comparable byte by byte.
void Remove(u8 *list, u8 friendNumber)
{
    u32 to = 0;
    for (u32 from = 0; from < CLUB_PANEL_FRIENDS && list[from] != 0; from++) {
        if (list[from] != friendNumber) {
            list[to++] = list[from];
        }
    }
    std::memset(list + to, 0, CLUB_PANEL_FRIENDS - to);
}

} // namespace

void ClubPresence_Init(ClubPresence *presence, u32 usedSlots, ClubFriendStateFn friendState)
{
    std::memset(static_cast<void *>(presence), 0, sizeof *presence);
    presence->usedSlots = usedSlots < CLUB_PANEL_FRIENDS ? usedSlots : CLUB_PANEL_FRIENDS;
    presence->friendState = friendState;
}

u32 ClubPresence_Build(ClubPresence *presence, ClubPanels *panels)
{
    std::memset(presence->present, 0, sizeof presence->present);
    u32 count = 0;
    for (u32 j = 0; j < presence->usedSlots; j++) {
        const u8 *record = Record(panels, j);
        if (record == nullptr || presence->friendState == nullptr || presence->friendState(j) == 0) {
            continue;
        }
        const u32 status = ClubPanels_GetFriendStatus(panels, j);
        if (status != 0 && status != kStatusPlaza && record[kAppearanceAt] != 0) {
            // Slots are walked upwards, so the same set of friends gives the same bytes, which the
            // memcmp in ClubPresence_Sync relies on.
            presence->present[count++] = static_cast<u8>(j + 1);
        } else if (status == kStatusPlaza && ClubPanels_GetState(panels, j + 1) != CLUB_PANEL_ABSENT) {
            ClubPanels_ClearState(panels, j + 1);
        }
    }
    return count;
}

u32 ClubPresence_Sync(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels, u32 heapId)
{
    ClubPresence_Build(presence, panels);
    if (std::memcmp(presence->present, presence->previous, sizeof presence->present) == 0) {
        return 0;
    }
    bool changed = false;
    for (u32 i = 0; i < CLUB_PANEL_FRIENDS && presence->previous[i] != 0; i++) {
        const u8 f = presence->previous[i];
        if (Contains(presence->present, f) || presence->characters[f] == nullptr) {
            continue;
        }
        // The room needs the pointer, so it is cleared only after the removal.
        ClubMatchRoom_RemoveFriend(room, presence->characters[f]);
        presence->characters[f] = nullptr;
        ClubPanels_ClearState(panels, f);
        ClubPanels_DeselectIf(panels, f, heapId);
        changed = true;
    }
    // Remove closes up the present list while friends are still being added; walking that list
    // directly would skip the friend after a removed one.
    u8 arrived[CLUB_PANEL_FRIENDS];
    std::memcpy(arrived, presence->present, sizeof arrived);
    for (u32 i = 0; i < CLUB_PANEL_FRIENDS && arrived[i] != 0; i++) {
        const u8 f = arrived[i];
        if (Contains(presence->previous, f)) {
            continue;
        }
        // Record cannot be null here, since ClubPresence_Build lists only friends that have one.
        ClubMatchCharacter *c = ClubMatchRoom_AddFriend(room, Record(panels, f - 1u)[kAppearanceAt], f);
        if (c != nullptr) {
            presence->characters[f] = c;
            ClubPanels_SetState(panels, f, CLUB_PANEL_IN_ROOM);
            changed = true;
        } else {
            // Tried again next frame (his seat may be taken by the player).
            ClubPanels_SetState(panels, f, CLUB_PANEL_PRESENT);
            // Out of the present list, he is also missing from previous, so the next call sees him
            // as newly arrived.
            Remove(presence->present, f);
        }
    }
    std::memcpy(presence->previous, presence->present, sizeof presence->previous);
    panels->changed = 1;
    panels->all = 1;
    if (changed) {
        Sound_PlayEffect(kSoundComeOrGo);
    }
    return changed ? 1 : 0;
}

u32 ClubPresence_RefreshStatuses(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels)
{
    u32 updated = 0;
    for (u32 i = 0; i < presence->usedSlots; i++) {
        ClubMatchCharacter *c = presence->characters[i + 1];
        const u8 *record = Record(panels, i);
        if (c == nullptr || record == nullptr) {
            continue;
        }
        const s32 status = static_cast<s32>(ClubPanels_GetFriendStatus(panels, i));
        const s32 voice = record[CLUB_STATUS_VOICE_AT];
        if (status == presence->lastStatus[i] && voice == presence->lastVoice[i]) {
            continue;
        }
        // Both sides are worked out before lastStatus is overwritten. The mode is set only on
        // crossing the border: 9 to 19 leaves it alone, 19 to 20 sets 0.
        const bool was = IsRecruiting(static_cast<u32>(presence->lastStatus[i]));
        const bool is = IsRecruiting(static_cast<u32>(status));
        if (was != is) {
            ClubMatchRoom_SetFriendMode(room, c, is ? 1 : 0);
        }
        presence->lastStatus[i] = status;
        presence->lastVoice[i] = voice;
        FriendRoster_SetFriendValue(panels->source.roster, i, FRIEND_VALUE_APPEARANCE, record[kAppearanceAt]);
        FriendRoster_SetFriendValue(panels->source.roster, i, FRIEND_VALUE_GENDER, record[kGenderAt]);
        updated++;
    }
    return updated;
}

void ClubPresence_Refresh(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels, u32 heapId)
{
    ClubPresence_Sync(presence, room, panels, heapId);
    if (ClubPresence_RefreshStatuses(presence, room, panels) != 0) {
        ClubPanels_Refresh(panels, heapId);
    }
}
