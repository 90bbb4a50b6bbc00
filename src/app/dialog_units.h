#pragma once

#include <QFont>
#include <QRect>

namespace tolvane::app {

// The base units of a dialog font: the average character width and the
// character height in pixels. One horizontal dialog unit is a quarter of
// baseX, one vertical unit an eighth of baseY.
struct DialogBaseUnits {
    int baseX = 0;
    int baseY = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// Dialog units to pixels, rounded to the nearest pixel (halves away from zero).
int DialogXToPixels(int x, const DialogBaseUnits& units);
int DialogYToPixels(int y, const DialogBaseUnits& units);
QRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& units);

// The dialogs' font: 9 points, the CJK face of the desktop.
QFont DialogFont();

}  // namespace tolvane::app
