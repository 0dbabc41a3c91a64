#pragma once
// The pictures of the title screens: each BG layer from a character, a
// screen and a palette member of one archive, named in a table beside the
// screen that shows them. A member that cannot be read, is of another kind
// or lies about its sizes leaves its whole layer empty (hidden, nothing
// written), with one line on standard output naming it; the screen works on.
#include "zul/types.h"

struct BgConfig;

inline constexpr u16 TITLE_LAYER_NO_MEMBER = 0xFFFF;

struct TitleLayerMembers {
    u8 layer;       // 0-7
    u8 paletteRow;  // 16-colour palette row the palette lands in
    u16 archiveId;
    u16 tiles;      // members; TITLE_LAYER_NO_MEMBER for none
    u16 tilemap;
    u16 palette;
};

// The layer numbers the title screens use.
inline constexpr u8 TITLE_LAYER_MAIN_TEXT = 0;
inline constexpr u8 TITLE_LAYER_MAIN_PICTURE = 1;
inline constexpr u8 TITLE_LAYER_SUB_PICTURE = 5;

// Main BG0 for text (character base 6, screen base 0), main BG1 and sub BG1
// for pictures (character base 1, screen base 1): 16-colour 32 x 32 text
// layers with tilemap buffers, nothing shown yet. Null when the heap
// cannot supply the config.
BgConfig *TitleLayers_NewConfig(u32 heapId);
void TitleLayers_FreeConfig(BgConfig *config);

// The layers that loaded whole are shown; returns how many.
u32 TitleLayers_Load(BgConfig *config, const TitleLayerMembers *rows, u32 count, u32 heapId, const char *screen);
