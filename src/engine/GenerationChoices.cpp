/*
 * Reads and writes the user's last shape and sharing choices in the preferences. Sharing is stored
 * inverted as keepNewPicturesPrivate, so an unset key means shared. The shape is stored by name,
 * and a name PictureShapes does not know falls back to square.
 */
#include "engine/GenerationChoices.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"

GenerationChoices GenerationChoices::fromPreferences(const Preferences &preferences)
{
    GenerationChoices choices;
    // Inverted so that an unset keepNewPicturesPrivate key, which reads as false, gives share
    // true.
    choices.share = !preferences.boolean(PreferenceKeys::keepNewPicturesPrivate);
    choices.shape = PictureShapes::fromName(preferences.object(PreferenceKeys::pictureShape).toString()).value_or(PictureShape::square);
    return choices;
}

GenerationChoices GenerationChoices::fromPreferences()
{
    return fromPreferences(Preferences::standard());
}

void GenerationChoices::saveShape(PictureShape shape)
{
    // Stored as the shape's name, the same form fromPreferences parses.
    Preferences::standard().setObject(PreferenceKeys::pictureShape, PictureShapes::name(shape));
}

void GenerationChoices::saveSharing(bool share)
{
    Preferences::standard().setBoolean(PreferenceKeys::keepNewPicturesPrivate, !share);
}
