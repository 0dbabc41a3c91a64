/*
 * Stores each battler's inputs in the battle recording, plays them back, and carries them over a
 * link. Recording and playback share the cursor inputPos. Packing sends what lies between
 * inputSentPos and inputPos as groups of battler, count and values, and unpacking appends each
 * group at inputRecvPos.
 */
#include "game/battle/battle_system.h"

#include "game/data/records/battle_recording.h"

namespace {

constexpr u32 kGroupHeader = 2; // battler, count

} // namespace

void BattleSystem_RecordInput(BattleSystem *system, u32 battler, u8 value)
{
    if (BattleSystem_IsPlayback(system) || battler >= BATTLE_MAX_BATTLERS) {
        return;
    }
    // Inputs past the recording's end are dropped silently.
    if (system->inputPos[battler] < BATTLE_RECORDED_INPUTS) {
        BattleRecording_SetInput(battler, system->inputPos[battler], value);
        system->inputPos[battler]++;
    }
}

u32 BattleSystem_PlaybackInput(BattleSystem *system, u32 battler, u8 *out)
{
    *out = 255;
    if (!BattleSystem_IsPlayback(system)) {
        return 0;
    }
    // 1 reports that nothing is left to play; out then stays 255.
    if (battler >= BATTLE_MAX_BATTLERS || system->inputPos[battler] >= BATTLE_RECORDED_INPUTS) {
        return 1;
    }
    *out = BattleRecording_GetInput(battler, system->inputPos[battler]);
    system->inputPos[battler]++;
    return 0;
}

u32 BattleSystem_PackInputsForLink(BattleSystem *system, u8 *buffer)
{
    return BattleSystem_PackInputs(system, buffer, BATTLE_LINK_INPUT_BYTES);
}

u32 BattleSystem_PackInputs(BattleSystem *system, u8 *buffer, u32 capacity)
{
    if (capacity > BATTLE_LINK_INPUT_BYTES) {
        capacity = BATTLE_LINK_INPUT_BYTES;
    }
    u32 length = 0;
    for (u32 j = 0; j < system->battlerCount && j < BATTLE_MAX_BATTLERS; j++) {
        if (system->inputPos[j] == system->inputSentPos[j]) {
            continue;
        }
        // A group needs room for its header and at least one value, which also keeps the
        // subtraction below from wrapping.
        if (length + kGroupHeader >= capacity) {
            break;
        }
        u32 n = static_cast<u32>(system->inputPos[j] - system->inputSentPos[j]);
        // With 8 bytes free and 10 values waiting, 6 go out now and 4 stay unsent.
        if (length + kGroupHeader + n > capacity) {
            n = capacity - length - kGroupHeader; // the rest waits for the next packing
        }
        buffer[length++] = static_cast<u8>(j);
        buffer[length++] = static_cast<u8>(n);
        for (u32 k = 0; k < n; k++) {
            buffer[length++] = BattleRecording_GetInput(j, system->inputSentPos[j] + k);
        }
        system->inputSentPos[j] = static_cast<u16>(system->inputSentPos[j] + n);
    }
    return length;
}

void BattleSystem_UnpackLinkInputs(BattleSystem *system, u32 length, const u8 *data)
{
    if ((system->battleType & BATTLE_BIT_LINK) == 0 || BattleSystem_IsHost(system)) {
        return;
    }
    u32 at = 0;
    while (at + kGroupHeader <= length) {
        const u32 battler = data[at];
        const u32 n = data[at + 1];
        // A bad or cut-off group ends the reading, but the groups before it stay stored.
        if (battler >= BATTLE_MAX_BATTLERS || at + kGroupHeader + n > length) {
            return;
        }
        for (u32 k = 0; k < n; k++) {
            const u32 pos = system->inputRecvPos[battler] + k;
            // Values beyond the recording are skipped, yet inputRecvPos still counts them.
            if (pos < BATTLE_RECORDED_INPUTS) {
                BattleRecording_SetInput(battler, pos, data[at + kGroupHeader + k]);
            }
        }
        system->inputRecvPos[battler] = static_cast<u16>(system->inputRecvPos[battler] + n);
        at += kGroupHeader + n;
    }
}
