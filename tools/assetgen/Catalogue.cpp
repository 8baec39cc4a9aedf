/*
 * Builds, on its first call, one fixed table of styles and returns that same table on every later
 * call. Each entry pairs a picture name and extension with the function that draws the style. It
 * also names the scene prefix its round thumbnail uses and the crop taken from the 1024 × 1024
 * sample. The table is a function-local static, so its entries keep the order written here for the
 * life of the program.
 */
#include "Catalogue.h"

#include "CardStyles.h"
#include "DesignStyles.h"
#include "FigureStyles.h"
#include "GraphicStyles.h"
#include "PaintedStyles.h"
#include "ToyStyles.h"

const std::vector<StyleArt> &catalogue()
{
    // Converts the Latin-1 literals to QString; every name in the table is plain ASCII.
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    // Each crop is x, y, width, height in sample pixels, and every crop here is square and lies
    // inside the sample. For example, 30, 384, 640, 640 ends exactly on the bottom edge (384 + 640
    // = 1024), and 0, 0, 1024, 1024 takes the whole sample.
    static const std::vector<StyleArt> styles{
        {s("chatgpt"), s("jpg"), PaintedStyles::oilPainting, s("oilpainting"), {150, 100, 760, 760}},
        {s("logo"), s("png"), DesignStyles::logo, s("ancientrome"), {192, 110, 640, 640}},
        {s("watercolor"), s("jpg"), PaintedStyles::watercolor, s("birdgarden"), {180, 80, 700, 700}},
        {s("pixar"), s("jpeg"), FigureStyles::cartoon, s("tokyo"), {192, 300, 640, 640}},
        {s("cinema"), s("jpeg"), PaintedStyles::cinema, s("tokyo"), {112, 112, 800, 800}},
        {s("gta"), s("png"), GraphicStyles::poster, s("tokyo"), {30, 384, 640, 640}},
        {s("tattoo"), s("png"), DesignStyles::tattoo, s("ancientrome"), {212, 170, 600, 600}},
        {s("tarot"), s("jpeg"), CardStyles::tarot, s("vangogh"), {162, 40, 700, 700}},
        {s("actionfigure"), s("png"), ToyStyles::actionFigure, s("oilpainting"), {150, 40, 724, 724}},
        {s("funko"), s("jpeg"), ToyStyles::vinylFigure, s("birdgarden"), {212, 130, 600, 600}},
        {s("emoji"), s("png"), DesignStyles::emoji, s("birdgarden"), {180, 150, 664, 664}},
        {s("invite"), s("png"), CardStyles::invitation, s("oilpainting"), {212, 150, 600, 600}},
        {s("anime"), s("jpg"), PaintedStyles::anime, s("shipsea"), {100, 0, 824, 824}},
        {s("fashion"), s("jpg"), FigureStyles::fashion, s("vangogh"), {262, 30, 500, 500}},
        {s("comic"), s("png"), GraphicStyles::comic, s("shipsea"), {450, 28, 560, 560}},
        {s("doll"), s("jpg"), ToyStyles::doll, s("tokyo"), {200, 30, 610, 610}},
        {s("albumart"), s("png"), CardStyles::albumCover, s("vangogh"), {0, 0, 1024, 1024}},
        {s("lego"), s("png"), GraphicStyles::bricks, s("oilpainting"), {250, 100, 640, 640}},
    };
    // The language initialises the static once, even with concurrent first calls, and the
    // reference stays valid for the rest of the program.
    return styles;
}
