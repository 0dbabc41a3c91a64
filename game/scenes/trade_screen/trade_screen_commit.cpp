/*
 * Carries out an agreed trade between the two parties in memory and logs it in the save.
 * TradeScreen_RunCommit takes the offered slots from the exchange paths and hands them to
 * TradeScreen_CommitTrade, which checks its input before it writes and then works on stack copies
 * of both creatures. The arriving copy is adjusted before it reaches the arguments, the obtained
 * record, the party and the journal, so these agree. The mark accessors are the state kept between
 * calls and have to be registered before the trade they should mark.
 */
#include "game/scenes/trade_screen/trade_screen_commit.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <iterator>

namespace {

TradeMarkAccess sMark {};

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

void SetValue(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

const TrainerInfo *OwnProfile()
{
    return CommInfo_GetPlayerProfile(Comm_GetCurrentNetId());
}

const TrainerInfo *PartnerProfile()
{
    // The two players have net ids 0 and 1, so flipping the lowest bit names the other one: 0
    // gives 1 and 1 gives 0.
    return CommInfo_GetPlayerProfile(Comm_GetCurrentNetId() ^ 1);
}

void MarkSpecialTrade(SaveData *save, const CreatureRecord *take)
{
    if (Value(take, CREATURE_VALUE_SPECIES) != TRADE_SPECIAL_SPECIES) {
        return;
    }
    // Either sign is enough, a nonzero event value or the matching met location; the function
    // gives up here when both are absent.
    if (Value(take, CREATURE_VALUE_EVENT) == 0 && Value(take, CREATURE_VALUE_MET_LOCATION) != TRADE_SPECIAL_MET_LOCATION) {
        return;
    }
    // Both accessors have to be present, and a mark that already reads nonzero is left as it is.
    if (sMark.get != nullptr && sMark.set != nullptr && sMark.get(save) == 0) {
        sMark.set(save, 1);
    }
}

// The arriving creature as its new owner keeps it.
void Adjust(CreatureRecord *take)
{
    Creature_SetValue(take, CREATURE_VALUE_GENDER, nullptr);
    // An egg keeps the friendship value it arrived with.
    if (Value(take, CREATURE_VALUE_EGG_FLAG) == 0) {
        SetValue(take, CREATURE_VALUE_FRIENDSHIP, TRADE_FRIENDSHIP_ON_ARRIVAL);
    }
    Creature_SetMetData(take, OwnProfile(), TRADE_EGG_MET_MODE, 0, TRADE_SCREEN_HEAP);
    Creature_ClearBallCapsule(take);
}

void FillArgs(TradeScreenArgs *args, const CreatureRecord *give, const CreatureRecord *take, u32 ownSlot)
{
    Creature_Copy(give, args->sentCreature);
    Creature_Copy(take, args->receivedCreature);
    // A partner whose profile is gone leaves an empty trainer rather than
    // a read through none.
    if (const TrainerInfo *partner = PartnerProfile(); partner != nullptr) {
        TrainerInfo_Copy(partner, args->partnerInfo);
    } else {
        TrainerInfo_Init(args->partnerInfo);
    }
    args->tradedSlot = static_cast<s32>(ownSlot);
}

} // namespace

void TradeScreen_RegisterSpecialMark(const TradeMarkAccess *access)
{
    // The accessors are copied, so the caller's struct need not outlive the call. Null puts back
    // the empty pair, which turns marking off.
    sMark = access != nullptr ? *access : TradeMarkAccess {};
}

u32 TradeScreen_CommitTrade(Party *own, Party *partner, u32 ownSlot, u32 partnerSlot, TradeScreenArgs *args)
{
    if (own == nullptr || partner == nullptr || args == nullptr || args->save == nullptr || args->sentCreature == nullptr
        || args->receivedCreature == nullptr || args->partnerInfo == nullptr || ownSlot >= Party_GetCount(own)
        || partnerSlot >= Party_GetCount(partner)) {
        return 0;
    }
    // Copies on the stack: a heap that cannot hold them must not leave the
    // exchange half done.
    CreatureRecord give {};
    CreatureRecord take {};
    Creature_Copy(Party_GetCreature(own, ownSlot), &give);
    Creature_Copy(Party_GetCreature(partner, partnerSlot), &take);
    MarkSpecialTrade(args->save, &take);
    Adjust(&take);
    FillArgs(args, &give, &take, ownSlot);
    // Asked before the swap: a creature of the voice species being given away still counts here,
    // and one just arriving does not.
    if (Party_HasSpecies(own, TRADE_VOICE_SPECIES) == 0) {
        VoiceRecording_Clear(SaveData_GetVoiceRecording(args->save));
    }
    SaveData_RecordObtainedCreature(args->save, &take);
    // The creature given away was copied earlier, so overwriting this slot first loses nothing
    // that the partner's slot needs.
    Party_ReplaceCreature(own, ownSlot, &take);
    Party_ReplaceCreature(partner, partnerSlot, &give);
    TradeScreen_AddTradeJournalEntry(Journal_GetTodayPage(static_cast<Journal *>(args->journal), 1), &take);
    GameRecords_Increment(static_cast<GameRecords *>(args->records), TRADE_RECORD_TRADES);
    return 1;
}

void TradeScreen_AddTradeJournalEntry(JournalPage *journal, const CreatureRecord *creature)
{
    if (journal == nullptr || creature == nullptr) {
        return;
    }
    const TrainerInfo *partner = PartnerProfile();
    u16 nickname[JOURNAL_TRADE_NICKNAME_LENGTH];
    // Units that the name does not reach keep 0xFFFF, the value that ends a string.
    std::fill(std::begin(nickname), std::end(nickname), u16 { 0xFFFF });
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    JournalEntry *entry = JournalEntry_NewTrade(partner != nullptr ? partner->name : nullptr,
        partner != nullptr ? partner->gender : 0, nickname, Value(creature, CREATURE_VALUE_GENDER), TRADE_SCREEN_HEAP);
    Journal_AddEntry(journal, entry, JOURNAL_ENTRY_INTERACTION);
}

// Both agreed: the exchange, then the screen leaves so that the film can
// play. A commit that could not be written ends the screen without a trade.
u32 TradeScreen_RunCommit(TradeScreen *screen)
{
    TradeScreenArgs *args = screen->args;
    Comm_RecordFriendTrade(args->save, 1);
    // The offered slots as the exchange moved them; the cursors may have
    // moved since.
    const u32 ownSlot = screen->paths[0].slot;
    // The partner's slots are numbered after the own ones, so slot 8 becomes party index 2. A
    // number below that range would wrap to a huge unsigned value and fail the commit's range
    // check.
    const u32 partnerSlot = screen->paths[1].slot - TRADE_SCREEN_SIDE_SLOTS;
    screen->traded = static_cast<s32>(TradeScreen_CommitTrade(screen->own, screen->partnerParty, ownSlot, partnerSlot, args));
    return TRADE_BROWSE_LEAVE;
}
