/*
 * Renders any scene at a chosen size and lists the available scenes.
 */
#include "Scene.h"

#include "CityScene.h"
#include "CliffScene.h"
#include "GardenScene.h"
#include "RomeScene.h"
#include "ShipScene.h"
#include "StarryScene.h"

#include <QPainter>

QImage Scene::render(int size, bool pastel) const
{
    QImage image(size, size, QImage::Format_RGB32);
    // The black fill covers any part the scene leaves unpainted.
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling by size / 1024 lets paint always draw in 1024-unit coordinates; a size of 512 halves
    // every shape.
    painter.scale(size / 1024.0, size / 1024.0);
    paint(painter, pastel);
    return image;
}

std::vector<std::unique_ptr<Scene>> Scene::all()
{
    // Each call builds new instances in a fixed order, and the caller owns them.
    std::vector<std::unique_ptr<Scene>> scenes;
    scenes.push_back(std::make_unique<CliffScene>());
    scenes.push_back(std::make_unique<StarryScene>());
    scenes.push_back(std::make_unique<CityScene>());
    scenes.push_back(std::make_unique<RomeScene>());
    scenes.push_back(std::make_unique<ShipScene>());
    scenes.push_back(std::make_unique<GardenScene>());
    return scenes;
}
