// Read mode's creature icons, run through the mail host from a mailbox
// slot: one sprite per icon value up to 0xFFFF, the no-creature member
// hidden in its place, and numbers a save or a peer made up past the icon
// archive shown as that hidden member.
#include "game/mail/mail_host.h"

#include "../menu_screens/menu_app_runner.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/mail.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/mail/mail_args.h"
#include "game/mail/mail_screen.h"
#include "game/system/files/archive.h"
#include "game/system/save/save_data.h"
#include "support/battle_screen_data.h"
#include "support/mail_graphics_data.h"
#include "support/mail_keys.h"
#include "support/mailbox_data.h"
#include "support/phrase_word_data.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u16 kIcon = 32;
constexpr u16 kNoCreature = CREATURE_ICON_NONE;

// Members 0-2 the palettes, animations and cells; 7 and 32 icons.
void WriteIconArchive()
{
    // 33 members make 32 the last valid index. The members not filled below stay as four zero
    // bytes, since no case shows them.
    std::vector<std::vector<u8>> members(33, std::vector<u8>(4));
    // 16 tiles of 32 bytes, for an icon 4 tiles wide and 4 high.
    std::vector<u8> pixels(16 * 32, 0x11);
    members[kNoCreature] = test::ObjCharacterFile(4, 4, pixels);
    members[kIcon] = test::ObjCharacterFile(4, 4, pixels);
    // Three palette lines, so palettes 0 to 2 exist and the 9 used in the last case does not.
    members[0] = test::PaletteLinesFile({ 0, test::Rgb15(31, 25, 4) }, 3);
    members[1] = test::StillAnimFile();
    members[2] = test::CellBankFile({ test::SquareOam(-16, -16, 2, 0) }, 12);
    test::WriteDataFile(Archive_GetPath(CREATURE_ICON_ARCHIVE), test::BuildArchive(members));
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
}

// What one icon place looked like: whether a sprite was made, whether it is drawn, and where it
// stands. Made without shown is the hidden icon of an empty place.
struct Seen {
    bool made = false;
    bool shown = false;
    s16 x = 0;
};

struct IconCase {
    const char *name;
    u16 icons[3];
    Seen want[3];
};

class MailScreenIconsTest : public testing::TestWithParam<IconCase> {
protected:
    test::TempDir dir;
};

TEST_P(MailScreenIconsTest, EachValueGivesItsSpriteUntilTheRowEnds)
{
    const IconCase &c = GetParam();
    SaveData *save = test::StartSaveContainer();
    test::WritePhraseBanks();
    test::WriteMailGraphics();
    WriteIconArchive();
    Mail mail = test::MailFrom("ANNA", 3, 0);
    // The icons are set before the mail goes into the mailbox, because the args read it back from
    // there.
    for (u32 n = 0; n < 3; ++n) {
        mail.icons[n] = c.icons[n];
    }
    Mailbox_SetMail(SaveData_GetMailbox(save), 0, 4, &mail);
    MailArgs *args = MailArgs_NewFromMailbox(save, 0, 4, HEAP_ID_APPLICATION);
    ASSERT_NE(args, nullptr);
    Seen seen[3];
    bool looked = false;
    {
        // The runner lives in an inner block so that it is gone before the args it was given are
        // freed at the end of the test.
        test::MenuAppRunner run(&MailHostApp, args, nullptr, false);
        test::MailKeys keys;
        for (int frame = 0; frame < 600 && !run.Ended(); ++frame) {
            const MailScreen *screen = MailScreen_GetRunning();
            // The sprites are looked at once, on the first pass where the screen waits for keys.
            // This comes before the next frame, so the key that closes the mail can't remove them
            // first.
            if (!looked && screen != nullptr && MailScreen_IsWaitingForKeys(screen) != 0) {
                looked = true;
                for (u32 n = 0; n < 3; ++n) {
                    SpriteHandle *icon = screen->icons[n];
                    // A null handle means that no sprite was made for this place, as happens from
                    // the 0xFFFF value on.
                    seen[n].made = icon != nullptr;
                    if (icon != nullptr) {
                        s16 y = 0;
                        seen[n].shown = SpriteHandle_GetDrawFlag(icon) != 0;
                        SpriteHandle_GetPosition(icon, &seen[n].x, &y);
                    }
                }
            }
            run.Frame(keys.Next());
        }
        EXPECT_TRUE(run.Ended());
    }
    EXPECT_TRUE(looked);
    for (u32 n = 0; n < 3; ++n) {
        EXPECT_EQ(seen[n].made, c.want[n].made) << "icon " << n;
        EXPECT_EQ(seen[n].shown, c.want[n].shown) << "icon " << n;
        // The position is compared only where a sprite is wanted; without one there is none to
        // read.
        if (c.want[n].made) {
            EXPECT_EQ(seen[n].x, c.want[n].x) << "icon " << n;
        }
    }
    MailArgs_Free(args);
}

// The places run from right to left, 40 pixels apart: icon 0 at 128, icon 1 at 88, icon 2 at 48.
// The digit in each name is the place.
constexpr Seen kShown0 { true, true, 128 };
constexpr Seen kHidden1 { true, false, 88 };
constexpr Seen kHidden0 { true, false, 128 };
constexpr Seen kShown2 { true, true, 48 };
constexpr Seen kNone {};

// The shift binds before the or, so kIcon | 1 << 12 is 32 + 4096: member 32 with palette 1. A
// 0xFFFF ends the row, so the valid icons after it get no sprite. 600 is above 546, while 400 is
// below it but beyond the 33 members written here; both end as the hidden icon.
INSTANTIATE_TEST_SUITE_P(Cases, MailScreenIconsTest,
    testing::Values(IconCase { "threeWithAnEmptyPlace", { kIcon, kNoCreature, kIcon | 1 << 12 },
                        { kShown0, kHidden1, kShown2 } },
        IconCase { "endAtOnce", { 0xFFFF, kIcon, kIcon }, { kNone, kNone, kNone } },
        IconCase { "endAfterOne", { kIcon, 0xFFFF, kIcon }, { kShown0, kNone, kNone } },
        // Past 546 and past the archive both read as the no-creature
        // member; a palette past the three loaded takes the first.
        IconCase { "madeUpNumbers", { 600, 400, kIcon | 9 << 12 }, { kHidden0, kHidden1, kShown2 } }),
    [](const testing::TestParamInfo<IconCase> &info) { return std::string(info.param.name); });

} // namespace
