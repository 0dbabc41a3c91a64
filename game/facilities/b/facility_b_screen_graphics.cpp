// Facility B's screen graphics: the balls on their conveyor, the cursors
// and their position tables, the panel sprites, the creature pictures and
// what the ten windows hold. Positions are 20.12 fixed point like the
// sprite system's.
#include "game/facilities/b/facility_b_screen_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"

#include <cstring>
#include <iterator>

namespace {

// Sprite positions are pixels multiplied by this, so pixel 24 is stored as 98304. The tables below
// hold whole pixels and are scaled only when copied into a sprite.
constexpr s32 kFx = 1 << 12;
constexpr s32 kBallY = 112;
// One unit above -17 * 4096 = -69632, so the strict less-than test in SlideBallsOut already
// succeeds for a ball at exactly -17 pixels.
constexpr s32 kOutLimit = -69'631; // -17 pixels
constexpr u32 kSpeciesFieldNoMirror = 28;
constexpr u32 kNoGender = 2;

struct Place {
    s16 x;
    s16 y;
};

// One cursor layout. When animations is set it must have count entries, parallel to places.
struct CursorTable {
    const Place *places;
    const u8 *animations; // null: one animation for every position
    u8 count;
};

constexpr Place kRentalPlaces[] = { { 24, 112 }, { 64, 112 }, { 104, 112 }, { 144, 112 }, { 184, 112 }, { 224, 112 } };
constexpr Place kOwnPlaces[] = { { 64, 112 }, { 120, 112 }, { 176, 112 }, { 212, 144 } };
constexpr u8 kOwnAnims[] = { 8, 8, 8, 9 };
constexpr Place kOwnLinkedPlaces[] = { { 96, 112 }, { 152, 112 }, { 212, 144 } };
constexpr u8 kOwnLinkedAnims[] = { 8, 8, 9 };
constexpr Place kOpponentPlaces[] = { { 64, 112 }, { 120, 112 }, { 176, 112 }, { 212, 144 }, { 212, 160 } };
constexpr u8 kOpponentAnims[] = { 8, 8, 8, 9, 9 };
constexpr Place kOpponentLinkedPlaces[]
    = { { 40, 112 }, { 96, 112 }, { 152, 112 }, { 208, 112 }, { 212, 144 }, { 212, 160 } };
constexpr u8 kOpponentLinkedAnims[] = { 8, 8, 8, 8, 9, 9 };
constexpr Place kMenuPlaces[] = { { 212, 144 }, { 212, 160 }, { 212, 176 } };

// Indexed by the table number given to FacilityBCursor_New, so the order matters. The last two
// entries share kMenuPlaces: a count of 2 simply leaves out the place at y 176.
constexpr CursorTable kCursorTables[] = {
    { kRentalPlaces, nullptr, 6 },
    { kOwnPlaces, kOwnAnims, 4 },
    { kOwnLinkedPlaces, kOwnLinkedAnims, 3 },
    { kOpponentPlaces, kOpponentAnims, 5 },
    { kOpponentLinkedPlaces, kOpponentLinkedAnims, 6 },
    { kMenuPlaces, nullptr, 3 },
    { kMenuPlaces, nullptr, 2 },
};

// These rows repeat the x values of the ball places in the cursor tables above. Change both
// together, or the cursor will no longer line up with the balls.
constexpr s16 kRentalBallX[] = { 24, 64, 104, 144, 184, 224 };
constexpr s16 kSwapBallX[] = { 64, 120, 176 };
constexpr s16 kLinkedTwoBallX[] = { 96, 152 };
constexpr s16 kLinkedFourBallX[] = { 40, 96, 152, 208 };

// The linked fields replace animation and x in link mode, where a second panel is shown with
// partnerAnimation.
struct PanelEntry {
    u8 animation;
    u8 linkedAnimation;
    s16 x;
    s16 linkedX;
    u16 sound;
    u8 partnerAnimation;
};
constexpr PanelEntry kPanels[] = {
    { 0, 0, 80, 80, 1518, 2 },
    { 1, 1, 80, 80, 1519, 3 },
    { 4, 11, 128, 80, 1518, 2 },
    { 5, 12, 128, 80, 1519, 3 },
};

// Only 0, 1, 4 and 5 name a panel. The result is null for any other number, and the caller has to
// check for it.
const PanelEntry *PanelOf(u8 n)
{
    switch (n) {
    case 0:
        return &kPanels[0];
    case 1:
        return &kPanels[1];
    case 4:
        return &kPanels[2];
    case 5:
        return &kPanels[3];
    default:
        return nullptr;
    }
}

// An unknown table number falls back to table 0, so callers can use the reference without a check.
const CursorTable &TableOf(u8 table)
{
    return kCursorTables[table < std::size(kCursorTables) ? table : 0];
}

// A table with its own animations decides by position. Otherwise the mode decides: a horizontal
// cursor gets the ball animation and any other mode the button one.
u8 AnimationAt(const FacilityBCursor *cursor, u8 position)
{
    const CursorTable &t = TableOf(cursor->table);
    if (t.animations != nullptr && position < t.count) {
        return t.animations[position];
    }
    return cursor->mode == FACILITY_B_CURSOR_HORIZONTAL ? FACILITY_B_ANIM_ON_BALL : FACILITY_B_ANIM_ON_BUTTON;
}

// Must run after each change of position or table, since the sprite keeps its own copy of the
// coordinates.
void PlaceCursor(FacilityBCursor *cursor)
{
    const CursorTable &t = TableOf(cursor->table);
    const u8 p = cursor->position < t.count ? cursor->position : 0;
    cursor->sprite.x = t.places[p].x * kFx;
    cursor->sprite.y = t.places[p].y * kFx;
}

// Adding count before the delta keeps the sum from going negative: from 0 with delta -1 and count
// 6 it is 5 % 6 = 5. The count must not be zero, which FacilityBCursor_New ensures.
u8 Wrap(u8 p, s32 delta, u8 count)
{
    return static_cast<u8>((p + count + delta) % count);
}

// Replaces what a window holds but keeps its framed flag, so a frame outlasts both new text and
// clearing. Window numbers past the end are ignored.
void SetWindow(FacilityBScreen *screen, u32 window, const FacilityBWindow &content)
{
    if (window < FACILITY_B_WINDOWS) {
        const u8 framed = screen->windows[window].framed;
        screen->windows[window] = content;
        screen->windows[window].framed = framed;
    }
}

} // namespace

// Needs kind, mode, ballCount, playerParty and summaryIndex to be set already, because the balls
// and the first picture are built from them.
void FacilityBScreen_LoadResources(FacilityBScreen *screen)
{
    // Pictures and windows are wiped before anything is shown. This also resets the framed flags,
    // which SetWindow would preserve.
    std::memset(screen->pictures, 0, sizeof screen->pictures);
    std::memset(screen->windows, 0, sizeof screen->windows);
    screen->layer1Palette = 8;
    screen->layer3Tilemap = 7;
    screen->panelPalette = 2;
    screen->loaded = true;
    FacilityBDisplay_Load(screen);
    FacilityBScreen_CreateBalls(screen, false);
    const u8 facing = screen->kind == FACILITY_B_SCREEN_RENTAL ? 0 : 1;
    FacilityBScreen_ShowPicture(screen, 0, screen->playerParty, screen->summaryIndex, 120, 43, facing);
}

void FacilityBScreen_FreeResources(FacilityBScreen *screen)
{
    FacilityBDisplay_FreeMenu(screen);
    FacilityBScreen_FreeBalls(screen);
    screen->cursorLive = false;
    screen->menuCursorLive = false;
    screen->menuOpen = false;
    FacilityBScreen_RemovePanel(screen);
    for (u32 i = 0; i < FACILITY_B_PICTURES; ++i) {
        FacilityBScreen_DeletePicture(screen, i);
    }
    std::memset(screen->windows, 0, sizeof screen->windows);
    FacilityBDisplay_Free(screen);
    screen->loaded = false;
}

// Loading rebuilds the balls from zero and loses their chosen state, so the rental picks have to
// be marked again afterwards. On the swap screen CreateBalls sets the look itself.
void FacilityBScreen_Reload(FacilityBScreen *screen)
{
    FacilityBScreen_LoadResources(screen);
    // The reloaded balls keep the page's picks.
    if (screen->kind == FACILITY_B_SCREEN_RENTAL) {
        for (u32 i = 0; i < screen->picks && i < FACILITY_B_RENTALS; ++i) {
            // A pick is stored as a ball index. One outside the current row is skipped.
            const u16 p = screen->pickList[i];
            if (p < screen->ballCount) {
                FacilityBBall_SetLook(&screen->balls[p], true, 0, FACILITY_B_ANIM_RENTED);
            }
        }
    }
}

// Rebuilds the row at its resting place. The target keeps that place in pixels, so the sprite can
// slide away from it and back.
void FacilityBScreen_CreateBalls(FacilityBScreen *screen, bool ownSideChosen)
{
    const s16 *xs = kRentalBallX;
    if (screen->kind == FACILITY_B_SCREEN_SWAP) {
        // In link mode the ball count picks the row: four balls start at x 40, any other count
        // uses the two-ball row starting at x 96. ballCount must therefore be set first and fit
        // the row.
        xs = Facility_IsLinkMode(screen->mode) ? (screen->ballCount == 4 ? kLinkedFourBallX : kLinkedTwoBallX)
                                                : kSwapBallX;
    }
    std::memset(screen->balls, 0, sizeof screen->balls);
    // While the player's own side is on the swap screen, each ball starts out marked as chosen. On
    // the opponent's side and on the rental screen none does.
    const bool own = screen->kind == FACILITY_B_SCREEN_SWAP && !ownSideChosen;
    for (u32 i = 0; i < screen->ballCount && i < FACILITY_B_BALLS; ++i) {
        FacilityBBall &ball = screen->balls[i];
        ball.targetX = xs[i];
        ball.targetY = kBallY;
        ball.sprite = { xs[i] * kFx, kBallY * kFx, FACILITY_B_ANIM_BALL, 1, 1 };
        if (own) {
            FacilityBBall_SetLook(&ball, true, 0, FACILITY_B_ANIM_BALL);
        }
    }
}

// Only hides the sprites. Positions and chosen flags stay until CreateBalls clears them.
void FacilityBScreen_FreeBalls(FacilityBScreen *screen)
{
    for (FacilityBBall &ball : screen->balls) {
        ball.sprite.visible = 0;
    }
}

// Prepares SlideBallsIn by moving the balls off their targets, which stay unchanged. The offset is
// added on each call, so call it once per slide, after CreateBalls.
void FacilityBScreen_ShiftBallsRight(FacilityBScreen *screen)
{
    for (u32 i = 0; i < screen->ballCount && i < FACILITY_B_BALLS; ++i) {
        screen->balls[i].sprite.x += FACILITY_B_SLIDE_START * kFx;
        screen->balls[i].sprite.visible = 1;
    }
}

void FacilityBBall_SetLook(FacilityBBall *ball, bool chosen, u8 palette, u8 animation)
{
    ball->chosen = chosen ? 1 : 0;
    ball->sprite.palette = palette;
    ball->sprite.animation = animation;
}

// Advances the slide by one step and returns true once it is finished, so it has to be called
// repeatedly.
bool FacilityBScreen_SlideBallsIn(FacilityBScreen *screen)
{
    screen->layer2X += FACILITY_B_SLIDE_STEP;
    bool arrived = false;
    for (u32 i = 0; i < screen->ballCount && i < FACILITY_B_BALLS; ++i) {
        FacilityBBall &ball = screen->balls[i];
        // Looks one step ahead: a ball with more than a step to go moves, and one within a step is
        // set exactly on its target, so it can't overshoot.
        if (ball.sprite.x / kFx - FACILITY_B_SLIDE_STEP > ball.targetX) {
            ball.sprite.x -= FACILITY_B_SLIDE_STEP * kFx;
        } else {
            ball.sprite.x = ball.targetX * kFx;
            ball.sprite.y = ball.targetY * kFx;
            // One arrival is enough to finish, because ShiftBallsRight gives the balls the same
            // offset and they all move by the same step.
            arrived = true;
        }
    }
    FacilityBScreen_CyclePalette(screen);
    // An empty row counts as arrived, or a caller waiting for the slide would never go on.
    return arrived || screen->ballCount == 0;
}

bool FacilityBScreen_SlideBallsOut(FacilityBScreen *screen)
{
    screen->layer2X += FACILITY_B_SLIDE_STEP;
    // Counted afresh on each call. A ball that is out no longer moves, so it passes the test again
    // next time, and the slide ends only when the whole row is out.
    u32 out = 0;
    for (u32 i = 0; i < screen->ballCount && i < FACILITY_B_BALLS; ++i) {
        FacilityBBall &ball = screen->balls[i];
        // The test comes before the move, so a ball that crosses the limit in this call is hidden
        // and counted in the next one.
        if (ball.sprite.x < kOutLimit) {
            ball.sprite.visible = 0;
            ++out;
        } else {
            ball.sprite.x -= FACILITY_B_SLIDE_STEP * kFx;
        }
    }
    FacilityBScreen_CyclePalette(screen);
    return out >= screen->ballCount;
}

// Steps layer 1 through palettes 6, 7, 8 and 9, holding each for four calls. Counter 4 gives 4 / 4
// + 6 = 7; counter 16 is reset to 0 and gives 6 again. Both slides share the counter, so the cycle
// carries on from one to the other.
void FacilityBScreen_CyclePalette(FacilityBScreen *screen)
{
    if (screen->paletteCounter % 4 == 0) {
        if (screen->paletteCounter > 15) {
            screen->paletteCounter = 0;
        }
        screen->layer1Palette = static_cast<u8>(screen->paletteCounter / 4 + 6);
    }
    ++screen->paletteCounter;
}

void FacilityBCursor_New(FacilityBCursor *cursor, u8 count, u8 secondRow, u8 mode, u8 first, u8 table)
{
    std::memset(cursor, 0, sizeof *cursor);
    const u8 limit = TableOf(table).count;
    // A count of 0, or one larger than the table, means the whole table. Table 5 with count 0
    // gives three positions.
    cursor->count = count == 0 || count > limit ? limit : count;
    cursor->secondRow = secondRow;
    cursor->mode = mode;
    cursor->table = table;
    // Marks a cursor whose animation depends on its position, so Update knows to refresh it after
    // a move.
    cursor->strung = TableOf(table).animations != nullptr;
    cursor->position = first < cursor->count ? first : 0;
    cursor->sprite.visible = 1;
    // The animation and the placement read table, mode and position, so those must be set first.
    cursor->sprite.animation = AnimationAt(cursor, cursor->position);
    PlaceCursor(cursor);
}

// Moves at most one position per call. When opposite keys are held together, the one tested first
// wins.
void FacilityBCursor_Update(FacilityBCursor *cursor, u32 keys)
{
    constexpr u32 kDirections = INPUT_KEY_LEFT | INPUT_KEY_RIGHT | INPUT_KEY_UP | INPUT_KEY_DOWN;
    if (cursor->frozen != 0 || (keys & kDirections) == 0) {
        return;
    }
    const u8 c = cursor->count;
    u8 p = cursor->position;
    switch (cursor->mode) {
    case FACILITY_B_CURSOR_HORIZONTAL:
        if ((keys & INPUT_KEY_RIGHT) != 0) {
            p = Wrap(p, 1, c);
        } else if ((keys & INPUT_KEY_LEFT) != 0) {
            p = Wrap(p, -1, c);
        }
        break;
    case FACILITY_B_CURSOR_VERTICAL:
        if ((keys & INPUT_KEY_DOWN) != 0) {
            p = Wrap(p, 1, c);
        } else if ((keys & INPUT_KEY_UP) != 0) {
            p = Wrap(p, -1, c);
        }
        break;
    default:
        // In this mode left and right run through all positions in order, across the row boundary.
        if ((keys & INPUT_KEY_LEFT) != 0) {
            p = Wrap(p, -1, c);
        } else if ((keys & INPUT_KEY_RIGHT) != 0) {
            p = Wrap(p, 1, c);
        } else if ((keys & INPUT_KEY_DOWN) != 0) {
            // Down from the first row jumps to the start of the second, then steps on and wraps.
            // With count 5 and secondRow 3, it goes from 1 to 3, then 4, then 0.
            p = p < cursor->secondRow ? cursor->secondRow : Wrap(p, 1, c);
        } else {
            // Only up can be left here, as the check at the top let at least one direction
            // through. From the first row it jumps to the last position: with count 5, from 1 to
            // 4.
            p = p < cursor->secondRow ? static_cast<u8>(c - 1) : Wrap(p, -1, c);
        }
        break;
    }
    cursor->position = p < c ? p : 0;
    if (cursor->strung) {
        cursor->sprite.animation = AnimationAt(cursor, cursor->position);
    }
    PlaceCursor(cursor);
}

// A frozen cursor keeps its place and ignores the keys in Update. SetPosition can still move it.
void FacilityBCursor_SetFrozen(FacilityBCursor *cursor, bool frozen)
{
    cursor->frozen = frozen ? 1 : 0;
    cursor->sprite.animation = frozen ? FACILITY_B_ANIM_FROZEN : FACILITY_B_ANIM_ON_BALL;
}

// A position outside the count goes to 0. The animation is left as it was.
void FacilityBCursor_SetPosition(FacilityBCursor *cursor, u8 position)
{
    cursor->position = position < cursor->count ? position : 0;
    PlaceCursor(cursor);
}

// An unknown number plays no sound and leaves a running panel alone. For 4, a lone player gets
// animation 4 at x 128; in link mode it is animation 11 at x 80, with the partner's animation 2 at
// x 216.
void FacilityBScreen_PlayPanelAnimation(FacilityBScreen *screen, u8 n)
{
    const PanelEntry *e = PanelOf(n);
    if (e == nullptr) {
        return;
    }
    const bool linked = Facility_IsLinkMode(screen->mode);
    Sound_PlayEffect(e->sound);
    screen->panel = { (linked ? e->linkedX : e->x) * kFx, 40 * kFx, linked ? e->linkedAnimation : e->animation,
        FACILITY_B_PANEL_FRAMES };
    screen->partnerPanel = { 216 * kFx, 40 * kFx, e->partnerAnimation,
        static_cast<u8>(linked ? FACILITY_B_PANEL_FRAMES : 0) };
    // Without a link the partner panel is given no frames, so it can't hold up IsPanelAnimating.
    screen->panelLive = true;
}

// Waits for the longer of the two panels. A finished panel stays live until RemovePanel is called.
bool FacilityBScreen_IsPanelAnimating(const FacilityBScreen *screen)
{
    return screen->panelLive && (screen->panel.framesLeft > 0 || screen->partnerPanel.framesLeft > 0);
}

void FacilityBScreen_RemovePanel(FacilityBScreen *screen)
{
    screen->panelLive = false;
    screen->panel.framesLeft = 0;
    screen->partnerPanel.framesLeft = 0;
}

// An empty slot or a missing party leaves the picture as it was. The picture keeps the party
// pointer, so the party has to outlive it or the picture must be deleted first.
void FacilityBScreen_ShowPicture(FacilityBScreen *screen, u32 n, const Party *party, u32 slot, s16 x, s16 y,
    u8 facing)
{
    if (n >= FACILITY_B_PICTURES || party == nullptr || slot >= Party_GetCount(party)) {
        return;
    }
    const CreatureRecord *c = Party_GetCreature(party, slot);
    const u32 species = Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr);
    const u32 form = Creature_GetValue(c, CREATURE_VALUE_FORM, nullptr);
    FacilityBPicture &p = screen->pictures[n];
    p.party = party;
    p.slot = static_cast<u8>(slot);
    p.used = 1;
    p.shown = 1;
    p.species = static_cast<u16>(species);
    p.x = x;
    p.y = y;
    // Some species face one way only.
    p.mirrored = Species_GetFormValue(species, form, kSpeciesFieldNoMirror) != 0 ? 0 : facing;
}

void FacilityBScreen_DeletePicture(FacilityBScreen *screen, u32 n)
{
    if (n < FACILITY_B_PICTURES) {
        screen->pictures[n] = {};
    }
}

void FacilityBScreen_ShowCreature(FacilityBScreen *screen, u32 window, u8 position, u8 facing, const Party *party)
{
    if (position >= screen->ballCount) {
        return;
    }
    // Deleting first matters when the party has no creature in this slot: ShowPicture then returns
    // early, and the old picture would otherwise stay. The name window is cleared in the same
    // case.
    FacilityBScreen_DeletePicture(screen, 0);
    FacilityBScreen_ShowPicture(screen, 0, party, position, 120, 43, facing);
    // The position serves as both ball index and party slot. The window argument counts from
    // window 2.
    FacilityBScreen_PrintCreatureName(screen, 2 + window, party, position);
}

void FacilityBScreen_ClearWindow(FacilityBScreen *screen, u32 window)
{
    SetWindow(screen, window, {});
}

void FacilityBScreen_PrintPrompt(FacilityBScreen *screen, u16 entry, u16 slot0)
{
    SetWindow(screen, 5, { FACILITY_B_WINDOW_MESSAGE, 0, entry, 0, slot0, 0, 0 });
    // Goes up with each prompt, even when the same entry is printed again.
    ++screen->printerId;
}

void FacilityBScreen_PrintLabel(FacilityBScreen *screen, u16 entry)
{
    SetWindow(screen, 7, { FACILITY_B_WINDOW_MESSAGE, 0, entry, 0, 0, 0, 0 });
    // Set after SetWindow, which would put the old flag back over one passed in the content. The
    // frame then stays until the windows are wiped.
    screen->windows[7].framed = 1;
}

// An empty slot clears the window rather than leaving the previous name in it.
void FacilityBScreen_PrintCreatureName(FacilityBScreen *screen, u32 window, const Party *party, u32 slot)
{
    if (party == nullptr || slot >= Party_GetCount(party)) {
        FacilityBScreen_ClearWindow(screen, window);
        return;
    }
    const CreatureRecord *c = Party_GetCreature(party, slot);
    FacilityBScreen_PrintSpeciesName(screen, window, static_cast<u16>(Creature_GetValue(c, CREATURE_VALUE_SPECIES,
        nullptr)), static_cast<u8>(Creature_GetValue(c, CREATURE_VALUE_GENDER, nullptr)));
}

void FacilityBScreen_PrintSpeciesName(FacilityBScreen *screen, u32 window, u16 species, u8 gender)
{
    // Gender values above 2 are stored as 2, the value for no gender.
    SetWindow(screen, window, { FACILITY_B_WINDOW_NAME, 0, species, static_cast<u8>(gender > kNoGender ? kNoGender
        : gender), 0, 0, 0 });
}

void FacilityBScreen_PrintPlayerName(FacilityBScreen *screen, u32 window)
{
    SetWindow(screen, window, { FACILITY_B_WINDOW_PLAYER, 0, 0, 0, 0, 0, 0 });
}

// Meant to be called repeatedly: it does nothing outside link mode, and redraws the partner's
// windows only when partnerRefresh is 1.
void FacilityBScreen_RefreshPartner(FacilityBScreen *screen)
{
    if (!Facility_IsLinkMode(screen->mode)) {
        return;
    }
    // While busy, the partner's name and picks are blanked but partnerRefresh is not touched, so a
    // waiting refresh is still drawn once the flag is cleared.
    if ((screen->flags & FACILITY_B_FLAG_BUSY) != 0) {
        FacilityBScreen_ClearWindow(screen, 1);
        FacilityBScreen_ClearWindow(screen, 8);
        FacilityBScreen_ClearWindow(screen, 9);
        return;
    }
    if (screen->partnerRefresh != 1) {
        return;
    }
    for (u32 i = 0; i < FACILITY_B_PARTNER_PICKS; ++i) {
        if (i < screen->partnerPickCount) {
            FacilityBScreen_PrintSpeciesName(screen, 8 + i, screen->partnerSpecies[i],
                static_cast<u8>(screen->partnerGenders[i]));
        } else {
            // Slots beyond the partner's pick count are cleared, so a pick that was taken back
            // doesn't stay on screen.
            FacilityBScreen_ClearWindow(screen, 8 + i);
        }
    }
    // Here the third value is 1 for the partner, where PrintPlayerName passes 0.
    SetWindow(screen, 1, { FACILITY_B_WINDOW_PLAYER, 0, 1, 0, 0, 0, 0 });
    // Resetting the request makes it one-shot; the windows are not rebuilt until it is set to 1
    // again.
    screen->partnerRefresh = 0;
}
