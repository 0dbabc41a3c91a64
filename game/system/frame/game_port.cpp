/*
 * Keeps a pointer to the port's record, or to a table of do-nothing defaults, so the game can read
 * switches and call through it at any time.
 */
#include "game/system/frame/game_port.h"

namespace {

const s32 kOn = 1;
const s32 kOff = 0;

u32 NoRead(u32, void *, u32)
{
    return 0;
}

// The callback still runs although nothing was written, so a caller waiting for it goes on.
u32 NoWrite(u32, const void *, u32, GamePortSaveCallback callback)
{
    if (callback != nullptr) {
        callback(nullptr);
    }
    return 0;
}

u32 NoUpgrade()
{
    return 0;
}

void NoKeep()
{
}

void NoKeepOwed(const char *)
{
}

const GamePort kNoPort = { &kOn, &kOff, &kOff, NoRead, NoRead, NoWrite, NoUpgrade, NoKeep, NoKeepOwed };

const GamePort *sPort = &kNoPort;

} // namespace

void GamePort_Register(const GamePort *port)
{
    sPort = port != nullptr ? port : &kNoPort;
}

const GamePort *GamePort_Get()
{
    return sPort;
}
