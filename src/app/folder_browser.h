#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace tolvane::app {

// The folder that the next browser selects when it opens. Every call of
// BrowseForFolder replaces it; the callback reads it when the browser opens,
// so only one browser may be open at a time (the browser is modal).
extern QString g_strInitialFolder;

// What the browser tells its callback.
enum class BrowseMessage {
    Initialized,      // the browser has opened
    SelectionChanged  // the highlight moved; the path is the highlighted folder's
};

class CFolderBrowser;
using BrowseCallback = int (*)(CFolderBrowser& browser, BrowseMessage message, const QString& path);

// A modal browser over every folder of the file system. A path field above
// the tree shows the highlighted folder; a folder typed or pasted there
// ("~" for the home folder), with its names completed, is highlighted as
// it is typed. The classic style has a status line under the tree and a
// fixed size; the new style has no status line, can be resized and can
// make a new folder.
class CFolderBrowser : public QDialog {
    Q_OBJECT

public:
    CFolderBrowser(QWidget* owner, const QString& title, bool newStyle, BrowseCallback callback);

    // Highlights the folder and scrolls it into view; a path that names no
    // folder leaves the highlight where it is.
    void SetSelection(const QString& path);
    void SetStatusText(const QString& text);

    // The full path of the highlighted folder, empty when none is.
    QString SelectedPath() const;
    // The status line's text; empty in the new style, which has none.
    QString StatusText() const;
    bool HasStatusLine() const { return m_status != nullptr; }

    // Makes a new folder inside the highlighted one and highlights it for
    // naming. False when no folder is highlighted or it cannot be made.
    bool MakeNewFolder();

    QTreeView* Tree() const { return m_tree; }
    QLineEdit* PathField() const { return m_path; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCurrentChanged();
    void OnPathEdited(const QString& text);
    // Enter in the path field: the typed folder is highlighted and chosen.
    void TakeTypedFolder();
    void UpdateButtons();
    void KeepSelectionVisible();

    BrowseCallback m_pfnCallback;
    QFileSystemModel* m_model;
    QSortFilterProxyModel* m_folders;  // the model's name column, all the tree shows
    QTreeView* m_tree;
    QLineEdit* m_path;
    bool m_pathTyped = false;      // the field holds what the user typed, not the highlight
    bool m_followingPath = false;  // the highlight moves to the typed folder
    QLabel* m_status = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_newFolder = nullptr;
    QString m_scrollTarget;  // kept in view while the folders above it load
    bool m_scrollQueued = false;
    bool m_initialized = false;
};

// Preselects g_strInitialFolder when the browser opens, and shows the full
// path of the highlighted folder in the status line. Returns 0.
int BrowseCallbackProc(CFolderBrowser& browser, BrowseMessage message, const QString& path);

// Lets the user choose a folder, modal to owner, starting at initialFolder.
// Returns the chosen folder's full path ("/" for the root, no trailing "/"
// otherwise), or an empty text when the user cancelled. The file list of a
// run is kept free of the window system, so this is a plain function of the
// window code rather than a member of it.
QString BrowseForFolder(QWidget* owner, const QString& initialFolder, bool newStyle,
                        const QString& title);

// One call of BrowseForFolder, as a test sees it.
struct BrowseRequest {
    QString initialFolder;
    bool newStyle = false;
    QString title;
};

// The test seam of BrowseForFolder: a queued answer (empty for a cancel) is
// returned by the next call at once, without showing the browser, and that
// call is recorded.
void SetNextBrowseAnswer(const QString& folder);
const std::vector<BrowseRequest>& AnsweredBrowses();
void ClearBrowseAnswers();

}  // namespace tolvane::app
