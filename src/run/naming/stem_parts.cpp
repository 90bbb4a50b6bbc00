/*
 * Builds the fixed front of a unit's new names once, from mode, prefix and moment, so that each
 * candidate name only adds a number. The mode decides which of the two heads is filled.
 */
#include "run/naming/stem_parts.h"

#include <cstdio>

#include "run/naming/name_parts.h"

namespace tolvane {

StemParts::StemParts(const NameRules& rules, const Moment& moment, bool hasPhoto) {
    const std::string videoPart = hasPhoto ? "" : "VID_";
    switch (rules.mode) {
    case NamingMode::ShotTime: m_counterHead = videoPart + NameMomentText(moment); break;
    case NamingMode::PrefixShotTime:
        m_counterHead = rules.prefix + '_' + videoPart + NameMomentText(moment);
        break;
    // The one mode whose names take nothing from the moment.
    case NamingMode::PrefixNumber: m_numberHead = rules.prefix + '_' + videoPart; break;
    case NamingMode::PrefixDateNumber:
        m_numberHead = rules.prefix + '_' + videoPart + NameDateText(moment) + '_';
        break;
    }
}

std::string StemParts::NumberedStem(unsigned long long number) const {
    return m_numberHead + NumberText(number, 2);
}

std::string NameMomentText(const Moment& moment) {
    const CalendarTime& w = moment.wall;
    char text[64];
    // Zero padding keeps the fields aligned: 5 March 2023, 09:04:07 gives 20230305_090407.
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", w.year, w.month, w.day, w.hour,
                  w.minute, w.second);
    return text;
}

std::string NameDateText(const Moment& moment) {
    const CalendarTime& w = moment.wall;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", w.year, w.month, w.day);
    // The std::string returned copies the text before the local buffer goes away.
    return text;
}

}  // namespace tolvane
