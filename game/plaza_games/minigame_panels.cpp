/*
 * Slides one player panel on and off the screen. Building puts it off-screen, a slide call sets up
 * motion, delay and sound, and MinigamePanel_Step plays them out once per frame.
 */
#include "game/plaza_games/minigame_screens.h"

#include "game/sound/sound.h"

namespace {

constexpr s32 FX_ONE = 4096;
constexpr s32 OFFSCREEN = -255 * FX_ONE;
constexpr u32 SOUND_SLIDE_IN = 1382;
constexpr u32 SOUND_SLIDE_OUT = 1383;

} // namespace

void MinigamePanel_Build(MinigamePanel *panel, u32 kind, u32 count, u32 index, u32 ownIndex)
{
    *panel = {};
    panel->place = static_cast<u8>(MinigameTool_PanelPlace(kind, count, index, ownIndex));
    panel->row = static_cast<u8>(MinigameTool_PanelRow(count, panel->place));
    // A step before any slide ends at once on the target, as frames is still 0, so both fields
    // must be off-screen.
    panel->motion.position = OFFSCREEN;
    panel->motion.target = OFFSCREEN;
    panel->built = 1;
}

void MinigamePanel_SlideIn(MinigamePanel *panel, s32 target, u32 delay)
{
    MinigameMotion_Start(&panel->motion, OFFSCREEN, target * FX_ONE, 28 * FX_ONE, 8);
    panel->steps = 0;
    panel->delay = static_cast<u16>(delay);
    panel->sound = SOUND_SLIDE_IN;
}

void MinigamePanel_SlideOut(MinigamePanel *panel, u32 delay)
{
    // Starting from the current position avoids a jump if the panel is still moving.
    MinigameMotion_Start(&panel->motion, panel->motion.position, OFFSCREEN, 0, 8);
    panel->steps = 0;
    panel->delay = static_cast<u16>(delay);
    panel->sound = SOUND_SLIDE_OUT;
}

u32 MinigamePanel_Step(MinigamePanel *panel)
{
    if (panel->built == 0) {
        return 0;
    }
    if (panel->delay > 0) {
        panel->delay--;
        return 0;
    }
    if (panel->steps == 0 && panel->sound != 0) {
        Sound_PlayEffect(panel->sound);
    }
    // Stops at the top value, since wrapping to 0 would replay the sound and the slide.
    if (panel->steps < 0xFFFF) {
        panel->steps++;
    }
    return MinigameMotion_Step(&panel->motion, panel->steps);
}
