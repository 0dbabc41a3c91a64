/*
 * Packs one direction key and a 3-bit tag into a header byte, and unpacks them into atomic slots,
 * one pair for each link id. The sender's key word can first be altered by an effect, mirrored or
 * random, and goes out only while its top bit is set. The CommSys functions work on the frames
 * they are given, while the Comm functions use the current frames pointer and do nothing, or
 * return a fixed answer, when it is null.
 */
#include "game/link/comm_keys.h"

#include "game/link/comm_frame.h"

namespace {

constexpr u16 kRight = 0x10;
constexpr u16 kLeft = 0x20;
constexpr u16 kUp = 0x40;
constexpr u16 kDown = 0x80;
constexpr u16 kDirections = kRight | kLeft | kUp | kDown;
constexpr u16 kSendEnabled = 0x8000;

// Header bits 2-3 as a key bit: up, down, left, right.
constexpr u16 kHeaderKeys[4] = { kUp, kDown, kLeft, kRight };

// Each bit is swapped by itself, so diagonals work too: right and up, 0x50, become left and down,
// 0xA0.
u16 Mirror(u16 keys)
{
    u16 mirrored = 0;
    mirrored |= (keys & kRight) != 0 ? kLeft : 0;
    mirrored |= (keys & kLeft) != 0 ? kRight : 0;
    mirrored |= (keys & kUp) != 0 ? kDown : 0;
    mirrored |= (keys & kDown) != 0 ? kUp : 0;
    return mirrored;
}

u16 Random(CommFrames *frames)
{
    if (frames->effectDirection != 0) {
        const u16 direction = frames->effectDirection;
        // The direction is returned even on the call that clears it. A drawn count of 0 therefore
        // lasts two calls in all, and 15 lasts seventeen.
        frames->effectCountdown--;
        if (frames->effectCountdown < 0) {
            frames->effectDirection = 0;
        }
        return direction;
    }
    constexpr u16 kDrawn[4] = { kLeft, kRight, kUp, kDown };
    const u16 direction = kDrawn[LinkRandom_Next(&frames->random, 4)];
    frames->effectCountdown = static_cast<s8>(LinkRandom_Next(&frames->random, 16));
    frames->effectDirection = direction;
    return direction;
}

} // namespace

void CommSys_ApplyKeyEffect(CommFrames *frames)
{
    // Without a direction held the effect does nothing, so a random direction never moves an idle
    // player.
    if (frames->keyEffect == 0 || (frames->keyWord & kDirections) == 0) {
        return;
    }
    const u16 direction = frames->keyEffect == 2 ? Mirror(frames->keyWord) : Random(frames);
    // Only the direction bits are replaced; the send bit and any others stay.
    frames->keyWord = static_cast<u16>((frames->keyWord & ~kDirections) | direction);
}

void CommSys_EncodeKeyHeader(CommFrames *frames, u8 *header)
{
    if ((frames->keyWord & kSendEnabled) == 0) {
        return;
    }
    // Counted down before the keys are looked at, so a frame with a direction leaves the full 8.
    // While sending is off, the count stands still.
    if (frames->keyCountdown > 0) {
        frames->keyCountdown--;
    }
    // One direction fits in the header. With several held, the first in table order wins: up,
    // down, left, right.
    for (u8 code = 0; code < 4; code++) {
        if ((frames->keyWord & kHeaderKeys[code]) != 0) {
            *header |= static_cast<u8>(0x10 | code << 2);
            frames->keyCountdown = 8;
            break;
        }
    }
    *header |= static_cast<u8>((frames->keyTag & 7) << 5);
}

void CommSys_DecodeKeyHeader(CommFrames *frames, u32 netId, u8 header)
{
    if (netId >= COMM_LINK_IDS) {
        return;
    }
    // Bit 4 tells code 0, up, from no key. Left with tag 5 is sent as 0x18 | 0xA0 = 0xB8; here
    // bits 2-3 give 2, left, and the top three bits give 5.
    const u16 key = (header & 0x10) != 0 ? kHeaderKeys[(header >> 2) & 3] : 0;
    // A header without a direction stores 0 and so replaces a key that was not taken yet.
    frames->receivedKeys[netId].store(key, std::memory_order_release);
    frames->receivedTags[netId].store(static_cast<u8>(header >> 5), std::memory_order_release);
}

u16 CommSys_TakePlayerKey(CommFrames *frames, u32 netId)
{
    // Reading and clearing are one atomic step, so a key stored at the same moment is neither lost
    // nor taken twice.
    return netId < COMM_LINK_IDS ? frames->receivedKeys[netId].exchange(0, std::memory_order_acq_rel) : 0;
}

namespace {

CommFrames *sFrames = nullptr;

} // namespace

void CommSys_SetCurrentFrames(CommFrames *frames)
{
    sFrames = frames;
}

CommFrames *CommSys_GetCurrentFrames()
{
    return sFrames;
}

void Comm_EnableKeySend()
{
    if (sFrames != nullptr) {
        sFrames->keyWord |= kSendEnabled;
    }
}

void Comm_ClearKeyWord()
{
    if (sFrames != nullptr) {
        sFrames->keyWord = 0;
    }
}

u32 Comm_IsKeySendEnabled()
{
    return sFrames == nullptr || (sFrames->keyWord & kSendEnabled) != 0 ? 1 : 0;
}

void Comm_SetKeyTag(u32 tag)
{
    if (sFrames != nullptr) {
        sFrames->keyTag = static_cast<u8>(tag & 7);
    }
}

u16 Comm_TakePlayerKey(u32 netId)
{
    return sFrames != nullptr ? CommSys_TakePlayerKey(sFrames, netId) : 0;
}

u32 Comm_GetPlayerKeyTag(u32 netId)
{
    return sFrames != nullptr && netId < COMM_LINK_IDS ? sFrames->receivedTags[netId].load(std::memory_order_acquire) : 0;
}

u32 Comm_IsKeyRecent()
{
    return sFrames != nullptr && sFrames->keyCountdown != 0 ? 1 : 0;
}

void Comm_SetKeyEffectRandom()
{
    if (sFrames != nullptr) {
        sFrames->keyEffect = 1;
    }
}

void Comm_SetKeyEffectMirror()
{
    if (sFrames != nullptr) {
        sFrames->keyEffect = 2;
    }
}

void Comm_ClearKeyEffect()
{
    if (sFrames != nullptr) {
        sFrames->keyEffect = 0;
    }
}

void Comm_Nop()
{
}
