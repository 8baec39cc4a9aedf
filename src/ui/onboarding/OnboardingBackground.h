#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class ImageView;

// The picture behind both onboarding pages: one for phones, one for tablets.
namespace OnboardingBackground {

QString assetName();

// The picture decoded no larger than needed to cover `pixels`. It is stored for high-density screens;
// decoded whole, it held up each page's first frame by 20 ms and more.
QImage image(const QSize &pixels);

// Shows the picture (or none) in a page's background view, which fills it aspect-filled. The picture is
// marked with the density it was decoded for, so the view draws it as it is rather than copying it on
// the first frame; and the view, which then covers itself, is marked opaque, so the page's black under
// it is not filled again on every frame of a transition.
void show(ImageView *view, QImage picture, qreal devicePixelRatio);

} // namespace OnboardingBackground
