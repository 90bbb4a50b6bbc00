#include <QApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <climits>

#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/desktop_open.h"
#include "app/message_box.h"
#include "app/rename_dlg.h"
#include "run/run_settings.h"
#include "run/run_texts.h"

namespace tolvane::app {

namespace {

// The naming mode of a radio button index; no button checked gives mode 1.
int ModeOfIndex(int index) { return index >= 0 && index <= 3 ? index + 1 : 1; }

int BarValue(std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX));
}

QString FromRun(const std::string& text) { return QString::fromStdString(text); }
QString FromRun(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CRenameDlg::~CRenameDlg() {
    if (!m_thread) {
        return;
    }
    // The dialog goes away while a run is in progress: stop it and serve its
    // last calls until it has ended. The calls are delivered to this dialog
    // directly, since a destructor may run inside another event's delivery,
    // where a nested event loop does not always see newly posted events.
    disconnect(m_thread.get(), nullptr, this, nullptr);
    m_bClosing = true;
    m_hCancelEvent.Set();
    while (!m_thread->wait(QDeadlineTimer(20))) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void CRenameDlg::OnStartRename() {
    UpdateData(true);
    if (ControlText(IDC_START) == FromRun(kStartCaption)) {
        // The second click of a double click that began before the run
        // ended does not start another run.
        if (m_sinceRunEnded.isValid() &&
            m_sinceRunEnded.elapsed() < QApplication::doubleClickInterval()) {
            return;
        }
        StartRun();
    } else if (m_pWorker) {
        m_hCancelEvent.Set();
    }
}

void CRenameDlg::StartRun() {
    if (m_thread) {
        return;  // the previous worker has restored the caption but not yet ended
    }
    if (const auto problem = PrefixProblem(m_strPrefix.toStdString())) {
        MessageBox::Show(this, FromRun(*problem));
        return;
    }
    m_nMode = ModeOfIndex(m_nModeIndex);
    m_nSequence = ParseStartNumber(m_strStartNo.toStdString());

    // The run works on its own copy: nothing done in the dialog during the
    // run changes what it renames.
    RunSettings settings;
    settings.sourceDir = m_strSourceDir.toStdString();
    settings.saveDir = m_strSaveDir.toStdString();
    settings.prefix = m_strPrefix.toStdString();
    settings.mode = m_nMode;
    settings.sequence = m_nSequence;
    settings.renameVideo = m_bRenameVideo;

    m_thread.reset(QThread::create([this, settings] {
        m_runResult = RunRename(settings, m_hCancelEvent, m_fileList, *this);
    }));
    connect(m_thread.get(), &QThread::finished, this, &CRenameDlg::OnWorkerFinished);
    m_thread->start();
    // Every call of the run waits for this thread, so none is handled
    // before this handler has returned.
    if (!m_thread->isRunning() && !m_thread->isFinished()) {
        m_thread.reset();
        MessageBox::Show(this, QString::fromUtf8(kStartFailedText));
        return;
    }
    m_pWorker = m_thread.get();
    SetControlText(IDC_START, FromRun(kCancelCaption));
    SetControlText(IDC_INFO, QString());
}

void CRenameDlg::OnWorkerFinished() {
    m_thread->wait();
    m_nSequence = m_runResult.nextSequence;
    m_thread.release()->deleteLater();
    m_pWorker = nullptr;
    SaveSettings();
    emit runFinished();
    if (m_bClosing) {
        m_bClosing = false;
        QDialog::done(m_nPendingResult);
    }
}

void CRenameDlg::done(int result) {
    if (m_thread) {
        m_bClosing = true;
        m_nPendingResult = result;
        m_hCancelEvent.Set();
        return;
    }
    SaveSettings();
    QDialog::done(result);
}

void CRenameDlg::KeepStoppingIfClosing() {
    // The run resets the event when it begins; a close that came before that
    // must still stop it.
    if (m_bClosing) {
        m_hCancelEvent.Set();
    }
}

template <typename Action>
void CRenameDlg::OnInterfaceThread(Action&& action) {
    auto call = [this, &action] {
        KeepStoppingIfClosing();
        action();
    };
    if (QThread::currentThread() == thread()) {
        call();
    } else {
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
    }
}

void CRenameDlg::SetProgressRange(std::uint32_t high) {
    OnInterfaceThread([&] { m_progress->setRange(0, BarValue(high)); });
}

void CRenameDlg::SetProgressStep(std::uint32_t step) {
    OnInterfaceThread([&] { m_nProgressStep = step; });
}

void CRenameDlg::SetProgressPos(std::uint32_t pos) {
    OnInterfaceThread(
        [&] { m_progress->setValue(std::min(BarValue(pos), m_progress->maximum())); });
}

std::uint32_t CRenameDlg::GetProgressPos() {
    std::uint32_t pos = 0;
    OnInterfaceThread([&] { pos = static_cast<std::uint32_t>(std::max(m_progress->value(), 0)); });
    return pos;
}

void CRenameDlg::StepProgress() {
    OnInterfaceThread([&] {
        const long long next =
            static_cast<long long>(std::max(m_progress->value(), 0)) + m_nProgressStep;
        m_progress->setValue(static_cast<int>(std::min<long long>(next, m_progress->maximum())));
    });
}

bool CRenameDlg::AskStop(const std::string& question) {
    bool stop = true;
    OnInterfaceThread([&] {
        // A dialog that is ending stops the run without asking.
        if (!m_bClosing) {
            stop = MessageBox::Show(this, FromRun(question),
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        }
    });
    return stop;
}

void CRenameDlg::ShowNoFiles(const std::string& text) {
    OnInterfaceThread([&] { MessageBox::Show(this, FromRun(text)); });
}

void CRenameDlg::ShowFailure(const std::string& text, const std::string& path,
                             const std::string& reason) {
    OnInterfaceThread([&] {
        MessageBox::Show(this, FromRun(text), QMessageBox::Ok, std::nullopt,
                         FromRun(path) + QLatin1Char('\n') + FromRun(reason));
    });
}

void CRenameDlg::FileDone(const std::string& from, const std::string& to) {
    OnInterfaceThread([&] { emit fileRenamed(FromRun(from), FromRun(to)); });
}

void CRenameDlg::RunEnding() {
    OnInterfaceThread([&] { m_pWorker = nullptr; });
}

void CRenameDlg::SetSummary(const std::string& text) {
    OnInterfaceThread([&] { SetControlText(IDC_INFO, DisplayText(FromRun(text))); });
}

void CRenameDlg::SetStartNumber(const std::string& text) {
    OnInterfaceThread([&] {
        m_strStartNo = FromRun(text);
        SetControlText(IDC_START_NO, m_strStartNo);
    });
}

void CRenameDlg::ClearSaveFolder() {
    OnInterfaceThread([&] { SetControlText(IDC_SAVE_DIR, QString()); });
}

void CRenameDlg::RestoreStartCaption() {
    OnInterfaceThread([&] {
        SetControlText(IDC_START, FromRun(kStartCaption));
        m_sinceRunEnded.start();
    });
}

void CRenameDlg::OpenFolder(const std::string& folder) {
    OnInterfaceThread([&] {
        // Nothing is opened for a dialog that the user is ending.
        if (!m_bClosing && !folder.empty()) {
            DesktopOpen::Open(QUrl::fromLocalFile(FromRun(folder)));
        }
    });
}

}  // namespace tolvane::app
