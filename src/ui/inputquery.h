#pragma once

#include <QPoint>
#include <QString>

class QFontMetrics;

// The average width of a letter (x) and the height of a line (y) in the measured font.
QPoint averageCharSize(const QFontMetrics& canvas);

// A small modal box that asks for one line of at most 255 characters. True for OK, and Value
// then holds the edit's text; Cancel, Esc and the close box give false and leave Value alone.
bool inputQuery(const QString& ACaption, const QString& APrompt, QString& Value);
