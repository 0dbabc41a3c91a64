// The world clock's time panels: ring, slide-in and hour icons.
#include "game/plaza_lobby/attractions/world_clock_panels.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"

#include <cstring>

namespace {

constexpr u8 kSceneOfHour[24] = { 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4 };
// Pixels added outside the band at an edge that is not joined to a neighbour: the icon starts this
// far below its band and ends this far above it.
constexpr s16 kEdgeInset = 16;

// Per icon: x start and end at positions 0-2, then steps, amplitude,
// period. The y values are the bands' edges.
struct IconRow {
    s16 x[WORLD_CLOCK_BANDS][2];
    u16 steps, amplitude, period;
};
// The x values run on from a band to the one above it: icon 0 ends position 2 at 206, where
// position 1 starts, and ends that at 160, where position 0 starts. Joined icons rely on this to
// cross an edge without a jump.
constexpr IconRow kIconRows[WORLD_CLOCK_ICONS] = {
    { { { 160, 190 }, { 206, 160 }, { 150, 206 } }, 319, 8, 80 },
    { { { 190, 140 }, { 150, 190 }, { 200, 150 } }, 220, 12, 54 },
    { { { 128, 160 }, { 210, 128 }, { 160, 210 } }, 220, 12, 54 },
    { { { 180, 138 }, { 138, 180 }, { 180, 138 } }, 220, 12, 54 },
    { { { 180, 160 }, { 130, 180 }, { 128, 130 } }, 399, 4, 100 },
    { { { 180, 116 }, { 116, 180 }, { 180, 116 } }, 319, 8, 80 },
    { { { 180, 240 }, { 160, 180 }, { 96, 160 } }, 220, 12, 54 },
    { { { 144, 218 }, { 218, 144 }, { 144, 218 } }, 220, 12, 54 },
    { { { 160, 192 }, { 192, 160 }, { 160, 192 } }, 399, 4, 100 },
    { { { 140, 96 }, { 190, 140 }, { 240, 190 } }, 319, 8, 80 },
    { { { 212, 160 }, { 212, 212 }, { 160, 212 } }, 399, 4, 100 },
    { { { 123, 170 }, { 198, 123 }, { 133, 198 } }, 319, 8, 80 },
};
constexpr s16 kBandY[WORLD_CLOCK_BANDS][2] = { { 48, 0 }, { 96, 48 }, { 144, 96 } };

bool IsHour(u32 hour)
{
    return hour < 24;
}

void ResetIcons(WorldClockPanels *p)
{
    for (WorldClockIcon &icon : p->icons) {
        icon = WorldClockIcon {};
    }
    p->sequence = WORLD_CLOCK_BANDS - 1;
    p->pause = WORLD_CLOCK_ICON_PAUSE;
}

void SetUpPath(WorldClockPanels *p, u32 position, u32 hour, u32 previousHour)
{
    WorldClockIcon &icon = p->icons[position];
    icon.icon = static_cast<u8>(WorldClock_IconOfHour(hour));
    icon.path = WorldClock_GetIconPath(icon.icon, position);
    icon.used = 1;
    // Rebuild goes from the bottom band up, so previousHour belongs to position + 1. The hour
    // check must come first: WORLD_CLOCK_NO_HOUR is 255, which modulo 24 is 15 and would match
    // icon 7.
    if (IsHour(previousHour) && WorldClock_IconOfHour(previousHour) == icon.icon && position <= 1) {
        icon.joinedStart = 1;
        p->icons[position + 1].joinedEnd = 1;
    }
}

void Rebuild(WorldClockPanels *p)
{
    std::memset(p->lines, 0, sizeof p->lines);
    p->slideCounter = 0;
    p->linesToReveal = 0;
    // Must precede SetUpPath, which sets the join flags but does not clear them; old joins would
    // otherwise survive into the new paths.
    ResetIcons(p);
    u32 previousHour = WORLD_CLOCK_NO_HOUR;
    for (u32 n = 0; n < WORLD_CLOCK_BANDS; n++) {
        // The newest choice goes to the bottom band, 2, and older ones stack above it. SlideStep
        // also reveals from the bottom row up, so the lines counted here are those of the filled
        // bands.
        const u32 band = WORLD_CLOCK_BANDS - 1 - n;
        WorldClockChoice choice {};
        if (!WorldClockRing_Get(&p->ring, n, &choice)) {
            p->bandScene[band] = WORLD_CLOCK_NO_SCENE;
            previousHour = WORLD_CLOCK_NO_HOUR;
            continue;
        }
        const u32 scene = WorldClock_SceneOfHour(choice.hour);
        if (p->draw.bandTexts != nullptr) {
            p->draw.bandTexts(p->draw.context, band, choice, scene);
        }
        p->bandScene[band] = static_cast<s32>(scene);
        SetUpPath(p, band, choice.hour % 24, previousHour);
        previousHour = choice.hour % 24;
        p->linesToReveal = static_cast<u16>(p->linesToReveal + WORLD_CLOCK_BAND_LINES);
    }
}

void SlideStep(WorldClockPanels *p, u32 k)
{
    if (p->slideCounter % k == 0) {
        p->lines[p->slideCounter / k].started = 1;
    }
    // The counter stops at its last value, 35 for k = 2, so that the index above stays at most 17
    // however long the slide runs.
    if (p->slideCounter + 1u < WORLD_CLOCK_LINES * k) {
        p->slideCounter++;
    }
    bool finished = true;
    for (u32 i = 0; i < p->linesToReveal && i < WORLD_CLOCK_LINES; i++) {
        auto &line = p->lines[i];
        if (line.started == 0 || line.step < 2) {
            finished = false;
        }
        if (line.started == 0 || line.step >= 2) {
            continue;
        }
        const u32 row = WORLD_CLOCK_LINES - 1 - i;
        if (p->draw.line != nullptr) {
            p->draw.line(p->draw.context, line.step, row, row / WORLD_CLOCK_BAND_LINES, row % WORLD_CLOCK_BAND_LINES);
        }
        line.step++;
    }
    if (finished) {
        if (p->draw.hideIcons != nullptr) {
            p->draw.hideIcons(p->draw.context);
        }
        p->state = WORLD_CLOCK_PANELS_IDLE;
    }
}

void Sound(WorldClockPanels *p, bool play)
{
    p->soundPlaying = play ? 1 : 0;
    if (p->draw.playSound != nullptr) {
        p->draw.playSound(p->draw.context, WORLD_CLOCK_ICON_SOUND, play);
    }
}

void StartSequence(WorldClockPanels *p)
{
    WorldClockIcon_Start(&p->icons[p->sequence]);
}

void IconSequence(WorldClockPanels *p)
{
    // Waits out the pause, then runs the icons from band 2 up to band 0 and waits again. The sound
    // starts with the bottom icon and plays on until the top one is done. With no choices, the
    // unused icons finish at once and no sound starts.
    if (p->pause > 0) {
        if (--p->pause == 0) {
            StartSequence(p);
            if (p->icons[p->sequence].used != 0) {
                Sound(p, true);
            }
        }
        return;
    }
    if (!WorldClockIcon_Step(&p->icons[p->sequence])) {
        return;
    }
    if (p->sequence > 0) {
        p->sequence--;
        StartSequence(p);
        return;
    }
    Sound(p, false);
    p->sequence = WORLD_CLOCK_BANDS - 1;
    p->pause = WORLD_CLOCK_ICON_PAUSE;
}

} // namespace

u32 WorldClock_SceneOfHour(u32 hour)
{
    return kSceneOfHour[hour % 24];
}

u32 WorldClock_IconOfHour(u32 hour)
{
    return (hour % 24) / 2;
}

void WorldClockRing_Add(WorldClockRing *ring, const WorldClockChoice &choice)
{
    // One of the four slots stays free so that a full ring differs from an empty one. After three
    // adds write is 3 and read 0; the fourth finds (3 + 1) % 4 equal to read, drops slot 0, fills
    // slot 3 and leaves the count at 3.
    if ((ring->write + 1) % 4 == ring->read) {
        ring->read = static_cast<u16>((ring->read + 1) % 4);
        ring->count--;
    }
    ring->slots[ring->write % 4] = choice;
    ring->write = static_cast<u16>((ring->write + 1) % 4);
    ring->count++;
}

bool WorldClockRing_Get(const WorldClockRing *ring, u32 n, WorldClockChoice *out)
{
    if (n >= ring->count) {
        return false;
    }
    *out = ring->slots[(ring->write + 4 * 4 - n - 1) % 4];
    return true;
}

WorldClockIconPath WorldClock_GetIconPath(u32 icon, u32 position)
{
    if (icon >= WORLD_CLOCK_ICONS || position >= WORLD_CLOCK_BANDS) {
        return WorldClockIconPath {};
    }
    const IconRow &row = kIconRows[icon];
    return { row.x[position][0], kBandY[position][0], row.x[position][1], kBandY[position][1], row.steps,
        row.amplitude, row.period };
}

namespace {

void Place(WorldClockIcon *icon)
{
    const WorldClockIconPath &p = icon->path;
    const s32 startY = icon->joinedStart != 0 ? p.startY : p.startY + kEdgeInset;
    const s32 endY = icon->joinedEnd != 0 ? p.endY : p.endY - kEdgeInset;
    const s32 steps = p.steps != 0 ? p.steps : 1;
    // Linear in steps. Icon 0 at position 2 with no joins runs y from 160 to 80; at step 160 of
    // 319 it is at 120. Zero steps or period, as in an empty path, divide by 1.
    icon->x = p.startX + (p.endX - p.startX) * icon->steps / steps;
    icon->y = startY + (endY - startY) * icon->steps / steps;
    const s32 period = p.period != 0 ? p.period : 1;
    // Wobble over period is a share of one sine cycle: 20 of 80 is about a quarter turn, which
    // moves x by close to the whole amplitude.
    const s32 sine = FX_SinAngle(static_cast<u16>(icon->wobble * 65535 / period));
    icon->x += FX_Mul(static_cast<s32>(p.amplitude) << 12, sine) >> 12;
}

void Mask(WorldClockIcon *icon)
{
    const WorldClockIconPath &p = icon->path;
    icon->maskOn = 0;
    // The range covers 32 lines just outside the band. At position 2 the lower one, 144 to 176, is
    // set while y is 129 or more, and the upper one, 64 to 96, once y is 112 or less, so the two
    // do not meet.
    if (icon->joinedStart == 0 && icon->y >= p.startY - 15) {
        icon->maskOn = 1;
        icon->maskTop = p.startY;
        icon->maskBottom = p.startY + 32;
    }
    if (icon->joinedEnd == 0 && p.endY >= icon->y - 16) {
        icon->maskOn = 1;
        icon->maskTop = p.endY - 32;
        icon->maskBottom = p.endY;
    }
}

} // namespace

void WorldClockIcon_Start(WorldClockIcon *icon)
{
    icon->steps = 0;
    icon->wobble = 0;
    icon->shown = icon->used;
    Place(icon);
}

bool WorldClockIcon_Step(WorldClockIcon *icon)
{
    // Steps 0 up to path.steps are each placed, so a path of 319 shows 320 frames and the call
    // after them hides the icon.
    if (icon->used == 0 || icon->steps > icon->path.steps) {
        icon->shown = 0;
        icon->maskOn = 0;
        return true;
    }
    Place(icon);
    icon->steps++;
    icon->wobble = icon->wobble < icon->path.period ? icon->wobble + 1 : 0;
    Mask(icon);
    return false;
}

void WorldClockPanels_Init(WorldClockPanels *panels, const WorldClockPanelDraw *draw)
{
    *panels = WorldClockPanels {};
    if (draw != nullptr) {
        panels->draw = *draw;
    }
    for (s32 &scene : panels->bandScene) {
        scene = WORLD_CLOCK_NO_SCENE;
    }
    ResetIcons(panels);
}

void WorldClockPanels_Run(WorldClockPanels *p)
{
    switch (p->state) {
    case WORLD_CLOCK_PANELS_IDLE:
        IconSequence(p);
        break;
    case WORLD_CLOCK_PANELS_REBUILD:
        Rebuild(p);
        p->state = WORLD_CLOCK_PANELS_SLIDE;
        break;
    case WORLD_CLOCK_PANELS_SLIDE:
        SlideStep(p, 2);
        break;
    case WORLD_CLOCK_PANELS_TO_FAST:
        // The slow counter holds two calls per line; halving it keeps the slide at the same line.
        // At 7 it becomes 3, a line already started, and starting it again changes nothing.
        p->slideCounter = static_cast<u16>(p->slideCounter / 2);
        p->state = WORLD_CLOCK_PANELS_SLIDE_FAST;
        SlideStep(p, 1);
        break;
    case WORLD_CLOCK_PANELS_SLIDE_FAST:
        SlideStep(p, 1);
        break;
    default:
        p->state = WORLD_CLOCK_PANELS_IDLE;
        break;
    }
}

u32 WorldClockPanels_Contains(const WorldClockPanels *panels, const WorldClockChoice &choice)
{
    WorldClockChoice shown {};
    for (u32 n = 0; WorldClockRing_Get(&panels->ring, n, &shown); n++) {
        // The hour is left out, so a place already shown counts as a duplicate even when its hour
        // has moved on.
        if (shown.country == choice.country && shown.region == choice.region) {
            return 1;
        }
    }
    return 0;
}

u32 WorldClockPanels_Offer(WorldClockPanels *panels, const WorldClockChoice &choice)
{
    // Does not look for duplicates, so callers ask WorldClockPanels_Contains first. A refused
    // choice is not kept and has to be offered again.
    switch (panels->state) {
    case WORLD_CLOCK_PANELS_IDLE:
        WorldClockRing_Add(&panels->ring, choice);
        panels->state = WORLD_CLOCK_PANELS_REBUILD;
        return 1;
    case WORLD_CLOCK_PANELS_SLIDE:
        panels->state = WORLD_CLOCK_PANELS_TO_FAST;
        return 0;
    default:
        return 0;
    }
}
