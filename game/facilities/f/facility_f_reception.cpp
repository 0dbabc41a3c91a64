// The friend reception: what two friends exchange before a linked
// facility (messages 57-61, entries 35-39 of the complex's link table),
// its record checks by link kind, its party and summary screens, and the
// start of the mode-6 tower challenge.
#include "game/facilities/f/facility_f.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/system/records/game_options.h"
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kFirstEntry = 35;
// Message i uses command 57 + i and link table entry 35 + i, so the order of kStores fixes which
// handler serves which command.
constexpr u32 kFirstCommand = 57;
constexpr u32 kMessages = 5;
// The party menu returns these in its slot field in place of a party slot. Any other value there
// is the slot whose summary is wanted.
constexpr u8 kChoiceConfirmed = 6;
constexpr u8 kChoiceCancelled = 7;
// Screen step results. 4 ends the choosing with the menu's arguments kept for
// FacilityFReception_ReadParty, 2 asks for the summary, and 255 means nothing was started or
// nothing was left to read.
constexpr u8 kResultParty = 4;
constexpr u8 kResultSummary = 2;
constexpr u8 kResultNone = 255;

// The reception link callbacks may touch, or null. A newer reception replaces an older one here,
// which then counts as not live.
FacilityFReception *sLive;

// How the party screen is set up for one kind; the table is indexed by kind - 1.
struct KindScreen {
    u8 mode;
    u8 count;
    u8 levelLimit;
};

// Kinds 1-6; mode 0: the kind chooses no creatures here.
constexpr KindScreen kKindScreens[6] = { { PARTY_MENU_MODE_FACILITY, 2, 100 }, { 0, 0, 0 }, { 0, 0, 0 },
    { PARTY_MENU_MODE_FACILITY_DE, 2, 100 }, { PARTY_MENU_MODE_FACILITY_C, 1, 30 },
    { PARTY_MENU_MODE_FACILITY_DE, 2, 100 } };

// Records reset with a kind's streak when its flag is down.
constexpr u16 kFurtherRecords[6][2] = { { 0, 0 }, { 117, 0 }, { 121, 0 }, { 136, 137 }, { 0, 0 }, { 0, 0 } };

// Record ids behind access ops 3, 4 and 6. Op 6 zeroes 106 and 123 but leaves 124, so the last
// species outlives the reset.
constexpr u32 kFacilityCLinkedFlags = 106;
constexpr u32 kFacilityCLinkedStreak = 123;
constexpr u32 kFacilityCLastSpecies = 124;

constexpr auto Word = FacilityLink_GetWord;

u32 Get(FacilityFReception *r, u32 id)
{
    return FacilityF_GetFriendRecord(r->save, id);
}

void Set(FacilityFReception *r, u32 id, u32 value)
{
    FacilityF_SetFriendRecord(r->save, id, value);
}

// Lends the link the address of the receive counter. The pointer is checked for being live before
// it is dereferenced, so a context that has been freed yields null.
u8 *Counter(void *context)
{
    return FacilityFReception_IsLive(context) ? &static_cast<FacilityFReception *>(context)->receiveCount : nullptr;
}

// The command number is baked in at compile time, because the handler signature only brings an
// unnamed number that is not used here.
template <u32 Command> void StoreMessage(void *context, u32, const void *data, u32 size)
{
    FacilityFReception_Receive(static_cast<FacilityFReception *>(context), Command, data, size);
}

constexpr void (*kStores[kMessages])(void *, u32, const void *, u32) = { StoreMessage<57>, StoreMessage<58>,
    StoreMessage<59>, StoreMessage<60>, StoreMessage<61> };

// Sends the whole buffer whatever the number of words, since the receiver drops anything shorter
// than the full message size. Returns 1 when the command was accepted, otherwise 0.
u32 SendWords(FacilityFReception *r, u32 command, std::initializer_list<u16> words)
{
    // Cleared first so that words left over from an earlier, longer message are not sent along
    // with a short one.
    std::memset(r->sendBuffer, 0, sizeof r->sendBuffer);
    u32 i = 0;
    for (u16 w : words) {
        std::memcpy(r->sendBuffer + 2 * i++, &w, sizeof w);
    }
    return Comm_SendCommand(command, r->sendBuffer, sizeof r->sendBuffer) != 0 ? 1 : 0;
}

// Reads species and held item of a party slot. Without a save, or with a slot past the party's
// end, both stay 0.
void PartyCreature(FacilityFReception *r, u16 slot, u16 *species, u16 *item)
{
    Party *party = r->save != nullptr ? SaveData_GetParty(r->save) : nullptr;
    *species = *item = 0;
    if (party != nullptr && slot < Party_GetCount(party)) {
        const CreatureRecord *c = Party_GetCreature(party, slot);
        *species = static_cast<u16>(Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr));
        *item = static_cast<u16>(Creature_GetValue(c, CREATURE_VALUE_HELD_ITEM, nullptr));
    }
}

// Opens the party screen for the current kind. Returns 0 once it runs and 255 if it cannot start;
// on a failed start no argument block is left behind.
u8 StartParty(FacilitySystem *system, FacilityFReception *r)
{
    const KindScreen *screen = r->kind >= 1 && r->kind <= 6 ? &kKindScreens[r->kind - 1] : nullptr;
    if (screen == nullptr || screen->mode == 0) {
        Facility_Log("facility F: kind %u chooses no creatures", r->kind);
        Debug_AssertFailed();
        return kResultNone;
    }
    // This test comes before the old arguments are freed, because a running screen may still be
    // using that block.
    if (system->child != nullptr) {
        Facility_Log("facility F: a screen runs: no party screen");
        return kResultNone;
    }
    // Args kept from a confirmed or cancelled choice go before new ones.
    if (r->partyArgs != nullptr) {
        Heap_Free(r->partyArgs);
        r->partyArgs = nullptr;
    }
    PartyMenuArgs *args = PartyMenuArgs_New(FACILITY_HEAP, r->save, r->fieldSystem, 0, screen->mode);
    if (args == nullptr) {
        return kResultNone;
    }
    // Cursor and picks go back in, so a return from the summary shows the menu as it was left.
    args->slot = r->cursor;
    args->selection[0] = r->chosen[0];
    args->selection[1] = r->chosen[1];
    // Both halves of the byte carry the same count: 2 gives 0x22 and 1 gives 0x11.
    args->pickCounts = static_cast<u8>(screen->count << 4 | screen->count);
    args->levelValue = screen->levelLimit;
    r->partyArgs = args;
    if (!FacilitySystem_StartChildApp(system, &PartyMenu_ProcessTemplate, args, 0, nullptr)) {
        Heap_Free(args);
        r->partyArgs = nullptr;
        return kResultNone;
    }
    return 0;
}

// Reads the menu's arguments after it has ended. On confirm or cancel the block is left in place,
// because FacilityFReception_ReadParty still needs its selection; otherwise the picks are saved,
// the block is freed and the summary is asked for.
u8 AfterParty(FacilityFReception *r)
{
    auto *args = static_cast<PartyMenuArgs *>(r->partyArgs);
    if (args == nullptr) {
        return kResultNone;
    }
    if (args->slot == kChoiceConfirmed || args->slot == kChoiceCancelled) {
        return kResultParty;
    }
    r->chosen[0] = args->selection[0];
    r->chosen[1] = args->selection[1];
    r->cursor = args->slot;
    Heap_Free(args);
    r->partyArgs = nullptr;
    return kResultSummary;
}

// Opens the summary for the whole party at the cursor's slot. As with the party screen, 0 means
// started, 255 means not, and the reception owns the arguments while the screen runs.
u8 StartSummary(FacilitySystem *system, FacilityFReception *r)
{
    if (system->child != nullptr) {
        Facility_Log("facility F: a screen runs: no summary");
        return kResultNone;
    }
    if (r->summaryArgs != nullptr) {
        Heap_Free(r->summaryArgs);
        r->summaryArgs = nullptr;
    }
    auto *args = static_cast<SummaryScreenArgs *>(Heap_TryAllocFromTail(FACILITY_HEAP, sizeof(SummaryScreenArgs)));
    if (args == nullptr || r->save == nullptr) {
        Heap_Free(args);
        return kResultNone;
    }
    std::memset(args, 0, sizeof *args);
    Party *party = SaveData_GetParty(r->save);
    args->creatures = party;
    args->options = SaveData_GetOptions(r->save);
    args->kind = SUMMARY_KIND_PARTY;
    args->mode = SUMMARY_MODE_VIEW;
    args->count = static_cast<u8>(Party_GetCount(party));
    args->index = r->cursor;
    const u8 pages[] = { SUMMARY_PAGE_INFO, SUMMARY_PAGE_MEMO, SUMMARY_PAGE_SKILLS, SUMMARY_PAGE_BATTLE_MOVES,
        SUMMARY_PAGE_CONDITION, SUMMARY_PAGE_CONTEST_MOVES, SUMMARY_PAGE_RIBBONS, SUMMARY_PAGE_EXIT };
    SummaryScreen_SetPages(args, pages, sizeof pages);
    SummaryScreen_SetPlayerInfo(args, SaveData_GetTrainerInfo(r->save));
    r->summaryArgs = args;
    if (!FacilitySystem_StartChildApp(system, &SummaryScreen_ProcessTemplate, args, 0, nullptr)) {
        Heap_Free(args);
        r->summaryArgs = nullptr;
        return kResultNone;
    }
    return 0;
}

// Takes over the creature last shown as the new cursor, so that the party screen reopens on it.
// Gives 0 even when there were no arguments.
u8 AfterSummary(FacilityFReception *r)
{
    auto *args = static_cast<SummaryScreenArgs *>(r->summaryArgs);
    if (args != nullptr) {
        r->cursor = args->index;
        Heap_Free(args);
        r->summaryArgs = nullptr;
    }
    return 0;
}

} // namespace

// Allocates the reception and makes it the live one. The link is not touched yet;
// FacilityFReception_SetLinkTable must run before messages can reach it. Null when the heap has no
// room.
FacilityFReception *FacilityFReception_New(SaveData *save)
{
    auto *r = static_cast<FacilityFReception *>(Heap_TryAllocFromHead(FACILITY_HEAP, sizeof(FacilityFReception)));
    if (r == nullptr) {
        Facility_Log("facility F: no room for the reception");
        return nullptr;
    }
    *r = {};
    r->save = save;
    // Until the choice is sent with op 2, neither slot counts as chosen.
    r->ownSlots[0] = r->ownSlots[1] = FACILITY_F_NO_SLOT;
    sLive = r;
    return r;
}

void FacilityFReception_Free(FacilityFReception *reception)
{
    if (reception == nullptr) {
        return;
    }
    // The link context is released before the memory it refers to goes.
    FacilityLink_ReleaseContext(reception);
    Heap_Free(reception->partyArgs);
    Heap_Free(reception->summaryArgs);
    // Freeing an older reception must not clear the mark of a newer one.
    if (sLive == reception) {
        sLive = nullptr;
    }
    Heap_Free(reception);
}

// Only compares addresses and never reads through the pointer, so it may be asked about a
// reception already freed.
bool FacilityFReception_IsLive(const void *state)
{
    return state != nullptr && state == sLive;
}

// Ops 0, 1, 2, 4 and 5 send commands 57 to 61 in that order. Op 3 and anything above 5 send
// nothing and return 0. Op 2 also records the player's own choice, which the later species check
// and the tower start read.
u32 FacilityFReception_Send(FacilityFReception *r, u16 op, u16 a, u16 b)
{
    switch (op) {
    case 0:
        return SendWords(r, kFirstCommand,
            { r->kind, static_cast<u16>(Get(r, FacilityRecordId_FriendStreakByKind(r->kind))) });
    case 1:
        return SendWords(r, kFirstCommand + 1, { a });
    case 2: {
        r->ownSlots[0] = static_cast<u8>(a);
        r->ownSlots[1] = static_cast<u8>(b);
        // A cancelled choice is still sent, as four zero words, so the friend gets the message
        // either way.
        if (a == FACILITY_F_NO_SLOT) {
            r->ownSpecies[0] = r->ownSpecies[1] = r->ownItems[0] = r->ownItems[1] = 0;
        } else {
            PartyCreature(r, a, &r->ownSpecies[0], &r->ownItems[0]);
            PartyCreature(r, b, &r->ownSpecies[1], &r->ownItems[1]);
        }
        return SendWords(
            r, kFirstCommand + 2, { r->ownSpecies[0], r->ownItems[0], r->ownSpecies[1], r->ownItems[1] });
    }
    case 4:
        return SendWords(r, kFirstCommand + 3, { a });
    case 5:
        return SendWords(r, kFirstCommand + 4, { a });
    default:
        return 0;
    }
}

// Stores a friend's message in the partner fields, word for word as FacilityFReception_Send laid
// it out. Late messages for a dead reception, null data and short messages are logged and dropped.
// The receive counter is not changed here, only lent out through Counter.
void FacilityFReception_Receive(FacilityFReception *r, u32 command, const void *data, u32 size)
{
    if (!FacilityFReception_IsLive(r) || data == nullptr || size < FACILITY_F_RECEPTION_SEND_SIZE) {
        Facility_Log("facility F: reception message %u of %u bytes dropped", command, size);
        return;
    }
    switch (command) {
    case 57:
        r->partnerKind = static_cast<u8>(Word(data, 0));
        r->partnerStreak = Word(data, 1);
        break;
    case 58:
        r->partnerValue58 = static_cast<u8>(Word(data, 0));
        break;
    case 59:
        for (u32 i = 0; i < 2; ++i) {
            // Species and item alternate: the second creature (i = 1) is read from words 2 and 3.
            r->partnerSpecies[i] = Word(data, 2 * i);
            r->partnerItems[i] = Word(data, 2 * i + 1);
        }
        break;
    case 60:
        r->partnerValue60 = Word(data, 0);
        break;
    case 61:
        r->partnerValue61 = static_cast<u8>(Word(data, 0));
        break;
    default:
        break;
    }
}

// Fills the five entries first, then hands over the table with the reception as the context that
// Counter and the handlers get back.
void FacilityFReception_SetLinkTable(FacilityFReception *reception)
{
    for (u32 i = 0; i < kMessages; ++i) {
        FacilityLink_SetEntry(kFirstEntry + i,
            { Counter, kStores[i], nullptr, static_cast<u16>(FACILITY_F_RECEPTION_SEND_SIZE), 0 });
    }
    FacilityLink_SetCommandTable(reception);
}

// One entry point for many small requests. The meaning of b depends on op: a kind for ops 2, 7, 11
// and 12, a word index for op 5, unused elsewhere. Ops without an answer leave out unwritten, and
// out may be null.
void FacilityFReception_Access(FacilityFReception *r, u8 op, u8 b, u16 *out)
{
    auto store = [out](u32 value) {
        if (out != nullptr) {
            *out = static_cast<u16>(value);
        }
    };
    // Looked up for every op, but only ops 11 and 12 use them, where b is a kind.
    const u32 streakId = FacilityRecordId_FriendStreakByKind(b);
    const u32 flagId = FacilityRecordId_FriendFlagByKind(b);
    switch (op) {
    case 0:
        FacilityFReception_SetLinkTable(r);
        break;
    case 1:
        store(r->partnerSpecies[0]);
        break;
    case 2:
        // A bit mask of own creatures whose species the friend also brings. With own species 25
        // and 6 against 6 and 9, only the second matches, giving 2; both matching gives 3.
        if (b == FACILITY_F_KIND_TOWER || b == FACILITY_F_KIND_D || b == FACILITY_F_KIND_E) {
            const bool first = r->ownSpecies[0] == r->partnerSpecies[0] || r->ownSpecies[0] == r->partnerSpecies[1];
            const bool second = r->ownSpecies[1] == r->partnerSpecies[0] || r->ownSpecies[1] == r->partnerSpecies[1];
            store((first ? 1 : 0) + (second ? 2 : 0));
        } else if (b == FACILITY_F_KIND_C) {
            store(r->ownSpecies[0] != r->partnerSpecies[0] ? 1 : 0);
        }
        break;
    case 3:
        store(Get(r, kFacilityCLinkedFlags));
        break;
    case 4:
        store(Get(r, kFacilityCLastSpecies));
        break;
    case 5: {
        // Indexes 0-1 are species and 4-5 held items; 2 and 3 read 0, as does any index from 6 up.
        const u16 words[6] = { r->ownSpecies[0], r->ownSpecies[1], 0, 0, r->ownItems[0], r->ownItems[1] };
        store(b < 6 ? words[b] : 0);
        break;
    }
    case 6:
        Set(r, kFacilityCLinkedFlags, 0);
        Set(r, kFacilityCLinkedStreak, 0);
        break;
    case 7:
        r->kind = b;
        break;
    case 8:
        store(r->partnerValue60);
        break;
    case 9:
        store(r->kind);
        break;
    case 10:
        store(r->partnerValue61);
        break;
    case 11:
        // The streak goes on only if both friends hold the same number. Own 14 against the
        // friend's 7 stores 0 and clears the own streak and flag. It needs message 57 to have
        // arrived, and b to be the kind set by op 7, since that kind's streak is what was
        // exchanged.
        if (Get(r, streakId) == r->partnerStreak) {
            store(1);
        } else {
            Set(r, streakId, 0);
            Set(r, flagId, 0);
            store(0);
        }
        break;
    case 12: {
        const u32 flag = Get(r, flagId);
        store(flag);
        // The flag is good for one use. If it is up, it is lowered and the streak stays; a second
        // call without the flag being raised again then clears the streak and the kind's further
        // records.
        if (flag != 0) {
            Set(r, flagId, 0);
        } else {
            Set(r, streakId, 0);
            // Guards the table index b - 1; kind 4, for example, also clears records 136 and 137.
            if (b >= 1 && b <= 6) {
                for (u16 id : kFurtherRecords[b - 1]) {
                    Set(r, id, 0);
                }
            }
            // The tower's friend streak also restarts the player's cleared
            // rounds of mode 6.
            if (b == FACILITY_F_KIND_TOWER && r->save != nullptr) {
                FacilityPlayer_UpdateCounter(
                    SaveData_GetFacilityPlayer(r->save), TOWER_MODE_FRIEND_MULTI, FACILITY_OP_RESET);
            }
        }
        break;
    }
    case 13:
        r->chosen[0] = r->chosen[1] = 0;
        r->cursor = 0;
        break;
    default:
        break;
    }
}

// Runs one half of a screen: steps 0 and 2 open the party and the summary, steps 1 and 3 read them
// back after they end. The 2 from step 1 and the 0 from step 3 are also the numbers of the steps
// that open the next screen. The result is kept in screenResult too.
u8 FacilityFReception_ScreenStep(FacilitySystem *system, FacilityFReception *r, u8 step)
{
    u8 result = kResultNone;
    switch (step) {
    case 0:
        result = StartParty(system, r);
        break;
    case 1:
        result = AfterParty(r);
        break;
    case 2:
        result = StartSummary(system, r);
        break;
    case 3:
        result = AfterSummary(r);
        break;
    default:
        Facility_Log("facility F: no screen step %u", step);
        break;
    }
    r->screenResult = result;
    return result;
}

// Turns the finished party choice into party slots and frees the menu's arguments. A second call
// finds no arguments and so reports a cancel.
void FacilityFReception_ReadParty(FacilityFReception *r, u16 *first, u16 *second)
{
    auto *args = static_cast<PartyMenuArgs *>(r->partyArgs);
    if (args == nullptr) {
        // No screen ran (kinds 2 and 3): a cancel.
        if (first != nullptr) {
            *first = FACILITY_F_NO_SLOT;
        }
        if (second != nullptr) {
            *second = 0;
        }
        return;
    }
    // On a cancel only first is written; second keeps whatever the caller had in it.
    if (args->slot == kChoiceCancelled) {
        if (first != nullptr) {
            *first = FACILITY_F_NO_SLOT;
        }
        r->chosen[0] = r->chosen[1] = 0;
    } else if (args->slot == kChoiceConfirmed) {
        // Selections count from 1, with 0 for no pick, while the slots handed out count from 0: a
        // selection of 3 and 1 gives slots 2 and 0. A missing pick also comes out as slot 0.
        r->chosen[0] = args->selection[0];
        r->chosen[1] = args->selection[1];
        if (first != nullptr) {
            *first = static_cast<u16>(r->chosen[0] != 0 ? r->chosen[0] - 1 : 0);
        }
        if (second != nullptr) {
            *second = static_cast<u16>(r->chosen[1] != 0 ? r->chosen[1] - 1 : 0);
        }
    }
    Heap_Free(args);
    r->partyArgs = nullptr;
}

// Turns the reception into a tower challenge. The reception is freed on every path, even when null
// is returned, so the caller must not use it afterwards.
BattleTower *FacilityF_StartFriendChallenge(FacilityFReception *reception, u32 ownNetId)
{
    // The choices are needed after the reception is gone, hence a copy by value. Clearing the two
    // pointers keeps FacilityFReception_Free from freeing the blocks that are freed through the
    // copy below.
    const FacilityFReception copy = *reception;
    reception->partyArgs = reception->summaryArgs = nullptr;
    FacilityFReception_Free(reception);
    const FacilityFTowerCalls *calls = FacilityF_GetTowerCalls();
    if (calls == nullptr || calls->create == nullptr) {
        Facility_Log("facility F: no friend challenge without the tower");
        Heap_Free(copy.partyArgs);
        Heap_Free(copy.summaryArgs);
        return nullptr;
    }
    Heap_Free(copy.partyArgs);
    Heap_Free(copy.summaryArgs);
    BattleTower *tower = calls->create(copy.save, 0, TOWER_MODE_FRIEND_MULTI);
    if (tower == nullptr) {
        return nullptr;
    }
    if (calls->recordMetPlayers != nullptr) {
        calls->recordMetPlayers(copy.save);
    }
    // The reception holds two own creatures, so a larger party size must not read past them.
    const u32 n = std::min<u32>(tower->partySize, 2);
    for (u32 i = 0; i < n; ++i) {
        tower->slots[i] = copy.ownSlots[i];
        tower->species[i] = copy.ownSpecies[i];
        tower->items[i] = copy.ownItems[i];
    }
    tower->partnerSpecies[0] = copy.partnerSpecies[0];
    tower->partnerSpecies[1] = copy.partnerSpecies[1];
    // The partner's gender from its profile; the index as the tower's rule.
    const TrainerInfo *partner = CommInfo_GetPlayerProfile(1 - ownNetId);
    // Becomes 0 or 1, and stays 0 without a profile. The net ids of the two players are 0 and 1,
    // so 1 - ownNetId is the friend.
    tower->partnerGender = partner != nullptr ? static_cast<u8>(TrainerInfo_GetGender(partner) != 0) : 0;
    // The top three bits hold gender + 5: gender 0 gives 5, or 0xA0 in place, and gender 1 gives
    // 6, or 0xC0. The other flags are kept.
    tower->flags = static_cast<u8>(
        (tower->flags & ~TOWER_FLAG_PARTNER_INDEX) | (((tower->partnerGender + 5) & 7) << 5));
    // Only the player with net id 0 draws the trainers here, after the partner fields are filled
    // in.
    if (ownNetId == 0 && calls->chooseTrainers != nullptr) {
        calls->chooseTrainers(tower, copy.save);
    }
    Party_HealAll(SaveData_GetParty(copy.save));
    if (calls->setLinkTable != nullptr) {
        calls->setLinkTable(tower);
    }
    tower->receiveCount = 0;
    return tower;
}
