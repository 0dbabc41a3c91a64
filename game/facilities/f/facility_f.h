#pragma once
// Facility F: the tower's streak challenge played in the complex's rooms
// 5 and 6 (commands 132-138 on the tower's record the overworld hands
// over), and the friend reception of room 14 (commands 170-182) where two
// registered friends agree on a linked facility, compare their streaks,
// exchange their chosen creatures and, for kind 1, start a mode-6 tower
// challenge together.
//
// The tower's rules are the overworld's: port/ registers them at start-up
// (FacilityF_RegisterTowerCalls). Without them a challenge is neither
// created nor settled (logged). Link kinds outside 1-6 name no record:
// reads give 0 and writes change nothing. Screen step 0 for kinds 2 and 3
// (which choose no creatures here) starts no screen, and 176 then answers
// a cancel. Opponent operands past 1 give 0 or print nothing.
//
// Sources: facility_f.cpp, facility_f_commands.cpp,
// facility_f_reception.cpp.
#include "game/facilities/f/battle_tower_record.h"
#include "zul/types.h"

struct BattleSetup;
struct FacilityAppArgs;
struct FacilitySystem;
struct FieldSystem;
struct JournalPage;
struct SaveData;

// What facility F asks of the overworld's tower.
struct FacilityFTowerCalls {
    BattleTower *(*create)(SaveData *save, u32 resume, u32 mode);
    void (*free)(BattleTower *tower);
    void (*chooseTrainers)(BattleTower *tower, SaveData *save);
    void (*recordSetCleared)(BattleTower *tower, SaveData *save, JournalPage *journal);
    void (*recordLoss)(BattleTower *tower, SaveData *save);
    void (*saveChallenge)(BattleTower *tower);
    u32 (*awardPoints)(BattleTower *tower);
    void (*setLinkTable)(BattleTower *tower);
    FacilityFDraw (*getDraw)(BattleTower *tower);
    u32 (*friendSlot)(u32 recordId);
    void (*recordMetPlayers)(SaveData *save);
};
// Null: none.
void FacilityF_RegisterTowerCalls(const FacilityFTowerCalls *calls);
const FacilityFTowerCalls *FacilityF_GetTowerCalls();

inline constexpr u16 FACILITY_F_STREAK_MAX = 0xFFFF;
inline constexpr u32 FACILITY_F_GAME_RECORD_POINTS = 68;
inline constexpr u8 FACILITY_F_NO_SLOT = 255;

// Link kinds 1-6 of the friend reception.
enum FacilityFLinkKind : u8 {
    FACILITY_F_KIND_TOWER = 1,
    FACILITY_F_KIND_B_LEVEL_50 = 2,
    FACILITY_F_KIND_B_OPEN = 3,
    FACILITY_F_KIND_D = 4,
    FACILITY_F_KIND_C = 5,
    FACILITY_F_KIND_E = 6,
};

// 0 for kinds outside 1-6.
u32 FacilityRecordId_FriendStreakByKind(u32 kind);
u32 FacilityRecordId_FriendFlagByKind(u32 kind);
// The kind's per-friend record for the current friend; id 0 reads 0 and
// is never written.
u32 FacilityF_GetFriendRecord(SaveData *save, u32 id);
void FacilityF_SetFriendRecord(SaveData *save, u32 id, u32 value);

// The challenge's rules the commands run.
void FacilityF_PrepareOpponents(BattleTower *tower, SaveData *save);
u16 FacilityF_NextBattle(BattleTower *tower);
u16 FacilityF_GetStreakTotal(const BattleTower *tower);
void FacilityF_SetScriptBits(BattleTower *tower, u16 value);
// 0 for n past 1.
u16 FacilityF_GetOpponentGraphics(const BattleTower *tower, u16 n);
u16 FacilityF_GetPartnerGraphics(const BattleTower *tower, u16 v);
u32 FacilityF_UsesCurrentData(u8 mode);
u32 FacilityF_GetMessageBank(u8 mode);
// Null (logged) without the battle calls or room.
BattleSetup *FacilityF_CreateBattleSetup(BattleTower *tower, const FacilityAppArgs *args);

// 132/2's reset (the main loop's soft reset unless replaced; null
// restores it).
void FacilityF_SetSoftReset(void (*reset)(u32 parameter));

inline constexpr u32 FACILITY_F_RECEPTION_SEND_SIZE = 40;

struct FacilityFReception {
    SaveData *save;
    u8 sendBuffer[FACILITY_F_RECEPTION_SEND_SIZE];
    u8 partnerValue58;
    u8 ownSlots[2];
    u8 partnerKind;
    u8 receiveCount;
    u8 partnerValue61;
    u16 partnerStreak;
    u16 partnerValue60;
    u16 ownSpecies[2];
    u16 ownItems[2];
    u16 partnerSpecies[2];
    u16 partnerItems[2];
    FieldSystem *fieldSystem;
    u8 screenResult;
    u8 cursor;
    u8 kind;
    u8 chosen[2]; // 1-based, 0 none
    void *partyArgs;
    void *summaryArgs;
    u16 *resultVar;
};

// Null when heap 11 has no room.
FacilityFReception *FacilityFReception_New(SaveData *save);
void FacilityFReception_Free(FacilityFReception *reception);
// 1 when queued.
u32 FacilityFReception_Send(FacilityFReception *reception, u16 op, u16 a, u16 b);
// 178's sub-operations; r is left alone where the sub-operation sets none.
// A kind's streak reset by the flag check (12) takes its further records
// along; for kind 1 that is the player's cleared rounds of mode 6.
void FacilityFReception_Access(FacilityFReception *reception, u8 op, u8 b, u16 *r);
// Steps 0-3; the result (4, 2, 0, or 255 when no screen started).
u8 FacilityFReception_ScreenStep(FacilitySystem *system, FacilityFReception *reception, u8 step);
// 176: first, second as the party screen left them.
void FacilityFReception_ReadParty(FacilityFReception *reception, u16 *first, u16 *second);
// Registers entries 35-39 and installs the table for the reception.
void FacilityFReception_SetLinkTable(FacilityFReception *reception);
// Receives one message 57-61 from the partner (size checked here).
void FacilityFReception_Receive(FacilityFReception *reception, u32 command, const void *data, u32 size);
bool FacilityFReception_IsLive(const void *state);
// 179: the reception becomes a mode-6 challenge; the reception is freed.
// Null (the reception still freed) without the tower calls or room.
BattleTower *FacilityF_StartFriendChallenge(FacilityFReception *reception, u32 ownNetId);
