/*
 * Keeps the lobby's news as a queue of timed items, along with a small table of who is present.
 * The post functions check their input and pass it to Queue, which takes an item from a fixed pool
 * and links it into a ring by priority. Readers look at the first item until it is removed or its
 * time runs out. LobbyNews_Update must run once a frame: it ages the items, fixes their order
 * against later posts and clears the frame's join or leave mark.
 */
#include "game/plaza_lobby/news/lobby_news.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

struct TypeRule {
    u16 priority[3]; // by activity or minigame where it differs
    u16 lifetime;
};

// Priority numbers (lower shown earlier) and lifetimes in frames, by type.
constexpr TypeRule kRules[9] = {
    { { 8, 8, 8 }, 600 },
    { { 7, 7, 7 }, 600 },
    { { 4, 3, 2 }, 900 },
    { { 8, 9, 9 }, 900 },
    { { 12, 12, 12 }, 450 },
    { { 13, 13, 13 }, 450 },
    { { 14, 14, 14 }, 900 },
    { { 1, 1, 1 }, 1800 },
    { { 11, 10, 9 }, 450 },
};

bool SlotOk(u32 slot)
{
    if (slot >= LOBBY_NEWS_SLOTS) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// A null next link is the only mark of a free pool item. Queued items are never null there, as the
// last one points back to the head.
bool Linked(const LobbyNewsItem &item)
{
    return item.next != nullptr;
}

// Clearing the links is what returns the item to the pool. It must be linked when this is called,
// because both neighbours are written through.
void Unlink(LobbyNewsItem *item)
{
    item->previous->next = item->next;
    item->next->previous = item->previous;
    item->next = nullptr;
    item->previous = nullptr;
}

void InsertAfter(LobbyNewsItem *at, LobbyNewsItem *item)
{
    item->previous = at;
    item->next = at->next;
    at->next->previous = item;
    at->next = item;
}

// Null for a missing list, for an empty ring whose head points to itself, and for a head that was
// never linked.
LobbyNewsItem *First(const LobbyNews *news)
{
    if (news == nullptr || news->head.next == &news->head || news->head.next == nullptr) {
        return nullptr;
    }
    return news->head.next;
}

// The arguments of one post, gathered so that all post functions share Queue. names and slots are
// only read during the call.
struct Post {
    u32 type;
    u32 a, b, c;
    const LobbyNewsNames *names;
    const u16 *slots;
    u32 nameCount;
    u16 priority;
};

// Returns 1 when the item was queued and 0 when there was no room for it. The pool is fixed, so
// posting allocates nothing.
u32 Queue(LobbyNews *news, const Post &post)
{
    if (news == nullptr) {
        return 0;
    }
    LobbyNewsItem *item = nullptr;
    for (LobbyNewsItem &candidate : news->pool) {
        if (!Linked(candidate)) {
            item = &candidate;
            break;
        }
    }
    if (item == nullptr) {
        for (LobbyNewsItem &candidate : news->pool) {
            // With the pool full, the first item in pool order whose number is equal or higher
            // gives way. Update sets queued items to 0 and posts use 1 or more, so only items
            // posted since the last Update can be displaced.
            if (candidate.priority >= post.priority) {
                item = &candidate;
                Unlink(item);
                break;
            }
        }
    }
    if (item == nullptr) {
        return 0;
    }
    item->type = post.type;
    item->valueA = post.a;
    item->valueB = post.b;
    item->valueC = post.c;
    item->priority = post.priority;
    item->framesLeft = kRules[post.type].lifetime;
    for (u32 i = 0; i < LOBBY_NEWS_NAMES; i++) {
        // Names past nameCount are treated as absent, so their strings are cleared and a reused
        // item shows nothing of its former news.
        const TrainerInfo *info = post.names != nullptr && i < post.nameCount ? post.names->info[i] : nullptr;
        if (info != nullptr && item->names[i] != nullptr) {
            TrainerInfo_CopyNameToString(info, item->names[i]);
        } else if (item->names[i] != nullptr) {
            String_Clear(item->names[i]);
        }
        // Reads all LOBBY_NEWS_NAMES entries whatever nameCount says, so a caller that passes
        // slots must supply a full array.
        item->slots[i] = post.slots != nullptr ? post.slots[i] : static_cast<u16>(LOBBY_NEWS_NO_PLAYER);
    }
    // From the tail towards the head past every item of an equal or higher
    // number: equal numbers put the newer item in front.
    LobbyNewsItem *at = news->head.previous;
    // Example within one frame: posting 8, 7 and another 8 gives 7, newer 8, older 8. Items from
    // before the last Update have priority 0, which stops the walk, so new posts line up behind
    // them.
    while (at != &news->head && at->priority >= post.priority) {
        at = at->previous;
    }
    InsertAfter(at, item);
    return 1;
}

} // namespace

LobbyNews *LobbyNews_New(u32 heapId)
{
    auto *news = static_cast<LobbyNews *>(Heap_AllocFromHead(heapId, sizeof(LobbyNews)));
    if (news == nullptr) {
        return nullptr;
    }
    // Zeroed links also mark every pool item as free.
    std::memset(news, 0, sizeof *news);
    news->heapId = heapId;
    for (LobbyNewsPlayer &player : news->players) {
        player = { LOBBY_NEWS_NO_GENDER, 0 };
    }
    for (LobbyNewsItem &item : news->pool) {
        // The strings are made once and kept for the life of the list; Queue only rewrites them.
        // One that is null is skipped there and in LobbyNews_Free.
        for (String *&name : item.names) {
            name = String_New(LOBBY_NEWS_NAME_CAPACITY, heapId);
        }
    }
    // An empty ring points to itself, so insertion and removal need no special case for the ends.
    news->head.next = &news->head;
    news->head.previous = &news->head;
    return news;
}

void LobbyNews_Free(LobbyNews *news)
{
    if (news == nullptr) {
        return;
    }
    // The strings go first, because the pointers to them are inside the block freed last.
    for (LobbyNewsItem &item : news->pool) {
        for (String *name : item.names) {
            if (name != nullptr) {
                String_Free(name);
            }
        }
    }
    Heap_Free(news);
}

void LobbyNews_Update(LobbyNews *news)
{
    if (news == nullptr) {
        return;
    }
    LobbyNewsItem *item = news->head.next;
    while (item != &news->head) {
        // Read before the item may be unlinked, since Unlink clears its next pointer.
        LobbyNewsItem *next = item->next;
        // From now on the item outranks every new post, so news already queued is neither
        // overtaken nor displaced.
        item->priority = 0;
        // An item with a lifetime of 450 is counted down to 1 by 449 updates and removed by the
        // 450th.
        if (item->framesLeft < 2) {
            Unlink(item);
        } else {
            item->framesLeft--;
        }
        item = next;
    }
    // The mark lasts only until here, so LobbyNews_GetChangeKind has to be read between the change
    // and the next Update.
    news->changeMark = LOBBY_NEWS_CHANGE_NONE;
}

void LobbyNews_SetLockTime(LobbyNews *news, const LobbyTimeOfDay *time)
{
    if (news != nullptr && time != nullptr) {
        news->lockTime = *time;
        news->lockTimeValid = 1;
    }
}

u32 LobbyNews_GetLockTime(const LobbyNews *news, LobbyTimeOfDay *out)
{
    if (news == nullptr) {
        return 0;
    }
    if (out != nullptr) {
        *out = news->lockTime;
    }
    // out is filled even when no time was ever set; the return value tells whether it holds a real
    // one.
    return news->lockTimeValid;
}

void LobbyNews_SetPlayerIn(LobbyNews *news, u32 slot, u32 gender, u32 flags)
{
    if (news == nullptr || !SlotOk(slot)) {
        return;
    }
    // Replaces the whole entry, so flags from an earlier player in this slot do not carry over.
    news->players[slot] = { static_cast<u16>(gender), static_cast<u16>(flags) };
    // There is one mark for the frame, so a later join or leave before the next Update overwrites
    // it.
    news->changeMark = LOBBY_NEWS_CHANGE_JOINED;
    news->lastJoined = static_cast<u16>(slot);
}

u32 LobbyNews_SetPlayerOut(LobbyNews *news, u32 slot)
{
    if (news == nullptr || !SlotOk(slot)) {
        return 0;
    }
    // Read before the entry is cleared. The caller learns that the senior player left; no
    // successor is chosen here.
    const u32 senior = (news->players[slot].flags & LOBBY_NEWS_FLAG_SENIOR) != 0 ? 1 : 0;
    news->players[slot] = { LOBBY_NEWS_NO_GENDER, 0 };
    news->changeMark = LOBBY_NEWS_CHANGE_LEFT;
    return senior;
}

void LobbyNews_SetSeniorPlayer(LobbyNews *news, u32 slot)
{
    if (news == nullptr || !SlotOk(slot)) {
        return;
    }
    // The flag is taken from everyone first so that one player holds it afterwards. The slot was
    // checked before, so a bad one leaves the present senior untouched.
    for (LobbyNewsPlayer &player : news->players) {
        player.flags = static_cast<u16>(player.flags & ~LOBBY_NEWS_FLAG_SENIOR);
    }
    news->players[slot].flags |= LOBBY_NEWS_FLAG_SENIOR;
}

u32 LobbyNews_IsPlayerPresent(const LobbyNews *news, u32 slot)
{
    // Presence is kept in the gender field: an empty slot holds LOBBY_NEWS_NO_GENDER.
    return news != nullptr && SlotOk(slot) && news->players[slot].gender != LOBBY_NEWS_NO_GENDER ? 1 : 0;
}

u32 LobbyNews_GetPlayerGender(const LobbyNews *news, u32 slot)
{
    return news != nullptr && SlotOk(slot) ? news->players[slot].gender : LOBBY_NEWS_NO_GENDER;
}

u32 LobbyNews_IsOwnPlayer(const LobbyNews *news, u32 slot)
{
    return news != nullptr && SlotOk(slot) && (news->players[slot].flags & LOBBY_NEWS_FLAG_OWN) != 0 ? 1 : 0;
}

u32 LobbyNews_IsSeniorPlayer(const LobbyNews *news, u32 slot)
{
    return news != nullptr && SlotOk(slot) && (news->players[slot].flags & LOBBY_NEWS_FLAG_SENIOR) != 0 ? 1 : 0;
}

// The slot is remembered past Update and changes only with the next join.
u32 LobbyNews_IsLastJoined(const LobbyNews *news, u32 slot)
{
    return news != nullptr && news->lastJoined == slot ? 1 : 0;
}

u32 LobbyNews_GetChangeKind(const LobbyNews *news)
{
    return news != nullptr ? news->changeMark : static_cast<u32>(LOBBY_NEWS_CHANGE_NONE);
}

// Minigames 0 and 1 accept 1 to 4 players, minigame 2 needs at least 2, and an unknown minigame
// accepts none.
u32 LobbyNews_IsMinigameCountValid(u32 minigame, u32 count)
{
    if (minigame <= 1) {
        return count >= 1 && count <= 4 ? 1 : 0;
    }
    if (minigame == 2) {
        return count >= 2 && count <= 4 ? 1 : 0;
    }
    return 0;
}

u32 LobbyNews_PostPair(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots)
{
    return Queue(news, { LOBBY_NEWS_PAIR, 0, 0, 0, names, slots, 2, kRules[0].priority[0] });
}

u32 LobbyNews_PostPairValue(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 item)
{
    // Items 0 to 26 are accepted; anything higher is refused before it reaches the queue.
    if (item > 26) {
        return 0;
    }
    return Queue(news, { LOBBY_NEWS_PAIR_ITEM, item, 0, 0, names, slots, 2, kRules[1].priority[0] });
}

u32 LobbyNews_PostMinigame(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 activity,
    u32 count, u32 startFlag)
{
    // With startFlag 1 a single player is not enough; any other value allows 1. The activity check
    // below also keeps the index into the priority row within 0 to 2.
    const u32 least = startFlag == 1 ? 2 : 1;
    if (activity > 2 || count < least || count > 4) {
        return 0;
    }
    return Queue(news, { LOBBY_NEWS_MINIGAME, activity, count, startFlag, names, slots, count,
                           kRules[2].priority[activity] });
}

u32 LobbyNews_PostBoardActivity(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 activity,
    u32 count)
{
    if (activity != 3 && activity != 4) {
        return 0;
    }
    // The sum gives 8 for activity 3 and 9 for activity 4, the first two numbers of row 3. count
    // is stored as a value, but only one name is taken.
    return Queue(news, { LOBBY_NEWS_BOARD, activity, count, 0, names, slots, 1, static_cast<u16>(activity + 5) });
}

u32 LobbyNews_PostActivity5(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 count)
{
    // The full count is kept as the item's value; only the number of names is capped at 4. A count
    // of 6 is stored as 6 with 4 names.
    return Queue(news, { LOBBY_NEWS_WORLD_CLOCK, count, 0, 0, names, slots, count < 4 ? count : 4,
                           kRules[4].priority[0] });
}

u32 LobbyNews_PostActivity6(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 count)
{
    return Queue(news, { LOBBY_NEWS_NEWS_BOARD, count, 0, 0, names, slots, count < 4 ? count : 4,
                           kRules[5].priority[0] });
}

u32 LobbyNews_PostEvent(LobbyNews *news, const LobbyTimeOfDay *time, u32 eventKind)
{
    // Kinds 0, 1, 2 and 4 are accepted. The news names no player, so its strings are cleared and
    // its slots set to LOBBY_NEWS_NO_PLAYER.
    if (eventKind > 4 || eventKind == 3) {
        return 0;
    }
    return Queue(news, { LOBBY_NEWS_EVENT, time != nullptr ? *time : 0, eventKind, 0, nullptr, nullptr, 0,
                           kRules[6].priority[0] });
}

u32 LobbyNews_PostVipEntered(LobbyNews *news, u32 slot, const u8 *vipFlags)
{
    // Checks the slot itself rather than through SlotOk, so a bad one is refused without an
    // assert. vipFlags is indexed by slot and needs an entry for each.
    if (slot >= LOBBY_NEWS_SLOTS || vipFlags == nullptr || vipFlags[slot] == 0) {
        return 0;
    }
    return Queue(news, { LOBBY_NEWS_VIP, slot, 0, 0, nullptr, nullptr, 0, kRules[7].priority[0] });
}

u32 LobbyNews_PostMinigameResult(LobbyNews *news, const LobbyNewsNames *names, const u16 *slots, u32 minigame,
    u32 count)
{
    // This check must stay ahead of the post, because minigame also indexes the three priorities
    // of the row.
    if (LobbyNews_IsMinigameCountValid(minigame, count) == 0) {
        return 0;
    }
    return Queue(news, { LOBBY_NEWS_MINIGAME_RESULT, minigame, count, 0, names, slots, count,
                           kRules[8].priority[minigame] });
}

u32 LobbyNews_HasItems(const LobbyNews *news)
{
    return First(news) != nullptr ? 1 : 0;
}

// The list must not be empty; ask LobbyNews_HasItems first. The 9 returned after the assert lies
// just past the types 0 to 8 of the rule table.
u32 LobbyNews_GetFirstType(const LobbyNews *news)
{
    const LobbyNewsItem *item = First(news);
    if (item == nullptr) {
        Debug_AssertFailed();
        return 9;
    }
    return item->type;
}

// Points into the pool, so once the item is removed or expires, a later post may refill the same
// memory.
const LobbyNewsItem *LobbyNews_GetFirstItem(const LobbyNews *news)
{
    return First(news);
}

// Each type keeps its player count in a different value, so the limit is worked out first. For a
// pair, n of 0 or 1 gives a slot and n of 2 gives LOBBY_NEWS_NO_PLAYER.
u32 LobbyNews_GetFirstPlayer(const LobbyNews *news, u32 n)
{
    const LobbyNewsItem *item = First(news);
    if (item == nullptr) {
        Debug_AssertFailed();
        return LOBBY_NEWS_NO_PLAYER;
    }
    u32 limit = 0;
    switch (item->type) {
    case LOBBY_NEWS_PAIR:
    case LOBBY_NEWS_PAIR_ITEM:
        limit = 2;
        break;
    case LOBBY_NEWS_MINIGAME:
    case LOBBY_NEWS_MINIGAME_RESULT:
        limit = item->valueB;
        break;
    case LOBBY_NEWS_BOARD:
        limit = 1;
        break;
    case LOBBY_NEWS_WORLD_CLOCK:
    case LOBBY_NEWS_NEWS_BOARD:
        limit = item->valueA;
        break;
    case LOBBY_NEWS_EVENT:
    case LOBBY_NEWS_VIP:
        return LOBBY_NEWS_NO_PLAYER;
    default:
        Debug_AssertFailed();
        return LOBBY_NEWS_NO_PLAYER;
    }
    // The second test guards the array: activity counts are stored uncapped and may exceed the
    // slots an item has.
    if (n >= limit || n >= LOBBY_NEWS_NAMES) {
        return LOBBY_NEWS_NO_PLAYER;
    }
    return item->slots[n];
}

// The item goes back to the pool with its strings still allocated, ready for the next post.
void LobbyNews_RemoveFirst(LobbyNews *news)
{
    LobbyNewsItem *item = First(news);
    if (item == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Unlink(item);
}
