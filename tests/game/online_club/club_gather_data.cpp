/*
 * Resets the text systems and writes the synthetic archives, then sets up video memory and loads
 * fonts 0 and 1, last because a font's file has to exist before it loads.
 */
#include "tests/game/online_club/club_gather_data.h"
#include "tests/game/online_club/club_screen_fixture.h"

namespace test {

void WriteGatherRoomData()
{
    ResetTextSystems();
    Font_InitManager();
    WriteLetterFontArchive();
    WriteWindowFrameArchive();
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), ClubMessageBanks());
    WriteClubArchive();
    WriteGridCharacterArchive({ { 0, GRID_SHEET_LARGE }, { 97, GRID_SHEET_LARGE } });
    WriteGridRoomArchive();
    System_InitVram();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
}

} // namespace test
