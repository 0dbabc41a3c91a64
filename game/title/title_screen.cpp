#include "game/title/title_screen.h"

int TitleScreen_FirstEntryFlag;
