#include "app/start_number_text.h"

namespace tolvane::app {

namespace {

constexpr char16_t kFullWidthZero = 0xFF10;
constexpr char16_t kFullWidthNine = 0xFF19;
constexpr char16_t kFullWidthPlus = 0xFF0B;
constexpr char16_t kFullWidthMinus = 0xFF0D;
constexpr char16_t kIdeographicSpace = 0x3000;

bool IsFullWidthDigit(QChar c) {
    return c.unicode() >= kFullWidthZero && c.unicode() <= kFullWidthNine;
}

}  // namespace

std::string StartNumberText(const QString& typed) {
    QString ascii = typed;
    for (QChar& c : ascii) {
        if (IsFullWidthDigit(c)) {
            c = QChar(u'0' + (c.unicode() - kFullWidthZero));
        } else if (c.unicode() == kFullWidthPlus) {
            c = QLatin1Char('+');
        } else if (c.unicode() == kFullWidthMinus) {
            c = QLatin1Char('-');
        } else if (c.unicode() == kIdeographicSpace) {
            c = QLatin1Char(' ');
        }
    }
    return ascii.toStdString();
}

bool HoldsDigit(const QString& typed) {
    for (const QChar c : typed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || IsFullWidthDigit(c)) return true;
    }
    return false;
}

}  // namespace tolvane::app
