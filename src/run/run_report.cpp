/*
 * Builds the closing text of a run from its report: a first text that is there however the run
 * ended, then a further line for each count that is above zero. Each addition brings its own line
 * break in front, so with all counts zero no break is added.
 */
#include "run/run_report.h"

#include "run/texts/run_texts.h"

namespace tolvane {

std::string SummaryText(const RunReport& report) {
    const RunResult& result = report.result;
    const bool copying = !report.settings.saveDir.empty();
    std::string summary =
        FormatSummary(result.doneCount, report.settings.mode, report.TargetFolder());
    // Copying reads copiedAlone and renaming in place reads leftAlone; the other count is not
    // shown.
    const std::uint32_t alone = copying ? result.copiedAlone : result.leftAlone;
    if (report.settings.keepTogether && (result.sidecarsMoved > 0 || alone > 0))
        summary += "\r\n" + FormatKeptTogether(result.sidecarsMoved, alone, copying);
    if (result.notShotTogether > 0)
        summary += "\r\n" + FormatNotShotTogether(result.notShotTogether, copying);
    if (result.shiftsRefused > 0) summary += "\r\n" + FormatShiftsRefused(result.shiftsRefused);
    if (report.result.copiedBefore > 0)
        summary += "\r\n" + FormatCopiedBefore(report.result.copiedBefore);
    if (report.result.sidecarsUpdated > 0)
        summary += "\r\n" + FormatSidecarsUpdated(report.result.sidecarsUpdated);
    return summary;
}

}  // namespace tolvane
