/*
 * Draws pen strokes into the signature pad's 4-bit tile buffer, decides when the pen should make a
 * scratching sound, and packs the finished drawing to one bit a pixel. Samples travel from
 * DrawStrokes through DrawLine and Stamp to SetPixel, which drops whatever falls outside the pad.
 * The buffer belongs to the caller. The pen position and the sound's last directions live in
 * structs that carry over from one call to the next.
 */
#include "game/menu_screens/signature_pad/signature_pad.h"

#include "game/system/numbers/math_util.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr u32 kTilesAcross = SIGNATURE_PAD_WIDTH / 8;
constexpr s32 kOriginX = kSignatureArea.left;
constexpr s32 kOriginY = kSignatureArea.top;

bool Inside(s32 x, s32 y)
{
    return x >= 0 && y >= 0 && x < static_cast<s32>(SIGNATURE_PAD_WIDTH) && y < static_cast<s32>(SIGNATURE_PAD_HEIGHT);
}

// Byte of pixel (x, y) in the 4-bit tile data; odd columns in the high nibble.
u32 ByteOf(s32 x, s32 y)
{
    const u32 tile = static_cast<u32>(y / 8) * kTilesAcross + static_cast<u32>(x / 8);
    // Pixel (10, 9) lies in tile kTilesAcross + 1, at byte 1 * 4 + 2 / 2 = 5 of its 32, in the low
    // nibble.
    return tile * 32 + static_cast<u32>(y % 8) * 4 + static_cast<u32>(x % 8) / 2;
}

void SetPixel(u8 *tiles, s32 x, s32 y, u8 colour)
{
    if (!Inside(x, y)) {
        return;
    }
    u8 &byte = tiles[ByteOf(x, y)];
    byte = (x & 1) != 0 ? static_cast<u8>((byte & 0x0F) | colour << 4) : static_cast<u8>((byte & 0xF0) | colour);
}

// No movement counts as 1, so 0 stays free to mean that no move has been counted yet.
s8 Direction(u16 now, u16 before)
{
    return now < before ? -1 : 1;
}

} // namespace

void SignaturePad_ClearDrawing(u8 *tiles)
{
    std::memset(tiles, SIGNATURE_PAD_PAPER | SIGNATURE_PAD_PAPER << 4, SIGNATURE_PAD_TILE_BYTES);
}

u8 SignaturePad_GetPixel(const u8 *tiles, s32 x, s32 y)
{
    if (!Inside(x, y)) {
        return 0;
    }
    const u8 byte = tiles[ByteOf(x, y)];
    return (x & 1) != 0 ? byte >> 4 : byte & 0x0F;
}

void SignaturePad_Stamp(u8 *tiles, s32 x, s32 y)
{
    // Only the inked middle of the brush is copied; its colour-0 rim is not.
    for (s32 dy = 1; dy <= 2; dy++) {
        for (s32 dx = 1; dx <= 2; dx++) {
            SetPixel(tiles, x + dx, y + dy, SIGNATURE_PAD_INK);
        }
    }
}

void SignaturePad_DrawLine(u8 *tiles, s32 x0, s32 y0, s32 x1, s32 y1)
{
    const s32 dx = std::abs(x1 - x0);
    const s32 dy = std::abs(y1 - y0);
    const bool yMajor = dy >= dx;
    // Walk from the end with the smaller major coordinate.
    if (yMajor ? y0 > y1 : x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const s32 major = yMajor ? dy : dx;
    const s32 minor = yMajor ? dx : dy;
    const s32 minorStep = yMajor ? (x1 > x0 ? 1 : -1) : (y1 > y0 ? 1 : -1);
    // From (0, 0) to (4, 2) the error starts at 2 and y steps whenever it would fall below 0, so
    // the stamps land on (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
    s32 error = major / 2;
    s32 x = x0;
    s32 y = y0;
    for (s32 i = 0; i <= major; i++) {
        SignaturePad_Stamp(tiles, x, y);
        error -= minor;
        if (error < 0) {
            error += major;
            (yMajor ? x : y) += minorStep;
        }
        (yMajor ? y : x) += 1;
    }
}

bool SignaturePad_DrawStrokes(u8 *tiles, SignatureStroke *stroke)
{
    bool drawn = false;
    const u32 count = stroke->count < SIGNATURE_PAD_SAMPLES ? stroke->count : SIGNATURE_PAD_SAMPLES;
    for (u32 i = 0; i < count; i++) {
        const s16 x = static_cast<s16>(stroke->x[i] - kOriginX);
        const s16 y = static_cast<s16>(stroke->y[i] - kOriginY);
        // The first sample after a pen lift only sets the start point; later ones, across calls
        // too, join on to the last position.
        if (i != 0 || stroke->lastValid != 0) {
            SignaturePad_DrawLine(tiles, stroke->lastX, stroke->lastY, x, y);
            drawn = true;
        }
        stroke->lastX = x;
        stroke->lastY = y;
    }
    // An empty batch ends the stroke, so the next sample starts a new one instead of a line across
    // the gap.
    stroke->lastValid = count != 0 ? 1 : 0;
    stroke->count = 0;
    return drawn;
}

bool SignaturePad_ScratchSound(SignatureScratch *scratch, u16 x, u16 y)
{
    const u32 dx = static_cast<u32>(std::abs(x - scratch->heldX));
    const u32 dy = static_cast<u32>(std::abs(y - scratch->heldY));
    scratch->currentX = Direction(x, scratch->heldX);
    scratch->currentY = Direction(y, scratch->heldY);
    scratch->heldX = x;
    scratch->heldY = y;
    // A move counts when its larger axis is 3 to 40. Smaller and larger ones still update the held
    // point above.
    const bool counted = (dx >= 3 && dx <= 40 && dy <= 40) || (dx < 3 && dy >= 3 && dy <= 40);
    if (!counted) {
        return false;
    }
    const bool due = (scratch->previousX == 0 && scratch->previousY == 0)
        || scratch->currentX * scratch->previousX < 0 || scratch->currentY * scratch->previousY < 0;
    scratch->previousX = scratch->currentX;
    scratch->previousY = scratch->currentY;
    scratch->currentX = 0;
    scratch->currentY = 0;
    return due;
}

s32 SignaturePad_PulseGreen(s32 angle)
{
    // A sine of 4096 gives 25, 0 gives 15 and -4096 gives 5.
    return Math_SinDegrees(angle) * 10 / 4096 + 15;
}

// Four tile bytes, eight pixels, become one byte with the leftmost pixel in bit 0. The order stays
// tile by tile, and bitmap needs SIGNATURE_PAD_TILE_BYTES / 4 bytes.
void SignaturePad_PackBitmap(const u8 *tiles, u8 *bitmap)
{
    for (u32 out = 0; out < SIGNATURE_PAD_TILE_BYTES / 4; out++) {
        u8 byte = 0;
        for (u32 column = 0; column < 8; column++) {
            const u8 pair = tiles[out * 4 + column / 2];
            const u8 colour = (column & 1) != 0 ? pair >> 4 : pair & 0x0F;
            if (colour == SIGNATURE_PAD_INK) {
                byte = static_cast<u8>(byte | 1 << column);
            }
        }
        bitmap[out] = byte;
    }
}
