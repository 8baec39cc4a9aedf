#pragma once

#include <QString>

// Where the application keeps what it can always fetch again. A cache belongs in the desktop's cache
// folder ($XDG_CACHE_HOME/pixovera, so that backups and cleaners treat it as one), except when
// PIXOVERA_DATA_DIR gathers everything the application writes into one folder.
namespace CacheDirectory {

// The downloaded pictures' cache; made when missing.
QString images();

// Picture files handed to other programs by dragging them out; made when missing.
QString drags();

// Earlier versions kept the picture cache in the data folder. Removes that folder, in the
// background, when the cache now lives elsewhere; returns the folder it removes, if any.
QString removeFormerImageCache();

} // namespace CacheDirectory
