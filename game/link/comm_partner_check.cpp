/*
 * Fills one registered record from received partner checks and sends checks with the pointer field
 * blanked. The registered pointer is untyped and shared by both handlers, so the record must have
 * the layout of the handler that will run, and must stay alive until it is replaced or set to
 * null.
 */
#include "game/link/comm_partner_check.h"

#include "game/link/union/union_room.h"

#include "game/link/comm_command.h"

#include <cstring>

namespace {

u16 Le16(const u8 *at)
{
    // Built byte by byte, so the address needs no alignment: 0x34, 0x12 gives 0x1234.
    return static_cast<u16>(at[0] | at[1] << 8);
}

void *sRecord = nullptr;

} // namespace

void FieldComm_SetPartnerCheckRecord(void *record)
{
    sRecord = record;
}

void FieldComm_OnPartnerCheckC(u32 netId, u32 size, const void *data, void *)
{
    auto *record = static_cast<FacilityPartnerCheckC *>(sRecord);
    if (record == nullptr || data == nullptr || size != sizeof(FacilityPartnerCheckC)) {
        return;
    }
    record->count++;
    // The own copy raises the count but must not overwrite the partner's value with our own.
    if (netId != Comm_GetCurrentNetId()) {
        record->partner = Le16(static_cast<const u8 *>(data) + offsetof(FacilityPartnerCheckC, own));
    }
}

void FieldComm_OnPartnerCheckDE(u32 netId, u32 size, const void *data, void *)
{
    auto *record = static_cast<FacilityPartnerCheckDE *>(sRecord);
    if (record == nullptr || data == nullptr || size != sizeof(FacilityPartnerCheckDE)) {
        return;
    }
    record->count++;
    if (netId != Comm_GetCurrentNetId()) {
        const auto *bytes = static_cast<const u8 *>(data) + offsetof(FacilityPartnerCheckDE, own);
        record->partner[0] = Le16(bytes);
        record->partner[1] = Le16(bytes + 2);
    }
}

u32 FieldComm_SendPartnerCheck(u32 command, const void *record, u32 size)
{
    // Sized for the larger record, which also holds the smaller; a longer size is refused before
    // the copy.
    u8 wire[sizeof(FacilityPartnerCheckDE)] {};
    if (record == nullptr || size > sizeof wire) {
        return 0;
    }
    std::memcpy(wire, record, size);
    // The pointer sits at 8 in the 16-byte record and at 16 in the 24-byte one, so clearing it
    // stays within the buffer in both cases.
    const u32 pointerAt = size == sizeof(FacilityPartnerCheckC) ? offsetof(FacilityPartnerCheckC, result)
                                                                : offsetof(FacilityPartnerCheckDE, result);
    std::memset(wire + pointerAt, 0, sizeof(u16 *));
    return Comm_SendCommand(command, wire, size);
}
