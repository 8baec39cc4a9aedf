#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The title and message lines of an alert-styled box: centred, wrapped, plain text.
namespace AlertLabel {

// Hidden when the text is empty, so that the box closes up around it.
QLabel *make(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent);

} // namespace AlertLabel
