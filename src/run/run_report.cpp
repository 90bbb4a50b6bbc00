#include "run/run_report.h"

#include "run/texts/run_texts.h"

namespace tolvane {

std::string SummaryText(const RunReport& report) {
    std::string summary =
        FormatSummary(report.result.doneCount, report.settings.mode, report.TargetFolder());
    if (report.settings.keepTogether)
        summary +=
            "\r\n" + FormatKeptTogether(report.result.sidecarsMoved, report.result.leftAlone);
    if (report.result.notShotTogether > 0)
        summary += "\r\n" + FormatNotShotTogether(report.result.notShotTogether);
    if (report.result.copiedBefore > 0)
        summary += "\r\n" + FormatCopiedBefore(report.result.copiedBefore);
    if (report.result.sidecarsUpdated > 0)
        summary += "\r\n" + FormatSidecarsUpdated(report.result.sidecarsUpdated);
    return summary;
}

}  // namespace tolvane
