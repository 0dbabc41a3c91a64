// The first news item as a sentence of message bank 653.
#include "game/plaza_lobby/news/lobby_news.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string_template.h"

namespace {

// 0: nothing to show; else the bank entry (entry 0 is never used as text).
using Formatter = u32 (*)(const LobbyNewsItem &item, const u8 *vipFlags, StringTemplate *t);

// An index past the four names or a null name leaves the template slot as it was. The formatters
// do not learn of it and still return their entry.
void SetName(StringTemplate *t, u32 slot, const LobbyNewsItem &item, u32 n)
{
    if (n < LOBBY_NEWS_NAMES && item.names[n] != nullptr) {
        StringTemplate_SetStringWithAttributes(t, slot, item.names[n], 0, 1, 0);
    }
}

void SetNumber(StringTemplate *t, u32 slot, s32 value)
{
    StringTemplate_SetNumber(t, slot, value, 1, 1, 1);
}

u32 FormatPair(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    SetName(t, 0, item, 0);
    SetName(t, 1, item, 1);
    return 7;
}

u32 FormatPairItem(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    SetName(t, 0, item, 0);
    SetName(t, 1, item, 1);
    StringTemplate_SetFromBank652(t, 2, item.valueA);
    return 8;
}

// valueC 1 announces a start and names all valueB players, so the entry depends on the count: 2
// gives 19, 3 gives 18, 4 gives 6. Any other valueC names the first player alone and shows how
// many of four places are left.
u32 FormatMinigame(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    if (item.valueC == 1) {
        static constexpr u32 kStarted[5] = { 0, 0, 19, 18, 6 };
        if (item.valueB < 2 || item.valueB > 4) {
            return 0;
        }
        StringTemplate_SetFromBank651(t, 0, item.valueA);
        for (u32 n = 0; n < item.valueB; n++) {
            SetName(t, 1 + n, item, n);
        }
        return kStarted[item.valueB];
    }
    // Keeps the number in slot 2 from going below 0: valueB 1 shows 3, valueB 4 shows 0.
    if (item.valueB > 4) {
        return 0;
    }
    StringTemplate_SetFromBank651(t, 0, item.valueA);
    SetName(t, 1, item, 0);
    SetNumber(t, 2, 4 - static_cast<s32>(item.valueB));
    return 5;
}

// Slot 2 counts down from eight, so valueB 3 shows 5.
u32 FormatBoard(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    StringTemplate_SetFromBank651(t, 0, item.valueA);
    SetName(t, 1, item, 0);
    SetNumber(t, 2, 8 - static_cast<s32>(item.valueB));
    return 9;
}

// The names fill slots 0 to count - 1 and the word follows in slot count, so its slot moves with
// the count. The entries run backwards: one name gives 13 with the word in slot 1, four names give
// 10 with the word in slot 4.
u32 FormatVisit(const LobbyNewsItem &item, StringTemplate *t, u32 word)
{
    const u32 count = item.valueA;
    if (count < 1 || count > 4) {
        return 0;
    }
    for (u32 n = 0; n < count; n++) {
        SetName(t, n, item, n);
    }
    StringTemplate_SetFromBank651(t, count, word);
    return 14 - count;
}

u32 FormatWorldClock(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    return FormatVisit(item, t, 5);
}

u32 FormatNewsBoard(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    return FormatVisit(item, t, 6);
}

// valueB picks the sentence. Kinds 0 to 2 take a word from bank 649 with their own number, kind 4
// needs no word, and 3 or anything above 4 shows nothing.
u32 FormatEvent(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    switch (item.valueB) {
    case 0:
        StringTemplate_SetFromBank649(t, 0, 0);
        return 15;
    case 1:
        StringTemplate_SetFromBank649(t, 0, 1);
        return 20;
    case 2:
        StringTemplate_SetFromBank649(t, 0, 2);
        return 16;
    case 4:
        return 17;
    default:
        return 0;
    }
}

// valueA is a player slot, and vipFlags must hold a byte for each of the 20 slots. The sentence
// takes no words, so the template stays untouched.
u32 FormatVip(const LobbyNewsItem &item, const u8 *vipFlags, StringTemplate *)
{
    // The VIP may have left since the post.
    return item.valueA < LOBBY_NEWS_SLOTS && vipFlags != nullptr && vipFlags[item.valueA] != 0 ? 21 : 0;
}

u32 FormatResult(const LobbyNewsItem &item, const u8 *, StringTemplate *t)
{
    static constexpr u32 kShort[4] = { 22, 24, 25, 26 };
    static constexpr u32 kLong[4] = { 0, 27, 28, 23 };
    // The lookups below index four-entry tables with valueB - 1 and rely on this check to keep the
    // count at 1 to 4.
    if (LobbyNews_IsMinigameCountValid(item.valueA, item.valueB) == 0) {
        return 0;
    }
    StringTemplate_SetFromBank651(t, 0, item.valueA);
    for (u32 n = 0; n < item.valueB; n++) {
        SetName(t, 1 + n, item, n);
    }
    // With a count of 3, minigame 2 gives kLong[2] = 28 and the others give kShort[2] = 25. A
    // count of 1 for minigame 2 gives 0, which shows nothing.
    return item.valueA == 2 ? kLong[item.valueB - 1] : kShort[item.valueB - 1];
}

// Indexed by LobbyNewsType, so the order must match the enum. A new type needs its formatter here
// and a higher bound in LobbyNews_GetFirstEntry.
constexpr Formatter kFormatters[9] = {
    FormatPair,
    FormatPairItem,
    FormatMinigame,
    FormatBoard,
    FormatWorldClock,
    FormatNewsBoard,
    FormatEvent,
    FormatVip,
    FormatResult,
};

} // namespace

u32 LobbyNews_GetFirstEntry(const LobbyNews *news, const u8 *vipFlags, StringTemplate *t)
{
    const LobbyNewsItem *item = LobbyNews_GetFirstItem(news);
    if (item == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    if (item->type >= 9) {
        return 0;
    }
    return kFormatters[item->type](*item, vipFlags, t);
}

// Builds a message loader and a template on heapId for this one call and frees both before
// returning. The result is 1 when the sentence was written; on 0 the destination has not been
// touched.
u32 LobbyNews_FormatFirst(const LobbyNews *news, const u8 *vipFlags, String *destination, u32 heapId)
{
    if (destination == nullptr || LobbyNews_GetFirstItem(news) == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    MessageLoader *bank = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, LOBBY_NEWS_BANK, heapId);
    StringTemplate *t = StringTemplate_New(heapId);
    u32 shown = 0;
    // Either allocation can fail alone, which is why the two are tested and freed separately
    // below.
    if (bank != nullptr && t != nullptr) {
        const u32 entry = LobbyNews_GetFirstEntry(news, vipFlags, t);
        if (entry != 0) {
            String *text = MessageLoader_GetNewString(bank, entry);
            if (text != nullptr) {
                StringTemplate_Format(t, destination, text);
                String_Free(text);
                shown = 1;
            }
        }
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
    if (bank != nullptr) {
        MessageLoader_Free(bank);
    }
    return shown;
}
