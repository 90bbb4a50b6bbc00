#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/run_host.h"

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

    bool AskStop(const std::string& question) override {
        questions.push_back(question);
        return stopAnswer;
    }
    void ShowNoFiles(const std::string& text) override { boxes.push_back(text); }
    void ShowFailure(const std::string& text, const std::string& path,
                     const std::string& reason) override {
        boxes.push_back(text);
        failedPath = path;
        failureReason = reason;
    }
    void FileDone(const std::string& from, const std::string& to, MomentSource source) override {
        done.emplace_back(from, to);
        sources.push_back(source);
        positions.push_back(pos);
        if (onFileDone) onFileDone(done.size());
    }

    void ContentUnreadable(const std::string& path, const std::string& reason) override {
        unreadContent.emplace_back(path, reason);
    }
    void JournalUnavailable(const std::string& text) override { journalProblems.push_back(text); }
    void RunEnding() override { calls.push_back("ending"); }
    void SetSummary(const std::string& text) override {
        calls.push_back("summary");
        summary = text;
    }
    void SetStartNumber(const std::string& text) override {
        calls.push_back("start");
        startNumber = text;
    }
    void ShowLeftOut(std::uint32_t links, const std::vector<UnreadableFolder>& folders) override {
        calls.push_back("left-out");
        linksLeftOut = links;
        unreadable = folders;
    }
    void ShowSidecarsLeftBehind(std::uint32_t sidecars) override {
        calls.push_back("sidecars-left-behind");
        sidecarsLeftBehind = sidecars;
    }
    void ClearSaveFolder() override { calls.push_back("clear-save"); }
    void RestoreStartCaption() override { calls.push_back("caption"); }
    void OpenFolder(const std::string& folder) override { opened.push_back(folder); }

    std::uint32_t range = 0, pos = 0;
    int progressCalls = 0;
    std::vector<std::uint32_t> positions;  // the bar after each file
    bool stopAnswer = true;
    std::function<void(std::size_t doneSoFar)> onFileDone;
    // At the bar's first drawing: the run has collected its files and acted on none.
    std::function<void()> onCollected;
    std::vector<std::string> questions, boxes, calls, opened, journalProblems;
    std::vector<std::pair<std::string, std::string>> done, unreadContent;
    std::vector<MomentSource> sources;
    std::string failedPath, failureReason, summary, startNumber;
    std::uint32_t linksLeftOut = 0;
    std::uint32_t sidecarsLeftBehind = 0;
    std::vector<UnreadableFolder> unreadable;
};

}  // namespace tolvane::test
