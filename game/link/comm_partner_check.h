#pragma once
// The facility receptions' partner check records the field's link command
// set carries (commands 132 for facility C, 133 for D, 134 for E; the set
// is in room/field_comm_table.h). A record is sent whole but with its
// result pointer zeroed, so no host address goes out; the receive handler
// raises the count of the registered record for every copy of the right
// size, the own one included, and takes the sender's own values only from
// another link id.
//
// Sources: comm_partner_check.cpp.
#include "game/link/room/field_comm_table.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 COMM_CMD_PARTNER_CHECK_C = 132;
inline constexpr u32 COMM_CMD_PARTNER_CHECK_D = 133;
inline constexpr u32 COMM_CMD_PARTNER_CHECK_E = 134;

struct FacilityPartnerCheckC {
    u8 state;
    u8 count;
    u8 unused[2];
    u16 own;
    u16 partner;
    u16 *result;
};
static_assert(sizeof(FacilityPartnerCheckC) == 16 && offsetof(FacilityPartnerCheckC, result) == 8);

struct FacilityPartnerCheckDE {
    u8 state;
    u8 count;
    u8 unused[2];
    u16 own[2];
    u16 partner[2];
    u8 unused2[4];
    u16 *result;
};
static_assert(sizeof(FacilityPartnerCheckDE) == 24 && offsetof(FacilityPartnerCheckDE, result) == 16);

// The record the handlers fill (null: none; received checks are dropped).
void FieldComm_SetPartnerCheckRecord(void *record);
void FieldComm_OnPartnerCheckC(u32 netId, u32 size, const void *data, void *context);
void FieldComm_OnPartnerCheckDE(u32 netId, u32 size, const void *data, void *context);
// Sends the record as its wire copy (pointer zeroed); 1 when queued.
u32 FieldComm_SendPartnerCheck(u32 command, const void *record, u32 size);
