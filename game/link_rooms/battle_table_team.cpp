/*
 * Carries the swap variant's two exchanges, the offered teams and then the picks, and builds the
 * party that the list shows or the battle uses. The handlers find the running table themselves and
 * mark what arrived in its exchange flags. Sending goes through one helper that chooses the route
 * by the own net id. The received team must be in before ShowReceived, and both picks before Swap,
 * which changes the sent team in place.
 */
#include "game/link_rooms/battle_table_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"

#include "sim/sim_assert.h"

#include <cstring>

namespace {

// A received record is trusted only when it closes with its sum and names
// a real creature (the entry check works on a copy).
bool CreatureIsSound(const CreatureRecord &received)
{
    CreatureRecord copy = received;
    return Creature_CheckEntry(&copy) != 0
        && Creature_GetValue(&copy, CREATURE_VALUE_SPECIES, nullptr) != CREATURE_SPECIES_BAD_EGG_VALUE;
}

u32 PartnerOf(const BattleRoomTable *table)
{
    // Ids pair up by their lowest bit: 0 with 1, 2 with 3.
    return table->ownNetId ^ 1u;
}

u32 Send(const BattleRoomTable *table, u32 command, const void *data, u32 size, bool byRef)
{
    // Net id 0 sends through the server call, the others through the client call. Data sent by
    // reference must stay in place and unchanged until it has gone out; this concerns the team,
    // while the one-byte pick goes by value.
    if (table->ownNetId == 0) {
        return byRef ? Comm_SendServerCommandByRef(command, data, size) : Comm_SendServerCommand(command, data, size);
    }
    return byRef ? Comm_SendCommandByRef(command, data, size) : Comm_SendCommand(command, data, size);
}

} // namespace

u32 BattleRoomTable_GetTeamSize()
{
    return sizeof(BattleRoomTeam);
}

// Gives the receiver the table's own buffer to write into. The size must match exactly because the
// buffer holds one team, and once a team is taken the buffer is refused, so later data cannot
// overwrite records already checked.
void *BattleRoomTable_GetTeamBuffer(u32 netId, void *, u32 size)
{
    BattleRoomTable *table = BattleRoomTable_GetRunning();
    // The own broadcast comes back too: it has nowhere to go.
    if (table == nullptr || table->receivedTeam == nullptr || table->teamTaken || netId != PartnerOf(table)
        || size != sizeof(BattleRoomTeam)) {
        return nullptr;
    }
    return table->receivedTeam;
}

void BattleRoomTable_OnTeam(u32 netId, u32 size, const void *data, void *)
{
    BattleRoomTable *table = BattleRoomTable_GetRunning();
    // The own broadcast is dropped before the logged check below, so it leaves no line in the log.
    if (table == nullptr || table->receivedTeam == nullptr || netId == table->ownNetId) {
        return;
    }
    if (netId != PartnerOf(table) || size != sizeof(BattleRoomTeam) || data == nullptr || table->teamTaken) {
        SIM_DebugLog("battle room: team from %u (%u bytes) dropped\n", netId, size);
        return;
    }
    // Data that came through GetTeamBuffer already lies in the received team, and copying a block
    // onto itself with memcpy is undefined.
    if (data != table->receivedTeam) {
        std::memcpy(table->receivedTeam, data, sizeof(BattleRoomTeam));
    }
    BattleRoomTeam *team = table->receivedTeam;
    // The flag must be exactly 1, so a 2 ends as 0. The loop stops at the first creature that
    // fails, and one bad record withdraws the whole offer.
    bool sound = team->offered == 1;
    for (u32 i = 0; sound && i < BATTLE_ROOM_TABLE_TEAM_COUNT; i++) {
        sound = CreatureIsSound(team->creatures[i]);
    }
    if (!sound && team->offered != 0) {
        SIM_DebugLog("battle room: team from %u taken as nothing offered\n", netId);
    }
    team->offered = sound ? 1 : 0;
    table->teamTaken = true;
    // Set for a refused offer too: the exchange has happened, and the offered word tells whether
    // there is anything to swap.
    table->exchangeFlags |= BATTLE_ROOM_EXCHANGE_RECEIVED;
}

void BattleRoomTable_OnPick(u32 netId, u32 size, const void *data, void *)
{
    BattleRoomTable *table = BattleRoomTable_GetRunning();
    if (table == nullptr || netId == table->ownNetId) {
        return;
    }
    if (netId != PartnerOf(table) || size != 1 || data == nullptr) {
        SIM_DebugLog("battle room: pick from %u (%u bytes) dropped\n", netId, size);
        return;
    }
    const u8 pick = *static_cast<const u8 *>(data);
    // Only slots of three are picks; anything else calls the swap off.
    table->partnerPick = pick < BATTLE_ROOM_TABLE_TEAM_COUNT ? pick : BATTLE_ROOM_TABLE_NO_PICK;
    // This is the same bit the team sets, so the flags alone do not tell which of the two
    // exchanges it belongs to.
    table->exchangeFlags |= BATTLE_ROOM_EXCHANGE_RECEIVED;
}

void BattleRoomTable_FillSentTeam(BattleRoomTable *table, const Party *party)
{
    BattleRoomTeam *team = table->sentTeam;
    if (table->offered != 0 && party != nullptr) {
        for (u32 i = 0; i < BATTLE_ROOM_TABLE_TEAM_COUNT; i++) {
            // Selection slots count from 1, and 0 is an empty one: a selection of 2, 5, 1 copies
            // party members 1, 4 and 0.
            const u32 slot = table->selection[i];
            if (slot >= 1 && slot <= Party_GetCount(party)) {
                team->creatures[i] = *Party_GetCreature(party, slot - 1);
            } else {
                // The party menu picks three; fewer offers nothing.
                table->offered = 0;
            }
        }
    }
    // Written after the loop, because a missing slot there may have turned the offer down.
    team->offered = table->offered;
}

u32 BattleRoomTable_SendTeam(BattleRoomTable *table)
{
    return Send(table, BATTLE_ROOM_TABLE_COMMAND_TEAM, table->sentTeam, sizeof(BattleRoomTeam), true);
}

u32 BattleRoomTable_SendPick(BattleRoomTable *table)
{
    // No pick is sent as well, as 255, which the partner's handler stores as none.
    return Send(table, BATTLE_ROOM_TABLE_COMMAND_PICK, &table->ownPick, 1, false);
}

void BattleRoomTable_ShowReceived(BattleRoomTable *table)
{
    // Starting from an empty party each time keeps earlier creatures from staying in front of the
    // new three.
    Party_InitWithCapacity(table->swapParty, BATTLE_ROOM_TABLE_TEAM_COUNT);
    for (const CreatureRecord &creature : table->receivedTeam->creatures) {
        Party_AddCreature(table->swapParty, &creature);
    }
}

void BattleRoomTable_Swap(BattleRoomTable *table)
{
    if (table->ownPick < BATTLE_ROOM_TABLE_TEAM_COUNT && table->partnerPick < BATTLE_ROOM_TABLE_TEAM_COUNT) {
        // Each pick counts in the other side's team: with own pick 0 and partner pick 2, the
        // partner's creature 0 takes the place of the own creature 2. If either pick is none, the
        // sent team stays as it was.
        table->sentTeam->creatures[table->partnerPick] = table->receivedTeam->creatures[table->ownPick];
    }
    Party_InitWithCapacity(table->swapParty, BATTLE_ROOM_TABLE_TEAM_COUNT);
    for (const CreatureRecord &creature : table->sentTeam->creatures) {
        Party_AddCreature(table->swapParty, &creature);
    }
}

namespace {

// The field set's numbering: 106 and 107 at their places, nothing else.
constexpr u32 kTableEntries = BATTLE_ROOM_TABLE_COMMAND_PICK - COMM_FIRST_TABLE_ID + 1;

u32 TeamSize()
{
    return sizeof(BattleRoomTeam);
}

struct Entries {
    CommCmdEntry entries[kTableEntries];
};

constexpr Entries BuildEntries()
{
    // The empty braces zero the places between, leaving them without a handler.
    Entries e {};
    e.entries[BATTLE_ROOM_TABLE_COMMAND_TEAM - COMM_FIRST_TABLE_ID]
        = { BattleRoomTable_OnTeam, TeamSize, BattleRoomTable_GetTeamBuffer };
    e.entries[BATTLE_ROOM_TABLE_COMMAND_PICK - COMM_FIRST_TABLE_ID] = { BattleRoomTable_OnPick, CommCmd_SizeOne, nullptr };
    return e;
}

// Built at compile time and kept for the program's whole run, so the installed pointer stays valid
// after a table ends.
constexpr Entries kEntries = BuildEntries();

} // namespace

void BattleRoomTable_SetCommandTable(void *context)
{
    CommCmd_SetTable(kEntries.entries, kTableEntries, context);
}
