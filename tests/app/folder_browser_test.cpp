/*
 * Tests the folder-choosing dialog on a small real directory tree, both directly and through
 * BrowseForFolder. Cases about the dialog's own state build a CFolderBrowser with
 * BrowseCallbackProc, after setting g_strInitialFolder where the starting folder matters. Cases
 * about the returned path call BrowseForFolder, which blocks in a modal loop, so they first queue
 * an action through WhenBrowserOpens that drives the dialog and ends it. g_strInitialFolder is a
 * global that outlives a case and is not reset between cases.
 */
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "app/folder_browser.h"

using namespace tolvane::app;

namespace {

const QString kTitle = QStringLiteral("请选择文件夹");

// A small tree: a/b and c under a temporary root.
struct FolderTree {
    // mkpath() also makes missing parents, so the first call gives both a and a/b.
    FolderTree() {
        QDir(dir.path()).mkpath(QStringLiteral("a/b"));
        QDir(dir.path()).mkpath(QStringLiteral("c"));
    }
    // Joins the names without touching the disk, so it also serves for folders that do not exist
    // yet.
    QString Path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    // Deletes the tree when it goes out of scope. Cases that build both declare the tree before
    // the browser, so the folders outlast the dialog.
    QTemporaryDir dir;
};

// Runs action on the browser as soon as its modal loop has begun.
void WhenBrowserOpens(const std::function<void(CFolderBrowser&)>& action) {
    // The zero timer fires once an event loop runs, so this has to be called before the blocking
    // BrowseForFolder. The action is copied into the timer, but whatever it captures by reference
    // must live until the modal loop has ended.
    QTimer::singleShot(0, [action] {
        // With no modal browser open the cast gives null. A failed QVERIFY leaves this lambda, not
        // the test function that queued it.
        auto* browser = qobject_cast<CFolderBrowser*>(QApplication::activeModalWidget());
        QVERIFY(browser);
        action(*browser);
    });
}

}  // namespace

// Qt Test runs the private slots in order; one ending in _data fills the table for the slot of the
// same name, which then runs once per row.
class FolderBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnInitialFolder_data() {
        QTest::addColumn<bool>("newStyle");
        QTest::newRow("classic") << false;
        QTest::newRow("new style") << true;
    }

    void opensOnInitialFolder() {
        QFETCH(bool, newStyle);
        FolderTree tree;
        // The constructor takes no folder, so the starting one goes in through this global and
        // must be set before the browser is built.
        g_strInitialFolder = tree.Path(QStringLiteral("a/b"));
        CFolderBrowser browser(nullptr, kTitle, newStyle, BrowseCallbackProc);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));

        QCOMPARE(browser.SelectedPath(), g_strInitialFolder);
        QCOMPARE(browser.windowTitle(), kTitle);
        // Only the classic style has a status line, which repeats the selected path; in the new
        // style StatusText() is empty.
        QCOMPARE(browser.HasStatusLine(), !newStyle);
        QCOMPARE(browser.StatusText(), newStyle ? QString() : g_strInitialFolder);
        QTreeView* view = browser.Tree();
        // Retried, since the view may scroll to the row some time after the window is up. The
        // centre of the row has to be in view, not its whole rectangle.
        QTRY_VERIFY(
            view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()));
    }

    void statusTextFollowsHighlight() {
        FolderTree tree;
        g_strInitialFolder = tree.Path(QStringLiteral("a"));
        CFolderBrowser browser(nullptr, kTitle, false, BrowseCallbackProc);
        browser.show();
        QCOMPARE(browser.StatusText(), tree.Path(QStringLiteral("a")));

        // Goes from a to its sibling c, then to the nested a/b. Nothing is waited for, so the
        // status must be right by the time SetSelection() returns.
        for (const QString& relative : {QStringLiteral("c"), QStringLiteral("a/b")}) {
            browser.SetSelection(tree.Path(relative));
            QCOMPARE(browser.StatusText(), tree.Path(relative));
        }
    }

    void styleDecidesSizeAndNewFolder_data() {
        QTest::addColumn<bool>("newStyle");
        QTest::newRow("classic: fixed, no new folder") << false;
        QTest::newRow("new style: resizable, new folder") << true;
    }

    void styleDecidesSizeAndNewFolder() {
        QFETCH(bool, newStyle);
        CFolderBrowser browser(nullptr, kTitle, newStyle, BrowseCallbackProc);
        // Equal minimum and maximum sizes make a window fixed. The browser is not shown here, so
        // limits and buttons must be ready after construction.
        QCOMPARE(browser.minimumSize() != browser.maximumSize(), newStyle);
        bool hasNewFolderButton = false;
        for (QPushButton* button : browser.findChildren<QPushButton*>()) {
            // Looks for the words within the label, so a mnemonic or dots around them do no harm.
            hasNewFolderButton |= button->text().contains(QStringLiteral("新建文件夹"));
        }
        QCOMPARE(hasNewFolderButton, newStyle);
    }

    void newFolderIsMadeInHighlightedFolder() {
        FolderTree tree;
        g_strInitialFolder = tree.Path(QStringLiteral("a"));
        CFolderBrowser browser(nullptr, kTitle, true, BrowseCallbackProc);
        browser.show();

        QVERIFY(browser.MakeNewFolder());
        const QString first = tree.Path(QStringLiteral("a/新建文件夹"));
        QVERIFY(QFileInfo(first).isDir());
        QCOMPARE(browser.SelectedPath(), first);

        // Making a folder moves the highlight onto it. Without going back to a, the second folder
        // would be made inside the first, where its plain name is still free and no " (2)" is
        // needed.
        browser.SetSelection(tree.Path(QStringLiteral("a")));
        QVERIFY(browser.MakeNewFolder());
        const QString second = tree.Path(QStringLiteral("a/新建文件夹 (2)"));
        QVERIFY(QFileInfo(second).isDir());
        QCOMPARE(browser.SelectedPath(), second);
    }

    // A path typed in the field ("~" for the home folder) highlights its
    // folder as soon as it names one, and OK then chooses it; text that
    // names no folder keeps OK from choosing another. Its names complete.
    void typedPathChoosesFolder() {
        FolderTree tree;
        const QByteArray home = qgetenv("HOME");
        // Makes "~" stand for the temporary tree, so "~/a/" names its folder a.
        qputenv("HOME", QFile::encodeName(tree.dir.path()));
        QString chosen;
        QString completed;
        // Starts as true so that the last check fails if the action stops before reading the
        // button.
        bool okForPartial = true;
        WhenBrowserOpens([&](CFolderBrowser& browser) {
            QLineEdit* field = browser.PathField();
            QCOMPARE(field->text(), tree.Path(QStringLiteral("c")));
            // With everything selected, the first key typed replaces the old path instead of
            // adding to it.
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("~/a/"));
            QCOMPARE(browser.SelectedPath(), tree.Path(QStringLiteral("a")));
            field->completer()->setCompletionPrefix(field->text());
            // Retried because the completions may arrive late. The folder a holds just b, and the
            // completion is the full path, with "~" already replaced.
            QTRY_COMPARE_WITH_TIMEOUT(field->completer()->currentCompletion(),
                                      tree.Path(QStringLiteral("a/b")), 10000);
            completed = field->completer()->currentCompletion();
            // The field now reads "~/a/x", which names no folder. Backspace and b then turn it
            // into "~/a/b", which does.
            QTest::keyClick(field, Qt::Key_X);
            okForPartial =
                browser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClick(field, Qt::Key_B);
            QCOMPARE(browser.SelectedPath(), tree.Path(QStringLiteral("a/b")));
            chosen = browser.SelectedPath();
            // Ends the modal loop, letting BrowseForFolder return.
            QTest::keyClick(field, Qt::Key_Return);
        });
        const QString result =
            BrowseForFolder(nullptr, tree.Path(QStringLiteral("c")), false, kTitle);
        // Restored before the checks, because a failing QCOMPARE returns from the function at
        // once.
        qputenv("HOME", home);
        QCOMPARE(result, tree.Path(QStringLiteral("a/b")));
        QCOMPARE(chosen, result);
        QCOMPARE(completed, tree.Path(QStringLiteral("a/b")));
        QVERIFY(!okForPartial);
    }

    // Enter in the path field takes the folder typed at once, also while
    // the list of completions is open.
    void typedPathTakenOnFirstEnter() {
        FolderTree tree;
        QString result = QStringLiteral("not ended by the first Enter");
        bool completionsShown = false;
        WhenBrowserOpens([&](CFolderBrowser& browser) {
            // The field can take the focus, and its completions open, once the window is active.
            QVERIFY(QTest::qWaitForWindowActive(&browser));
            QLineEdit* field = browser.PathField();
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, tree.Path(QStringLiteral("a")));
            QTRY_VERIFY_WITH_TIMEOUT(field->completer()->popup()->isVisible(), 10000);
            completionsShown = true;
            // An open popup receives the keys in place of the field, so Enter is sent there.
            QTest::keyClick(field->completer()->popup(), Qt::Key_Return);
            // If Enter closed just the popup, this ends the modal loop; the result is then empty
            // and the last comparison fails instead of the test hanging.
            if (browser.isVisible()) browser.reject();
        });
        result = BrowseForFolder(nullptr, tree.Path(QStringLiteral("c")), true, kTitle);
        QVERIFY(completionsShown);
        QCOMPARE(result, tree.Path(QStringLiteral("a")));
    }

    // Typing "/" in the tree goes on in the path field.
    void typingAPathInTheTreeGoesToTheField() {
        FolderTree tree;
        g_strInitialFolder = tree.Path(QStringLiteral("a"));
        CFolderBrowser browser(nullptr, kTitle, true, BrowseCallbackProc);
        browser.show();
        QVERIFY(QTest::qWaitForWindowActive(&browser));
        browser.Tree()->setFocus();
        QTest::keyClick(browser.Tree(), Qt::Key_Slash);
        QCOMPARE(QApplication::focusWidget(), browser.PathField());
        // The slash replaces the path of a rather than following it, and since "/" is itself a
        // folder, the highlight moves to the root at once.
        QCOMPARE(browser.PathField()->text(), QStringLiteral("/"));
        QCOMPARE(browser.SelectedPath(), QStringLiteral("/"));
    }

    // A screen reader finds the tree by its name, with the folder names as
    // its only column; the file system's other columns are not there.
    void treeHasANameAndOneColumn() {
        CFolderBrowser browser(nullptr, kTitle, false, BrowseCallbackProc);
        browser.show();
        QTreeView* tree = browser.Tree();
        QCOMPARE(tree->accessibleName(), QStringLiteral("文件夹"));
        // A tree model counts columns per parent, so the count is asked for the index the view
        // shows as its root.
        QCOMPARE(tree->model()->columnCount(tree->rootIndex()), 1);
        QCOMPARE(tree->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("文件夹"));
        QCOMPARE(browser.PathField()->accessibleName(), QStringLiteral("文件夹"));
    }

    void browseForFolderGivesChoiceOrNothing_data() {
        QTest::addColumn<QString>("highlight");  // relative to the tree; "/" is the root
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chosen") << "c" << true << "c";
        QTest::newRow("cancelled after a highlight") << "c" << false << "";
        QTest::newRow("root keeps its slash") << "/" << true << "/";
    }

    void browseForFolderGivesChoiceOrNothing() {
        QFETCH(QString, highlight);
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        FolderTree tree;
        const QString initial = tree.Path(QStringLiteral("a"));
        // Leaves "" and "/" as they are and turns "c" into its full path. An empty expected value
        // thus still means no choice, instead of becoming a path into the tree.
        const auto inTree = [&](const QString& relative) {
            return relative.isEmpty() || relative == QStringLiteral("/") ? relative
                                                                         : tree.Path(relative);
        };
        QString openedOn;
        WhenBrowserOpens([&](CFolderBrowser& browser) {
            // Read before the highlight moves, to show where the dialog opened.
            openedOn = browser.SelectedPath();
            browser.SetSelection(inTree(highlight));
            accept ? browser.accept() : browser.reject();
        });
        QCOMPARE(BrowseForFolder(nullptr, initial, false, kTitle), inTree(expected));
        QCOMPARE(openedOn, initial);
        // BrowseForFolder stores its starting folder in the global, and neither accepting nor
        // cancelling replaces it with the highlighted one.
        QCOMPARE(g_strInitialFolder, initial);
    }
};

QTEST_MAIN(FolderBrowserTest)
#include "folder_browser_test.moc"
