#pragma once
// The field's link command table and the facility receptions' partner
// check records it carries (commands 132 for facility C, 133 for D, 134
// for E). A record is sent whole but with its result pointer zeroed, so
// no host address goes out; the receive handler raises the count for
// every copy, the own one included, and takes the sender's own values
// only from another link id.
//
// Sources: comm_partner_check.cpp.
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 COMM_CMD_PARTNER_CHECK_C = 132;
inline constexpr u32 COMM_CMD_PARTNER_CHECK_D = 133;
inline constexpr u32 COMM_CMD_PARTNER_CHECK_E = 134;
inline constexpr u32 FIELD_COMM_FIRST_COMMAND = 22;
inline constexpr u32 FIELD_COMM_COMMANDS = 113;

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

void FieldComm_SetCommandTable(void *context);
// Sends the record as its wire copy (pointer zeroed); 1 when queued.
u32 FieldComm_SendPartnerCheck(u32 command, const void *record, u32 size);
