// The screens' pictures: the online screens' backdrop (archive 92) on the
// title layers' picture layers and its moving colours on palette 0 of both
// screens. A tree without the archive shows black backdrops.
#include "game/online/mail/mail_screens_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/online/online_backdrop.h"
#include "game/title/title_layers.h"

namespace {

constexpr u8 kMainTextLayer = 0;
constexpr u8 kSubTextLayer = 4;

} // namespace

void MailScreens_LoadPictures(MailScreens *s)
{
    if (s->config == nullptr
        || !OnlineBackdrop_Load(s->config, TITLE_LAYER_MAIN_PICTURE, TITLE_LAYER_SUB_PICTURE, MAIL_SCREENS_HEAP,
            "mail settings")) {
        return;
    }
    Bg_ToggleLayer(TITLE_LAYER_MAIN_PICTURE, 1);
    Bg_ToggleLayer(TITLE_LAYER_SUB_PICTURE, 1);
    OnlineBackdrop_StartCycle(&s->cycle, kMainTextLayer, kSubTextLayer, MAIL_SCREENS_HEAP);
}

void MailScreens_StopPictures(MailScreens *s)
{
    OnlineColourCycle_Stop(&s->cycle);
}
