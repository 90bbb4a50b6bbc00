#include <QDateTime>
#include <QStringList>
#include <utility>

#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/message_box.h"
#include "app/reason_texts.h"
#include "app/rename_dlg.h"
#include "app/run_texts_shown.h"
#include "platform/file_ops.h"
#include "run/journal/run_journal.h"
#include "run/texts/run_texts.h"

namespace tolvane::app {

namespace {

// The start of a journal, "2026-12-15T17:30:05Z"; invalid when unreadable.
QDateTime JournalStart(const Journal& journal) {
    return QDateTime::fromString(Exact(journal.header.started), Qt::ISODate);
}

// The start of a journal in local time.
QString LocalStart(const std::string& started) {
    const QDateTime utc = QDateTime::fromString(Exact(started), Qt::ISODate);
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                         : Exact(started);
}

QString UndoQuestion(const Journal& journal) {
    const JournalHeader& header = journal.header;
    // What undoing this journal will do: put old names back after a run or
    // after the undo of an undo, give the run's names again after an undo;
    // of a copy run, remove its copies or make them again.
    const bool copies = !header.saveDir.empty();
    const std::string_view question =
        header.undoDepth == 0       ? (copies ? kUndoCopyQuestion : kUndoQuestion)
        : header.undoDepth % 2 == 1 ? (copies ? kUndoCopyUndoQuestion : kUndoUndoQuestion)
                                    : (copies ? kUndoCopyRedoQuestion : kUndoRedoQuestion);
    return Texted(question).arg(LocalStart(header.started)).arg(journal.FileActCount());
}

// What undoing a journal does to copies: a copy run's undo, or the undo of
// its undo's undo, removes them; the undo of its undo makes them again.
CRenameDlg::UndoneCopies UndoneCopiesOf(const JournalHeader& header) {
    if (header.saveDir.empty()) return CRenameDlg::UndoneCopies::None;
    return header.undoDepth % 2 == 1 ? CRenameDlg::UndoneCopies::Made
                                     : CRenameDlg::UndoneCopies::Removed;
}

// The run's settings, one per line, and what the undo cannot reach.
QString UndoQuestionDetail(const Journal& journal) {
    const JournalHeader& header = journal.header;
    QStringList lines;
    lines << Texted(kUndoModeLine).arg(Texted(ModeName(header.mode)));
    lines << Texted(kUndoSourceLine).arg(Exact(header.sourceDir));
    if (!header.saveDir.empty()) {
        const std::string_view line =
            header.undoDepth % 2 == 1 ? kUndoSaveRecopyLine : kUndoSaveLine;
        lines << Texted(line).arg(Exact(header.saveDir));
    }
    if (journal.damagedLine != 0) lines << Texted(kUndoDamagedLine).arg(journal.damagedLine);
    return lines.join(QLatin1Char('\n'));
}

QString LeftAloneReason(const UndoLeft& left) {
    switch (left.problem) {
    case UndoProblem::Missing: return Texted(kUndoMissingText);
    case UndoProblem::Changed: return Texted(kUndoChangedText);
    case UndoProblem::NameTaken: return Texted(kUndoNameTakenText);
    case UndoProblem::Failed: return ReasonText(left.error);
    case UndoProblem::NotOfTheRun: return Texted(kUndoNotOfTheRunText);
    }
    return QString();
}

// What the undo did: the names it put back, or in a copy run, the copies it
// removed or made again; copies are never said to be restored, also when
// there were none.
QString UndoDoneText(const UndoResult& result, CRenameDlg::UndoneCopies copies) {
    const bool whole = result.left.empty();
    std::string_view text = whole ? kUndoDoneText : kUndoPartlyText;
    std::uint32_t count = result.reverted;
    if (copies == CRenameDlg::UndoneCopies::Removed) {
        text = whole ? kUndoCopiesRemovedText : kUndoCopiesRemovedPartlyText;
        count = result.copiesRemoved;
    } else if (copies == CRenameDlg::UndoneCopies::Made) {
        text = whole ? kUndoCopiesMadeText : kUndoCopiesMadePartlyText;
        count = result.copiesMade;
    }
    QString said = Texted(text).arg(count);
    if (!whole) said = said.arg(result.left.size());
    if (result.foldersKept > 0)
        said += QLatin1Char('\n') + Texted(kUndoFoldersKeptText).arg(result.foldersKept);
    return said;
}

}  // namespace

void CRenameDlg::OnUndoLastRun() {
    if (m_worker.Active()) {
        return;  // a run or an undo is in progress
    }
    const std::string folder = RunsFolder();
    const std::string path = LastJournalPath(folder);
    Error error;
    std::optional<Journal> journal;
    if (!path.empty()) {
        journal = ReadJournalIndex(path, error);
        if (!journal) {
            MessageBox::Show(this, Texted(kJournalUnreadableText), QMessageBox::Ok, std::nullopt,
                             Exact(path) + QLatin1Char('\n') + ReasonText(error));
            return;
        }
    }
    // The last run kept no journal, here or in an earlier window: the newest
    // journal, begun no later than that run, is an older run's.
    const QDateTime unrecorded =
        QDateTime::fromString(AppSettings().value(kUnrecordedRunKey).toString(), Qt::ISODateWithMs);
    const bool lastRunNotKept =
        unrecorded.isValid() && (!journal || JournalStart(*journal) <= unrecorded);
    if (!journal || journal->ActCount() == 0) {
        MessageBox::Show(this, Texted(lastRunNotKept ? kLastRunNotKeptText : kNothingToUndoText));
        return;
    }
    const std::string_view older =
        journal->header.saveDir.empty() ? kUndoOlderQuestion : kUndoOlderCopyQuestion;
    const QString question = lastRunNotKept ? Texted(kLastRunNotKeptText) + QLatin1Char('\n') +
                                                  Texted(older)
                                                      .arg(LocalStart(journal->header.started))
                                                      .arg(journal->FileActCount())
                                            : UndoQuestion(*journal);
    if (MessageBox::Show(this, question, QMessageBox::Ok | QMessageBox::Cancel, std::nullopt,
                         UndoQuestionDetail(*journal)) != QMessageBox::Ok) {
        return;
    }
    StartUndo(std::move(*journal), folder);
}

void CRenameDlg::StartUndo(Journal journal, const std::string& folder) {
    // The undo works on its own thread, as a run does: it moves the bar,
    // and the start button asks to stop it.
    m_undoJournalProblem.clear();
    m_undoCancel.Reset();
    const UndoneCopies copies = UndoneCopiesOf(journal.header);
    const bool started = m_worker.Start<UndoResult>(
        this,
        [this, journal = std::move(journal), folder] {
            InterfaceThreadHost host(this, *this);
            return UndoJournal(journal, folder, host, m_undoCancel);
        },
        [this](const UndoResult& result) { OnUndoFinished(result); });
    if (!started) {
        MessageBox::Show(this, Texted(kStartFailedText));
        return;
    }
    // From now on the last act is this undo, which keeps its journal.
    AppSettings().remove(kUnrecordedRunKey);
    m_interruptedCopy.reset();
    m_work = Work::Undo;
    m_undoneCopies = copies;
    UpdateCommandButtons();
    m_sinceWorkStarted.start();
    Control(IDC_START)->setEnabled(true);
    SetControlText(IDC_START, Texted(kStopUndoCaption));
    SetControlText(IDC_INFO,
                   Texted(copies == UndoneCopies::None ? kUndoingText : kUndoingCopyText));
}

void CRenameDlg::OnUndoFinished(const UndoResult& result) {
    m_work = Work::None;
    UpdateCommandButtons();
    SetControlText(IDC_START, Texted(kStartCaption));
    Control(IDC_START)->setEnabled(!ControlText(IDC_SOURCE_DIR).isEmpty());

    QString said = UndoDoneText(result, m_undoneCopies);
    if (result.end == UndoEnd::Stopped) {
        switch (m_undoneCopies) {
        case UndoneCopies::None: said = Texted(kUndoStoppedText).arg(result.reverted); break;
        case UndoneCopies::Removed:
            said = Texted(kUndoCopiesStoppedText).arg(result.copiesRemoved);
            break;
        case UndoneCopies::Made:
            said = Texted(kUndoRecopyStoppedText).arg(result.copiesMade);
            break;
        }
    }
    QString info = said;
    if (!m_undoJournalProblem.isEmpty()) {
        info += QLatin1Char('\n') + Texted(kUndoJournalFailedText) + QLatin1Char('\n') +
                m_undoJournalProblem;
    }
    SetControlText(IDC_INFO, info);
    AnnounceInfo();
    // The start number goes back to where the undone run began.
    if (result.startNumber != 0) {
        m_strStartNo = QString::number(result.startNumber);
        SetControlText(IDC_START_NO, m_strStartNo);
    }
    emit undoFinished();
    if (m_closing) {
        m_closing = false;
        SaveSettings();
        QDialog::done(m_pendingResult);
        return;
    }
    // Each file left alone with its reason, as the failure box gives a file's.
    QStringList details;
    for (const UndoLeft& left : result.left) {
        details << Exact(left.path) + QLatin1Char('\n') + LeftAloneReason(left);
    }
    MessageBox::Show(this, said, QMessageBox::Ok, std::nullopt,
                     details.join(QStringLiteral("\n\n")));
}

}  // namespace tolvane::app
