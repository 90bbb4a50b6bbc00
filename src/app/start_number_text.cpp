/*
 * Turns typed start numbers and clock shifts into the text the run reads, leaving digit handling
 * to the run's helpers.
 */
#include "app/start_number_text.h"

#include "run/settings/start_number.h"

namespace tolvane::app {

namespace {

constexpr char16_t kFullWidthColon = 0xFF1A;
constexpr char16_t kFullWidthAt = 0xFF20;

}  // namespace

std::string StartNumberText(const QString& typed) { return StartNumberAscii(typed.toStdString()); }

bool HoldsDigit(const QString& typed) { return StartNumberHoldsDigit(typed.toStdString()); }

QString ClockShiftText(const QString& typed) {
    const QString trimmed = typed.trimmed();
    // The camera's model, after the '@', stays as typed.
    qsizetype at = -1;
    // The first at sign of either width ends the search, so "1:00@A@B" splits at 4 and keeps "A@B"
    // as the model.
    for (qsizetype i = 0; i < trimmed.size() && at < 0; ++i)
        if (trimmed[i].unicode() == kFullWidthAt || trimmed[i] == QLatin1Char('@')) at = i;
    QString shift = at < 0 ? trimmed : trimmed.left(at);
    shift.replace(QChar(kFullWidthColon), QLatin1Char(':'));
    QString ascii = QString::fromStdString(StartNumberAscii(shift.toStdString()));
    // Either width of at sign comes out as ASCII.
    if (at >= 0) ascii += QLatin1Char('@') + trimmed.mid(at + 1);
    return ascii;
}

}  // namespace tolvane::app
