#pragma once

#include <cstdint>
#include <string>

#include "platform/moment.h"
#include "run/naming/group_name_builder.h"

namespace tolvane {

// The parts of the new stems of one naming unit, made once from its moment:
// modes 1 and 2 add a counter to a head ("20230815_143005",
// "IMG_VID_20230815_143005"), modes 3 and 4 a sequence number to a head of
// their own ("IMG_", "IMG_VID_20230815_").
class StemParts {
public:
    StemParts(const NameRules& rules, const Moment& moment, bool hasPhoto);

    // The head a counter follows in modes 1 and 2; empty in modes 3 and 4.
    const std::string& CounterHead() const { return m_counterHead; }
    // The stem of a sequence number in modes 3 and 4 (at least two digits).
    std::string NumberedStem(unsigned long long number) const;

private:
    std::string m_counterHead;
    std::string m_numberHead;
};

// A moment as the name holds it: YYYYMMDD_hhmmss.
std::string NameMomentText(const Moment& moment);
// Its date alone: YYYYMMDD.
std::string NameDateText(const Moment& moment);

}  // namespace tolvane
