#pragma once

#include "engine/PictureShape.h"

class Preferences;

// What a request asks for besides its style and prompt, as the user last chose it.
struct GenerationChoices
{
    PictureShape shape = PictureShape::square;
    bool share = true; // to the global feed; false keeps the picture in the library only

    // Missing or unknown values read as the defaults: square and shared.
    static GenerationChoices fromPreferences(const Preferences &preferences);
    static GenerationChoices fromPreferences();
    static void saveShape(PictureShape shape);
    static void saveSharing(bool share);
};
