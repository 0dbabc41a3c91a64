#pragma once
// What the game needs of the port that runs it: the switches of the port's
// options that the game reads while it runs, and the "save.bin" file under
// the backup device. The port registers them before it enters the game's
// main; until then the switches read as their defaults and there is no file.
#include "zul/types.h"

using GamePortSaveCallback = void (*)(void *user);

struct GamePort {
    // Kept current by the port: "60Fps", "EnableAsserts",
    // "BreakDebuggerOnAssert".
    const s32 *fps60;
    const s32 *enableAsserts;
    const s32 *breakDebuggerOnAssert;
    // "save.bin" by flash offset; 1 when the whole transfer happened. The
    // plain read creates a missing file; the direct read does not.
    u32 (*readSave)(u32 offset, void *buffer, u32 length);
    u32 (*readSaveDirect)(u32 offset, void *buffer, u32 length);
    u32 (*writeSave)(u32 offset, const void *data, u32 length, GamePortSaveCallback callback);
    // 1 when a save in an older layout was converted (the caller resets).
    u32 (*upgradeSave)();
    // A save.bin that start-up could not load is kept before the first
    // write over it: start-up says no keep is owed, or owes one and why.
    void (*clearKeep)();
    void (*oweKeep)(const char *why);
};

// The record must live for the rest of the run; null restores the defaults.
void GamePort_Register(const GamePort *port);
// Never null.
const GamePort *GamePort_Get();
