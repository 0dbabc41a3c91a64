#pragma once
// The battle facilities' player state (offset 2,388 of save block 23, 360
// bytes), little-endian: the points (u16 at 0, 0-9,999), 16 flags (u16 at
// 2), six cleared-set counters (u16 at 4; tower modes 0-4 and mode 6 in
// slot 5), the stored seed of the tower (u32 at 16), the ranked rooms'
// rank less one (u8 at 20), the consecutive-loss count with its running
// bit 7 (u8 at 21), the room score (u16 at 22) and two party copies of
// three 56-byte facility creatures (at 24 and 192).
#include "zul/types.h"

struct FacilityPlayer;
struct TowerChallengeSave;

inline constexpr u32 FACILITY_POINTS_MAX = 9'999;
inline constexpr u32 FACILITY_PARTY_COPY_SIZE = 168;
inline constexpr u32 FACILITY_RANK_MAX = 10;

enum FacilityPointsOp : u32 {
    FACILITY_POINTS_READ = 0,
    FACILITY_POINTS_SET = 1,
    FACILITY_POINTS_ADD = 5,
    FACILITY_POINTS_SUBTRACT = 6,
};

enum FacilityPlayerOp : u32 {
    FACILITY_OP_READ = 0,
    FACILITY_OP_SET = 1,
    FACILITY_OP_CLEAR = 2,
    FACILITY_OP_RESET = 2,
    FACILITY_OP_INCREMENT = 3,
    FACILITY_OP_RAISE = 3,
    FACILITY_OP_LOWER = 4,
};

// Sets (at most 9,999), adds (at most 9,999) or subtracts (not below 0);
// any other operation only reads. The points after the operation; 0 for
// no state.
u32 FacilityPlayer_UpdatePoints(FacilityPlayer *player, u32 amount, u32 op);
// Flag 0-15: op 0 tests, 1 sets, 2 clears; the flag afterwards. A flag
// past 15 reads 0 and changes nothing.
u32 FacilityPlayer_UpdateFlag(FacilityPlayer *player, u32 flag, u32 op);
// Counter by tower mode 0-6 (5 has none and reads 0; 6 is slot 5): op 2
// resets, 3 adds one (at most 65,534), others read.
u32 FacilityPlayer_UpdateCounter(FacilityPlayer *player, u32 mode, u32 op);
void FacilityPlayer_SetCounter(FacilityPlayer *player, u32 mode, u32 value);
// Op 2 clears the count and its running bit; op 3 adds one when running,
// else starts at 1 and sets the bit; others read.
u32 FacilityPlayer_UpdateLossCount(FacilityPlayer *player, u32 op);
// Rank 1-10: op 2 resets it to 1, 3 raises, 4 lowers, others read.
u32 FacilityPlayer_UpdateRank(FacilityPlayer *player, u32 op);
u32 FacilityPlayer_GetSeed(const FacilityPlayer *player);
void FacilityPlayer_SetSeed(FacilityPlayer *player, u32 seed);
u32 FacilityPlayer_GetValue(const FacilityPlayer *player);
void FacilityPlayer_SetValue(FacilityPlayer *player, u32 value);
// The room score in thousands (the battle reached), as the upload sends it.
u8 FacilityPlayer_GetUploadValue(const FacilityPlayer *player);
// Three 56-byte records into party copy 1 (slot != 0) or party copy 0.
void FacilityPlayer_StorePartyCopy(FacilityPlayer *player, u32 slot, const void *creatures);
void FacilityPlayer_CopyParty(const FacilityPlayer *player, u32 slot, void *creatures);
