#pragma once
// The picture of a gift just stored, shown by the title menu's gift
// screens on the lower screen in place of its background: archive 116's
// member 30 (characters) and 31 (screen) over the palette already loaded.
// One picture for every kind for now; a picture the archive lacks leaves
// the lower layer hidden (title_layers.h tells it).
#include "zul/types.h"

struct BgConfig;
struct Gift;

inline constexpr u16 TITLE_GIFT_PICTURE_ARCHIVE = 116;
inline constexpr u16 TITLE_GIFT_PICTURE_TILES = 30;
inline constexpr u16 TITLE_GIFT_PICTURE_SCREEN = 31;

// `config` from TitleLayers_NewConfig.
void TitleMenuUi_ShowGiftPicture(BgConfig *config, const Gift *gift, u32 heapId);
