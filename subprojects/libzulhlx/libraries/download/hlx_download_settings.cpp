#include "download/hlx_download_settings.h"

// Four letters and sixteen, the lengths the service's form takes.
const char HLX_DownloadGameCode[] = "ZLNE";
const char HLX_DownloadPassword[] = "qvmhrtakcwoxjfbe";
