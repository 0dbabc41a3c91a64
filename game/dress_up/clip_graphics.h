#pragma once
// The dress-up screens' graphics: archive 25's members, the context that
// holds the accessory and backdrop-icon textures as textured quads on main
// BG0 with the stage creature's picture, the clip objects, their
// pixel-exact touch test, and pictures of the archive put on BG layers
// (panels), which may slide or alternate between two screens.
//
// Members that are missing, empty or do not unpack leave their texture or
// palette slot empty; clips are not made from empty slots. Textures of 16,
// 32 or 64 pixels have insets 10 / 20 on their 32 / 64 axes; any other size
// has insets 0. Bitmaps are read as linear 4-bit pictures, never past the
// character data's size. Main thread only.
//
// Sources: clip_graphics.cpp, bg_panel.cpp.
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct CharacterData;
struct CreatureSpriteManager;
struct Render3DState;
struct Sprite3D;
struct Sprite3DManager;
struct Sprite3DPalette;
struct Sprite3DTexture;
struct SysTask;

inline constexpr u32 DRESS_UP_ARCHIVE = 25;
inline constexpr u32 CLIP_TEXTURE_SLOTS = 118;  // accessories 0-99, backdrop icons 100-117
inline constexpr u32 CLIP_PALETTE_SLOTS = 19;   // accessories 0, backdrop icons 1-18
inline constexpr u32 CLIP_CHAR_SLOTS = 119;     // and 118 the stage creature
inline constexpr u32 CLIP_CREATURE_CHARS = 118;
inline constexpr u32 CLIP_ICON_SLOT = 100;
inline constexpr u32 CLIP_QUAD_COUNT = 718;

enum DressUpMember : u32 {
    DRESS_UP_MEMBER_ACCESSORY_PALETTE = 0,
    DRESS_UP_MEMBER_ACCESSORY_FIRST = 1, // + id
    DRESS_UP_MEMBER_MARKER_ANIM = 101,
    DRESS_UP_MEMBER_MARKER_CELLS = 102,
    DRESS_UP_MEMBER_MARKER_CHARS = 103,
    DRESS_UP_MEMBER_BUTTON_PALETTE = 104,
    DRESS_UP_MEMBER_BUTTON_FIRST = 105, // anim, cells, chars: + 3b
    DRESS_UP_MEMBER_LABEL_PALETTE = 120,
    DRESS_UP_MEMBER_LEFT_PANEL = 121, // chars, screen: + 2v
    DRESS_UP_MEMBER_BAR = 129,        // chars, screen: + 2v
    DRESS_UP_MEMBER_PANEL_PALETTE = 133,
    DRESS_UP_MEMBER_BACKDROP_FIRST = 134, // chars, palette, screen 1, screen 2: + 4k
    DRESS_UP_MEMBER_ICON_FIRST = 206,     // + k
    DRESS_UP_MEMBER_TOP_CHARS = 224,
    DRESS_UP_MEMBER_TOP_PALETTE = 225,
    DRESS_UP_MEMBER_TOP_SCREEN = 226,
    DRESS_UP_MEMBER_DIGIT_ANIM = 227,
    DRESS_UP_MEMBER_DIGIT_CELLS = 228,
    DRESS_UP_MEMBER_DIGIT_CHARS = 229,
    DRESS_UP_MEMBER_DIGIT_PALETTE = 230,
    DRESS_UP_MEMBER_EMBLEM_ANIM = 231,
    DRESS_UP_MEMBER_EMBLEM_CELLS = 232,
    DRESS_UP_MEMBER_EMBLEM_CHARS = 233,
    DRESS_UP_MEMBER_EMBLEM_PALETTE = 234,
    DRESS_UP_MEMBER_PALETTE_NUMBERS = 235,
    DRESS_UP_MEMBER_COUNT = 236,
};

struct ClipObject {
    s32 id;         // accessory id, or backdrop id for an icon
    Sprite3D *quad; // null: free record
};

struct ClipObjectPool {
    ClipObject *clips;
    u32 count;
};

struct ClipGraphics {
    Sprite3DManager *quads;
    Sprite3DTexture *textures[CLIP_TEXTURE_SLOTS];
    u32 textureCount;
    Sprite3DPalette *palettes[CLIP_PALETTE_SLOTS];
    u32 paletteCount;
    s32 clipsVisible;
    CreatureSpriteManager *pictures;
    s32 picturesExist;
    u8 paletteNumbers[CLIP_TEXTURE_SLOTS]; // member 235, 0 past its end
    void *charFiles[CLIP_CHAR_SLOTS];
    CharacterData *charData[CLIP_CHAR_SLOTS];
    BgConfig *bg;
    ArchiveHandle *archive;
    Render3DState *render3d;
    u32 textureKey;
    u32 paletteKey;
    u32 heapId;
};

struct ClipTemplate {
    Sprite3DManager *quads;
    const Sprite3DTexture *texture;
    const Sprite3DPalette *palette;
    s16 x;
    s16 y;
    s32 id;
    u16 paletteNumber;
};

struct ClipInsets {
    s32 left;
    s32 right;
    s32 top;
    s32 bottom;
};

// The lower screen becomes the main engine's (with the 3D layer); release
// restores the system's setting, hides every layer of both engines and frees the frame VRAM.
void ClipGraphics_SetUpScreens(ClipGraphics *graphics, u32 heapId);
void ClipGraphics_ReleaseScreens(ClipGraphics *graphics);
// The studio's context on heapId (all textures); false when the archive
// cannot be opened (the context is then empty but safe to draw and free).
bool ClipGraphics_InitStudio(ClipGraphics *graphics, u32 heapId, u32 workHeapId);
// A display object's context: the textures of the given accessory ids
// (ids of 100 and more skipped), palette row 0, pictures that keep the
// caller's matrix (none without a creature); bg is only kept (null for a
// figure).
bool ClipGraphics_InitDisplay(ClipGraphics *graphics, BgConfig *bg, const u8 *ids, u32 count, bool withPictures,
    u32 heapId);
// The photo viewer's context: the archive and the BG config with its layers.
bool ClipGraphics_InitViewer(ClipGraphics *graphics, u32 heapId);
void ClipGraphics_Free(ClipGraphics *graphics);
void ClipGraphics_Draw(ClipGraphics *graphics);
// Quads and pictures turned and scaled about the pivot, in the 2D view.
void ClipGraphics_DrawTransformed(ClipGraphics *graphics, s32 pivotX, s32 pivotY, u16 angle, s32 scaleX, s32 scaleY,
    s32 scaleZ);

ClipObjectPool *ClipObjectPool_New(u32 count, u32 heapId);
void ClipObjectPool_Free(ClipObjectPool *pool);
// Null (after the failed check) when the pool is full or the slots empty.
ClipObject *ClipObject_New(ClipObjectPool *pool, const ClipTemplate *clipTemplate);
void ClipObject_Delete(ClipObject *clip);

// 2 outside the bitmap, 1 when the pixel is the colour, 0 when it differs.
u32 ClipGraphics_PixelIsTransparent(const CharacterData *chars, s32 x, s32 y, u32 colour);
// The clip rectangle, its right end cut at the screen edge (x 255 inside).
bool ClipGraphics_IsPointInClip(const ClipObject *clip, s32 x, s32 y);
// 1 when an opaque pixel lies within -4..+3 of the point on both axes.
s32 ClipGraphics_ClipTouchedAtPoint(const ClipObject *clip, s32 tx, s32 ty, s32 *localX, s32 *localY,
    const CharacterData *chars);
s32 ClipGraphics_ClipTouchedAt(const ClipObject *clip, s32 *localX, s32 *localY, const CharacterData *chars);
s32 ClipGraphics_InsetForSize(s32 size);
ClipInsets ClipGraphics_GetClipInsets(const ClipObject *clip);
TouchShape ClipGraphics_GetClipRect(const ClipObject *clip);

// A picture of archive 25 on one BG layer (0-3 main, 4-7 sub).
struct BgPanelTemplate {
    BgConfig *bg;
    u32 charsMember;
    u32 paletteMember;
    u32 screenMember;
    s32 x; // pixels
    s32 y;
    u32 layer;
    u32 paletteCount;
    u32 paletteSlot;
    u32 tileOffset;
    u32 heapId;
};

struct BgPanel {
    BgConfig *bg;
    u32 screenMember;
    u32 tileX;
    u32 tileY;
    u32 width; // tiles
    u32 height;
    u32 layer;
    u32 paletteSlot;
    u32 paletteCount;
    u32 tileOffset;
    u32 heapId;
};

struct BgPanelAnimation {
    BgPanel *panel;
    u32 secondScreen;
    s32 period;
    s32 counter;
    s32 showing; // 0: the panel's own screen
};

void BgPanel_Draw(BgPanel *panel, const BgPanelTemplate *panelTemplate);
void BgPanel_Remove(BgPanel *panel);
// Draws the template moved back by (dx, dy) and scrolls it into place over
// frames; *done (when given) becomes 1 once it is in place.
SysTask *BgPanel_Slide(BgPanel *panel, const BgPanelTemplate *panelTemplate, s32 dx, s32 dy, s32 frames,
    s32 *done);
void BgPanelAnimation_Start(BgPanelAnimation *animation, BgPanel *panel, u32 secondScreen, s32 period);
void BgPanelAnimation_Step(BgPanelAnimation *animation, s32 n);
void BgPanelAnimation_Stop(BgPanelAnimation *animation);
