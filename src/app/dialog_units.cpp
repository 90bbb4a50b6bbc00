/*
 * Converts dialog units to pixels by scaling them with a font's measured base units, and supplies
 * the font that dialogs measure.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace tolvane::app {

namespace {

// a * b / c with the quotient rounded to the nearest whole number.
int ScaleRounded(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    // With 235 * 6 / 4, 1410 + 2 = 1412 gives 353; -1410 - 2 gives -353, as division truncates
    // toward zero.
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width is taken over the 52 Latin letters, rounded.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving the doubled average rounds it: 338 pixels give 13, then 14 / 2 = 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int DialogXToPixels(int x, const DialogBaseUnits& units) { return ScaleRounded(x, units.baseX, 4); }

int DialogYToPixels(int y, const DialogBaseUnits& units) { return ScaleRounded(y, units.baseY, 8); }

// Both edges are converted and then subtracted, so adjoining rectangles still meet. With baseX 6,
// x 1 and cx 1 give edges 2 and 3, width 1, though one unit alone rounds to 2.
QRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& units) {
    const int left = DialogXToPixels(x, units);
    const int top = DialogYToPixels(y, units);
    return QRect(left, top, DialogXToPixels(x + cx, units) - left,
                 DialogYToPixels(y + cy, units) - top);
}

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC")});
    font.setPointSize(9);
    return font;
}

}  // namespace tolvane::app
