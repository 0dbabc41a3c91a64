// The move buttons' text cache in a live battle (fonts, captions and move
// names loaded): a text is drawn again only when what it shows changes.
#include "menu_battle_fixture.h"
#include "support/fork_run.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

class MoveButtonsTest : public test::MenuBattleFixture {};

// Marks every drawn window of slot 0 so that a redraw shows.
void Mark(MoveButtonCache &cache)
{
    for (MoveButtonWindow *w : { &cache.nameWindows[0], &cache.ppWindows[0], &cache.ppCaptionWindows[0] }) {
        if (w->window.pixels != nullptr) {
            std::fill_n(static_cast<u8 *>(w->window.pixels), w->tiles * 2 * 32, u8 { 0xEE });
        }
    }
}

bool Marked(const MoveButtonWindow &w)
{
    const auto *pixels = static_cast<const u8 *>(w.window.pixels);
    return pixels != nullptr && std::all_of(pixels, pixels + w.tiles * 2 * 32, [](u8 b) { return b == 0xEE; });
}

TEST_F(MoveButtonsTest, OnlyTheMaximumPpChangingDrawsNothingAgain)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_TRAINER, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        BattleMenu *menu = system->bottomScreen;
        MoveButtonCache &cache = menu->moveCaches[0];
        const u16 first[12] = { 33, 45, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0 };
        BattleMenu_UpdateMoveCache(menu, 0, first);
        std::printf("drawn %d %d %d\n", cache.nameWindows[0].window.pixels != nullptr,
            cache.ppWindows[0].window.pixels != nullptr, cache.ppCaptionWindows[0].window.pixels != nullptr);
        Mark(cache);
        const u16 maxOnly[12] = { 33, 45, 0, 0, 35, 40, 0, 0, 38, 40, 0, 0 };
        BattleMenu_UpdateMoveCache(menu, 0, maxOnly);
        std::printf("max alone %d %d %d max %u\n", Marked(cache.nameWindows[0]), Marked(cache.ppWindows[0]),
            Marked(cache.ppCaptionWindows[0]), cache.maxPp[0]);
        // The probe sees a redraw: PP used draws the numbers and caption.
        const u16 used[12] = { 33, 45, 0, 0, 34, 40, 0, 0, 38, 40, 0, 0 };
        BattleMenu_UpdateMoveCache(menu, 0, used);
        std::printf("pp used %d %d %d\n", Marked(cache.nameWindows[0]), Marked(cache.ppWindows[0]),
            Marked(cache.ppCaptionWindows[0]));
        End(process, menu);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("drawn 1 1 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("max alone 1 1 1 max 38"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("pp used 1 0 0"), std::string::npos) << child.output;
}

} // namespace
