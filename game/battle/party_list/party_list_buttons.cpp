// The party list's buttons: touch rectangles and key-cursor positions of
// every page, the cursor masks and starting positions, the button
// pictures cut from archive 72's two screen files, their places and
// states per page, and the three-frame press feedback.
#include "game/battle/party_list/party_list_internal.h"

#include "game/battle/battle_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kLayerButtons = 6;
constexpr u8 kEnd = TOUCH_SHAPE_END;

using R = TouchShape;
// Rows are top, bottom, left and right in pixels, both ends included, and kEnd in the first field
// closes a list. A hit is reported as its row number, and PartyList_PollButton returns it in place
// of a cursor row, so row n here and row n of the page's cursor table must stand for the same
// button.
const R kTouch0[] = { { { 0, 47, 0, 127 } }, { { 8, 55, 128, 255 } }, { { 48, 95, 0, 127 } },
    { { 56, 103, 128, 255 } }, { { 96, 143, 0, 127 } }, { { 104, 151, 128, 255 } }, { { 152, 191, 216, 255 } },
    { { kEnd, 0, 0, 0 } } };
const R kTouch1[] = { { { 8, 143, 8, 247 } }, { { 152, 191, 0, 103 } }, { { 152, 191, 104, 207 } },
    { { 152, 191, 216, 255 } }, { { kEnd, 0, 0, 0 } } };
const R kTouch2[] = { { { 152, 191, 0, 39 } }, { { 152, 191, 40, 79 } }, { { 152, 191, 96, 199 } },
    { { 152, 191, 216, 255 } }, { { kEnd, 0, 0, 0 } } };
const R kTouch3[] = { { { 48, 95, 0, 127 } }, { { 48, 95, 128, 255 } }, { { 96, 143, 0, 127 } },
    { { 96, 143, 128, 255 } }, { { 152, 191, 0, 39 } }, { { 152, 191, 40, 79 } }, { { 152, 191, 96, 199 } },
    { { 152, 191, 216, 255 } }, { { kEnd, 0, 0, 0 } } };
const R kTouch4[] = { { { 152, 167, 88, 127 } }, { { 152, 167, 128, 167 } }, { { 168, 183, 88, 127 } },
    { { 168, 183, 128, 167 } }, { { 152, 191, 216, 255 } }, { { kEnd, 0, 0, 0 } } };
const R kTouch5[] = { { { 48, 95, 0, 127 } }, { { 48, 95, 128, 255 } }, { { 96, 143, 0, 127 } },
    { { 96, 143, 128, 255 } }, { { 152, 191, 216, 255 } }, { { kEnd, 0, 0, 0 } } };
// Pages 6 and 8 share this list. Row 5 is the corner where button 18 is drawn; the row stays in
// the list whether or not Unlocked holds, since only the key cursor has a mask.
const R kTouch6[] = { { { 48, 95, 0, 127 } }, { { 48, 95, 128, 255 } }, { { 96, 143, 0, 127 } },
    { { 96, 143, 128, 255 } }, { { 144, 191, 64, 191 } }, { { 0, 39, 184, 255 } }, { { 152, 191, 216, 255 } },
    { { kEnd, 0, 0, 0 } } };
const R kTouch7[] = { { { 152, 191, 0, 207 } }, { { 0, 39, 184, 255 } }, { { 152, 191, 216, 255 } },
    { { kEnd, 0, 0, 0 } } };
// Indexed by screen->page with no range check, like kCursors and kPageButtons, so a new page needs
// an entry in all three.
const TouchShape *const kTouch[PARTY_LIST_PAGES] = { kTouch0, kTouch1, kTouch2, kTouch3, kTouch4, kTouch5, kTouch6,
    kTouch7, kTouch6, kTouch7 };

// Added to a link whose target side has several rows leading back here. On page 1, rows 1 to 3 all
// go up to row 0, and row 0 goes down with kR + 1; the added part is a plain row number.
constexpr u8 kR = BUTTON_CURSOR_RETURN_LINK;
using P = ButtonCursorPos;
// Each row is left, top, right and bottom in pixels, then the rows reached by up, down, left and
// right: from row 0 they are 6, 2, 6 and 1. A link to its own row, such as the down link of row 3
// on page 1, keeps the cursor where it is.
const P kCursor0[] = { { 8, 8, 120, 40, { 6, 2, 6, 1 } }, { 136, 16, 248, 48, { 4, 3, 0, 2 } },
    { 8, 56, 120, 88, { 0, 4, 1, 3 } }, { 136, 64, 248, 96, { 1, 5, 2, 4 } }, { 8, 104, 120, 136, { 2, 1, 3, 5 } },
    { 136, 112, 248, 144, { 3, 6, 4, 6 } }, { 224, 160, 248, 184, { 5, 0, 5, 0 } } };
const P kCursor1[] = { { 16, 16, 240, 136, { 0, kR + 1, 0, 0 } }, { 8, 160, 96, 184, { 0, 1, 1, 2 } },
    { 112, 160, 200, 184, { 0, 2, 1, 3 } }, { 224, 160, 248, 184, { 0, 3, 2, 3 } } };
const P kCursor2[] = { { 8, 160, 32, 184, { 0, 0, 0, 1 } }, { 48, 160, 72, 184, { 1, 1, 0, 2 } },
    { 104, 160, 192, 184, { 2, 2, 1, 3 } }, { 224, 160, 248, 184, { 3, 3, 2, 3 } } };
const P kCursor3[] = { { 8, 56, 120, 88, { 0, 2, 0, 1 } }, { 136, 56, 248, 88, { 1, 3, 0, 1 } },
    { 8, 104, 120, 136, { 0, kR + 4, 2, 3 } }, { 136, 104, 248, 136, { 1, kR + 7, 2, 3 } },
    { 8, 160, 32, 184, { 2, 4, 4, 5 } }, { 48, 160, 72, 184, { 2, 5, 4, 6 } },
    { 104, 160, 192, 184, { 3, 6, 5, 7 } }, { 224, 160, 248, 184, { 3, 7, 6, 7 } } };
const P kCursor4[] = { { 92, 157, 124, 165, { 0, 2, 0, 1 } }, { 132, 157, 164, 165, { 1, 3, 0, 4 } },
    { 92, 173, 124, 181, { 0, 2, 2, 3 } }, { 132, 173, 164, 181, { 1, 3, 2, 4 } },
    { 224, 160, 248, 184, { 4, 4, kR + 3, 4 } } };
const P kCursor5[] = { { 8, 56, 120, 88, { 0, 2, 0, 1 } }, { 136, 56, 248, 88, { 1, 3, 0, 1 } },
    { 8, 104, 120, 136, { 0, 4, 2, 3 } }, { 136, 104, 248, 136, { 1, 4, 2, 3 } },
    { 224, 160, 248, 184, { kR + 3, 4, 4, 4 } } };
const P kCursor6[] = { { 8, 56, 120, 88, { 5, 2, 0, 1 } }, { 136, 56, 248, 88, { 5, 3, 0, 1 } },
    { 8, 104, 120, 136, { 0, 4, 2, 3 } }, { 136, 104, 248, 136, { 1, 6, 2, 3 } },
    { 72, 152, 184, 184, { 2, 4, 4, 6 } }, { 192, 8, 248, 24, { 5, kR + 1, 0, 5 } },
    { 224, 160, 248, 184, { 3, 6, 4, 6 } } };
const P kCursor7[] = { { 8, 160, 200, 184, { 1, 0, 0, 2 } }, { 192, 8, 248, 24, { 1, kR + 2, 0, 1 } },
    { 224, 160, 248, 184, { 1, 2, 0, 2 } } };
struct CursorTable {
    const P *rows;
    // The cursor rows have no end mark as the touch lists do, so this must be changed together
    // with the array.
    u8 count;
};
constexpr CursorTable kCursors[PARTY_LIST_PAGES] = { { kCursor0, 7 }, { kCursor1, 4 }, { kCursor2, 4 },
    { kCursor3, 8 }, { kCursor4, 5 }, { kCursor5, 5 }, { kCursor6, 7 }, { kCursor7, 3 }, { kCursor6, 7 },
    { kCursor7, 3 } };

// Where each picture state is cut from: {member, x, y} per state, size.
struct PictureSource {
    // CutPictures runs once per screen file and cuts only the pictures whose member matches.
    u8 member;
    // In tiles. The product must not exceed 30 * 17, the room PartyList_DrawButton has for its
    // working copy; button 7 fills it exactly.
    u8 width, height;
    // Top left corner of each state in tiles, on a sheet 32 tiles wide.
    u8 x[4], y[4];
    // States from this number up are not cut and their corners go unread. Drawing one does
    // nothing: button 7 has three states, so a request for its state 3 leaves the layer as it was.
    u8 states;
};
// The panel in variant 0, drawn for a creature that is in battle. kPanel1 is the same stack 16
// columns further right, for the other slots.
constexpr PictureSource kPanel0 = { 20, 16, 6, { 0, 0, 0, 0 }, { 0, 6, 12, 18 }, 4 };
constexpr PictureSource kPanel1 = { 20, 16, 6, { 16, 16, 16, 16 }, { 0, 6, 12, 18 }, 4 };
// Indexed by button number. State 0 is the resting picture, 1 and 2 are the press steps, and 3 is
// the empty or unavailable look. Buttons 30 to 33 also use state 2 to mark the current move.
constexpr PictureSource kSources[PARTY_LIST_BUTTONS] = {
    kPanel0, kPanel0, kPanel0, kPanel0, kPanel0, kPanel0,
    { 20, 5, 5, { 26, 26, 26, 26 }, { 24, 29, 34, 39 }, 4 },   // 6
    { 21, 30, 17, { 0, 0, 0, 0 }, { 0, 17, 34, 0 }, 3 },       // 7
    { 20, 13, 5, { 0, 0, 13, 13 }, { 39, 44, 39, 44 }, 4 },    // 8
    { 20, 13, 5, { 0, 0, 13, 13 }, { 39, 44, 39, 44 }, 4 },    // 9
    { 20, 13, 5, { 0, 0, 13, 13 }, { 39, 44, 39, 44 }, 4 },    // 10
    { 20, 13, 5, { 0, 0, 13, 13 }, { 39, 44, 39, 44 }, 4 },    // 11
    { 20, 5, 5, { 0, 5, 10, 15 }, { 49, 49, 49, 49 }, 4 },     // 12
    { 20, 5, 5, { 0, 5, 10, 15 }, { 54, 54, 54, 54 }, 4 },     // 13
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },    // 14-17
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 20, 9, 4, { 20, 20, 20, 0 }, { 49, 53, 57, 0 }, 3 },     // 18
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },    // 19-27
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 21, 16, 6, { 0, 16, 0, 16 }, { 51, 51, 57, 57 }, 4 },
    { 20, 26, 5, { 0, 0, 0, 0 }, { 24, 29, 34, 0 }, 3 },       // 28
    { 20, 26, 5, { 0, 0, 0, 0 }, { 24, 29, 34, 0 }, 3 },       // 29
    { 20, 5, 2, { 0, 5, 10, 0 }, { 59, 59, 59, 0 }, 3 },       // 30-33
    { 20, 5, 2, { 0, 5, 10, 0 }, { 59, 59, 59, 0 }, 3 },
    { 20, 5, 2, { 0, 5, 10, 0 }, { 59, 59, 59, 0 }, 3 },
    { 20, 5, 2, { 0, 5, 10, 0 }, { 59, 59, 59, 0 }, 3 },
};

// Column and row of the top left tile. Times 8 this must agree with the touch rectangle: button 6
// at 27, 19 with 5 by 5 tiles covers x 216 to 255 and y 152 to 191. Buttons that are not on the
// same page may share a place.
constexpr u8 kPlaces[PARTY_LIST_BUTTONS][2] = {
    { 0, 0 }, { 16, 1 }, { 0, 6 }, { 16, 7 }, { 0, 12 }, { 16, 13 }, { 27, 19 }, { 1, 1 }, { 0, 19 }, { 12, 19 },
    { 13, 19 }, { 12, 19 }, { 0, 19 }, { 5, 19 }, { 0, 6 }, { 16, 6 }, { 0, 12 }, { 16, 12 }, { 23, 0 }, { 0, 6 },
    { 16, 6 }, { 0, 12 }, { 16, 12 }, { 0, 6 }, { 16, 6 }, { 0, 12 }, { 16, 12 }, { 8, 18 }, { 0, 19 }, { 0, 19 },
    { 11, 19 }, { 16, 19 }, { 11, 21 }, { 16, 21 },
};

// The page windows each button's press scrolls (255 ends a list).
struct PressWindows {
    u8 windows[5];
};
// Unused places stay 255, and PartyList_UpdatePress drops them with its test against the window
// count. A button without a branch here, such as 6 or 12, scrolls no window.
PressWindows WindowsOf(const BattlePartyListScreen *screen, u32 button)
{
    PressWindows w;
    std::memset(w.windows, 0xFF, sizeof w.windows);
    if (button < 6) {
        w.windows[0] = static_cast<u8>(button);
    } else if (button == 7) {
        w.windows[0] = 0;
        w.windows[1] = 1;
    } else if (button == 8) {
        w.windows[0] = 2;
    } else if (button == 9) {
        w.windows[0] = 5;
    } else if (button == 10) {
        w.windows[0] = 3;
    } else if (button == 11) {
        w.windows[0] = 21;
    } else if (button >= 14 && button <= 17) {
        // The move windows start at 7 or at 1 depending on windowSet, so button 16 gives window 9
        // when it is nonzero and window 3 when it is 0.
        w.windows[0] = static_cast<u8>((screen->windowSet != 0 ? 7 : 1) + button - 14);
    } else if (button >= 19 && button <= 22) {
        w.windows[0] = static_cast<u8>(1 + button - 19);
    } else if (button >= 23 && button <= 27) {
        w.windows[0] = static_cast<u8>(1 + button - 23);
    } else if (button == 28) {
        w.windows[0] = 11;
    } else if (button == 29) {
        w.windows[0] = 6;
    }
    return w;
}

// Only the upper four bits count: 0x0F gives false, 0x10 gives true. The drawing of button 18 and
// the cursor positions over it both depend on this, which keeps the keys off a button that is not
// drawn.
bool Unlocked(const BattlePartyListScreen *screen)
{
    return (screen->contest >> 4) != 0;
}

void CutPictures(BattlePartyListScreen *screen, u32 member, const ScreenBlock *block, u32 blockSize)
{
    // Both sizes are in bytes, with two bytes per entry. The smaller one wins, so a header that
    // claims too much cannot lead the reads past the file.
    const u32 entries = std::min<u32>(block->size, blockSize) / 2;
    for (u32 button = 0; button < PARTY_LIST_BUTTONS; button++) {
        for (u32 variant = 0; variant < 2; variant++) {
            const PictureSource &source = button < 6 && variant == 1 ? kPanel1 : kSources[button];
            // Only the six panels have a second picture; for other buttons variant 1 would cut the
            // same tiles twice.
            if (source.member != member || (variant == 1 && button >= 6)) {
                continue;
            }
            PartyListPicture &picture = screen->pictures[button][variant];
            picture.width = source.width;
            picture.height = source.height;
            for (u32 state = 0; state < source.states; state++) {
                const u32 tiles = source.width * source.height;
                // The screen owns these copies until PartyList_FreePictures. A failed allocation
                // skips this one state and the others are still cut.
                auto *out = static_cast<u16 *>(Heap_AllocFromTail(screen->args->heapId, tiles * 2));
                if (out == nullptr) {
                    continue;
                }
                for (u32 y = 0; y < source.height; y++) {
                    for (u32 x = 0; x < source.width; x++) {
                        // Button 6 in state 1 starts at column 26, row 29, so its first entry is
                        // 29 * 32 + 26 = 954. Positions past the end of the sheet become entry 0.
                        const u32 index = (source.y[state] + y) * 32 + source.x[state] + x;
                        out[y * source.width + x] = index < entries ? block->entries[index] : 0;
                    }
                }
                picture.tiles[state] = out;
            }
        }
    }
}

// Gives the resting state of a button that is not a panel. It may answer 3 only for buttons with
// four cut states; otherwise PartyList_DrawButton finds no tiles and the layer keeps what it
// showed before.
u32 ButtonState(const BattlePartyListScreen *screen, u32 button)
{
    // A slot above 5, such as BATTLE_PARTY_LIST_NONE, reads entry 5 instead of running past the
    // array.
    const BattlePartyListEntry &entry = screen->entries[std::min<u32>(screen->args->slot, 5)];
    u32 nonEggs = 0;
    for (const BattlePartyListEntry &e : screen->entries) {
        nonEggs += e.kind != 0 && (e.genderStatusEgg & 0x80) == 0 ? 1 : 0;
    }
    switch (button) {
    case 6:
        // Forced mode shows the button as unavailable on the party page alone; on the other pages
        // it keeps its normal look.
        return screen->page == PARTY_LIST_PAGE_PARTY && screen->args->mode == BATTLE_PARTY_LIST_FORCED ? 3 : 0;
    case 8:
    case 10:
        return (entry.genderStatusEgg & 0x80) != 0 ? 3 : 0;
    case 12:
    case 13:
        // These need a second creature that is not an egg. With one creature and two eggs the
        // count is 1 and both show state 3.
        return nonEggs > 1 ? 0 : 3;
    case 14:
    case 15:
    case 16:
    case 17:
        return entry.moves[button - 14].move == 0 ? 3 : 0;
    case 19:
    case 20:
    case 21:
    case 22:
        return entry.moves[button - 19].move == 0 ? 3 : 0;
    case 30:
    case 31:
    case 32:
    case 33:
        // A moveSlot of BATTLE_PARTY_LIST_KEEP_MOVES matches none of the four, so no button is
        // marked.
        return screen->args->moveSlot == button - 30 ? 2 : 0;
    default:
        return 0;
    }
}

struct PageButtons {
    u8 buttons[10];
    u8 count;
};
// These are button numbers in drawing order, not touch or cursor rows. Page 1 draws button 6
// first, yet its touch row there is 3, so a hit must not be used as an index into this list.
constexpr PageButtons kPageButtons[PARTY_LIST_PAGES] = {
    { { 0, 1, 2, 3, 4, 5, 6 }, 7 },
    { { 6, 7, 8, 10 }, 4 },
    { { 12, 13, 11, 6 }, 4 },
    { { 12, 13, 14, 15, 16, 17, 9, 6 }, 8 },
    { { 6, 30, 31, 32, 33 }, 5 },
    { { 19, 20, 21, 22, 6 }, 5 },
    { { 23, 24, 25, 26, 27, 6, 18 }, 7 },
    { { 28, 6, 18 }, 3 },
    { { 23, 24, 25, 26, 27, 6, 18 }, 7 },
    { { 29, 6, 18 }, 3 },
};

} // namespace

// Must run before the first draw. The pictures are copies, so each file can be freed as soon as it
// is cut. A member that is absent or under 32 bytes is passed over without stopping the other.
// Loading again replaces the pointers without freeing them, so PartyList_FreePictures has to come
// in between.
void PartyList_LoadPictures(BattlePartyListScreen *screen)
{
    for (u32 member : { 20u, 21u }) {
        if (!Archive_Exists(PARTY_LIST_ARCHIVE) || member >= Archive_GetMemberCountById(PARTY_LIST_ARCHIVE)
            || Archive_GetMemberSizeById(PARTY_LIST_ARCHIVE, member) < 32) {
            continue;
        }
        ScreenBlock *block = nullptr;
        const u32 size = Archive_GetMemberSizeById(PARTY_LIST_ARCHIVE, member);
        void *file = Graphics_GetScreenData(PARTY_LIST_ARCHIVE, member, 0, &block, screen->args->heapId);
        if (file != nullptr && block != nullptr) {
            // The entries end where the file does, whatever the header claims.
            const u32 offset = static_cast<u32>(reinterpret_cast<const u8 *>(block->entries)
                - static_cast<const u8 *>(file));
            // The test keeps the unsigned subtraction from wrapping. With entries at byte 36 of a
            // 2084-byte file, 2048 bytes or 1024 entries remain; with entries past the end the
            // limit is 0 and the pictures are cut as zeros.
            CutPictures(screen, member, block, size > offset ? size - offset : 0);
        }
        // The file is released even when no screen block was found in it.
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
}

void PartyList_FreePictures(BattlePartyListScreen *screen)
{
    for (auto &variants : screen->pictures) {
        for (PartyListPicture &picture : variants) {
            // Taken by reference so that the stored pointer is cleared. A second call then finds
            // nothing to free, and a later draw returns early.
            for (u16 *&tiles : picture.tiles) {
                if (tiles != nullptr) {
                    Heap_Free(tiles);
                    tiles = nullptr;
                }
            }
        }
    }
}

// Draws one state of a button into the tilemap buffer and schedules the copy of the layer. The
// variant matters for panels only. A state that was never cut is skipped silently, which is how
// the screen goes on without its pictures.
void PartyList_DrawButton(BattlePartyListScreen *screen, u32 button, u32 state, u32 variant)
{
    if (button >= PARTY_LIST_BUTTONS || state > 3 || !screen->graphics) {
        return;
    }
    const PartyListPicture &picture = screen->pictures[button][button < 6 ? variant & 1 : 0];
    const u16 *source = picture.tiles[state];
    if (source == nullptr) {
        return;
    }
    const u32 tiles = picture.width * picture.height;
    // The recolouring below works on this copy, because the cut tiles are used again for later
    // draws and must keep their own palettes.
    u16 scratch[30 * 17];
    std::copy(source, source + tiles, scratch);
    if (button < 6 && screen->entries[button].kind != 0) {
        const BattlePartyListEntry &entry = screen->entries[button];
        if ((entry.genderStatusEgg & 0x80) != 0) {
            // No HP frame on an egg's panel.
            for (u32 row = 2; row <= 3; row++) {
                for (u32 x = 6; x <= 14; x++) {
                    // Columns 6 to 14 of the two rows take the tile of column 5, and column 15
                    // keeps its own as the panel's edge.
                    scratch[row * picture.width + x] = scratch[row * picture.width + 5];
                }
            }
        } else if (entry.hp == 0 || PartyList_IsPartnerSlot(screen, button)) {
            // Zero HP is tested first, so a partner's fainted creature gets palette 2 rather than
            // 1. The palette sits in the top four bits of an entry: 0x5012 becomes 0x2012, with
            // tile number and flips unchanged. Eggs took the branch above and are not recoloured.
            const u16 palette = entry.hp == 0 ? 2 : 1;
            for (u32 i = 0; i < tiles; i++) {
                scratch[i] = static_cast<u16>((scratch[i] & 0x0FFF) | palette << 12);
            }
        }
    }
    if (button == 27) {
        for (u32 i = 0; i < tiles; i++) {
            // Button 27 is cut from the same tiles as buttons 23 to 26 and differs only by palette
            // 10, so its entries become 0xA000 plus the tile bits.
            scratch[i] = static_cast<u16>((scratch[i] & 0x0FFF) | 10 << 12);
        }
    }
    Bg_WriteTilemapRect(screen->bgConfig, kLayerButtons, scratch, kPlaces[button][0], kPlaces[button][1],
        picture.width, picture.height);
    Bg_ScheduleTilemapCopy(screen->bgConfig, kLayerButtons);
}

void PartyList_DrawButtons(BattlePartyListScreen *screen)
{
    const PageButtons &page = kPageButtons[screen->page];
    for (u32 i = 0; i < page.count; i++) {
        const u32 button = page.buttons[i];
        if (button == 18 && !Unlocked(screen)) {
            continue;
        }
        if (button < 6) {
            const u32 status = PartyList_SlotStatus(screen, button);
            // An empty slot counts as not in battle, so it is drawn from variant 1 in state 3.
            PartyList_DrawButton(screen, button, status == BATTLE_PARTY_LIST_EMPTY ? 3 : 0,
                status == BATTLE_PARTY_LIST_IN_BATTLE ? 0 : 1);
        } else {
            PartyList_DrawButton(screen, button, ButtonState(screen, button), 0);
        }
    }
}

// Call after screen->page has changed, since the table, the mask and the starting row all follow
// it. Without a cursor the page still works by touch.
void PartyList_SetCursorLayout(BattlePartyListScreen *screen)
{
    ButtonCursor *cursor = screen->cursor;
    if (cursor == nullptr) {
        return;
    }
    const CursorTable &table = kCursors[screen->page];
    ButtonCursor_SetLayout(cursor, table.rows, table.count);
    switch (screen->page) {
    case PARTY_LIST_PAGE_PARTY:
        // The clamp puts a slot of 6 on the last panel, not on row 6, which is the corner button.
        ButtonCursor_MoveTo(cursor, std::min<u32>(screen->args->slot, 5));
        break;
    case PARTY_LIST_PAGE_MENU:
        // Unlike the slots, the remembered rows are not clamped here, so they must lie within the
        // page's table.
        ButtonCursor_MoveTo(cursor, screen->menuMemory);
        break;
    case PARTY_LIST_PAGE_MOVES:
    case PARTY_LIST_PAGE_MOVE_DETAIL:
        ButtonCursor_MoveTo(cursor, std::min<u32>(screen->args->moveSlot, 3));
        break;
    case PARTY_LIST_PAGE_FORGET:
    case PARTY_LIST_PAGE_FORGET_CONTEST:
        // Seven rows give 0x7F. Clearing bit 5 leaves 0x5F, which drops the row over button 18.
        ButtonCursor_SetMask(cursor, Unlocked(screen) ? 0x7F : 0x7F & ~(1u << 5));
        ButtonCursor_MoveTo(cursor, screen->forgetMemory);
        break;
    case PARTY_LIST_PAGE_FORGET_DETAIL:
    case PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL:
        // Here the row over button 18 is row 1, so the locked mask is binary 101.
        ButtonCursor_SetMask(cursor, Unlocked(screen) ? 0x7 : 0x5);
        ButtonCursor_MoveTo(cursor, screen->forgetDetailMemory);
        break;
    default:
        break;
    }
}

// Returns a row of the page's touch list, negative when nothing was hit. The same number means
// different buttons on different pages, so callers have to read it together with screen->page.
s32 PartyList_TouchedButton(const BattlePartyListScreen *screen)
{
    return Touch_GetPressedRect(kTouch[screen->page]);
}

// Touch goes before the keys: on a hit the cursor is hidden and its update is skipped, so one call
// cannot report two buttons.
s32 PartyList_PollButton(BattlePartyListScreen *screen)
{
    const s32 touched = PartyList_TouchedButton(screen);
    if (touched >= 0) {
        if (screen->cursor != nullptr) {
            ButtonCursor_HideOnTouch(screen->cursor);
        }
        return touched;
    }
    return screen->cursor != nullptr ? ButtonCursor_Update(screen->cursor) : BUTTON_CURSOR_NOTHING;
}

// Starts the feedback without drawing; the first picture change comes with the next
// PartyList_UpdatePress. Wait until PartyList_IsPressRunning is false before starting another,
// because a press cut short leaves its windows and sprites displaced.
void PartyList_StartPress(BattlePartyListScreen *screen, u32 button)
{
    const u32 variant = button < 6 && PartyList_SlotStatus(screen, button) == BATTLE_PARTY_LIST_IN_RESERVE ? 1 : 0;
    screen->pressButton = static_cast<u8>(button);
    screen->pressStep = 0;
    screen->pressFrame = 0;
    // Bit 7 marks a running press and the bits from 4 up hold the variant, giving 0x80 or 0x90.
    // The variant is kept so that every step draws the same kind of panel.
    screen->pressFlags = static_cast<u8>(0x80 | variant << 4);
}

bool PartyList_IsPressRunning(const BattlePartyListScreen *screen)
{
    return (screen->pressFlags & 0x80) != 0;
}

// Call once per frame while a press runs. Calls one, two and three draw states 1, 2 and 0, and the
// third also ends the press.
void PartyList_UpdatePress(BattlePartyListScreen *screen)
{
    if (!PartyList_IsPressRunning(screen)) {
        return;
    }
    screen->pressStep++;
    const u32 button = screen->pressButton;
    const u32 variant = (screen->pressFlags >> 4) & 7;
    constexpr u8 kStates[3] = { 1, 2, 0 };
    // pressStep has already been raised, so 1, 2 and 3 become index 0, 1 and 2; larger values stay
    // on the last step.
    const u32 step = screen->pressStep >= 3 ? 2u : screen->pressStep - 1u;
    const u8 state = kStates[step];
    PartyList_DrawButton(screen, button, state, variant);
    // The button's windows move with its picture; back in place at the end.
    constexpr s8 kPanelMoves[3] = { -3, 1, 2 };
    constexpr s8 kOtherMoves[3] = { -4, 2, 2 };
    // Each row of moves must add up to zero, as -3 + 1 + 2 and -4 + 2 + 2 do, or the texts would
    // drift a little with every press.
    const s8 move = button < 6 ? kPanelMoves[step] : kOtherMoves[step];
    PartyList_MoveButtonSprites(screen, button, move);
    const PressWindows w = WindowsOf(screen, button);
    for (u8 index : w.windows) {
        // A page may have fewer windows than the button's list names, and some may not be in use;
        // those are passed over while the picture and sprites still move.
        if (index >= screen->pageWindowCount || !Window_IsInUse(&screen->pageWindows[index])) {
            continue;
        }
        Window *window = &screen->pageWindows[index];
        // The scroll takes a direction and a positive distance, so -3 becomes 3 upwards.
        Window_Scroll(window, move < 0 ? WINDOW_SCROLL_UP : WINDOW_SCROLL_DOWN, static_cast<u8>(move < 0 ? -move : move),
            0);
        Window_ScheduleCopyToVram(window);
    }
    if (screen->pressStep >= 3) {
        screen->pressFlags = 0;
    }
}
