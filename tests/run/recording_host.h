#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "run/run_host.h"
#include "run/texts/run_texts.h"

namespace tolvane::test {

// Records what a run reports, the bar it would draw among it, and answers
// the stop question from a script.
class RecordingHost : public RunHost {
public:
    void Progress(std::uint32_t position, std::uint32_t high) override {
        pos = position;
        range = high;
        if (++progressCalls == 1 && onCollected) onCollected();
    }

    bool AskStop() override {
        questions.push_back(std::string(kStopQuestion));
        return stopAnswer;
    }
    void ShowNoFiles() override { boxes.push_back(std::string(kNoFilesText)); }
    void ShowFailure(const std::string& path, const Error& error) override {
        boxes.push_back(std::string(kFailureText));
        failedPath = path;
        failureReason = ErrorText(error);
    }
    void FileDone(const std::string& from, const std::string& to, MomentSource source) override {
        done.emplace_back(from, to);
        sources.push_back(source);
        positions.push_back(pos);
        if (onFileDone) onFileDone(done.size());
    }

    void ContentUnreadable(const std::string& path, const Error& error) override {
        unreadContent.emplace_back(path, ErrorText(error));
    }
    void JournalUnavailable(const std::string& path, const Error& error) override {
        journalProblems.push_back(path + ": " + ErrorText(error));
    }
    // The report, and the texts a front end makes of it.
    void RunEnded(const RunReport& ended) override {
        calls.push_back("ended");
        report = ended;
        summary = SummaryText(ended);
        startNumber = std::to_string(ended.result.nextSequence);
        linksLeftOut = ended.result.linksLeftOut;
        unreadable = ended.unreadableFolders;
        sidecarsLeftBehind = ended.result.sidecarsLeftBehind;
    }

    std::uint32_t range = 0, pos = 0;
    int progressCalls = 0;
    std::vector<std::uint32_t> positions;  // the bar after each file
    bool stopAnswer = true;
    std::function<void(std::size_t doneSoFar)> onFileDone;
    // At the bar's first drawing: the run has collected its files and acted on none.
    std::function<void()> onCollected;
    std::vector<std::string> questions, boxes, calls, journalProblems;
    std::optional<RunReport> report;
    std::vector<std::pair<std::string, std::string>> done, unreadContent;
    std::vector<MomentSource> sources;
    std::string failedPath, failureReason, summary, startNumber;
    std::uint32_t linksLeftOut = 0;
    std::uint32_t sidecarsLeftBehind = 0;
    std::vector<UnreadableFolder> unreadable;
};

}  // namespace tolvane::test
