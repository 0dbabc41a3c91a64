/*
 * Moves a departing ship and its camera target one frame per call. ShipDeparture_MoveShip takes
 * both along the kind's axis and tells when the distance is covered, while
 * ShipDeparture_ShiftCamera slides the target alone across that axis, up to a limit.
 */
#include "game/field_effects/scenes/ship_departure.h"

#include "game/field/map/map_props.h"

#include "game/system/frame/debug_assert.h"

namespace {

constexpr u8 kSpeedUpFrames = 23;

struct Shift {
    s32 step;
    s32 limit;
};

} // namespace

u32 ShipDeparture_MoveShip(ShipDeparture *ship)
{
    if (ship == nullptr) {
        return 1;
    }
    const s32 s = ship->speed;
    FixedVec3 position = ship->ship != nullptr ? *MapProp_GetPosition(ship->ship) : FixedVec3 {};
    switch (ship->kind) {
    case 0:
        position.z += s;
        ship->cameraTarget.z += s;
        break;
    case 1:
        position.x -= s;
        ship->cameraTarget.x -= s;
        break;
    case 2:
        position.x += s;
        ship->cameraTarget.x += s;
        break;
    case 3:
        position.z -= s;
        ship->cameraTarget.z -= s;
        break;
    default:
        Debug_AssertFailed();
        return 1;
    }
    if (ship->ship != nullptr) {
        MapProp_SetPosition(ship->ship, &position);
    }
    // From a speed of 0.25 and a counter of 0, the 24th call passes 23, with 24 * 0.25 = 6.0
    // travelled. The speed becomes 1.25, which keeps this branch from running again.
    if (ship->speed < FX_ONE) {
        ship->counter++;
        if (ship->counter > kSpeedUpFrames) {
            ship->speed += FX_ONE;
            ship->counter = 0;
        }
    }
    ship->travelled += s;
    return ship->travelled >= ship->travelDistance ? 1 : 0;
}

void ShipDeparture_ShiftCamera(ShipDeparture *ship)
{
    if (ship == nullptr) {
        return;
    }
    Shift shift {};
    if (ship->kind == 2) {
        shift = { FX_ONE / 2, 3 * FX_ONE };
    } else if (ship->kind == 3) {
        shift = { FX_ONE, 2 * FX_ONE };
    } else {
        Debug_AssertFailed();
        return;
    }
    // Kind 2 arrives in six steps of 0.5, kind 3 in two of 1.0; later calls change nothing.
    if (ship->cameraShift >= shift.limit) {
        return;
    }
    ship->cameraShift += shift.step;
    if (ship->kind == 2) {
        ship->cameraTarget.z += shift.step;
    } else {
        ship->cameraTarget.x += shift.step;
    }
}
