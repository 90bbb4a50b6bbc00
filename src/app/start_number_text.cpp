#include "app/start_number_text.h"

namespace tolvane::app {

namespace {

constexpr char16_t kFullWidthZero = 0xFF10;
constexpr char16_t kFullWidthNine = 0xFF19;
constexpr char16_t kFullWidthPlus = 0xFF0B;
constexpr char16_t kFullWidthMinus = 0xFF0D;
constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kFullWidthColon = 0xFF1A;
constexpr char16_t kFullWidthAt = 0xFF20;

bool IsFullWidthDigit(QChar c) {
    return c.unicode() >= kFullWidthZero && c.unicode() <= kFullWidthNine;
}

// A full-width digit, sign or space as its ASCII form; any other character
// as it is.
QChar AsciiForm(QChar c) {
    if (IsFullWidthDigit(c)) return QChar(u'0' + (c.unicode() - kFullWidthZero));
    switch (c.unicode()) {
    case kFullWidthPlus: return QLatin1Char('+');
    case kFullWidthMinus: return QLatin1Char('-');
    case kIdeographicSpace: return QLatin1Char(' ');
    default: return c;
    }
}

}  // namespace

std::string StartNumberText(const QString& typed) {
    QString ascii = typed;
    for (QChar& c : ascii) c = AsciiForm(c);
    return ascii.toStdString();
}

QString ClockShiftText(const QString& typed) {
    QString ascii = typed.trimmed();
    for (QChar& c : ascii) {
        if (c.unicode() == kFullWidthAt || c == QLatin1Char('@')) {
            c = QLatin1Char('@');
            break;  // the camera's model stays as typed
        }
        c = c.unicode() == kFullWidthColon ? QLatin1Char(':') : AsciiForm(c);
    }
    return ascii;
}

bool HoldsDigit(const QString& typed) {
    for (const QChar c : typed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || IsFullWidthDigit(c)) return true;
    }
    return false;
}

}  // namespace tolvane::app
