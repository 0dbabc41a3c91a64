#include "game/link/comm_partner_check.h"

#include "game/link/union/union_room.h"

#include "game/link/comm_command.h"

#include <cstring>

namespace {

u16 Le16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

void ReceiveC(u32 netId, u32, const void *data, void *context)
{
    auto *record = static_cast<FacilityPartnerCheckC *>(context);
    if (record == nullptr) {
        return;
    }
    record->count++;
    if (netId != Comm_GetCurrentNetId()) {
        record->partner = Le16(static_cast<const u8 *>(data) + offsetof(FacilityPartnerCheckC, own));
    }
}

void ReceiveDE(u32 netId, u32, const void *data, void *context)
{
    auto *record = static_cast<FacilityPartnerCheckDE *>(context);
    if (record == nullptr) {
        return;
    }
    record->count++;
    if (netId != Comm_GetCurrentNetId()) {
        const auto *bytes = static_cast<const u8 *>(data) + offsetof(FacilityPartnerCheckDE, own);
        record->partner[0] = Le16(bytes);
        record->partner[1] = Le16(bytes + 2);
    }
}

CommCmdEntry sTable[FIELD_COMM_COMMANDS];

} // namespace

void FieldComm_SetCommandTable(void *context)
{
    std::memset(sTable, 0, sizeof sTable);
    sTable[COMM_CMD_PARTNER_CHECK_C - FIELD_COMM_FIRST_COMMAND] = { ReceiveC, CommCmd_Size<sizeof(FacilityPartnerCheckC)> };
    sTable[COMM_CMD_PARTNER_CHECK_D - FIELD_COMM_FIRST_COMMAND] = { ReceiveDE, CommCmd_Size<sizeof(FacilityPartnerCheckDE)> };
    sTable[COMM_CMD_PARTNER_CHECK_E - FIELD_COMM_FIRST_COMMAND] = { ReceiveDE, CommCmd_Size<sizeof(FacilityPartnerCheckDE)> };
    // The union room's invitation and cards (98-105).
    UnionRoom_FillCommandRows(sTable, FIELD_COMM_COMMANDS);
    CommCmd_SetTable(sTable, FIELD_COMM_COMMANDS, context);
}

u32 FieldComm_SendPartnerCheck(u32 command, const void *record, u32 size)
{
    u8 wire[sizeof(FacilityPartnerCheckDE)] {};
    if (record == nullptr || size > sizeof wire) {
        return 0;
    }
    std::memcpy(wire, record, size);
    const u32 pointerAt = size == sizeof(FacilityPartnerCheckC) ? offsetof(FacilityPartnerCheckC, result)
                                                                : offsetof(FacilityPartnerCheckDE, result);
    std::memset(wire + pointerAt, 0, sizeof(u16 *));
    return Comm_SendCommand(command, wire, size);
}
