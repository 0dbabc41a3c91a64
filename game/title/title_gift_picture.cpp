/*
 * Shows a gift's picture by passing a one-row layer table to the title layer loader, which shows
 * or hides the lower picture layer by the result.
 */
#include "game/title/title_gift_picture.h"

#include "game/title/title_layers.h"

namespace {

constexpr u8 kPaletteRow = 8;

const TitleLayerMembers kGiftPicture = { TITLE_LAYER_SUB_PICTURE, kPaletteRow, TITLE_GIFT_PICTURE_ARCHIVE,
    TITLE_GIFT_PICTURE_TILES, TITLE_GIFT_PICTURE_SCREEN, TITLE_LAYER_NO_MEMBER };

} // namespace

void TitleMenuUi_ShowGiftPicture(BgConfig *config, const Gift *gift, u32 heapId)
{
    if (config == nullptr || gift == nullptr) {
        return;
    }
    TitleLayers_Load(config, &kGiftPicture, 1, heapId, "gift picture");
}
