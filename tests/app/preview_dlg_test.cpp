/*
 * Tests the preview dialog, which lists the new names that a dry run on a worker finds for a
 * folder. Most cases make folders, build CPreviewDlg from dry-run settings, attach a QSignalSpy to
 * listingFinished, call show() and wait for the worker before they end. The later cases close or
 * destroy the dialog while it is listing or checking, then look at its result code, its worker and
 * its message boxes. The record of answered message boxes is cleared before each case, so an empty
 * record speaks for that case alone.
 */
#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include "app/control_ids.h"
#include "app/message_box.h"
#include "app/preview_dlg.h"
#include "exif/exif_tags.h"
#include "run/texts/run_texts.h"
#include "run_folders.h"
#include "support/container_writer.h"
#include "support/jpeg_file.h"

using namespace tolvane;
using namespace tolvane::app;

namespace {

// Names files with the prefix P and a number counted from 1, so a.png can become P_01.png. Cases
// that need a save folder or video settings change the returned copy before building the dialog.
RunSettings DryRunOf(const QString& source) {
    RunSettings settings;
    settings.sourceDir = source.toStdString();
    settings.prefix = std::string(1, 'P');
    settings.mode = NamingMode::PrefixNumber;
    settings.sequence = 1;
    settings.dryRun = true;
    return settings;
}

}  // namespace

class PreviewDlgTest : public QObject {
    Q_OBJECT

private:
    // Needs a QLabel under this number; the cast is not checked for null.
    QString CountText(CPreviewDlg& preview) {
        return qobject_cast<QLabel*>(preview.Control(IDC_PREVIEW_COUNT))->text();
    }
    QPushButton* Button(CPreviewDlg& preview, int id) {
        return qobject_cast<QPushButton*>(preview.Control(id));
    }

    // A member rather than a local, so the folder exists for as long as the test object and is
    // deleted with it.
    QTemporaryDir m_stateDir;

private slots:
    // Runs once before the first case. A journal written by a run would land in this temporary
    // folder, which lets listsEveryFile show that it stays empty.
    void initTestCase() { qputenv("XDG_STATE_HOME", m_stateDir.path().toLocal8Bit()); }

    // Runs before each case and before each data row.
    void init() { MessageBox::ClearAnswers(); }

    void controlsCarryTheirNumbers() {
        RunFolders folders({"a.png"});
        CPreviewDlg preview(DryRunOf(folders.source));
        // The numbers are written out, so renumbering a control fails here. Control 1020, for
        // example, must have the object name ctl1020 and hold 1020 in its controlId property.
        for (int id : {1020, 1021, 1022, 1023, 1024}) {
            QWidget* control = preview.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
            QVERIFY2(control, qPrintable(QString::number(id)));
            QCOMPARE(control->property("controlId").toInt(), id);
        }
    }

    // The list fills from the worker; once whole, it gives its count and
    // the start button ends the dialog Accepted. A dry run keeps no journal.
    void listsEveryFile() {
        RunFolders folders({"a.png", "b.png", "sub/c.png"});
        // Taken before the dialog exists and compared after the listing, to show that a dry run
        // leaves the files as they were.
        const QMap<QString, QByteArray> before = folders.Tree();
        CPreviewDlg preview(DryRunOf(folders.source));
        // Building the dialog starts nothing; the worker comes with show().
        QVERIFY(!preview.HasWorker());
        // A spy records signals from the moment it is attached, so it is set up before show().
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        preview.show();
        // wait() also runs the event loop, through which the worker's rows reach the dialog.
        QVERIFY(listed.wait(30000));
        QVERIFY(!preview.HasWorker());
        // Each row as the run gave it, shown from the source folder.
        const QDir source(folders.source);
        auto* list = qobject_cast<QTreeWidget*>(preview.Control(IDC_PREVIEW_LIST));
        // Rows() and the items of the list run in parallel: index i means the same file in both.
        // Rows hold full paths, while the list shows them relative to the source, such as
        // sub/c.png.
        QCOMPARE(preview.Rows().size(), size_t(3));
        QCOMPARE(list->topLevelItemCount(), 3);
        QStringList shown;
        for (int i = 0; i < 3; ++i) {
            const CPreviewDlg::Row& row = preview.Rows()[size_t(i)];
            QCOMPARE(list->topLevelItem(i)->text(0),
                     source.relativeFilePath(QString::fromStdString(row.from)));
            QCOMPARE(list->topLevelItem(i)->text(1),
                     source.relativeFilePath(QString::fromStdString(row.to)));
            shown << list->topLevelItem(i)->text(0) + " -> " + list->topLevelItem(i)->text(1);
        }
        // The order in which the files are listed is not fixed here, so the rows are sorted and
        // the patterns let a file have any of the numbers 01 to 03. The file in sub keeps its
        // folder in the new name.
        shown.sort();
        QCOMPARE(shown.size(), 3);
        QVERIFY(QRegularExpression("^a\\.png -> P_0[123]\\.png$").match(shown[0]).hasMatch());
        QVERIFY(QRegularExpression("^b\\.png -> P_0[123]\\.png$").match(shown[1]).hasMatch());
        QVERIFY(
            QRegularExpression("^sub/c\\.png -> sub/P_0[123]\\.png$").match(shown[2]).hasMatch());
        QCOMPARE(CountText(preview),
                 QStringLiteral("共3个文件，开始重命名后将得到下面列出的新名字。"));
        QCOMPARE(folders.Tree(), before);
        // No journal was written to the state folder.
        QVERIFY(QDir(m_stateDir.path()).isEmpty());

        QSignalSpy finished(&preview, &QDialog::finished);
        QVERIFY(Button(preview, IDC_PREVIEW_START)->isEnabled());
        Button(preview, IDC_PREVIEW_START)->click();
        // Once a second dry run has found the same names.
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
    }

    // Each row says where its shot moment came from, as the dry run's third
    // column does.
    void momentSourceColumn() {
        using namespace tolvane::fixture;
        RunFolders folders({"plain.png"});
        ExifBlock block(Order::Big);
        // A second directory for the Exif tags. Directory 0 holds the maker and a pointer to this
        // one, where the time of the shot is stored.
        const int exif = block.AddDirectory();
        block.Ascii(0, kTagMake, "Camera").Pointer(0, kTagExifPointer, exif);
        block.Ascii(exif, kTagDateTimeOriginal, "2013:09:19 20:05:41");
        JpegFile()
            .StartOfImage()
            .App0()
            .Exif(block)
            .QuantizationTable()
            .Frame(0xC0, 8, 8, 3)
            .StartOfScan()
            .WriteTo(QDir(folders.source).filePath("photo.jpg").toStdString());
        {
            using namespace media_fixture;
            // Movie headers count their seconds from 1904, hence the conversion.
            const Bytes movie = IsoFile(Movie({MovieHeader(0, Since1904(1692109805))}));
            // The enclosing block ends the life of this QFile, so the clip is flushed and closed
            // before the dry run reads it.
            QFile file(QDir(folders.source).filePath(QStringLiteral("clip.mp4")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(movie.data()), qint64(movie.size()));
        }
        RunSettings settings = DryRunOf(folders.source);
        // DryRunOf leaves the video settings alone; this case needs the clip listed and dated by
        // its own header.
        settings.renameVideo = true;
        settings.videoTime = VideoTime::Media;
        CPreviewDlg preview(settings);
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        preview.show();
        QVERIFY(listed.wait(30000));
        auto* list = qobject_cast<QTreeWidget*>(preview.Control(IDC_PREVIEW_LIST));
        QCOMPARE(list->columnCount(), 3);
        QCOMPARE(list->headerItem()->text(2), QStringLiteral("时间来源"));
        // Keyed by the shown name, so the comparison does not depend on the order of the rows. The
        // file plain.png has no time of its own inside and falls back to its modification time.
        QMap<QString, QString> sources;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            sources.insert(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(2));
        }
        const QMap<QString, QString> expected{
            {"photo.jpg", "EXIF"}, {"clip.mp4", "媒体信息"}, {"plain.png", "修改时间"}};
        QCOMPARE(sources, expected);
    }

    // The folders the list is about stand above it, whole in their boxes;
    // the save folder only when there is one.
    void foldersShownAboveTheList_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("in place") << false;
        QTest::newRow("copy") << true;
    }

    void foldersShownAboveTheList() {
        QFETCH(bool, copy);
        RunFolders folders({"a.png"});
        RunSettings settings = DryRunOf(folders.source);
        // A save folder turns the run from renaming in place into copying.
        if (copy) settings.saveDir = folders.save.toStdString();
        CPreviewDlg preview(settings);
        preview.show();
        QWidget* list = preview.Control(IDC_PREVIEW_LIST);
        auto* source = qobject_cast<QLineEdit*>(preview.Control(IDC_PREVIEW_SOURCE));
        QVERIFY(source);
        QCOMPARE(source->text(), folders.source);
        QVERIFY(source->isReadOnly());
        // The box must end above the first pixel row of the list.
        QVERIFY(source->geometry().bottom() < list->geometry().top());
        auto* save = qobject_cast<QLineEdit*>(preview.Control(IDC_PREVIEW_SAVE));
        // Without a save folder the control does not exist at all, and Control() gives null.
        QCOMPARE(save != nullptr, copy);
        if (save) {
            QCOMPARE(save->text(), folders.save);
            QVERIFY(save->geometry().bottom() < list->geometry().top());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(source)->text(QAccessible::Name),
                 QStringLiteral("源文件夹"));
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        // This spy was attached after show(), so a dialog that no longer has a worker also counts
        // as done. Waiting here lets the worker end before the dialog and its folders go.
        QVERIFY(listed.wait(30000) || !preview.HasWorker());
    }

    // Every column's width is the user's to set.
    void columnsResizable() {
        RunFolders folders({"a.png"});
        CPreviewDlg preview(DryRunOf(folders.source));
        preview.show();
        auto* list = qobject_cast<QTreeWidget*>(preview.Control(IDC_PREVIEW_LIST));
        for (int column = 0; column < list->columnCount(); ++column) {
            // In Interactive mode a column keeps the width that the user or resizeSection() gives
            // it; Qt's stretching and fit-to-contents modes set the width themselves.
            QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::Interactive);
        }
        // Wider than the list: it scrolls across rather than cutting a column.
        list->header()->resizeSection(1, list->viewport()->width() * 2);
        QCOMPARE(list->header()->sectionSize(1), list->viewport()->width() * 2);
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        QVERIFY(listed.wait(30000) || !preview.HasWorker());
    }

    // A cell too narrow for its text shows the whole path as a tooltip; one
    // that shows it whole shows none. (In this order: a tooltip goes with a
    // delay.)
    void cutOffCellTooltip_data() {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("whole cell") << false;
        QTest::newRow("cut-off cell") << true;
    }

    void cutOffCellTooltip() {
        QFETCH(bool, narrow);
        RunFolders folders({"a_rather_long_folder_name/with_a_long_file_name_inside.png"});
        CPreviewDlg preview(DryRunOf(folders.source));
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The listing may have finished while the window was being exposed.
        QVERIFY(!listed.isEmpty() || listed.wait(30000));
        auto* list = qobject_cast<QTreeWidget*>(preview.Control(IDC_PREVIEW_LIST));
        // 40 pixels cut the long path off, while 2000 leave room for all of it.
        list->header()->resizeSection(0, narrow ? 40 : 2000);
        QCoreApplication::processEvents();
        const QRect cell = list->visualItemRect(list->topLevelItem(0));
        // The point must lie inside the first column: 20 is within the narrow 40 pixels, and the
        // wide cell is hit 30 pixels from its left edge.
        const QPoint at(narrow ? 20 : cell.left() + 30, cell.center().y());
        // Item views get their tooltip events through the viewport, in its coordinates.
        // sendEvent() delivers at once, so the tooltip can be checked right after it.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        QCOMPARE(QToolTip::isVisible(), narrow);
        if (narrow) {
            // The tooltip gives the full path of the row, not the shorter relative one in the
            // cell.
            QCOMPARE(QToolTip::text(), QString::fromStdString(preview.Rows()[0].from));
        }
    }

    // The dialog, its buttons with it, fits the screen's free area, at any
    // scale: this case runs again with QT_SCALE_FACTOR=2.
    void fitsTheScreen() {
        RunFolders folders({"a.png"});
        RunSettings settings = DryRunOf(folders.source);
        // A save folder adds its box above the list, so this is the layout with more to fit in.
        settings.saveDir = folders.save.toStdString();
        CPreviewDlg preview(settings);
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The available area leaves out panels and docks, and frameGeometry() counts the window's
        // title bar and borders too.
        const QRect available = preview.screen()->availableGeometry();
        QVERIFY2(available.contains(preview.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(preview.frameGeometry().width())
                                .arg(preview.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        for (int id : {IDC_PREVIEW_START, IDC_PREVIEW_CLOSE, IDC_PREVIEW_LIST, IDC_PREVIEW_COUNT}) {
            QWidget* control = preview.Control(id);
            // A control's own geometry is relative to its parent, so its corner is mapped to the
            // screen before the comparison.
            const QRect onScreen(control->mapToGlobal(QPoint()), control->size());
            QVERIFY2(available.contains(onScreen), qPrintable(QString::number(id)));
            QVERIFY(control->isVisible());
        }
        QVERIFY(listed.wait(30000) || !preview.HasWorker());
    }

    // Nothing found: said in the list's count line, with nothing to start.
    void nothingFound() {
        RunFolders folders({});
        CPreviewDlg preview(DryRunOf(folders.source));
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        preview.show();
        QVERIFY(listed.wait(30000));
        // The dialog uses the run's own message, with its line breaks changed for plain text.
        QCOMPARE(CountText(preview), QString::fromStdString(WithPlainLineBreaks(kNoFilesText)));
        QVERIFY(!Button(preview, IDC_PREVIEW_START)->isEnabled());
        QVERIFY(MessageBox::Answered().empty());
        // The bar no longer shows work in progress.
        auto* bar = qobject_cast<QProgressBar*>(preview.Control(IDC_PREVIEW_PROGRESS));
        // Qt shows a busy bar when minimum and maximum are both 0. A real range with the value at
        // its minimum is an idle, empty bar.
        QVERIFY(bar->maximum() > bar->minimum());
        QCOMPARE(bar->value(), bar->minimum());
    }

    // A long list brings a vertical scroll bar and no horizontal one: every
    // column, the time source last, stays in view.
    void longListScrollsDownOnly() {
        RunFolders folders({});
        // Pads the number to three digits, giving f000.png to f399.png, far more rows than fit in
        // the view.
        for (int i = 0; i < 400; ++i)
            folders.Add(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')));
        CPreviewDlg preview(DryRunOf(folders.source));
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        preview.show();
        QVERIFY(listed.wait(30000));
        // Lets pending layout work finish, so that the scroll bars and column widths are final.
        QCoreApplication::processEvents();
        auto* list = qobject_cast<QTreeWidget*>(preview.Control(IDC_PREVIEW_LIST));
        QCOMPARE(list->topLevelItemCount(), 400);
        QVERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QHeaderView* header = list->header();
        // The left edge of the last column plus its width is its right edge, which must stay
        // within the viewport. The vertical scroll bar has already taken its share of that width.
        QVERIFY(header->sectionViewportPosition(2) + header->sectionSize(2) <=
                list->viewport()->width());
    }

    // Closed while it lists a larger tree, in any way and at any time, the
    // preview stops its worker after the file in progress, asks nothing,
    // and ends only after the worker; nothing on disk changes.
    void closedMidway_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window closed") << "close";
        QTest::newRow("destroyed") << "destroy";
    }

    void closedMidway() {
        QFETCH(QString, how);
        RunFolders folders({});
        for (int i = 0; i < 300; ++i) {
            // Spreads the files over the folders d0 to d6; number 8, for example, becomes
            // d1/f008.png.
            folders.Add(QStringLiteral("d%1/f%2.png").arg(i % 7).arg(i, 3, 10, QLatin1Char('0')));
        }
        const QMap<QString, QByteArray> before = folders.Tree();
        // On the heap because the "destroy" row deletes the dialog from within the test; the other
        // rows delete it at the end of their branch.
        auto* preview = new CPreviewDlg(DryRunOf(folders.source));
        QSignalSpy finished(preview, &QDialog::finished);
        QSignalSpy destroyed(preview, &QObject::destroyed);
        int rows = 0;
        bool waitsForWorker = false;
        // The dialog is also the context object, so the connection ends with it.
        connect(preview, &CPreviewDlg::rowListed, preview, [&] {
            // Acts on the third row alone, when most of the 300 files are still to come. Later
            // rows are counted and otherwise ignored.
            if (++rows != 3) return;
            if (how == "button") {
                Button(*preview, IDC_PREVIEW_CLOSE)->click();
            } else if (how == "escape") {
                QTest::keyClick(preview, Qt::Key_Escape);
            } else if (how == "close") {
                preview->close();
            } else {
                // Deferred, because the dialog is still emitting the signal that led here.
                preview->deleteLater();
                return;
            }
            // Read straight after the request to close: the dialog must still be visible with its
            // worker running and must not have finished yet.
            waitsForWorker = preview->isVisible() && preview->HasWorker() && finished.isEmpty();
        });
        preview->show();
        if (how == "destroy") {
            // The wait runs the event loop, which carries out the deferred deletion. The pointer
            // must not be used after this.
            QVERIFY(destroyed.wait(30000));
        } else {
            QVERIFY(finished.wait(30000));
            QVERIFY(waitsForWorker);
            QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
            QVERIFY(!preview->HasWorker());
            QVERIFY(!preview->isVisible());
            // The file in progress when the close came may still be listed.
            QVERIFY2(preview->Rows().size() == 3 || preview->Rows().size() == 4,
                     qPrintable(QString::number(preview->Rows().size())));
            QVERIFY(!Button(*preview, IDC_PREVIEW_START)->isEnabled());
            delete preview;
        }
        // Counted through the signal, so it can also be checked when the dialog itself is gone. At
        // most one row may follow the third.
        QVERIFY(rows <= 4);
        QVERIFY(MessageBox::Answered().empty());
        QCOMPARE(folders.Tree(), before);
    }

    // Closed while it checks the folders after its start, it stops the check
    // and ends Rejected: nothing is started.
    void closedWhileChecking() {
        RunFolders folders({"a.png", "b.png"});
        CPreviewDlg preview(DryRunOf(folders.source));
        QSignalSpy listed(&preview, &CPreviewDlg::listingFinished);
        QSignalSpy finished(&preview, &QDialog::finished);
        preview.show();
        QVERIFY(listed.wait(30000));
        Button(preview, IDC_PREVIEW_START)->click();
        // The click has started a second dry run, and no event loop runs before reject(), so its
        // outcome cannot have reached the dialog yet.
        QVERIFY(preview.HasWorker());
        preview.reject();
        // finished may already have come during reject(), and wait() reports just signals that
        // arrive while it waits; the recorded ones are therefore accepted too.
        QVERIFY(finished.wait(30000) || !finished.isEmpty());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
        QVERIFY(!preview.HasWorker());
        // The check after the start is not a new listing and does not emit listingFinished again.
        QCOMPARE(listed.size(), 1);
        QVERIFY(MessageBox::Answered().empty());
    }

    // Closed as soon as it is shown, before the dry run has begun, it still
    // stops it.
    void closedAtOnce() {
        RunFolders folders({"a.png", "b.png"});
        CPreviewDlg preview(DryRunOf(folders.source));
        QSignalSpy finished(&preview, &QDialog::finished);
        preview.show();
        // The worker exists as soon as show() returns, before any event has been processed.
        // Closing at this point must still end the dialog and leave no worker behind.
        QVERIFY(preview.HasWorker());
        preview.reject();
        QVERIFY(finished.wait(30000) || !finished.isEmpty());
        QVERIFY(!preview.HasWorker());
        QVERIFY(MessageBox::Answered().empty());
    }
};

QTEST_MAIN(PreviewDlgTest)
#include "preview_dlg_test.moc"
