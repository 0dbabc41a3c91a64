/*
 * Does the calculations behind the minigame screens: weighted draws, timed motions, message swaps,
 * shutter lines, panel places and winner lists. Nothing is remembered here between calls; results
 * come from the arguments and constant tables, and a motion keeps its state in the caller's
 * struct.
 */
#include "game/plaza_games/minigame_tool.h"

#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

struct DrawWeights {
    u8 count;
    u8 weights[3];
};

// Percent per variant, by kind.
const DrawWeights kDrawWeights[] = {
    { 3, { 75, 15, 10 } },
    { 2, { 85, 15, 0 } },
    { 3, { 85, 15, 0 } },
};

struct VipMessage {
    u8 from;
    u8 to;
};

const VipMessage kVipMessages[] = { { 2, 20 }, { 10, 21 }, { 17, 22 }, { 18, 23 } };

// Seat order around the game, by count.
const u8 kSeats[MINIGAME_PLAYERS][MINIGAME_PLAYERS] = {
    { 0, 0, 0, 0 },
    { 0, 1, 0, 0 },
    { 0, 2, 1, 0 },
    { 0, 3, 1, 2 },
};

// Indexed by count - 1, then by place, where place 0 is the own player.
const u8 kPanelRows[MINIGAME_PLAYERS][MINIGAME_PLAYERS] = {
    { 0, 0, 0, 0 },
    { 14, 4, 0, 0 },
    { 14, 8, 2, 0 },
    { 18, 12, 0, 6 },
};

constexpr u32 SHUTTER_FIRST_LINE = 73;
constexpr u32 SHUTTER_LAST_LINE = 121;
constexpr u32 SHUTTER_HALF = 23;
constexpr u32 SHUTTER_STEPS = 8;

} // namespace

// Returns the first variant whose running total exceeds r, which should be 0 to 99. Kind 0 gives
// variant 0 for 0-74, 1 for 75-89 and 2 for 90-99. The zero weight in the last row means its third
// variant is not drawn.
u32 MinigameTool_DrawFromWeights(u32 kind, u32 r)
{
    const DrawWeights &row = kDrawWeights[kind < 3 ? kind : 0];
    u32 sum = 0;
    for (u32 i = 0; i < row.count; i++) {
        sum += row.weights[i];
        if (sum > r) {
            return i;
        }
    }
    Debug_AssertFailed();
    return row.count - 1u;
}

// Solves to = from + speed * d + accel * d * d / 2 for accel. Going from -200 to 0 pixels in 16
// frames at speed 0 gives 6400. Forcing at least 1 frame avoids a division by zero.
void MinigameMotion_Start(MinigameMotion *motion, s32 from, s32 to, s32 speed, s32 frames)
{
    if (frames <= 0) {
        frames = 1;
    }
    const s64 d = frames;
    motion->start = from;
    motion->speed = speed;
    motion->frames = frames;
    motion->accel = static_cast<s32>(2 * (static_cast<s64>(to) - from - static_cast<s64>(speed) * d) / (d * d));
    motion->position = from;
    // Kept so the last frame lands exactly on the target despite rounding.
    motion->target = to;
}

// t is the frame number since the start, so rounding does not build up from call to call. In that
// same slide t = 8 gives -150 pixels, a quarter of the way.
u32 MinigameMotion_Step(MinigameMotion *motion, s32 t)
{
    u32 ended = 0;
    if (t >= motion->frames) {
        t = motion->frames;
        ended = 1;
    }
    if (t < 0) {
        t = 0;
    }
    if (ended != 0) {
        motion->position = motion->target;
        return 1;
    }
    const s64 tt = t;
    motion->position = static_cast<s32>(motion->start + static_cast<s64>(motion->speed) * tt
        + static_cast<s64>(motion->accel) * tt * tt / 2);
    return 0;
}

u32 MinigameTool_VipMessage(u32 message, bool vip)
{
    if (!vip) {
        return message;
    }
    for (const VipMessage &row : kVipMessages) {
        if (row.from == message) {
            return row.to;
        }
    }
    return message;
}

u32 MinigameShutter_Opening(u32 openStep)
{
    if (openStep > SHUTTER_STEPS) {
        openStep = SHUTTER_STEPS;
    }
    return openStep * SHUTTER_HALF / SHUTTER_STEPS;
}

// Clears from the centre outwards. Opening 0 sets 73-95 and 99-121; step 4 gives opening 11, which
// leaves 73-84 and 110-121 set.
void MinigameShutter_BuildLines(u8 *lines, u32 opening)
{
    std::memset(lines, 0, MINIGAME_SCREEN_LINES);
    if (opening > SHUTTER_HALF) {
        opening = SHUTTER_HALF;
    }
    for (u32 i = 0; i < SHUTTER_HALF - opening; i++) {
        lines[SHUTTER_FIRST_LINE + i] = 1;
        lines[SHUTTER_LAST_LINE - i] = 1;
    }
}

// The own player gets place 0. In the bounce game the others keep index order: own index 2 of 4
// gives places 1, 2, 0, 3. Otherwise places go round the seats from the own one: own index 3 of 4
// gives 3, 1, 2, 0.
u32 MinigameTool_PanelPlace(u32 kind, u32 count, u32 index, u32 ownIndex)
{
    if (count == 0 || count > MINIGAME_PLAYERS || index >= count || ownIndex >= count) {
        return 0;
    }
    if (kind == MINIGAME_BOUNCE) {
        if (index < ownIndex) {
            return index + 1;
        }
        return index == ownIndex ? 0 : index;
    }
    const u8 *seats = kSeats[count - 1];
    s32 seat = 0;
    s32 ownSeat = 0;
    for (u32 i = 0; i < count; i++) {
        if (seats[i] == index) {
            seat = static_cast<s32>(i);
        }
        if (seats[i] == ownIndex) {
            ownSeat = static_cast<s32>(i);
        }
    }
    s32 place = seat - ownSeat;
    if (place < 0) {
        place += static_cast<s32>(count);
    }
    return static_cast<u32>(place);
}

u32 MinigameTool_PanelRow(u32 count, u32 place)
{
    if (count == 0 || count > MINIGAME_PLAYERS || place >= MINIGAME_PLAYERS) {
        return 0;
    }
    return kPanelRows[count - 1][place];
}

// A country of 0 counts as different, but a lone player gives 0 because there is no pair to
// compare.
u32 MinigameTool_CountriesDiffer(const u32 *countries, u32 count)
{
    for (u32 i = 1; i < count && i < MINIGAME_PLAYERS; i++) {
        if (countries[i] != countries[i - 1] || countries[i] == 0 || countries[i - 1] == 0) {
            return 1;
        }
    }
    return 0;
}

u32 MinigameTool_HomeLine(u32 countriesDiffer, u32 country)
{
    if (country == 0) {
        return MINIGAME_HOME_NONE;
    }
    return countriesDiffer != 0 ? MINIGAME_HOME_COUNTRY : MINIGAME_HOME_REGION;
}

// Values go up within groups of three and stop at the top: 0, 1, 2, 2, while 3 becomes 4.
s32 MinigameTool_RaiseItem(s32 value)
{
    return value % 3 == 2 ? value : value + 1;
}

// In balloon pop everyone wins together from 10 up. Otherwise ties share the win, and rank 0 with
// a score of 0 does not count. slots needs room for MINIGAME_PLAYERS bytes.
u32 MinigameTool_CollectWinners(const MinigamePlayerTable *table, const MinigameScores *scores, u32 kind, u8 *slots)
{
    std::memset(slots, 0, MINIGAME_PLAYERS);
    if (table->args == nullptr) {
        return 0;
    }
    const u32 count = table->count < MINIGAME_PLAYERS ? table->count : MINIGAME_PLAYERS;
    if (kind == MINIGAME_BALLOON_POP) {
        if (count == 0 || scores->gameData <= 9) {
            return 0;
        }
        std::memcpy(slots, table->args->lobbySlot, MINIGAME_PLAYERS);
        return count;
    }
    u32 winners = 0;
    for (u32 i = 0; i < count; i++) {
        if (scores->rank[i] == 0 && scores->score[i] > 0) {
            slots[winners++] = table->args->lobbySlot[i];
        }
    }
    return winners;
}
