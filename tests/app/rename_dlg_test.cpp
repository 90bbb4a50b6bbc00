#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/control_ids.h"
#include "app/desktop_open.h"
#include "app/dialog_units.h"
#include "app/folder_browser.h"
#include "app/folder_file_system.h"
#include "app/message_box.h"
#include "app/options_dlg.h"
#include "app/preview_dlg.h"
#include "app/rename_dlg.h"
#include "app/screen_reader.h"
#include "platform/file_ops.h"
#include "run/texts/run_texts.h"
#include "run_folders.h"
#include "support/container_writer.h"
#include "support/fd_limit.h"
#include "support/photo_writer.h"

using namespace tolvane;
using namespace tolvane::app;

namespace {

// A folder this process may not make entries in, for the object's life:
// its mode bits say so to a user, and its immutable flag to root, whom mode
// bits do not stop.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path) : m_path(QFile::encodeName(path)) {
        m_permissions = QFile::permissions(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        SetImmutable(true);
    }
    ~UnwritableFolder() {
        SetImmutable(false);
        QFile::setPermissions(QFile::decodeName(m_path), m_permissions);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool Unwritable() const { return access(m_path.constData(), W_OK) != 0; }

private:
    void SetImmutable(bool on) {
        const int fd = open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }

    QByteArray m_path;
    QFileDevice::Permissions m_permissions;
};

// Files by name, with their content; empty: the folders' own.
using FileContents = QMap<QString, QByteArray>;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray AsBytes(const photo_fixture::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QString Summary(std::uint32_t done, int mode, const QString& folder) {
    return QString::fromStdString(WithPlainLineBreaks(
        FormatSummary(done, static_cast<NamingMode>(mode), folder.toStdString())));
}

// An empty help page where the window looks for one, relative to the test
// program's folder. The page and every folder made for it go again when the
// object does, however the test ends, so the build tree keeps nothing.
class PlacedHelpPage {
public:
    PlacedHelpPage(const QString& folder, const QString& name) {
        const QDir programDir(QCoreApplication::applicationDirPath());
        QString path = programDir.path();
        for (const QString& part : folder.split(QLatin1Char('/'))) {
            path = QDir::cleanPath(path + QLatin1Char('/') + part);
            if (m_madeFolder.isEmpty() && !QFileInfo::exists(path)) m_madeFolder = path;
        }
        m_page = QDir(path).filePath(name);
        QFile file(m_page);
        m_made = QDir().mkpath(path) && file.open(QIODevice::WriteOnly);
    }
    ~PlacedHelpPage() {
        QFile::remove(m_page);
        if (!m_madeFolder.isEmpty()) QDir(m_madeFolder).removeRecursively();
    }
    PlacedHelpPage(const PlacedHelpPage&) = delete;
    PlacedHelpPage& operator=(const PlacedHelpPage&) = delete;

    bool Made() const { return m_made; }
    const QString& Page() const { return m_page; }
    // The first folder of the page's path that did not exist before, if any.
    const QString& MadeFolder() const { return m_madeFolder; }

private:
    QString m_page;
    QString m_madeFolder;
    bool m_made = false;
};

// A tree's files with their contents only: copies need not keep the
// last-write time.
QMap<QString, QByteArray> Contents(const QMap<QString, QByteArray>& tree) {
    QMap<QString, QByteArray> contents;
    for (auto file = tree.begin(); file != tree.end(); ++file) {
        contents.insert(file.key(), file.value().left(file.value().lastIndexOf('@')));
    }
    return contents;
}

// The contents of a tree after the listed acts, done one after another.
QMap<QString, QByteArray> AfterActs(const QMap<QString, QByteArray>& tree,
                                    const std::vector<CPreviewDlg::Row>& rows, bool copy,
                                    const QString& rootPath) {
    QMap<QString, QByteArray> contents = Contents(tree);
    const QDir root(rootPath);
    for (const CPreviewDlg::Row& row : rows) {
        const QString old = root.relativeFilePath(QString::fromStdString(row.from));
        const QByteArray content = contents.value(old);
        if (!copy) contents.remove(old);
        contents.insert(root.relativeFilePath(QString::fromStdString(row.to)), content);
    }
    return contents;
}

QStringList Numbered(const QString& prefix, int count, const QString& extension = ".png") {
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        names
            << QStringLiteral("%1%2%3").arg(prefix).arg(i, 2, 10, QLatin1Char('0')).arg(extension);
    }
    return names;
}

}  // namespace

class RenameDlgTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Ctl(CRenameDlg& dlg, int id) {
        return qobject_cast<T*>(dlg.Control(id));
    }
    QString Info(CRenameDlg& dlg) { return Ctl<QTextEdit>(dlg, IDC_INFO)->toPlainText(); }
    QString Caption(CRenameDlg& dlg) { return Ctl<QPushButton>(dlg, IDC_START)->text(); }

    // Chooses the source (and save) folder through the seam and sets the
    // other settings.
    void Prepare(CRenameDlg& dlg, const QString& source, int modeIndex, const QString& prefix,
                 const QString& startNo, const QString& save = {}) {
        SetNextBrowseAnswer(source);
        Ctl<QPushButton>(dlg, IDC_SELECT_SOURCE)->click();
        if (!save.isEmpty()) {
            SetNextBrowseAnswer(save);
            Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
        }
        const int radios[] = {IDC_MODE_SHOT_TIME, IDC_MODE_PREFIX_TIME, IDC_MODE_PREFIX_NO,
                              IDC_MODE_PREFIX_DATE_NO};
        Ctl<QRadioButton>(dlg, radios[modeIndex])->setChecked(true);
        Ctl<QLineEdit>(dlg, IDC_PREFIX)->setText(prefix);
        Ctl<QLineEdit>(dlg, IDC_START_NO)->setText(startNo);
    }

    // Starts a run and waits until its worker has ended.
    void RunToEnd(CRenameDlg& dlg) {
        QSignalSpy finished(&dlg, &CRenameDlg::runFinished);
        Ctl<QPushButton>(dlg, IDC_START)->click();
        QVERIFY(dlg.HasWorker());
        QVERIFY(finished.wait(30000));
        QVERIFY(!dlg.HasWorker());
    }

    // The texts of the items of the popup menu that action opens, which is
    // then closed; empty when none opens.
    QStringList PopupItems(const std::function<void()>& action) {
        QStringList items;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            for (const QAction* item : popup->actions()) {
                if (!item->isSeparator()) items << item->text().section(QLatin1Char('\t'), 0, 0);
            }
            popup->close();
        });
        action();
        QCoreApplication::processEvents();
        return items;
    }

    QList<QUrl> m_opened;
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_stateDir;

private slots:
    void initTestCase() {
        // The settings of these tests never reach the user's own file.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        // Nor do the journals of their runs.
        qputenv("XDG_STATE_HOME", m_stateDir.path().toLocal8Bit());
        // Runs follow each other at once here; the double-click guard has
        // its own test.
        QApplication::setDoubleClickInterval(0);
    }

    void init() {
        AppSettings().clear();
        MessageBox::ClearAnswers();
        ClearBrowseAnswers();
        m_opened.clear();
        DesktopOpen::SetOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }

    void startUpState() {
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Tolvane"));
        QCOMPARE(Caption(dlg), Text(kStartCaption));
        QVERIFY(!Ctl<QPushButton>(dlg, IDC_START)->isEnabled());
        QVERIFY(Ctl<QRadioButton>(dlg, IDC_MODE_SHOT_TIME)->isChecked());
        QCOMPARE(Ctl<QLineEdit>(dlg, IDC_START_NO)->text(), QStringLiteral("1"));
        QVERIFY(Ctl<QLineEdit>(dlg, IDC_PREFIX)->text().isEmpty());
        for (int id : {IDC_SOURCE_DIR, IDC_SAVE_DIR, IDC_INFO}) {
            QVERIFY(Ctl<QTextEdit>(dlg, id)->toPlainText().isEmpty());
            QVERIFY(Ctl<QTextEdit>(dlg, id)->isReadOnly());
        }
        QVERIFY(!Ctl<QCheckBox>(dlg, IDC_RENAME_VIDEO)->isChecked());
        QCOMPARE(dlg.focusWidget(), dlg.Control(IDC_SOURCE_DIR));
        const DialogBaseUnits units = BaseUnitsOf(dlg.font());
        QCOMPARE(dlg.size(), QSize(DialogXToPixels(368, units), DialogYToPixels(210, units)));
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    }

    // Every text is whole, every control inside the dialog, and no two
    // controls of one line overlap.
    void layoutKeepsEveryTextWhole() {
        CRenameDlg dlg;
        dlg.show();
        const QList<QWidget*> controls =
            dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* control : controls) {
            QVERIFY2(dlg.rect().contains(control->geometry()), qPrintable(control->objectName()));
            if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)) {
                QVERIFY2(control->width() >= control->sizeHint().width(),
                         qPrintable(control->property("text").toString()));
            }
            for (QWidget* other : controls) {
                if (other != control && !qobject_cast<QGroupBox*>(control) &&
                    !qobject_cast<QGroupBox*>(other)) {
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(control->objectName() + " " + other->objectName()));
                }
            }
        }
    }

    void controlsCarryTheirNumbers() {
        CRenameDlg dlg;
        const int ids[] = {1000, 1001, 1002, 1003, 1004, 1006, 1007, 1008,
                           1009, 1013, 1015, 1016, 1018, 1019, 1030};
        for (int id : ids) {
            QWidget* control = dlg.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
            QVERIFY2(control, qPrintable(QString::number(id)));
            QCOMPARE(control->property("controlId").toInt(), id);
        }
    }

    void tabOrderFollowsTemplate() {
        CRenameDlg dlg;
        // The preview, undo and options buttons, beyond the template, come
        // last.
        const QList<int> expected = {1000, 1001, 1002, 1003, 1007, 1008,
                                     1009, 1015, 1016, 1041, 1042, 1030};
        QList<int> order;
        QWidget* widget = dlg.Control(IDC_SOURCE_DIR);
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->parentWidget() == &dlg) {
                order << widget->property("controlId").toInt();
            }
            widget = widget->nextInFocusChain();
        } while (widget != dlg.Control(IDC_SOURCE_DIR) && order.size() <= expected.size());
        QCOMPARE(order, expected);
    }

    void modeRadiosFormOneGroup() {
        CRenameDlg dlg;
        Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_NO)->click();
        QVERIFY(!Ctl<QRadioButton>(dlg, IDC_MODE_SHOT_TIME)->isChecked());
        QVERIFY(Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_NO)->isChecked());
    }

    void pickers_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("source chosen") << false << true;
        QTest::newRow("source cancelled") << false << false;
        QTest::newRow("save chosen") << true << true;
        QTest::newRow("save cancelled") << true << false;
    }

    void pickers() {
        QFETCH(bool, save);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        CRenameDlg dlg;
        Ctl<QTextEdit>(dlg, IDC_INFO)->setPlainText(QStringLiteral("earlier"));
        SetNextBrowseAnswer(chosen ? dir.path() : QString());
        Ctl<QPushButton>(dlg, save ? IDC_SELECT_SAVE : IDC_SELECT_SOURCE)->click();

        QCOMPARE(AnsweredBrowses().size(), size_t(1));
        QCOMPARE(AnsweredBrowses()[0].newStyle, save);
        QCOMPARE(AnsweredBrowses()[0].title, QStringLiteral("请选择文件夹"));
        QCOMPARE(AnsweredBrowses()[0].initialFolder, QString());
        const QString shown = chosen ? dir.path() : QString();
        QCOMPARE(Ctl<QTextEdit>(dlg, save ? IDC_SAVE_DIR : IDC_SOURCE_DIR)->toPlainText(), shown);
        QCOMPARE(Ctl<QTextEdit>(dlg, save ? IDC_SOURCE_DIR : IDC_SAVE_DIR)->toPlainText(),
                 QString());
        // Only a chosen source folder enables Start; a cancelled save
        // picker changes nothing at all.
        QCOMPARE(Ctl<QPushButton>(dlg, IDC_START)->isEnabled(), chosen && !save);
        QCOMPARE(Info(dlg), save && !chosen ? QStringLiteral("earlier") : QString());

        // The next picker starts on the folder shown.
        SetNextBrowseAnswer(QString());
        Ctl<QPushButton>(dlg, save ? IDC_SELECT_SAVE : IDC_SELECT_SOURCE)->click();
        QCOMPARE(AnsweredBrowses()[1].initialFolder, shown);
        QCOMPARE(Ctl<QTextEdit>(dlg, save ? IDC_SAVE_DIR : IDC_SOURCE_DIR)->toPlainText(), shown);
    }

    void runNamesFilesByMode_data() {
        QTest::addColumn<int>("modeIndex");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("nextStartNo");
        QTest::newRow("shot time")
            << 0 << QStringList{"20230815_143005001.png", "20230815_143005002.png"} << "7";
        QTest::newRow("prefix and shot time")
            << 1 << QStringList{"IMG_20230815_143005001.png", "IMG_20230815_143005002.png"} << "7";
        QTest::newRow("prefix and number") << 2 << QStringList{"IMG_07.png", "IMG_08.png"} << "9";
        QTest::newRow("prefix, date and number")
            << 3 << QStringList{"IMG_20230815_07.png", "IMG_20230815_08.png"} << "9";
    }

    void runNamesFilesByMode() {
        QFETCH(int, modeIndex);
        QFETCH(QStringList, expected);
        QFETCH(QString, nextStartNo);
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, modeIndex, "IMG", "7");
        QStringList captionsDuringRun;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] { captionsDuringRun << Caption(dlg); });

        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.source), expected);
        QCOMPARE(captionsDuringRun, QStringList(2, Text(kCancelCaption)));
        QCOMPARE(Caption(dlg), Text(kStartCaption));
        QCOMPARE(Info(dlg), Summary(2, modeIndex + 1, folders.source));
        QCOMPARE(Ctl<QLineEdit>(dlg, IDC_START_NO)->text(), nextStartNo);
        QCOMPARE(Ctl<QProgressBar>(dlg, IDC_PROGRESS)->value(), 2);
        QVERIFY(MessageBox::Answered().empty());
        QVERIFY(m_opened.isEmpty());
    }

    // With a save folder the files are copied there and the folder opened;
    // the box is emptied, so the next run renames in place.
    void saveFolderRunThenInPlaceRun() {
        RunFolders folders({"a.png", "sub/b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "P", "1", folders.save);
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.save), (QStringList{"P_01.png", "P_02.png"}));
        QCOMPARE(folders.Names(folders.source), QStringList{"a.png"});
        QCOMPARE(Info(dlg), Summary(2, 3, folders.save));
        QVERIFY(Ctl<QTextEdit>(dlg, IDC_SAVE_DIR)->toPlainText().isEmpty());
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(folders.save)});

        // Once the user has said so.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        RunToEnd(dlg);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text, Text(kInPlaceQuestion));
        QCOMPARE(folders.Names(folders.source), QStringList{"P_03.png"});
        QCOMPARE(folders.Names(folders.source + "/sub"), QStringList{"P_04.png"});
        QCOMPARE(Info(dlg), Summary(2, 3, folders.source));
        QCOMPARE(m_opened.size(), 1);
    }

    // After a copy run has emptied the save folder box, a run that would
    // rename the originals asks first: Cancel starts nothing, and asks
    // again next time; once answered OK, or once a save folder is chosen,
    // it is not asked again. A first run in place asks nothing.
    void inPlaceQuestionAfterCopyRun_data() {
        QTest::addColumn<bool>("chooseSaveFolder");
        QTest::newRow("answered") << false;
        QTest::newRow("save folder chosen and used") << true;
    }

    void inPlaceQuestionAfterCopyRun() {
        QFETCH(bool, chooseSaveFolder);
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "Q", "1", folders.save);
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.save), (QStringList{"Q_01.png", "Q_02.png"}));
        QVERIFY(MessageBox::Answered().empty());

        MessageBox::SetNextAnswer(QMessageBox::Cancel);
        Ctl<QPushButton>(dlg, IDC_START)->click();
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 QStringLiteral("没有选择保存目录，将直接修改原文件的名字。是否继续？"));
        QCOMPARE(folders.Names(folders.source), (QStringList{"a.png", "b.png"}));

        MessageBox::ClearAnswers();
        if (chooseSaveFolder) {
            SetNextBrowseAnswer(folders.save);
            Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
            RunToEnd(dlg);
            QCOMPARE(folders.Names(folders.save).size(), 4);
            QVERIFY(MessageBox::Answered().empty());
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            RunToEnd(dlg);
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
        } else {
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            RunToEnd(dlg);
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
            QCOMPARE(MessageBox::Answered()[0].text, Text(kInPlaceQuestion));
        }
        QCOMPARE(folders.Names(folders.source).filter(QRegularExpression("^Q_")).size(), 2);
        // Asked once: the next run in place goes ahead.
        MessageBox::ClearAnswers();
        folders.Add("c.png");
        RunToEnd(dlg);
        QVERIFY(MessageBox::Answered().empty());
        QCOMPARE(folders.Names(folders.source).filter(QRegularExpression("^Q_")).size(), 3);
    }

    // Starting again after a copy run that ended early, into the same save
    // folder: the window offers to undo that run first (Yes: the copies go,
    // and the next start copies every file once), or goes on when told to
    // (No: the files copied before are copied again); Cancel starts nothing.
    void copyAgainAfterStoppedCopy_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("undo first") << QMessageBox::Yes;
        QTest::newRow("copy again") << QMessageBox::No;
        QTest::newRow("cancel") << QMessageBox::Cancel;
    }

    void copyAgainAfterStoppedCopy() {
        QFETCH(QMessageBox::StandardButton, answer);
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png", "b.png", "c.png", "d.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "K", "1", folders.save);
        int copied = 0;
        const QMetaObject::Connection stopper = connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            if (++copied != 2) return;
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            Ctl<QPushButton>(dlg, IDC_START)->click();
        });
        RunToEnd(dlg);
        disconnect(stopper);
        QCOMPARE(folders.Names(folders.save).size(), 2);

        MessageBox::ClearAnswers();
        SetNextBrowseAnswer(folders.save);
        Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
        Ctl<QLineEdit>(dlg, IDC_START_NO)->setText("1");
        MessageBox::SetNextAnswer(answer);
        if (answer == QMessageBox::Yes) {
            QSignalSpy undone(&dlg, &CRenameDlg::undoFinished);
            MessageBox::SetNextAnswer(QMessageBox::Ok);  // the undo's result
            Ctl<QPushButton>(dlg, IDC_START)->click();
            QVERIFY(dlg.HasWorker());
            QVERIFY(undone.wait(30000));
            QVERIFY(folders.Names(folders.save).isEmpty());
            QCOMPARE(MessageBox::Answered()[1].text,
                     QStringLiteral("撤销完成：删除了2个复制文件。"));
            // The save folder box keeps the folder chosen: the next start
            // copies every file once, and asks nothing.
            MessageBox::ClearAnswers();
            Ctl<QLineEdit>(dlg, IDC_START_NO)->setText("1");
            RunToEnd(dlg);
            QVERIFY(MessageBox::Answered().empty());
            QCOMPARE(folders.Names(folders.save), Numbered("K_", 4));
            return;
        }
        if (answer == QMessageBox::Cancel) {
            Ctl<QPushButton>(dlg, IDC_START)->click();
            QVERIFY(!dlg.HasWorker());
            QCOMPARE(folders.Names(folders.save).size(), 2);
        } else {
            RunToEnd(dlg);
            QCOMPARE(folders.Names(folders.save).size(), 6);
        }
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        const ShownBox& question = MessageBox::Answered()[0];
        QCOMPARE(
            question.text,
            QStringLiteral("上次复制没有完成，已经复制了2个文件；再次开始会把这些文件再复制一次。"
                           "是否先撤销上次的复制？"));
        QVERIFY(question.detail.contains(QStringLiteral("已经复制的文件将再复制一次")));
    }

    // What the user does during a run does not change what it renames.
    void runKeepsItsSettings() {
        RunFolders folders({"a.png", "b.png", "c.png"});
        QTemporaryDir otherSave;
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "KEEP", "1");
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            Ctl<QLineEdit>(dlg, IDC_PREFIX)->setText("CHANGED");
            Ctl<QLineEdit>(dlg, IDC_START_NO)->setText("50");
            Ctl<QRadioButton>(dlg, IDC_MODE_SHOT_TIME)->setChecked(true);
            SetNextBrowseAnswer(otherSave.path());
            Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
        });
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.source), Numbered("KEEP_", 3));
        QVERIFY(QDir(otherSave.path()).isEmpty());
        QCOMPARE(Info(dlg), Summary(3, 3, folders.source));
    }

    void stopQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("done");
        QTest::newRow("OK stops after the file in progress") << QMessageBox::Ok << 2;
        QTest::newRow("Cancel goes on with the same file") << QMessageBox::Cancel << 5;
    }

    void stopQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, done);
        RunFolders folders({"a.png", "b.png", "c.png", "d.png", "e.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "S", "1");
        int renamed = 0;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            if (++renamed == 2) {
                MessageBox::SetNextAnswer(answer);
                Ctl<QPushButton>(dlg, IDC_START)->click();
            }
        });
        RunToEnd(dlg);

        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text, Text(kStopQuestion));
        QCOMPARE(MessageBox::Answered()[0].caption, QStringLiteral("Tolvane"));
        QStringList names = folders.Names(folders.source);
        QCOMPARE(names.filter(QRegularExpression("^S_\\d\\d\\.png$")), Numbered("S_", done));
        QCOMPARE(names.size(), 5);
        // A stopped run says under the summary what it left.
        QCOMPARE(Info(dlg),
                 Summary(done, 3, folders.source) +
                     (answer == QMessageBox::Ok
                          ? QStringLiteral("\n已停止：还有%1个文件没有重命名。").arg(5 - done)
                          : QString()));
        QCOMPARE(Ctl<QLineEdit>(dlg, IDC_START_NO)->text(), QString::number(done + 1));
        QCOMPARE(Ctl<QProgressBar>(dlg, IDC_PROGRESS)->value(), 5);
    }

    // The bar after each file: the largest multiple of the step not past the
    // count of done files; full at the end.
    void progressBar_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::newRow("5 files jump at the fifth") << 5 << 5;
        QTest::newRow("10 files, one at a time") << 10 << 1;
        QTest::newRow("12 files, two at a time") << 12 << 2;
    }

    void progressBar() {
        QFETCH(int, count);
        QFETCH(int, step);
        RunFolders folders({});
        for (int i = 0; i < count; ++i) {
            folders.Add(QStringLiteral("f%1.png").arg(i));
        }
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "N", "1");
        QList<int> positions;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg,
                [&] { positions << Ctl<QProgressBar>(dlg, IDC_PROGRESS)->value(); });
        RunToEnd(dlg);

        QList<int> expected;
        for (int done = 1; done <= count; ++done) {
            expected << done / step * step;
        }
        QCOMPARE(positions, expected);
        QCOMPARE(Ctl<QProgressBar>(dlg, IDC_PROGRESS)->maximum(), count);
        QCOMPARE(Ctl<QProgressBar>(dlg, IDC_PROGRESS)->value(), count);
        QCOMPARE(folders.Names(folders.source), Numbered("N_", count));
        QCOMPARE(Info(dlg), Summary(count, 3, folders.source));
    }

    void nothingFound() {
        RunFolders folders({"notes.txt"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "4", folders.save);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        RunToEnd(dlg);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 QString::fromStdString(WithPlainLineBreaks(kNoFilesText)));
        QCOMPARE(MessageBox::Answered()[0].caption, QStringLiteral("Tolvane"));
        QCOMPARE(Info(dlg), Summary(0, 1, folders.save));
        QCOMPARE(Ctl<QLineEdit>(dlg, IDC_START_NO)->text(), QStringLiteral("4"));
        QCOMPARE(folders.Names(folders.source), QStringList{"notes.txt"});
    }

    void refusedPrefixStartsNoRun() {
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "a/b", "1");
        Ctl<QTextEdit>(dlg, IDC_INFO)->setPlainText(QStringLiteral("earlier"));
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Ctl<QPushButton>(dlg, IDC_START)->click();

        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 Text(SettingsProblemText(SettingsProblem::PrefixWithSlash)));
        QCOMPARE(Caption(dlg), Text(kStartCaption));
        QCOMPARE(Info(dlg), QStringLiteral("earlier"));
        QCOMPARE(folders.Names(folders.source), QStringList{"a.png"});
    }

    // A save folder that is the source folder, under any spelling, is refused
    // before anything is touched.
    void saveFolderEqualToSourceStartsNoRun() {
        for (const QString& suffix : {QString(), QStringLiteral("/"), QStringLiteral("/.")}) {
            RunFolders folders({"a.png"});
            CRenameDlg dlg;
            Prepare(dlg, folders.source, 0, "", "1", folders.source + suffix);
            MessageBox::ClearAnswers();
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            Ctl<QPushButton>(dlg, IDC_START)->click();

            QVERIFY(!dlg.HasWorker());
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
            QCOMPARE(MessageBox::Answered()[0].text,
                     QStringLiteral("保存文件夹不能与源文件夹相同，请重新选择！"));
            QCOMPARE(Caption(dlg), Text(kStartCaption));
            QCOMPARE(folders.Names(folders.source), QStringList{"a.png"});
        }
    }

    // A file that cannot be copied ends the run with the failure box, which
    // names the file and the reason; the information box keeps them.
    void failureEndsRun() {
        RunFolders folders({"a.png", "b.png", "c.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "F", "1", folders.save);
        int renamed = 0;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            if (++renamed == 1) {
                QVERIFY(QDir(folders.save).removeRecursively());
                MessageBox::SetNextAnswer(QMessageBox::Ok);
            }
        });
        RunToEnd(dlg);

        QCOMPARE(renamed, 1);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text, QStringLiteral("复制过程出现异常，并中断！"));
        QCOMPARE(MessageBox::Answered()[0].caption, QStringLiteral("Tolvane"));
        const QString file = MessageBox::Answered()[0].detail.section(QLatin1Char('\n'), 0, 0);
        QVERIFY(file.startsWith(folders.source + "/"));
        // The system's reason in Chinese.
        const QString reason = MessageBox::Answered()[0].detail.section(QLatin1Char('\n'), -1);
        QVERIFY2(
            reason == QStringLiteral("文件或文件夹不存在") || reason == QStringLiteral("没有权限"),
            qPrintable(reason));
        QCOMPARE(Info(dlg), Summary(1, 3, folders.save) + QStringLiteral("\n已中断：%1（%2），"
                                                                         "还有2个文件没有复制。")
                                                              .arg(file, reason));
        QCOMPARE(folders.Names(folders.source), (QStringList{"a.png", "b.png", "c.png"}));
    }

    // A run that a failure ended keeps a line under its summary: the file,
    // why, and how many files were not done; a copy run says so, and a save
    // folder too small for a file is named.
    void failureKeepsInterruptedLine_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("renaming, the file gone") << "gone";
        QTest::newRow("copying, the file too large for the save folder") << "large";
    }

    void failureKeepsInterruptedLine() {
        QFETCH(QString, failure);
        const bool copy = failure == "large";
        RunFolders folders({});
        folders.Add("a.png", "small");
        folders.Add("b.png", QByteArray(256 * 1024, 'b'));
        folders.Add("c.png", "small");
        folders.Add("d.png", "small");
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "F", "1", copy ? folders.save : QString());
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        int renamed = 0;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&](const QString& from) {
            ++renamed;
            if (failure == "gone") {
                // The next file still in place goes before its turn.
                for (const QString& name : folders.Names(folders.source)) {
                    if (!name.startsWith("F_") && name != QFileInfo(from).fileName()) {
                        QVERIFY(QFile::remove(QDir(folders.source).filePath(name)));
                        break;
                    }
                }
            }
        });
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto savedHandler = signal(SIGXFSZ, SIG_IGN);
        if (copy) {
            struct rlimit small = saved;
            small.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        RunToEnd(dlg);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, savedHandler);

        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        const ShownBox& box = MessageBox::Answered()[0];
        QCOMPARE(box.text, copy ? QStringLiteral("复制过程出现异常，并中断！")
                                : QStringLiteral("重命名过程出现异常，并中断！"));
        const QString file = box.detail.section(QLatin1Char('\n'), 0, 0);
        const QString reason = box.detail.section(QLatin1Char('\n'), 1);
        QCOMPARE(file, QDir(folders.source).filePath(copy ? "b.png" : QFileInfo(file).fileName()));
        QCOMPARE(reason,
                 copy ? QStringLiteral("复制到%1时文件太大，此文件系统放不下").arg(folders.save)
                      : QStringLiteral("文件或文件夹不存在"));
        const int done = copy ? int(folders.Names(folders.save).size()) : renamed;
        QVERIFY(done >= 1 && done <= 3);
        const QString notDone = QString::number(4 - done);
        QCOMPARE(Info(dlg),
                 Summary(done, 3, copy ? folders.save : folders.source) +
                     (copy ? QStringLiteral("\n已中断：%1（%2），还有%3个文件没有复制。")
                           : QStringLiteral("\n已中断：%1（%2），还有%3个文件没有重命名。"))
                         .arg(file, reason, notDone));
    }

    // What the collection left out goes under the summary, one line each;
    // the unreadable folder also in a box, with its reason below its path.
    void leftOutUnderTheSummary() {
        RunFolders folders({"a.png", "d/d/d/d/d/d/d/d/d/b.png"});
        QVERIFY(QFile::link(QStringLiteral("a.png"), QDir(folders.source).filePath("link.png")));
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "1");
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        {
            const test::FdLimit limit(4);
            RunToEnd(dlg);
        }
        QCOMPARE(Info(dlg), Summary(1, 1, folders.source) + QLatin1Char('\n') +
                                Text(FormatUnreadableFolders(1)) + QLatin1Char('\n') +
                                Text(FormatLinksLeftOut(1)));
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text, Text(FormatUnreadableFolders(1)));
        const QStringList detail = MessageBox::Answered()[0].detail.split(QLatin1Char('\n'));
        QCOMPARE(detail.size(), 2);
        QVERIFY(detail[0].startsWith(folders.source + QStringLiteral("/d/d")));
        QCOMPARE(detail[1], QStringLiteral("打开的文件太多"));
        QVERIFY(QFileInfo(QDir(folders.source).filePath("link.png")).isSymLink());
    }

    // A NAS's thumbnail folder is no photos of the user's: it is left
    // alone, and a line under the summary counts the folders skipped.
    void systemFoldersSkippedUnderTheSummary() {
        RunFolders folders({"a.png", "@eaDir/a.png/SYNOPHOTO_THUMB_XL.jpg", "#recycle/b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "1");
        RunToEnd(dlg);
        QCOMPARE(Info(dlg), Summary(1, 1, folders.source) + QLatin1Char('\n') +
                                Text(FormatSystemFoldersSkipped(2)));
        QVERIFY(QFileInfo::exists(
            QDir(folders.source).filePath("@eaDir/a.png/SYNOPHOTO_THUMB_XL.jpg")));
        QVERIFY(QFileInfo::exists(QDir(folders.source).filePath("#recycle/b.png")));
    }

    // A run the user stopped says under the summary how many files it left,
    // in copy words after a copy run.
    void stoppedRunSaysWhatIsLeft_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("renaming") << false;
        QTest::newRow("copying") << true;
    }

    void stoppedRunSaysWhatIsLeft() {
        QFETCH(bool, copy);
        RunFolders folders({"a.png", "b.png", "c.png", "d.png", "e.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "S", "1", copy ? folders.save : QString());
        int renamed = 0;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            if (++renamed == 2) {
                MessageBox::SetNextAnswer(QMessageBox::Ok);
                Ctl<QPushButton>(dlg, IDC_START)->click();
            }
        });
        RunToEnd(dlg);
        QCOMPARE(Info(dlg), Summary(2, 3, copy ? folders.save : folders.source) +
                                (copy ? QStringLiteral("\n已停止：还有3个文件没有复制。")
                                      : QStringLiteral("\n已停止：还有3个文件没有重命名。")));
    }

    // Kept together, a raw file that the run does not collect (no more
    // photo formats) is copied with its JPEG under the same stem, and the
    // preview lists both. A JPEG whose raw is a link is copied on its own
    // and the summary says so in copy words; every line of the summary can
    // be brought into view in the information box.
    void keptTogetherPairCopiedWhole() {
        AppSettings().setValue(kKeepTogetherKey, true);
        RunFolders folders({});
        folders.Add("IMG_0001.CR2", "raw of one");
        folders.Add("IMG_0001.JPG", AsBytes(photo_fixture::DatedJpeg("2023:08:20 10:00:00")));
        folders.Add("IMG_0002.JPG", AsBytes(photo_fixture::DatedJpeg("2023:08:20 10:00:01")));
        QVERIFY(QFile::link(QDir(folders.root.path()).filePath("elsewhere.CR2"),
                            QDir(folders.source).filePath("IMG_0002.CR2")));
        QFile elsewhere(QDir(folders.root.path()).filePath("elsewhere.CR2"));
        QVERIFY(elsewhere.open(QIODevice::WriteOnly));
        elsewhere.close();
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, 0, "", "1", folders.save);

        std::vector<CPreviewDlg::Row> rows;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            if (preview->HasWorker()) {
                QSignalSpy finished(preview, &CPreviewDlg::listingFinished);
                QVERIFY(finished.wait(30000));
            }
            rows = preview->Rows();
            preview->reject();
        });
        QTest::keyClick(&dlg, Qt::Key_P, Qt::ControlModifier);
        QStringList listed;
        for (const CPreviewDlg::Row& row : rows)
            listed << QFileInfo(QString::fromStdString(row.from)).fileName() + " " +
                          QFileInfo(QString::fromStdString(row.to)).fileName();
        listed.sort();
        QCOMPARE(listed, (QStringList{"IMG_0001.CR2 20230820_100000001.CR2",
                                      "IMG_0001.JPG 20230820_100000001.JPG",
                                      "IMG_0002.JPG 20230820_100001001.JPG"}));

        Prepare(dlg, folders.source, 0, "", "1", folders.save);
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.save),
                 (QStringList{"20230820_100000001.CR2", "20230820_100000001.JPG",
                              "20230820_100001001.JPG"}));
        QCOMPARE(Info(dlg),
                 Summary(3, 1, folders.save) +
                     QStringLiteral("\n1个文件的同名相片或视频是链接，不能一起复制，已单独复制"));
        // No line shows cut off, as the box opens or scrolled to its end.
        auto* info = Ctl<QTextEdit>(dlg, IDC_INFO);
        QCoreApplication::processEvents();
        QVERIFY(EveryLineWhole(*info));
        info->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        QVERIFY(EveryLineWhole(*info));
    }

    // Whether each line of the box's text lies wholly inside its visible
    // part or wholly outside it.
    bool EveryLineWhole(const QTextEdit& box) {
        const qreal top = box.verticalScrollBar()->value();
        const qreal bottom = top + box.viewport()->height();
        for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QRectF line = layout->lineAt(i).rect().translated(layout->position());
                const bool inside = line.top() >= top - 0.5 && line.bottom() <= bottom + 0.5;
                const bool outside = line.bottom() <= top + 0.5 || line.top() >= bottom - 0.5;
                if (!inside && !outside) {
                    qWarning() << "line" << line << "in" << top << bottom;
                    return false;
                }
            }
        }
        return true;
    }

    // The lines under a copy run's summary speak of copying; a line that
    // would count nothing is not there at all.
    void copyRunLinesSpeakOfCopies_data() {
        QTest::addColumn<bool>("together");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("line");
        QTest::newRow("sidecar and video left behind")
            << false << QStringList{"IMG_0001.JPG", "IMG_0001.MOV", "IMG_0001.xmp"}
            << "有1个附属文件（编辑记录等）和1个同名的视频或照片没有随相片复制："
               "可选用“同名文件一起改名”";
        QTest::newRow("video left behind")
            << false << QStringList{"IMG_0001.JPG", "IMG_0001.MOV"}
            << "有1个同名的视频或照片没有随相片复制：可选用“同名文件一起改名”";
        QTest::newRow("sidecar left behind")
            << false << QStringList{"IMG_0001.JPG", "IMG_0001.xmp"}
            << "有1个附属文件（编辑记录等）没有随相片复制：可选用“同名文件一起改名”";
        QTest::newRow("kept together with its sidecar")
            << true << QStringList{"IMG_0001.JPG", "IMG_0001.xmp"}
            << "另有1个附属文件（编辑记录等）随之复制";
        QTest::newRow("kept together, no sidecar") << true << QStringList{"IMG_0001.JPG"} << "";
    }

    void copyRunLinesSpeakOfCopies() {
        QFETCH(bool, together);
        QFETCH(QStringList, names);
        QFETCH(QString, line);
        AppSettings().setValue(kKeepTogetherKey, together);
        RunFolders folders(names);
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "1", folders.save);
        RunToEnd(dlg);
        const int copied = together ? int(names.size()) - (line.isEmpty() ? 0 : 1) : 1;
        QCOMPARE(Info(dlg), Summary(copied, 1, folders.save) +
                                (line.isEmpty() ? QString() : QLatin1Char('\n') + line));
    }

    // The undo of a copy run asks and tells of copies, and its button says
    // it stops the undo: copies removed are never "restored", and a stop
    // says how many were removed.
    void undoOfCopiesSpeaksOfCopies_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("to its end") << false;
        QTest::newRow("stopped") << true;
    }

    void undoOfCopiesSpeaksOfCopies() {
        QFETCH(bool, stop);
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "S", "1", folders.save);
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.save).size(), 6);

        QString captionDuringUndo;
        QString infoDuringUndo;
        bool clicked = false;
        connect(&dlg, &CRenameDlg::progressed, &dlg, [&] {
            if (clicked || !dlg.HasWorker()) return;
            clicked = true;
            captionDuringUndo = Caption(dlg);
            infoDuringUndo = Info(dlg);
            if (stop) QTest::mouseClick(Ctl<QPushButton>(dlg, IDC_START), Qt::LeftButton);
        });
        QSignalSpy finished(&dlg, &CRenameDlg::undoFinished);
        MessageBox::ClearAnswers();
        for (int i = 0; i < 3; ++i) MessageBox::SetNextAnswer(QMessageBox::Ok);
        TriggerUndo(dlg);
        QVERIFY(finished.wait(30000));

        QVERIFY(clicked);
        QCOMPARE(captionDuringUndo, QStringLiteral("停止撤销"));
        QCOMPARE(infoDuringUndo, QStringLiteral("正在撤销上次复制……"));
        QCOMPARE(Caption(dlg), Text(kStartCaption));
        const std::vector<ShownBox>& boxes = MessageBox::Answered();
        QCOMPARE(boxes.size(), size_t(stop ? 3 : 2));
        QVERIFY2(QRegularExpression(QStringLiteral("^上次复制（.+）复制了6个文件，是否撤销？$"))
                     .match(boxes[0].text)
                     .hasMatch(),
                 qPrintable(boxes[0].text));
        const int removed = 6 - int(folders.Names(folders.save).size());
        const QString said =
            stop ? QStringLiteral(
                       "撤销已停止：删除了%1个复制文件。再次撤销同一次复制可完成其余部分。")
                       .arg(removed)
                 : QStringLiteral("撤销完成：删除了6个复制文件。");
        QCOMPARE(boxes.back().text, said);
        QCOMPARE(Info(dlg), said);
        QVERIFY(stop ? removed < 6 : removed == 6);
    }

    // Skipping files copied before, the preview lists each of them with its
    // earlier copy, and counts them apart from the files it will copy.
    void previewListsFilesCopiedBefore() {
        AppSettings().setValue(kSkipCopiedKey, true);
        RunFolders folders({});
        folders.Add("a.jpg", AsBytes(photo_fixture::DatedJpeg("2023:08:20 10:00:00")));
        folders.Add("b.jpg", AsBytes(photo_fixture::DatedJpeg("2023:08:20 10:00:01")));
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, 0, "", "1", folders.save);
        RunToEnd(dlg);
        folders.Add("c.jpg", AsBytes(photo_fixture::DatedJpeg("2023:08:20 10:00:02")));

        Prepare(dlg, folders.source, 0, "", "1", folders.save);
        std::vector<CPreviewDlg::Row> rows;
        QStringList sources;
        QString count;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            if (preview->HasWorker()) {
                QSignalSpy finished(preview, &CPreviewDlg::listingFinished);
                QVERIFY(finished.wait(30000));
            }
            rows = preview->Rows();
            auto* list = qobject_cast<QTreeWidget*>(preview->Control(IDC_PREVIEW_LIST));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                sources << list->topLevelItem(i)->text(2);
            count = qobject_cast<QLabel*>(preview->Control(IDC_PREVIEW_COUNT))->text();
            preview->reject();
        });
        QTest::keyClick(&dlg, Qt::Key_P, Qt::ControlModifier);

        const std::string save = folders.save.toStdString();
        const std::string source = folders.source.toStdString();
        const std::vector<CPreviewDlg::Row> expected = {
            {source + "/a.jpg", save + "/20230820_100000001.jpg", MomentSource::File, true},
            {source + "/b.jpg", save + "/20230820_100001001.jpg", MomentSource::File, true},
            {source + "/c.jpg", save + "/20230820_100002001.jpg", MomentSource::Exif, false},
        };
        std::vector<CPreviewDlg::Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.from < b.from; });
        QVERIFY(sorted == expected);
        QCOMPARE(sources.count(QStringLiteral("以前已复制，跳过")), 2);
        QCOMPARE(count,
                 QStringLiteral("共1个文件，开始重命名后将以下面列出的新名字复制到保存文件夹。\n"
                                "另有2个文件以前已复制到保存文件夹（列出的是以前的复制文件），"
                                "将跳过。"));
    }

    // A journal that cannot be written does not stop the run: the
    // information box says so once, under the summary.
    void unwritableJournalSaidInInfoBox() {
        RunFolders folders({"a.png", "b.png"});
        // A file where the state folder should be.
        const QString blocked = QDir(folders.root.path()).filePath(QStringLiteral("state"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "J", "1");
        QStringList infoDuringRun;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] { infoDuringRun << Info(dlg); });
        {
            const ScopedStateHome stateHome(blocked);
            RunToEnd(dlg);
        }
        QCOMPARE(folders.Names(folders.source), Numbered("J_", 2));
        const QString said = Text(kJournalFailedText);
        QCOMPARE(infoDuringRun.size(), 2);
        QVERIFY2(infoDuringRun[0].startsWith(said), qPrintable(infoDuringRun[0]));
        QVERIFY(infoDuringRun[0].contains(blocked));
        QVERIFY(Info(dlg).startsWith(Summary(2, 3, folders.source) + QLatin1Char('\n') + said));
        QCOMPARE(Info(dlg).count(said), 1);
        QVERIFY(MessageBox::Answered().empty());

        // The next run keeps its journal and says nothing of one.
        RunToEnd(dlg);
        QCOMPARE(Info(dlg), Summary(2, 3, folders.source));
    }

    // Without a queued answer the box is really shown, modal, with the
    // caption asked for and Chinese button captions.
    void realBoxAnswers_data() {
        QTest::addColumn<bool>("withCaption");
        QTest::addColumn<QMessageBox::StandardButton>("pressed");
        QTest::newRow("empty caption, Cancel") << true << QMessageBox::Cancel;
        QTest::newRow("window caption, OK") << false << QMessageBox::Ok;
    }

    void realBoxAnswers() {
        QFETCH(bool, withCaption);
        QFETCH(QMessageBox::StandardButton, pressed);
        QString title;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text();
            }
            box->button(pressed)->click();
        });
        const auto answer =
            MessageBox::Show(nullptr, Text(kStopQuestion), QMessageBox::Ok | QMessageBox::Cancel,
                             withCaption ? std::optional<QString>(QString()) : std::nullopt);
        QCOMPARE(answer, pressed);
        QCOMPARE(title, withCaption ? QString() : QStringLiteral("Tolvane"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"取消", "确定"}));
        QVERIFY(MessageBox::Answered().empty());
    }

    // During a run Escape does nothing, and the close box asks the stop
    // question: OK stops the run after the file in progress and ends the
    // dialog once its worker has, Cancel lets the run go on. Enter in a box
    // ends the dialog as its OK command, stopping the run without a question.
    void endingDuringRun_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");  // to the stop question; NoButton: none is asked
        QTest::addColumn<int>("result");  // -1: the dialog stays and the run goes on
        QTest::newRow("Escape") << "escape" << int(QMessageBox::NoButton) << -1;
        QTest::newRow("close box, OK") << "close" << int(QMessageBox::Ok) << int(QDialog::Rejected);
        QTest::newRow("close box, Cancel") << "close" << int(QMessageBox::Cancel) << -1;
        QTest::newRow("Enter in the prefix box")
            << "enter" << int(QMessageBox::NoButton) << int(QDialog::Accepted);
    }

    void endingDuringRun() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(int, result);
        RunFolders folders({});
        for (int i = 0; i < 20; ++i) {
            folders.Add(QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0')));
        }
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Prepare(dlg, folders.source, 2, "E", "1");
        QSignalSpy finished(&dlg, &QDialog::finished);
        QSignalSpy runFinished(&dlg, &CRenameDlg::runFinished);
        int renamed = 0;
        bool stillOpen = false;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            if (++renamed != 3) {
                return;
            }
            if (answer != QMessageBox::NoButton) {
                MessageBox::SetNextAnswer(QMessageBox::StandardButton(answer));
            }
            if (how == "escape") {
                QTest::keyClick(&dlg, Qt::Key_Escape);
            } else if (how == "close") {
                dlg.close();
            } else {
                QTest::keyClick(Ctl<QLineEdit>(dlg, IDC_PREFIX), Qt::Key_Return);
            }
            stillOpen = dlg.isVisible() && finished.isEmpty();
        });
        Ctl<QPushButton>(dlg, IDC_START)->click();

        if (result == -1) {
            QVERIFY(runFinished.wait(30000));
            QVERIFY(stillOpen);
            QVERIFY(finished.isEmpty());
            QVERIFY(dlg.isVisible());
            QCOMPARE(folders.Names(folders.source), Numbered("E_", 20));
        } else {
            QVERIFY(finished.wait(30000));
            QVERIFY(stillOpen);
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished[0][0].toInt(), result);
            QVERIFY(!dlg.isVisible());
            const QStringList names = folders.Names(folders.source);
            QCOMPARE(names.size(), 20);
            QCOMPARE(names.filter(QRegularExpression("^E_")), Numbered("E_", 3));
        }
        QVERIFY(!dlg.HasWorker());
        if (answer == QMessageBox::NoButton) {
            QVERIFY(MessageBox::Answered().empty());
        } else {
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
            QCOMPARE(MessageBox::Answered()[0].text, Text(kStopQuestion));
        }
    }

    // The dialog destroyed during a run waits for its worker, which stops at
    // the next file it tests the stop before.
    void destroyedDuringRun() {
        RunFolders folders({});
        for (int i = 0; i < 10; ++i) {
            folders.Add(QStringLiteral("f%1.png").arg(i));
        }
        auto* dlg = new CRenameDlg;
        Prepare(*dlg, folders.source, 2, "D", "1");
        QSignalSpy destroyed(dlg, &QObject::destroyed);
        connect(dlg, &CRenameDlg::fileRenamed, dlg, [dlg] { dlg->deleteLater(); });
        Ctl<QPushButton>(*dlg, IDC_START)->click();
        QVERIFY(destroyed.wait(30000));
        // The first file's signal asks for the deletion; the worker may have
        // begun the second before the dialog went.
        const QStringList names = folders.Names(folders.source);
        const QStringList renamed = names.filter(QRegularExpression("^D_"));
        QCOMPARE(names.size(), 10);
        QVERIFY(renamed.size() == 1 || renamed.size() == 2);
        QCOMPARE(renamed, Numbered("D_", int(renamed.size())));
    }

    void enterAndEscapeEndIdleDialog_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter in the prefix box")
            << int(IDC_PREFIX) << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("keypad Enter in the start number box")
            << int(IDC_START_NO) << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Enter in the source folder box")
            << int(IDC_SOURCE_DIR) << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Enter in the information box")
            << int(IDC_INFO) << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape in the prefix box")
            << int(IDC_PREFIX) << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Escape on the check box")
            << int(IDC_RENAME_VIDEO) << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    void enterAndEscapeEndIdleDialog() {
        QFETCH(int, target);
        QFETCH(int, key);
        QFETCH(int, result);
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QSignalSpy finished(&dlg, &QDialog::finished);
        QWidget* control = dlg.Control(target);
        control->setFocus();
        QTest::keyClick(control, Qt::Key(key));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), result);
        QVERIFY(!dlg.isVisible());
    }

    void enterOnButtonClicksIt() {
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QSignalSpy finished(&dlg, &QDialog::finished);
        SetNextBrowseAnswer(QString());
        QPushButton* button = Ctl<QPushButton>(dlg, IDC_SELECT_SOURCE);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(AnsweredBrowses().size(), size_t(1));
        QVERIFY(finished.isEmpty());
        QVERIFY(dlg.isVisible());
    }

    void aboutCommands_data() {
        QTest::addColumn<unsigned>("command");
        QTest::addColumn<bool>("opens");
        QTest::newRow("16") << 16u << true;
        QTest::newRow("31") << 31u << true;
        QTest::newRow("15") << 15u << false;
        QTest::newRow("32") << 32u << false;
    }

    void aboutCommands() {
        QFETCH(unsigned, command);
        QFETCH(bool, opens);
        CRenameDlg dlg;
        QString seen;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                seen = box->windowTitle();
                QVERIFY(box->findChild<QLabel*>() != nullptr);
                qobject_cast<QDialog*>(box)->accept();
            }
        });
        dlg.OnSysCommand(command);
        QCoreApplication::processEvents();
        QCOMPARE(seen, opens ? QStringLiteral("关于 Tolvane") : QString());
    }

    void windowMenuEndsWithAboutItem() {
        CRenameDlg dlg;
        const std::unique_ptr<QMenu> menu = dlg.CreateWindowMenu();
        const QList<QAction*> actions = menu->actions();
        QVERIFY(actions.size() >= 2);
        QVERIFY(actions[actions.size() - 2]->isSeparator());
        QCOMPARE(actions.back()->text(), QStringLiteral("关于 Tolvane(&A)..."));

        QString seen;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            seen = box->windowTitle();
            qobject_cast<QDialog*>(box)->accept();
        });
        actions.back()->trigger();
        QCOMPARE(seen, QStringLiteral("关于 Tolvane"));
    }

    void helpKey_data() {
        QTest::addColumn<QString>("pageFolder");  // beside the executable; empty: none
        QTest::addColumn<bool>("viewerStarts");
        QTest::addColumn<bool>("failureShown");
        QTest::newRow("page beside the program") << "." << true << false;
        QTest::newRow("installed page") << "../share/tolvane" << true << false;
        QTest::newRow("no page") << "" << true << true;
        QTest::newRow("viewer fails") << "." << false << true;
    }

    void helpKey() {
        QFETCH(QString, pageFolder);
        QFETCH(bool, viewerStarts);
        QFETCH(bool, failureShown);
        const QString pageName = QCoreApplication::applicationName() + ".html";
        QString page;
        QString madeFolder;
        {
            std::optional<PlacedHelpPage> placed;
            QUrl pageUrl;
            if (!pageFolder.isEmpty()) {
                placed.emplace(pageFolder, pageName);
                QVERIFY(placed->Made());
                page = placed->Page();
                madeFolder = placed->MadeFolder();
                pageUrl = QUrl::fromLocalFile(QFileInfo(page).canonicalFilePath());
            }
            DesktopOpen::SetOpener([&](const QUrl& url) {
                m_opened << url;
                return viewerStarts;
            });
            CRenameDlg dlg;
            dlg.show();
            if (failureShown) {
                MessageBox::SetNextAnswer(QMessageBox::Ok);
            }
            QTest::keyClick(&dlg, Qt::Key_F1);

            QCOMPARE(m_opened, pageFolder.isEmpty() ? QList<QUrl>{} : QList<QUrl>{pageUrl});
            QCOMPARE(MessageBox::Answered().size(), size_t(failureShown ? 1 : 0));
            if (failureShown) {
                QCOMPARE(MessageBox::Answered()[0].text, QStringLiteral("启动帮助失败。"));
                QCOMPARE(MessageBox::Answered()[0].caption, QStringLiteral("Tolvane"));
            }
        }
        QVERIFY(page.isEmpty() || !QFileInfo::exists(page));
        QVERIFY(madeFolder.isEmpty() || !QFileInfo::exists(madeFolder));
    }

    // The settings of a session come back at the next start, the start
    // number as the last run wrote it back; the save folder does not.
    void settingsRestoredAfterRestart_data() {
        QTest::addColumn<bool>("runFirst");
        QTest::addColumn<int>("endKey");
        QTest::newRow("copy run, then Enter in the prefix box") << true << int(Qt::Key_Return);
        QTest::newRow("no run, Escape") << false << int(Qt::Key_Escape);
    }

    void settingsRestoredAfterRestart() {
        QFETCH(bool, runFirst);
        QFETCH(int, endKey);
        RunFolders folders({"a.png", "b.png"});
        {
            CRenameDlg dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            Prepare(dlg, folders.source, 3, "IMG", "7", folders.save);
            Ctl<QCheckBox>(dlg, IDC_RENAME_VIDEO)->setChecked(true);
            if (runFirst) {
                RunToEnd(dlg);
                QCOMPARE(folders.Names(folders.save),
                         (QStringList{"IMG_20230815_07.png", "IMG_20230815_08.png"}));
            }
            Ctl<QLineEdit>(dlg, IDC_PREFIX)->setFocus();
            QTest::keyClick(dlg.Control(IDC_PREFIX), Qt::Key(endKey));
            QVERIFY(!dlg.isVisible());
        }
        CRenameDlg restored;
        QCOMPARE(Ctl<QTextEdit>(restored, IDC_SOURCE_DIR)->toPlainText(), folders.source);
        QCOMPARE(Ctl<QTextEdit>(restored, IDC_SOURCE_DIR)->toolTip(), folders.source);
        QVERIFY(Ctl<QTextEdit>(restored, IDC_SAVE_DIR)->toPlainText().isEmpty());
        QVERIFY(Ctl<QRadioButton>(restored, IDC_MODE_PREFIX_DATE_NO)->isChecked());
        QVERIFY(!Ctl<QRadioButton>(restored, IDC_MODE_SHOT_TIME)->isChecked());
        QCOMPARE(Ctl<QLineEdit>(restored, IDC_PREFIX)->text(), QStringLiteral("IMG"));
        QCOMPARE(Ctl<QLineEdit>(restored, IDC_START_NO)->text(),
                 runFirst ? QStringLiteral("9") : QStringLiteral("7"));
        QVERIFY(Ctl<QCheckBox>(restored, IDC_RENAME_VIDEO)->isChecked());
        QVERIFY(Ctl<QPushButton>(restored, IDC_START)->isEnabled());
    }

    // A source folder that has gone since is not offered again.
    void vanishedSourceFolderNotRestored() {
        QString source;
        {
            RunFolders folders({"a.png"});
            source = folders.source;
            CRenameDlg dlg;
            Prepare(dlg, folders.source, 1, "", "1");
            dlg.reject();
        }
        QVERIFY(!QFileInfo::exists(source));
        CRenameDlg restored;
        QVERIFY(Ctl<QTextEdit>(restored, IDC_SOURCE_DIR)->toPlainText().isEmpty());
        QVERIFY(!Ctl<QPushButton>(restored, IDC_START)->isEnabled());
    }

    // The second click of a double click on the start button, arriving after
    // a short run has ended, starts nothing; a later click does.
    void doubleClickGuard() {
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "G", "1", folders.save);
        QApplication::setDoubleClickInterval(400);
        RunToEnd(dlg);
        Ctl<QPushButton>(dlg, IDC_START)->click();
        const bool startedWithinInterval = dlg.HasWorker();
        QTest::qWait(450);
        QVERIFY(!startedWithinInterval);
        QCOMPARE(folders.Names(folders.source), (QStringList{"a.png", "b.png"}));
        QVERIFY(MessageBox::Answered().empty());
        MessageBox::SetNextAnswer(QMessageBox::Ok);  // renaming in place after a copy
        RunToEnd(dlg);
        QApplication::setDoubleClickInterval(0);
        QCOMPARE(folders.Names(folders.source), (QStringList{"G_03.png", "G_04.png"}));
    }

    // Two clicks on the start button: the second, on the run still going,
    // stops nothing when it comes within the double-click interval of the
    // first; a later one asks as before.
    void secondClickOfDoubleClickStart_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("delay");  // from the first click to the second
        QTest::addColumn<bool>("asked");
        QTest::newRow("within the interval") << 10000 << 0 << false;
        QTest::newRow("after the interval") << 100 << 250 << true;
    }

    void secondClickOfDoubleClickStart() {
        QFETCH(int, interval);
        QFETCH(int, delay);
        QFETCH(bool, asked);
        RunFolders folders({"a.png", "b.png", "c.png", "d.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Prepare(dlg, folders.source, 2, "W", "1");
        QApplication::setDoubleClickInterval(interval);
        // OK to a stop question: the run would end after its first file.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        int renamed = 0;
        bool runningAtSecondClick = false;
        QPushButton* start = Ctl<QPushButton>(dlg, IDC_START);
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            if (++renamed != 1) return;
            QTest::qSleep(delay);
            runningAtSecondClick = dlg.HasWorker() && Caption(dlg) == Text(kCancelCaption);
            QTest::mouseClick(start, Qt::LeftButton);
        });
        QSignalSpy finished(&dlg, &CRenameDlg::runFinished);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QApplication::setDoubleClickInterval(0);

        QVERIFY(runningAtSecondClick);
        QCOMPARE(MessageBox::Answered().size(), size_t(asked ? 1 : 0));
        QCOMPARE(folders.Names(folders.source).filter(QRegularExpression("^W_")),
                 Numbered("W_", asked ? 1 : 4));
        QCOMPARE(Info(dlg),
                 Summary(asked ? 1 : 4, 3, folders.source) +
                     (asked ? QStringLiteral("\n已停止：还有3个文件没有重命名。") : QString()));
    }

    // A save folder that has gone since it was chosen is named before
    // anything starts, from the start button and from the preview alike.
    void vanishedSaveFolderStartsNothing_data() {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("file");  // a file has its name now
        QTest::newRow("start button") << false << false;
        QTest::newRow("preview") << true << false;
        QTest::newRow("start button, a file in its place") << false << true;
    }

    void vanishedSaveFolderStartsNothing() {
        QFETCH(bool, preview);
        QFETCH(bool, file);
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "M", "1", folders.save);
        QVERIFY(QDir(folders.save).removeRecursively());
        if (file) {
            QFile blocker(folders.save);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QMap<QString, QByteArray> chosen = folders.Tree();
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        if (preview) {
            dlg.OnPreview();
        } else {
            Ctl<QPushButton>(dlg, IDC_START)->click();
        }
        QCoreApplication::processEvents();

        QVERIFY(!opened);
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 file ? QStringLiteral("所选的保存文件夹已不是一个文件夹，请重新选择！")
                      : QStringLiteral("保存文件夹不存在，请重新选择！"));
        QCOMPARE(MessageBox::Answered()[0].detail, folders.save);
        QCOMPARE(Caption(dlg), Text(kStartCaption));
        QCOMPARE(folders.Tree(), chosen);
        QCOMPARE(folders.Names(folders.source), (QStringList{"a.png", "b.png"}));
    }

    // Shift+F10 and the Menu key open the window's menu from every control;
    // a right click on a box still opens the box's own menu.
    void windowMenuFromKeyboard_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("shiftF10");
        const int ids[] = {IDC_SOURCE_DIR,   IDC_SELECT_SOURCE, IDC_SAVE_DIR, IDC_SELECT_SAVE,
                           IDC_START,        IDC_PREFIX,        IDC_START_NO, IDC_INFO,
                           IDC_RENAME_VIDEO, IDC_MODE_PREFIX_NO};
        for (int id : ids) {
            QTest::addRow("%d, Menu key", id) << id << false;
            QTest::addRow("%d, Shift+F10", id) << id << true;
        }
    }

    void windowMenuFromKeyboard() {
        QFETCH(int, id);
        QFETCH(bool, shiftF10);
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, 0, "", "1");
        QWidget* control = dlg.Control(id);
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        const QStringList items = PopupItems([&] {
            if (shiftF10) {
                QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                QTest::keyClick(control, Qt::Key_Menu);
            }
        });
        QVERIFY2(items.contains(QStringLiteral("关于 Tolvane(&A)...")),
                 qPrintable(items.join('|')));
        QVERIFY(items.contains(QStringLiteral("预览…")));
    }

    void boxesKeepTheirOwnMenuOnRightClick_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("prefix") << int(IDC_PREFIX);
        QTest::newRow("start number") << int(IDC_START_NO);
    }

    void boxesKeepTheirOwnMenuOnRightClick() {
        QFETCH(int, id);
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* box = dlg.Control(id);
        const QStringList items = PopupItems([&] {
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &click);
        });
        QVERIFY2(!items.isEmpty(), "no menu");
        QVERIFY(!items.contains(QStringLiteral("关于 Tolvane(&A)...")));
    }

    // A screen reader finds each text field and the progress bar by a name
    // from its label; what the labels show stays as it was.
    void accessibleNames_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");  // shown beside it; empty: none of its own
        QTest::newRow("source") << int(IDC_SOURCE_DIR) << "源文件夹"
                                << "选择目录：";
        QTest::newRow("source button") << int(IDC_SELECT_SOURCE) << "选择源文件夹"
                                       << "";
        QTest::newRow("save") << int(IDC_SAVE_DIR) << "保存文件夹"
                              << "保存目录：";
        QTest::newRow("save button") << int(IDC_SELECT_SAVE) << "选择保存文件夹"
                                     << "";
        QTest::newRow("prefix") << int(IDC_PREFIX) << "前缀"
                                << "前缀：";
        QTest::newRow("start number") << int(IDC_START_NO) << "开始序号"
                                      << "开始序号：";
        QTest::newRow("information box") << int(IDC_INFO) << "操作信息"
                                         << "";
        QTest::newRow("progress bar") << int(IDC_PROGRESS) << "重命名进度"
                                      << "";
    }

    void accessibleNames() {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, label);
        CRenameDlg dlg;
        dlg.show();
        QWidget* control = dlg.Control(id);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QLabel* buddyOf = nullptr;
        for (QLabel* shown : dlg.findChildren<QLabel*>()) {
            if (shown->buddy() == control) buddyOf = shown;
        }
        QCOMPARE(buddyOf ? buddyOf->text() : QString(), label);
    }

    // The read-only folder boxes show the focus: with it they are drawn with
    // the text cursor, without it they are not.
    void readOnlyBoxesShowFocus_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("source") << int(IDC_SOURCE_DIR);
        QTest::newRow("save") << int(IDC_SAVE_DIR);
    }

    void readOnlyBoxesShowFocus() {
        QFETCH(int, id);
        QTemporaryDir folder;
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        SetNextBrowseAnswer(folder.path());
        Ctl<QPushButton>(dlg, id == IDC_SOURCE_DIR ? IDC_SELECT_SOURCE : IDC_SELECT_SAVE)->click();
        auto* box = Ctl<QTextEdit>(dlg, id);
        Ctl<QLineEdit>(dlg, IDC_PREFIX)->setFocus();
        const QImage without = box->viewport()->grab().toImage();
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        const QImage with = box->viewport()->grab().toImage();
        QVERIFY(with != without);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->toPlainText(), folder.path());
    }

    // Each read-only box has its whole frame, at any scale (this test also
    // runs at 1.5): a dark pixel at the middle of each side's outermost
    // line. With the focus, the frame is in the highlight colour.
    void readOnlyBoxFrames_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("source") << int(IDC_SOURCE_DIR);
        QTest::newRow("save") << int(IDC_SAVE_DIR);
        QTest::newRow("information box") << int(IDC_INFO);
    }

    void readOnlyBoxFrames() {
        QFETCH(int, id);
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* box = Ctl<QTextEdit>(dlg, id);
        const QRgb base = box->palette().color(QPalette::Base).rgb();
        const QRgb highlight = box->palette().color(QPalette::Highlight).rgb();
        const auto edges = [&] {
            const QImage image = box->grab().toImage();
            const int w = image.width();
            const int h = image.height();
            return QList<QRgb>{image.pixel(0, h / 2), image.pixel(w - 1, h / 2),
                               image.pixel(w / 2, 0), image.pixel(w / 2, h - 1)};
        };
        Ctl<QPushButton>(dlg, IDC_SELECT_SOURCE)->setFocus();
        // A line plainly darker than the base, not a shade of it.
        for (const QRgb edge : edges()) {
            QVERIFY2(qGray(edge) < qGray(base) - 32, qPrintable(QString::number(edge, 16)));
        }
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        QCOMPARE(edges(), QList<QRgb>(4, highlight));
    }

    // A folder dragged from a file manager onto a folder box is chosen as
    // the picker chooses it; a file, or more than one folder, is not taken.
    void folderDroppedOnBox_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("dropped");  // "folder", "file" or "two"
        QTest::addColumn<bool>("taken");
        QTest::newRow("folder on the source box") << int(IDC_SOURCE_DIR) << "folder" << true;
        QTest::newRow("folder on the save box") << int(IDC_SAVE_DIR) << "folder" << true;
        QTest::newRow("file on the source box") << int(IDC_SOURCE_DIR) << "file" << false;
        QTest::newRow("two folders on the save box") << int(IDC_SAVE_DIR) << "two" << false;
    }

    void folderDroppedOnBox() {
        QFETCH(int, id);
        QFETCH(QString, dropped);
        QFETCH(bool, taken);
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Ctl<QTextEdit>(dlg, IDC_INFO)->setPlainText(QStringLiteral("earlier"));
        QMimeData data;
        QList<QUrl> urls{QUrl::fromLocalFile(folders.source + QLatin1Char('/'))};
        if (dropped == "file") urls = {QUrl::fromLocalFile(folders.source + "/a.png")};
        if (dropped == "two") urls << QUrl::fromLocalFile(folders.save);
        data.setUrls(urls);
        QWidget* viewport = Ctl<QTextEdit>(dlg, id)->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);

        QCOMPARE(Ctl<QTextEdit>(dlg, id)->toPlainText(), taken ? folders.source : QString());
        QCOMPARE(Ctl<QPushButton>(dlg, IDC_START)->isEnabled(), taken && id == IDC_SOURCE_DIR);
        QCOMPARE(Info(dlg), taken ? QString() : QStringLiteral("earlier"));
        if (taken && id == IDC_SOURCE_DIR) {
            RunToEnd(dlg);
            QCOMPARE(folders.Names(folders.source), QStringList{"20230815_143005001.png"});
        }
    }

    // Full-width digits, as a Chinese input method types them, are read as
    // digits; a box without any digit shows a mark beside its text, and the
    // run starts at 0 as the ASCII reading gives.
    void fullWidthStartNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("hint");
        QTest::newRow("full-width digits") << QStringLiteral("１２") << "P_12.png" << false;
        QTest::newRow("full-width, ideographic space first")
            << QStringLiteral("\u3000７") << "P_07.png" << false;
        QTest::newRow("ASCII digits") << "7"
                                      << "P_07.png" << false;
        QTest::newRow("letters, then digits: 0 as specified") << "ab12"
                                                              << "P_00.png" << false;
        QTest::newRow("no digit at all") << "abc"
                                         << "P_00.png" << true;
        QTest::newRow("empty") << ""
                               << "P_00.png" << true;
    }

    void fullWidthStartNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(bool, hint);
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Prepare(dlg, folders.source, 2, "P", typed);
        auto* startNo = Ctl<QLineEdit>(dlg, IDC_START_NO);
        auto* mark = startNo->findChild<QAction*>(QStringLiteral("noDigitHint"));
        QVERIFY(mark);
        QCOMPARE(mark->isVisible(), hint);
        QCOMPARE(startNo->accessibleDescription().isEmpty(), !hint);
        if (hint) QCOMPARE(mark->toolTip(), QStringLiteral("开始序号中没有数字，将从0开始编号。"));
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.source), QStringList{first});
        QVERIFY(!mark->isVisible());  // the next number is written back
    }

    // With a screen reader listening, the summary is said: the information
    // box takes the focus from the start button at the end of a run; focus
    // elsewhere stays, and without a screen reader nothing moves.
    void summaryAnnounced_data() {
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("after");
        QTest::newRow("screen reader, start button") << true << int(IDC_START) << int(IDC_INFO);
        QTest::newRow("screen reader, prefix box") << true << int(IDC_PREFIX) << int(IDC_PREFIX);
        QTest::newRow("no screen reader") << false << int(IDC_START) << int(IDC_START);
    }

    void summaryAnnounced() {
        QFETCH(bool, screenReader);
        QFETCH(int, focused);
        QFETCH(int, after);
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, 0, "", "1");
        ScreenReader::SetListening(screenReader);
        dlg.Control(focused)->setFocus(Qt::TabFocusReason);
        RunToEnd(dlg);
        ScreenReader::SetListening(std::nullopt);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(after));
        QCOMPARE(Info(dlg), Summary(2, 1, folders.source));
        if (after == IDC_INFO) QCOMPARE(Ctl<QTextEdit>(dlg, IDC_INFO)->textCursor().position(), 0);
    }

    // With a radio button focused the arrow keys move between the modes and
    // choose them; the check box's Left key goes to the checked mode. The
    // radios keep out of the Tab order.
    void modeChosenFromKeyboard() {
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* check = Ctl<QCheckBox>(dlg, IDC_RENAME_VIDEO);
        check->setFocus(Qt::TabFocusReason);
        QTest::keyClick(check, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_MODE_SHOT_TIME));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_MODE_PREFIX_TIME));
        QVERIFY(Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_TIME)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_NO)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_TIME)->isChecked());
        QVERIFY(!Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_NO)->isChecked());

        // The arrows reach the last mode too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(Ctl<QRadioButton>(dlg, IDC_MODE_PREFIX_DATE_NO)->isChecked());
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_MODE_PREFIX_DATE_NO));

        // Once the focus has left them, Tab passes the radios by; from the
        // check box it goes on to the buttons of the information frame's
        // title (the preview's is disabled without a source folder), then
        // to the first box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_SOURCE_DIR));
        check->setFocus(Qt::TabFocusReason);
        QTest::keyClick(check, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_UNDO_BUTTON));
        QTest::keyClick(dlg.Control(IDC_UNDO_BUTTON), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_OPTIONS));
        QTest::keyClick(dlg.Control(IDC_OPTIONS), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.Control(IDC_SOURCE_DIR));
        QTest::keyClick(dlg.Control(IDC_SOURCE_DIR), Qt::Key_Backtab);
        QTest::keyClick(dlg.Control(IDC_OPTIONS), Qt::Key_Backtab);
        QTest::keyClick(dlg.Control(IDC_UNDO_BUTTON), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), check);
    }

    // The information box shows a scroll bar only when its text is longer
    // than it, and scrolls by keyboard; Enter in it still ends the dialog.
    void infoBoxScrolls_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("two lines") << 2 << false;
        QTest::newRow("eight lines") << 8 << true;
    }

    void infoBoxScrolls() {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* info = Ctl<QTextEdit>(dlg, IDC_INFO);
        QStringList text;
        for (int i = 1; i <= lines; ++i) text << QStringLiteral("第%1行").arg(i);
        info->setPlainText(text.join(QLatin1Char('\n')));
        QCoreApplication::processEvents();
        QCOMPARE(info->verticalScrollBar()->isVisible(), scrolls);
        info->setFocus(Qt::TabFocusReason);
        QScrollBar* bar = info->verticalScrollBar();
        QTest::keyClick(info, Qt::Key_End, Qt::ControlModifier);
        const int atEnd = bar->value();
        QCOMPARE(atEnd > 0, scrolls);
        QTest::keyClick(info, Qt::Key_Home, Qt::ControlModifier);
        const int atStart = bar->value();
        QCOMPARE(atStart < atEnd, scrolls);
        QTest::keyClick(info, Qt::Key_PageDown);
        QCOMPARE(bar->value() > atStart, scrolls);
        QCOMPARE(info->toPlainText(), text.join(QLatin1Char('\n')));
    }

    QAction* MenuItem(QMenu& menu, unsigned id) {
        return menu.findChild<QAction*>(QStringLiteral("menu%1").arg(id, 4, 10, QLatin1Char('0')));
    }

    // Chooses the undo item of a fresh context menu.
    void TriggerUndo(CRenameDlg& dlg) {
        const std::unique_ptr<QMenu> menu = dlg.CreateWindowMenu();
        QAction* undo = MenuItem(*menu, IDM_UNDO_LAST_RUN);
        QVERIFY(undo);
        QVERIFY(undo->isEnabled());
        undo->trigger();
    }

    // Undoes the last run from the window, answering the question with OK,
    // and waits until its worker has ended.
    void UndoToEnd(CRenameDlg& dlg) {
        QSignalSpy finished(&dlg, &CRenameDlg::undoFinished);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        TriggerUndo(dlg);
        QVERIFY(dlg.HasWorker());
        // The start button stops the undo, as it stops a run, and says so.
        QCOMPARE(Ctl<QPushButton>(dlg, IDC_START)->text(), QStringLiteral("停止撤销"));
        QVERIFY(finished.wait(30000));
        QCOMPARE(Ctl<QPushButton>(dlg, IDC_START)->text(), QStringLiteral("开始重命名"));
        QVERIFY(!dlg.HasWorker());
    }

    void contextMenuItems() {
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        {
            const std::unique_ptr<QMenu> menu = dlg.CreateWindowMenu();
            QCOMPARE(MenuItem(*menu, IDM_PREVIEW)->text(), QStringLiteral("预览…"));
            QCOMPARE(MenuItem(*menu, IDM_PREVIEW)->shortcut(),
                     QKeySequence(QStringLiteral("Ctrl+P")));
            QCOMPARE(MenuItem(*menu, IDM_UNDO_LAST_RUN)->text(), QStringLiteral("撤销上次重命名…"));
            // Nothing to list before a source folder is chosen.
            QVERIFY(!MenuItem(*menu, IDM_PREVIEW)->isEnabled());
            QVERIFY(MenuItem(*menu, IDM_UNDO_LAST_RUN)->isEnabled());
            // The menu holds the preview, the undo and the options; the
            // choices are in the options dialog, and no item is checkable.
            QStringList items;
            for (const QAction* item : menu->actions()) {
                QVERIFY(!item->isCheckable());
                QVERIFY(!item->menu());
                if (!item->isSeparator()) items << item->text();
            }
            QCOMPARE(items,
                     (QStringList{"预览…", "撤销上次重命名…", "选项…", "关于 Tolvane(&A)..."}));
        }
        Prepare(dlg, folders.source, 0, "", "1");
        const std::unique_ptr<QMenu> menu = dlg.CreateWindowMenu();
        QVERIFY(MenuItem(*menu, IDM_PREVIEW)->isEnabled());
        // Neither is offered while a run is in progress.
        bool offeredDuringRun = true;
        connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            const std::unique_ptr<QMenu> during = dlg.CreateWindowMenu();
            offeredDuringRun = MenuItem(*during, IDM_PREVIEW)->isEnabled() ||
                               MenuItem(*during, IDM_UNDO_LAST_RUN)->isEnabled();
        });
        RunToEnd(dlg);
        QVERIFY(!offeredDuringRun);
    }

    // A run and its undo from the window leave the tree as it was: names,
    // contents and last-write times, in place and with a save folder.
    void undoRestoresTree_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("modeIndex");
        QTest::newRow("in place, shot time") << false << 0;
        QTest::newRow("in place, prefix and number") << false << 2;
        QTest::newRow("copy, prefix and shot time") << true << 1;
    }

    void undoRestoresTree() {
        QFETCH(bool, copy);
        QFETCH(int, modeIndex);
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({});
        folders.Add("a.png", "first");
        folders.Add("b.png", "second");
        folders.Add("sub/c.jpg", "third");
        const QMap<QString, QByteArray> before = folders.Tree();
        CRenameDlg dlg;
        Prepare(dlg, folders.source, modeIndex, "U", "1", copy ? folders.save : QString());
        RunToEnd(dlg);
        QVERIFY(folders.Tree() != before);

        UndoToEnd(dlg);
        QCOMPARE(folders.Tree(), before);
        QCOMPARE(MessageBox::Answered().size(), size_t(2));
        QCOMPARE(MessageBox::Answered()[0].caption, QStringLiteral("Tolvane"));
        // A copy run's undo asks of the files it copied.
        QVERIFY2(MessageBox::Answered()[0].text.contains(copy ? QStringLiteral("复制了3个文件")
                                                              : QStringLiteral("改变了3个文件")),
                 qPrintable(MessageBox::Answered()[0].text));
        QVERIFY(MessageBox::Answered()[0].detail.contains(folders.source));
        QCOMPARE(MessageBox::Answered()[0].detail.contains(folders.save), copy);
        // A copy run's undo says that it removed the copies.
        const QString undone = copy ? QStringLiteral("撤销完成：删除了3个复制文件。")
                                    : QStringLiteral("撤销完成：3个文件已恢复。");
        QCOMPARE(MessageBox::Answered()[1].text, undone);
        QVERIFY(MessageBox::Answered()[1].detail.isEmpty());
        QCOMPARE(Info(dlg), undone);
        QVERIFY(Ctl<QPushButton>(dlg, IDC_START)->isEnabled());

        // The undo is the last run now: undoing it gives the run's names back.
        MessageBox::ClearAnswers();
        UndoToEnd(dlg);
        QVERIFY(MessageBox::Answered()[0].text.startsWith(QStringLiteral("上次撤销")));
        QVERIFY(MessageBox::Answered()[0].text.contains(copy ? QStringLiteral("重新复制这些文件")
                                                             : QStringLiteral("重新改回新名字")));
        QCOMPARE(MessageBox::Answered()[0].detail.contains(QStringLiteral("重新复制")), copy);
        if (copy)
            QCOMPARE(MessageBox::Answered()[1].text,
                     QStringLiteral("撤销完成：重新复制了3个文件。"));
        QVERIFY(folders.Tree() != before);

        // Undoing that in turn puts the old names back, and says so.
        MessageBox::ClearAnswers();
        UndoToEnd(dlg);
        QVERIFY2(MessageBox::Answered()[0].text.contains(copy ? QStringLiteral("删除这些复制文件")
                                                              : QStringLiteral("恢复原来的名字")),
                 qPrintable(MessageBox::Answered()[0].text));
        QCOMPARE(MessageBox::Answered()[0].detail.contains(QStringLiteral("删除其中")), copy);
        QCOMPARE(folders.Tree(), before);
    }

    // The undo of a run numbered from a start number puts that number back
    // in its box, so the next run numbers from it again.
    void undoPutsBackTheStartNumber() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png", "b.png", "c.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "N", "5");
        RunToEnd(dlg);
        QCOMPARE(Ctl<QLineEdit>(dlg, IDC_START_NO)->text(), QStringLiteral("8"));
        UndoToEnd(dlg);
        QCOMPARE(Ctl<QLineEdit>(dlg, IDC_START_NO)->text(), QStringLiteral("5"));
        RunToEnd(dlg);
        QCOMPARE(folders.Names(folders.source), (QStringList{"N_05.png", "N_06.png", "N_07.png"}));
    }

    // When the last run kept no journal, the undo says that it cannot be
    // undone, and offers the run before it only as an older run, under its
    // own time and folders.
    void lastRunWithoutJournalIsNotOfferedAsTheLast() {
        QTemporaryDir state;
        RunFolders older({"a.png", "b.png"});
        RunFolders newer({"c.png"});
        const QString blocked = QDir(newer.root.path()).filePath(QStringLiteral("state"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const ScopedStateHome stateHome(state.path());
        CRenameDlg dlg;
        Prepare(dlg, older.source, 2, "O", "1");
        RunToEnd(dlg);
        {
            const ScopedStateHome unwritable(blocked);
            Prepare(dlg, newer.source, 2, "N", "1");
            RunToEnd(dlg);
        }
        const QMap<QString, QByteArray> newerRenamed = newer.Tree();

        MessageBox::ClearAnswers();
        UndoToEnd(dlg);
        const ShownBox& question = MessageBox::Answered()[0];
        QVERIFY2(question.text.startsWith(
                     QStringLiteral("上次重命名没有记录，不能撤销。\n较早的一次重命名")),
                 qPrintable(question.text));
        QVERIFY(question.text.contains(QStringLiteral("改变了2个文件")));
        QVERIFY(question.detail.contains(older.source));
        QVERIFY(!question.detail.contains(newer.source));
        QCOMPARE(older.Names(older.source), (QStringList{"a.png", "b.png"}));
        QCOMPARE(newer.Tree(), newerRenamed);

        // That undo kept its journal: it is the last act now.
        MessageBox::ClearAnswers();
        UndoToEnd(dlg);
        QVERIFY(MessageBox::Answered()[0].text.startsWith(QStringLiteral("上次撤销")));
    }

    // The start button stops an undo as it stops a run: it asks, and OK
    // ends the undo after the file in progress, in a fresh window and after
    // a run in the same window.
    void stopButtonStopsUndo_data() {
        QTest::addColumn<bool>("freshWindow");
        QTest::newRow("fresh window") << true;
        QTest::newRow("after a run in the window") << false;
    }

    void stopButtonStopsUndo() {
        QFETCH(bool, freshWindow);
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
        std::optional<CRenameDlg> runWindow(std::in_place);
        Prepare(*runWindow, folders.source, 2, "S", "1");
        RunToEnd(*runWindow);
        if (freshWindow) runWindow.reset();
        CRenameDlg fresh;
        CRenameDlg& dlg = freshWindow ? fresh : *runWindow;

        bool clicked = false;
        connect(&dlg, &CRenameDlg::progressed, &dlg, [&] {
            if (clicked || !dlg.HasWorker()) return;
            clicked = true;
            QTest::mouseClick(Ctl<QPushButton>(dlg, IDC_START), Qt::LeftButton);
        });
        QSignalSpy finished(&dlg, &CRenameDlg::undoFinished);
        MessageBox::ClearAnswers();
        for (int i = 0; i < 3; ++i) MessageBox::SetNextAnswer(QMessageBox::Ok);
        TriggerUndo(dlg);
        QVERIFY(finished.wait(30000));

        QVERIFY(clicked);
        QCOMPARE(MessageBox::Answered().size(), size_t(3));
        QCOMPARE(MessageBox::Answered()[1].text, QStringLiteral("是否停止撤销？"));
        QVERIFY2(MessageBox::Answered()[2].text.startsWith(QStringLiteral("撤销已停止：")),
                 qPrintable(MessageBox::Answered()[2].text));
        QCOMPARE(Info(dlg), MessageBox::Answered()[2].text);
        QCOMPARE(Caption(dlg), Text(kStartCaption));
        const QStringList names = folders.Names(folders.source);
        QVERIFY2(!names.filter(QRegularExpression("^S_")).isEmpty(), qPrintable(names.join(' ')));
        QVERIFY2(names.filter(QRegularExpression("^S_")).size() < 6, qPrintable(names.join(' ')));
    }

    // The same after a restart: the window that undoes knows from the
    // settings file that the last run kept no journal.
    void lastRunWithoutJournalKnownAfterRestart() {
        QTemporaryDir state;
        RunFolders older({"a.png", "b.png"});
        RunFolders newer({"c.png"});
        const QString blocked = QDir(newer.root.path()).filePath(QStringLiteral("state"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const ScopedStateHome stateHome(state.path());
        {
            CRenameDlg dlg;
            Prepare(dlg, older.source, 2, "O", "1");
            RunToEnd(dlg);
        }
        {
            const ScopedStateHome unwritable(blocked);
            CRenameDlg dlg;
            Prepare(dlg, newer.source, 2, "N", "1");
            RunToEnd(dlg);
        }
        CRenameDlg dlg;
        MessageBox::ClearAnswers();
        MessageBox::SetNextAnswer(QMessageBox::Cancel);
        TriggerUndo(dlg);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        const ShownBox& question = MessageBox::Answered()[0];
        QVERIFY2(question.text.startsWith(
                     QStringLiteral("上次重命名没有记录，不能撤销。\n较早的一次重命名")),
                 qPrintable(question.text));
        QVERIFY(question.text.contains(QStringLiteral("改变了2个文件")));
        QVERIFY(question.detail.contains(older.source));

        // A later run that keeps its journal is the last run again.
        RunFolders latest({"d.png"});
        Prepare(dlg, latest.source, 2, "L", "1");
        RunToEnd(dlg);
        CRenameDlg restarted;
        MessageBox::ClearAnswers();
        MessageBox::SetNextAnswer(QMessageBox::Cancel);
        TriggerUndo(restarted);
        QVERIFY2(MessageBox::Answered()[0].text.startsWith(QStringLiteral("上次重命名（")),
                 qPrintable(MessageBox::Answered()[0].text));
        QVERIFY(MessageBox::Answered()[0].detail.contains(latest.source));
    }

    // A prefix with a character that a memory card's file system refuses is
    // refused before the run when the folder the names go into is on one;
    // elsewhere, and in mode 1, it is taken.
    void prefixRefusedOnCardFileSystem_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("modeIndex");
        QTest::addColumn<bool>("refused");
        QTest::newRow("card, prefix and number") << true << 2 << true;
        QTest::newRow("card, shot time: no prefix") << true << 0 << false;
        QTest::newRow("other file system") << false << 2 << false;
    }

    void prefixRefusedOnCardFileSystem() {
        QFETCH(bool, card);
        QFETCH(int, modeIndex);
        QFETCH(bool, refused);
        RunFolders folders({"a.png"});
        QStringList asked;
        FolderFileSystem::SetProbe([&](const std::string& folder) {
            asked << QString::fromStdString(folder);
            return card ? FileSystemKind::CardLike : FileSystemKind::Other;
        });
        CRenameDlg dlg;
        Prepare(dlg, folders.source, modeIndex, QStringLiteral("照片?"), "1", folders.save);
        if (refused) MessageBox::SetNextAnswer(QMessageBox::Ok);
        Ctl<QPushButton>(dlg, IDC_START)->click();
        if (dlg.HasWorker()) {
            QSignalSpy finished(&dlg, &CRenameDlg::runFinished);
            QVERIFY(finished.wait(30000));
        }
        FolderFileSystem::SetProbe({});
        QCOMPARE(MessageBox::Answered().size(), size_t(refused ? 1 : 0));
        if (refused) {
            QCOMPARE(MessageBox::Answered()[0].text,
                     QStringLiteral("此文件夹所在的文件系统不允许文件名中有这些字符："
                                    "\\ : * ? \" < > | 和控制字符。请修改前缀！"));
            QCOMPARE(MessageBox::Answered()[0].detail, folders.save);
            QCOMPARE(asked, QStringList{folders.save});
            QVERIFY(folders.Names(folders.save).isEmpty());
        } else {
            QCOMPARE(folders.Names(folders.save).size(), 1);
        }
    }

    void undoCancelledChangesNothing() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "C", "1");
        RunToEnd(dlg);
        const QMap<QString, QByteArray> renamed = folders.Tree();
        const QString info = Info(dlg);
        MessageBox::SetNextAnswer(QMessageBox::Cancel);
        TriggerUndo(dlg);
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(folders.Tree(), renamed);
        QCOMPARE(Info(dlg), info);
        QCOMPARE(QDir(state.path() + "/tolvane/runs").entryList(QDir::Files).size(), 1);
    }

    // A file whose old name was taken since keeps its new name; the result
    // box lists it with its reason, and the rest is reverted.
    void undoLeavesTakenNameAlone() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({});
        folders.Add("a.png", "first");
        folders.Add("b.png", "second");
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "T", "1");
        RunToEnd(dlg);
        folders.Add("a.png", "new file under the old name");
        const QMap<QString, QByteArray> newcomer = folders.Tree();

        UndoToEnd(dlg);
        QCOMPARE(folders.Names(folders.source), (QStringList{"T_01.png", "a.png", "b.png"}));
        QCOMPARE(folders.Tree().value("source/a.png"), newcomer.value("source/a.png"));
        QCOMPARE(folders.Tree().value("source/T_01.png"), newcomer.value("source/T_01.png"));
        const ShownBox& result = MessageBox::Answered()[1];
        QCOMPARE(result.text, QStringLiteral("撤销完成：1个文件已恢复，1个文件保持不变。"));
        QCOMPARE(result.detail, QDir(folders.source).filePath("a.png") +
                                    QStringLiteral("\n原来的名字已被另一个文件占用"));
    }

    void nothingToUndo() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        CRenameDlg dlg;
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        TriggerUndo(dlg);
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text, QStringLiteral("没有可以撤销的重命名。"));
        QCOMPARE(MessageBox::Answered()[0].caption, QStringLiteral("Tolvane"));
    }

    // Ending the dialog during an undo lets the undo finish; the dialog goes
    // once its worker has, without the result box.
    void endingDuringUndo() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png", "b.png"});
        const QMap<QString, QByteArray> before = folders.Tree();
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Prepare(dlg, folders.source, 2, "E", "1");
        RunToEnd(dlg);
        QSignalSpy finished(&dlg, &QDialog::finished);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        TriggerUndo(dlg);
        dlg.reject();
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.HasWorker());
        QVERIFY(finished.wait(30000));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(folders.Tree(), before);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
    }

    // A newest journal that cannot be read is named in a box, and nothing
    // is touched.
    void unreadableJournal() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        QVERIFY(QDir(state.path()).mkpath(QStringLiteral("tolvane/runs")));
        const QString path = state.path() + QStringLiteral("/tolvane/runs/x.journal");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a journal\n");
        file.close();
        CRenameDlg dlg;
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        TriggerUndo(dlg);
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 QStringLiteral("无法读取上次重命名的记录，不能撤销。"));
        QVERIFY(MessageBox::Answered()[0].detail.startsWith(path + QLatin1Char('\n')));
    }

    // A long detail, such as many files left alone, goes behind the box's
    // details button instead of growing the box.
    void longDetailScrolls_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("behindButton");
        QTest::newRow("short list under the text") << 3 << false;
        QTest::newRow("long list behind the button") << 40 << true;
    }

    void longDetailScrolls() {
        QFETCH(int, lines);
        QFETCH(bool, behindButton);
        QStringList list;
        for (int i = 0; i < lines; ++i) list << QStringLiteral("/some/file%1.png").arg(i);
        const QString detail = list.join(QLatin1Char('\n'));
        QString informative;
        QString detailed;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            informative = box->informativeText();
            detailed = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        MessageBox::Show(nullptr, QStringLiteral("text"), QMessageBox::Ok, std::nullopt, detail);
        QCOMPARE(informative, behindButton ? QString() : detail);
        QCOMPARE(detailed, behindButton ? detail : QString());
    }

    // The preview lists exactly the names the run it starts then gives, for
    // files of one second, and changes nothing before that run.
    void previewListsTheRunsNames_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("modeIndex");
        QTest::newRow("in place, shot time") << false << 0;
        QTest::newRow("in place, prefix, date and number") << false << 3;
        QTest::newRow("copy, prefix and shot time") << true << 1;
    }

    void previewListsTheRunsNames() {
        QFETCH(bool, copy);
        QFETCH(int, modeIndex);
        RunFolders folders({});
        folders.Add("a.png", "a");
        folders.Add("b.png", "b");
        folders.Add("sub/c.png", "c");
        folders.Add("sub/d.jpg", "d");
        // Already named as the run names the first file of that second.
        folders.Add("20230815_143005001.png", "named");
        const QMap<QString, QByteArray> before = folders.Tree();
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, modeIndex, "V", "5", copy ? folders.save : QString());

        std::vector<CPreviewDlg::Row> rows;
        int listed = -1;
        QString count;
        bool untouched = false;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            auto* start = qobject_cast<QPushButton*>(preview->Control(IDC_PREVIEW_START));
            if (preview->HasWorker()) {
                QVERIFY(!start->isEnabled());
                QSignalSpy finished(preview, &CPreviewDlg::listingFinished);
                QVERIFY(finished.wait(30000));
            }
            rows = preview->Rows();
            listed =
                qobject_cast<QTreeWidget*>(preview->Control(IDC_PREVIEW_LIST))->topLevelItemCount();
            count = qobject_cast<QLabel*>(preview->Control(IDC_PREVIEW_COUNT))->text();
            untouched = folders.Tree() == before;
            start->click();
        });
        QSignalSpy finished(&dlg, &CRenameDlg::runFinished);
        QTest::keyClick(&dlg, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dlg.HasWorker());
        QVERIFY(finished.wait(30000));

        QVERIFY(untouched);
        QCOMPARE(rows.size(), size_t(5));
        QCOMPARE(listed, 5);
        QVERIFY2(count.startsWith(QStringLiteral("共5个文件")), qPrintable(count));
        // The tree the listed acts give, act after act, is the tree the run left.
        QCOMPARE(Contents(folders.Tree()), AfterActs(before, rows, copy, folders.root.path()));
        QCOMPARE(Info(dlg), Summary(5, modeIndex + 1, copy ? folders.save : folders.source));
    }

    // The preview's start does what it listed: when the folder has changed
    // since the listing, it says so and lists anew instead of starting; its
    // next start then gives the new listing's names.
    void previewStartsWhatItListed_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("copy");
        QTest::newRow("file added") << "add" << false;
        QTest::newRow("file removed") << "remove" << false;
        QTest::newRow("file changed, same names") << "change" << false;
        QTest::newRow("file added, copying") << "add" << true;
    }

    void previewStartsWhatItListed() {
        QFETCH(QString, change);
        QFETCH(bool, copy);
        RunFolders folders({"a.png", "b.png", "c.png", "d.png", "sub/e.png", "sub/deeper/pic.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, 2, "DX", "7", copy ? folders.save : QString());

        std::vector<CPreviewDlg::Row> listed;
        std::vector<CPreviewDlg::Row> relisted;
        std::set<std::string> marked;  // the rows the new listing marks
        QMap<QString, QByteArray> changed;
        bool untouched = false;
        bool startedAfterChange = false;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            auto* start = qobject_cast<QPushButton*>(preview->Control(IDC_PREVIEW_START));
            QSignalSpy listings(preview, &CPreviewDlg::listingFinished);
            QVERIFY(listings.wait(30000));
            listed = preview->Rows();
            if (change == "add") {
                folders.Add("b2.png");
            } else if (change == "remove") {
                QVERIFY(QFile::remove(QDir(folders.source).filePath("c.png")));
            } else {
                folders.Add("c.png", "other content, same last-write time");
            }
            changed = folders.Tree();
            MessageBox::SetNextAnswer(QMessageBox::Ok);
            start->click();
            QVERIFY(listings.wait(30000));
            startedAfterChange = dlg.HasWorker();
            untouched = folders.Tree() == changed;
            relisted = preview->Rows();
            auto* list = qobject_cast<QTreeWidget*>(preview->Control(IDC_PREVIEW_LIST));
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (list->topLevelItem(i)->font(0).bold()) marked.insert(relisted[size_t(i)].from);
            }
            start->click();
        });
        QSignalSpy finished(&dlg, &CRenameDlg::runFinished);
        QTest::keyClick(&dlg, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(finished.wait(30000));

        QCOMPARE(listed.size(), size_t(6));
        QVERIFY(!startedAfterChange);
        QVERIFY(untouched);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text, Text(kPreviewChangedText));
        const size_t now = change == "add" ? 7 : change == "remove" ? 5 : 6;
        QCOMPARE(relisted.size(), now);
        QCOMPARE(relisted == listed, change == "change");
        // The new listing marks what differs from the one before: a new
        // file, a new name, a file changed under its name.
        std::set<std::string> differing;
        for (const CPreviewDlg::Row& row : relisted) {
            if (std::find(listed.begin(), listed.end(), row) == listed.end())
                differing.insert(row.from);
        }
        if (change == "change")
            differing.insert(QDir(folders.source).filePath("c.png").toStdString());
        QCOMPARE(marked, differing);
        QVERIFY(change == "remove" || !marked.empty());
        QCOMPARE(Contents(folders.Tree()), AfterActs(changed, relisted, copy, folders.root.path()));
        QCOMPARE(Info(dlg), Summary(int(now), 3, copy ? folders.save : folders.source));
    }

    // A setting the run would refuse is refused before any list opens.
    void previewRefusesBadPrefix() {
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "a/b", "1");
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        const std::unique_ptr<QMenu> menu = dlg.CreateWindowMenu();
        MenuItem(*menu, IDM_PREVIEW)->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 Text(SettingsProblemText(SettingsProblem::PrefixWithSlash)));
        QVERIFY(!dlg.HasWorker());
    }

    // Opens the options dialog with open and acts on it while it is shown.
    void WithOptions(const std::function<void()>& open,
                     const std::function<void(COptionsDlg&)>& act) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* options = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            QVERIFY(options);
            shown = true;
            act(*options);
        });
        open();
        QVERIFY(shown);
    }

    QCheckBox* Choice(COptionsDlg& options, int id) {
        return qobject_cast<QCheckBox*>(options.Control(id));
    }

    // Sets one choice in the options dialog opened by its button, then OK.
    void SetOption(CRenameDlg& dlg, int id, bool on) {
        WithOptions([&] { Ctl<QPushButton>(dlg, IDC_OPTIONS)->click(); },
                    [&](COptionsDlg& options) {
                        Choice(options, id)->setChecked(on);
                        options.accept();
                    });
    }

    // Whether the options dialog shows the choice checked; it is cancelled.
    void OptionShown(CRenameDlg& dlg, int id, bool& on) {
        WithOptions([&] { Ctl<QPushButton>(dlg, IDC_OPTIONS)->click(); },
                    [&](COptionsDlg& options) {
                        on = Choice(options, id)->isChecked();
                        options.reject();
                    });
    }

    // The options dialog opens from its button and from the window menu; it
    // shows its choices by group, each off at first. OK keeps what it shows
    // at once, Cancel nothing, and a new window shows what was kept.
    void optionsDialog() {
        const std::unique_ptr<CRenameDlg> dlg = std::make_unique<CRenameDlg>();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QCOMPARE(Ctl<QPushButton>(*dlg, IDC_OPTIONS)->text(), QStringLiteral("选项…"));
        QStringList groups;
        QMap<QString, QStringList> choices;
        WithOptions([&] { Ctl<QPushButton>(*dlg, IDC_OPTIONS)->click(); },
                    [&](COptionsDlg& options) {
                        QCOMPARE(options.windowTitle(), QStringLiteral("选项"));
                        for (QGroupBox* group : options.findChildren<QGroupBox*>()) {
                            groups << group->title();
                            for (QCheckBox* check : group->findChildren<QCheckBox*>()) {
                                choices[group->title()] << check->text();
                                QVERIFY(!check->isChecked());
                            }
                        }
                        Choice(options, IDC_OPT_VIDEO_TIME)->setChecked(true);
                        Choice(options, IDC_OPT_KEEP_TOGETHER)->setChecked(true);
                        options.reject();
                    });
        QCOMPARE(groups, (QStringList{"照片格式", "拍摄时间", "编号", "复制"}));
        QCOMPARE(choices["照片格式"],
                 (QStringList{"包括HEIC、RAW等更多照片格式",
                              "同名文件一起改名（RAW+JPEG、实况照片、编辑记录）"}));
        QCOMPARE(choices["拍摄时间"],
                 (QStringList{"视频按媒体信息中的拍摄时间命名",
                              "无拍摄日期时从XMP、导出记录和文件名中找日期",
                              "只记录世界时的视频等文件按附近照片的时区换算"}));
        QCOMPARE(choices["编号"], QStringList{"按拍摄先后编号"});
        QCOMPARE(choices["复制"], (QStringList{"按日期放入子文件夹", "跳过以前已复制的文件"}));
        QVERIFY(!AppSettings().contains(kVideoTimeKey));

        WithOptions(
            [&] {
                const std::unique_ptr<QMenu> menu = dlg->CreateWindowMenu();
                MenuItem(*menu, IDM_OPTIONS)->trigger();
            },
            [&](COptionsDlg& options) {
                QVERIFY(!Choice(options, IDC_OPT_VIDEO_TIME)->isChecked());
                Choice(options, IDC_OPT_VIDEO_TIME)->setChecked(true);
                Choice(options, IDC_OPT_KEEP_TOGETHER)->setChecked(true);
                QTest::keyClick(&options, Qt::Key_Return);
            });
        QCOMPARE(AppSettings().value(kVideoTimeKey).toString(), QStringLiteral("media"));
        QVERIFY(AppSettings().value(kKeepTogetherKey).toBool());
        QVERIFY(!AppSettings().value(kMorePhotoFormatsKey).toBool());

        CRenameDlg restored;
        bool on = false;
        OptionShown(restored, IDC_OPT_VIDEO_TIME, on);
        QVERIFY(on);
        OptionShown(restored, IDC_OPT_KEEP_TOGETHER, on);
        QVERIFY(on);
        OptionShown(restored, IDC_OPT_MORE_PHOTO_FORMATS, on);
        QVERIFY(!on);
    }

    // Dates from names, shot order and the clock shift: off and empty at
    // first, remembered, a shift that cannot be read refused with the dialog
    // left open, and the runs that follow take all three.
    void datesOrderAndShiftRememberedAndUsed() {
        RunFolders folders({});
        const photo_fixture::Bytes named = {0xFF, 0xD8, 0xFF, 0xD9};
        const photo_fixture::Bytes second = photo_fixture::DatedJpeg("2019:05:05 10:10:11");
        const photo_fixture::Bytes third = photo_fixture::DatedJpeg("2019:05:05 10:10:12");
        const auto write = [&](const QString& name, const photo_fixture::Bytes& bytes) {
            QFile file(QDir(folders.source).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        };
        // Named against the order they were shot in.
        write(QStringLiteral("IMG_20190505_101010.jpg"), named);
        write(QStringLiteral("b.jpg"), third);
        write(QStringLiteral("a.jpg"), second);
        {
            CRenameDlg dlg;
            WithOptions([&] { Ctl<QPushButton>(dlg, IDC_OPTIONS)->click(); },
                        [&](COptionsDlg& options) {
                            QVERIFY(!Choice(options, IDC_OPT_MORE_DATES)->isChecked());
                            QVERIFY(!Choice(options, IDC_OPT_SHOT_ORDER)->isChecked());
                            auto* shift =
                                qobject_cast<QLineEdit*>(options.Control(IDC_OPT_CLOCK_SHIFT));
                            QVERIFY(shift && shift->text().isEmpty());
                            Choice(options, IDC_OPT_MORE_DATES)->setChecked(true);
                            Choice(options, IDC_OPT_SHOT_ORDER)->setChecked(true);
                            shift->setText(QStringLiteral("14 hours"));
                            MessageBox::SetNextAnswer(QMessageBox::Ok);
                            QTest::keyClick(&options, Qt::Key_Return);
                            QVERIFY(options.isVisible());
                            QCOMPARE(MessageBox::Answered().back().text, Text(kClockShiftProblem));
                            shift->setText(QStringLiteral("+14:00"));
                            QTest::keyClick(&options, Qt::Key_Return);
                        });
            QVERIFY(AppSettings().value(kMoreDatesKey).toBool());
            QVERIFY(AppSettings().value(kShotOrderKey).toBool());
            QCOMPARE(AppSettings().value(kClockShiftKey).toString(), QStringLiteral("+14:00"));
        }
        // Mode 4: the date part shows the shift, the numbers the shot order.
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 3, "P", "1");
        RunToEnd(dlg);
        const QDir source(folders.source);
        const auto bytesOf = [&](const QString& name) {
            QFile file(source.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const auto asBytes = [](const photo_fixture::Bytes& bytes) {
            return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        };
        QCOMPARE(bytesOf(QStringLiteral("P_20190506_01.jpg")), asBytes(named));
        QCOMPARE(bytesOf(QStringLiteral("P_20190506_02.jpg")), asBytes(second));
        QCOMPARE(bytesOf(QStringLiteral("P_20190506_03.jpg")), asBytes(third));

        CRenameDlg restored;
        bool on = false;
        OptionShown(restored, IDC_OPT_SHOT_ORDER, on);
        QVERIFY(on);
    }

    // Date folders and skipping what was copied before: the pattern and the
    // hour follow their choice, all three are remembered, a copy run puts
    // each photo into its day's folder (a night's with its evening), a
    // second run copies none again and says so, and a run in place leaves
    // its folder as it is.
    void dateFoldersAndSkipCopiedRememberedAndUsed() {
        RunFolders folders({});
        folders.Add(QStringLiteral("evening.jpg"),
                    AsBytes(photo_fixture::DatedJpeg("2024:05:01 22:00:00")));
        folders.Add(QStringLiteral("night.jpg"),
                    AsBytes(photo_fixture::DatedJpeg("2024:05:02 03:00:00")));
        {
            CRenameDlg dlg;
            // The copying choices are made with a save folder chosen.
            SetNextBrowseAnswer(folders.save);
            Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
            WithOptions([&] { Ctl<QPushButton>(dlg, IDC_OPTIONS)->click(); },
                        [&](COptionsDlg& options) {
                            auto* pattern =
                                qobject_cast<QComboBox*>(options.Control(IDC_OPT_FOLDER_PATTERN));
                            auto* hour =
                                qobject_cast<QSpinBox*>(options.Control(IDC_OPT_DAY_BEGINS));
                            QVERIFY(pattern && hour);
                            QVERIFY(!pattern->isEnabled());
                            QCOMPARE(pattern->count(), 4);
                            Choice(options, IDC_OPT_DATE_FOLDERS)->setChecked(true);
                            QVERIFY(pattern->isEnabled() && hour->isEnabled());
                            pattern->setCurrentText(QStringLiteral("YYYY/YYYY-MM-DD"));
                            hour->setValue(4);
                            Choice(options, IDC_OPT_SKIP_COPIED)->setChecked(true);
                            QTest::keyClick(&options, Qt::Key_Return);
                        });
            QCOMPARE(AppSettings().value(kFolderPatternKey).toString(),
                     QStringLiteral("YYYY/YYYY-MM-DD"));
            QCOMPARE(AppSettings().value(kDayBeginsKey).toInt(), 4);
        }
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "1", folders.save);
        RunToEnd(dlg);
        const QString day = QDir(folders.save).filePath(QStringLiteral("2024/2024-05-01"));
        QCOMPARE(folders.Names(day),
                 (QStringList{"20240501_220000001.jpg", "20240502_030000001.jpg"}));
        // The run emptied the save folder box: it is chosen again.
        Prepare(dlg, folders.source, 0, "", "1", folders.save);
        RunToEnd(dlg);
        QVERIFY(Info(dlg).contains(QStringLiteral("2个文件以前已复制，跳过")));
        QCOMPARE(folders.Names(day).size(), 2);
        QCOMPARE(QDir(folders.save).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"2024"});

        CRenameDlg inPlace;
        Prepare(inPlace, folders.source, 0, "", "1");
        RunToEnd(inPlace);
        QCOMPARE(folders.Names(folders.source),
                 (QStringList{"20240501_220000001.jpg", "20240502_030000001.jpg"}));
    }

    // Without keep-together, the other halves of a renamed photo's stem
    // that the run did not collect (its video, its raw) are counted in the
    // line under the summary, alone or with its sidecars.
    void companionsLeftBehindCounted_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("line");
        QTest::newRow("Live Photo's video")
            << QStringList{"IMG_0001.JPG", "IMG_0001.MOV"}
            << "有1个同名的视频或照片没有随相片改名：可选用“同名文件一起改名”";
        QTest::newRow("raw and video, sidecars")
            << QStringList{"IMG_0002.JPG", "IMG_0002.CR2", "IMG_0002.MOV", "IMG_0002.xmp"}
            << "有1个附属文件（编辑记录等）和2个同名的视频或照片没有随相片改名："
               "可选用“同名文件一起改名”";
        QTest::newRow("a video alone is no half")
            << QStringList{"IMG_0003.JPG", "IMG_0004.MOV"} << "";
    }

    void companionsLeftBehindCounted() {
        QFETCH(QStringList, names);
        QFETCH(QString, line);
        RunFolders folders(names);
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "1");
        RunToEnd(dlg);
        QCOMPARE(Info(dlg), Summary(1, 1, folders.source) +
                                (line.isEmpty() ? QString() : QLatin1Char('\n') + line));
    }

    // A choice of the options dialog: off at first, and a run without it
    // names the files as before; once checked it is remembered, and the
    // runs of a new window take it; unchecked, it is kept off.
    void choiceRememberedAndUsed_data() {
        using namespace media_fixture;
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedOn");  // the setting's value, on and off
        QTest::addColumn<QString>("storedOff");
        QTest::addColumn<FileContents>("files");
        QTest::addColumn<bool>("video");  // whether the run takes videos
        QTest::addColumn<QStringList>("namesOff");
        QTest::addColumn<QStringList>("namesOn");
        QTest::addColumn<QString>("lineOff");  // under the summary of the run without it
        QTest::addColumn<QString>("lineOn");   // and with it; empty: none
        QTest::addColumn<int>("namedOn");      // the summary's count
        // The camera's own wall-clock date gives the same name in every
        // time zone.
        const Bytes movie = IsoFile(
            Movie({MovieHeader(0, Since1904(1692109805)), AppleMeta("2023-08-15T22:30:05+08:00")}));
        QTest::newRow("video time")
            << int(IDC_OPT_VIDEO_TIME) << QString(kVideoTimeKey) << "media"
            << "file" << FileContents{{"clip.mp4", AsBytes(movie)}} << true
            << QStringList{"VID_20230815_143005001.mp4"}
            << QStringList{"VID_20230815_223005001.mp4"} << QString() << QString() << 1;
        // A HEIC file, named by its EXIF date.
        QTest::newRow("more photo formats")
            << int(IDC_OPT_MORE_PHOTO_FORMATS) << QString(kMorePhotoFormatsKey) << "true"
            << "false"
            << FileContents{{"IMG_0001.HEIC",
                             AsBytes(photo_fixture::HeifFile(
                                 photo_fixture::DatedTiff("2021:07:04 09:05:33")))}}
            << false << QStringList{"IMG_0001.HEIC"} << QStringList{"20210704_090533001.HEIC"}
            << QString() << QString() << 1;
        // Without it a Live Photo is split and the line under the summary
        // says its sidecars and its video stayed; with it, picture, video
        // and sidecars end under one stem and the summary counts the
        // sidecars that followed.
        QTest::newRow("keep together")
            << int(IDC_OPT_KEEP_TOGETHER) << QString(kKeepTogetherKey) << "true"
            << "false"
            << FileContents{{"IMG_0001.JPG", {}},
                            {"IMG_0001.MOV", {}},
                            {"IMG_0001.JPG.xmp", {}},
                            {"IMG_0001.AAE", {}}}
            << false
            << QStringList{"20230815_143005001.JPG", "IMG_0001.AAE", "IMG_0001.JPG.xmp",
                           "IMG_0001.MOV"}
            << QStringList{"20230815_143005001.AAE", "20230815_143005001.JPG",
                           "20230815_143005001.JPG.xmp", "20230815_143005001.MOV"}
            << QStringLiteral(
                   "有2个附属文件（编辑记录等）和1个同名的视频或照片"
                   "没有随相片改名：可选用“同名文件一起改名”")
            << ::Text(FormatKeptTogether(2, 0)) << 2;
    }

    void choiceRememberedAndUsed() {
        QFETCH(int, id);
        QFETCH(QString, key);
        QFETCH(QString, storedOn);
        QFETCH(QString, storedOff);
        QFETCH(FileContents, files);
        QFETCH(bool, video);
        QFETCH(QStringList, namesOff);
        QFETCH(QStringList, namesOn);
        QFETCH(QString, lineOff);
        QFETCH(QString, lineOn);
        QFETCH(int, namedOn);
        const auto runIn = [&](CRenameDlg& dlg, RunFolders& folders) {
            for (auto file = files.begin(); file != files.end(); ++file) {
                if (file.value().isEmpty()) {
                    folders.Add(file.key());
                } else {
                    folders.Add(file.key(), file.value());
                }
            }
            Prepare(dlg, folders.source, 0, "", "1");
            Ctl<QCheckBox>(dlg, IDC_RENAME_VIDEO)->setChecked(video);
            MessageBox::SetNextAnswer(QMessageBox::Ok);  // for a run that finds nothing
            RunToEnd(dlg);
            MessageBox::ClearAnswers();
        };
        {
            RunFolders folders({});
            CRenameDlg dlg;
            bool on = true;
            OptionShown(dlg, id, on);
            QVERIFY(!on);
            runIn(dlg, folders);
            QCOMPARE(folders.Names(folders.source), namesOff);
            if (!lineOff.isEmpty()) QVERIFY(Info(dlg).endsWith(QLatin1Char('\n') + lineOff));
            SetOption(dlg, id, true);
            QCOMPARE(AppSettings().value(key).toString(), storedOn);
        }
        RunFolders folders({});
        CRenameDlg dlg;
        bool on = false;
        OptionShown(dlg, id, on);
        QVERIFY(on);
        runIn(dlg, folders);
        QCOMPARE(folders.Names(folders.source), namesOn);
        QCOMPARE(Info(dlg), Summary(std::uint32_t(namedOn), 1, folders.source) +
                                (lineOn.isEmpty() ? QString() : QLatin1Char('\n') + lineOn));

        SetOption(dlg, id, false);
        QCOMPARE(AppSettings().value(key).toString(), storedOff);
        CRenameDlg restored;
        OptionShown(restored, id, on);
        QVERIFY(!on);
    }
    // A source folder remembered from the last session is no folder chosen
    // now: the first run in place asks first, and Enter on the question
    // (取消 its default) renames nothing; once answered OK the next run asks
    // nothing. The preview asks nothing, nor does a run after a source
    // folder chosen now.
    void inPlaceQuestionForRememberedSource() {
        RunFolders folders({"a.png", "b.png"});
        AppSettings().setValue(kSourceDirKey, folders.source);
        {
            CRenameDlg dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QCOMPARE(Ctl<QTextEdit>(dlg, IDC_SOURCE_DIR)->toPlainText(), folders.source);
            bool previewed = false;
            QTimer::singleShot(0, [&] {
                if (auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget())) {
                    previewed = true;
                    preview->reject();
                }
            });
            QTest::keyClick(&dlg, Qt::Key_P, Qt::ControlModifier);
            QVERIFY(previewed);
            QVERIFY(MessageBox::Answered().empty());

            QString asked;
            bool cancelIsDefault = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                asked = box->text();
                cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
                QTest::keyClick(box, Qt::Key_Return);
            });
            Ctl<QPushButton>(dlg, IDC_START)->click();
            QCOMPARE(asked, Text(kInPlaceQuestion));
            QVERIFY(cancelIsDefault);
            QVERIFY(!dlg.HasWorker());
            QCOMPARE(folders.Names(folders.source), (QStringList{"a.png", "b.png"}));

            MessageBox::SetNextAnswer(QMessageBox::Ok);
            RunToEnd(dlg);
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
            QCOMPARE(folders.Names(folders.source),
                     (QStringList{"20230815_143005001.png", "20230815_143005002.png"}));
        }
        MessageBox::ClearAnswers();
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "N", "1");
        RunToEnd(dlg);
        QVERIFY(MessageBox::Answered().empty());
        QCOMPARE(folders.Names(folders.source), Numbered("N_", 2));
    }

    // A copy stopped by closing the window is known to the next window from
    // its journal: starting the same copy again asks as after a copy
    // stopped in the same window, in the words of what the run will do
    // with the files copied before (copy them again, or skip them).
    void stoppedCopyKnownAfterRestart_data() {
        QTest::addColumn<bool>("skipCopied");
        QTest::newRow("copied again") << false;
        QTest::newRow("skipped") << true;
    }

    void stoppedCopyKnownAfterRestart() {
        QFETCH(bool, skipCopied);
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({});
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
            folders.Add(QString::fromLatin1(name), QByteArray("content of ") + name);
        }
        AppSettings().setValue(kSkipCopiedKey, skipCopied);
        {
            CRenameDlg dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            Prepare(dlg, folders.source, 2, "K", "1", folders.save);
            QSignalSpy finished(&dlg, &QDialog::finished);
            int copied = 0;
            connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
                if (++copied != 2) return;
                MessageBox::SetNextAnswer(QMessageBox::Ok);  // the stop question
                dlg.close();
            });
            Ctl<QPushButton>(dlg, IDC_START)->click();
            QVERIFY(finished.wait(30000));
        }
        QCOMPARE(folders.Names(folders.save), Numbered("K_", 2));

        MessageBox::ClearAnswers();
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "K", "3", folders.save);
        MessageBox::SetNextAnswer(QMessageBox::Cancel);
        Ctl<QPushButton>(dlg, IDC_START)->click();
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        const ShownBox question = MessageBox::Answered()[0];
        QCOMPARE(question.text,
                 Text(skipCopied ? kCopyAgainSkippedQuestion : kCopyAgainQuestion).arg(2));
        QCOMPARE(question.detail, Text(skipCopied ? kCopyAgainSkippedDetail : kCopyAgainDetail));
        QVERIFY(
            question.text.contains(skipCopied ? QStringLiteral("跳过") : QStringLiteral("再复制")));

        MessageBox::ClearAnswers();
        MessageBox::SetNextAnswer(QMessageBox::No);
        RunToEnd(dlg);
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(folders.Names(folders.save).size(), skipCopied ? 4 : 6);
    }

    // A save folder this process may not write into is named before the
    // run, which does not start.
    void unwritableSaveFolderStartsNothing() {
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "W", "1", folders.save);
        const UnwritableFolder locked(folders.save);
        if (!locked.Unwritable()) QSKIP("the folder cannot be made unwritable here");
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Ctl<QPushButton>(dlg, IDC_START)->click();
        QVERIFY(!dlg.HasWorker());
        QCOMPARE(MessageBox::Answered().size(), size_t(1));
        QCOMPARE(MessageBox::Answered()[0].text,
                 QStringLiteral("无法写入保存文件夹，请重新选择！"));
        QVERIFY(MessageBox::Answered()[0].detail.startsWith(folders.save + QLatin1Char('\n')));
        QCOMPARE(folders.Names(folders.source), QStringList{"a.png"});
        QVERIFY(Info(dlg).isEmpty());
        QCOMPARE(Ctl<QTextEdit>(dlg, IDC_SAVE_DIR)->toPlainText(), folders.save);
    }

    // The preview and the undo have buttons left of the options button, on
    // its line, and keys: Ctrl+P and Ctrl+Z. The preview's needs a source
    // folder; neither is usable during a run.
    void previewAndUndoButtons() {
        QTemporaryDir state;
        const ScopedStateHome stateHome(state.path());
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* preview = Ctl<QPushButton>(dlg, IDC_PREVIEW_BUTTON);
        auto* undo = Ctl<QPushButton>(dlg, IDC_UNDO_BUTTON);
        auto* options = Ctl<QPushButton>(dlg, IDC_OPTIONS);
        QVERIFY(preview && undo);
        QCOMPARE(preview->text(), QStringLiteral("预览…"));
        QCOMPARE(undo->text(), QStringLiteral("撤销上次重命名…"));
        for (QPushButton* button : {preview, undo}) {
            QVERIFY(button->isVisible());
            QCOMPARE(button->geometry().center().y(), options->geometry().center().y());
            QVERIFY(button->geometry().right() < options->geometry().left());
        }
        QVERIFY(!preview->isEnabled());
        QVERIFY(undo->isEnabled());

        options->setFocus();
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier);
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        undo->click();
        QCOMPARE(MessageBox::Answered().size(), size_t(2));
        for (const ShownBox& box : MessageBox::Answered()) {
            QCOMPARE(box.text, Text(kNothingToUndoText));
        }

        Prepare(dlg, folders.source, 2, "B", "1");
        QVERIFY(preview->isEnabled());
        int previews = 0;
        const auto closePreview = [&] {
            QTimer::singleShot(0, [&] {
                if (auto* shown = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget())) {
                    ++previews;
                    shown->reject();
                }
            });
        };
        closePreview();
        QTest::keyClick(&dlg, Qt::Key_P, Qt::ControlModifier);
        closePreview();
        preview->click();
        QCOMPARE(previews, 2);

        bool usableDuringRun = true;
        const QMetaObject::Connection watch = connect(&dlg, &CRenameDlg::fileRenamed, &dlg, [&] {
            usableDuringRun = preview->isEnabled() || undo->isEnabled();
        });
        RunToEnd(dlg);
        disconnect(watch);
        QVERIFY(!usableDuringRun);
        QVERIFY(preview->isEnabled() && undo->isEnabled());
        QCOMPARE(folders.Names(folders.source), QStringList{"B_01.png"});

        MessageBox::ClearAnswers();
        MessageBox::SetNextAnswer(QMessageBox::Ok);  // the undo's question
        MessageBox::SetNextAnswer(QMessageBox::Ok);  // its result
        QSignalSpy undone(&dlg, &CRenameDlg::undoFinished);
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        options->setFocus();
        QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(undone.wait(30000));
        QCOMPARE(folders.Names(folders.source), QStringList{"a.png"});
    }

    // Whether the options dialog shows the copying choices usable, and the
    // note under them.
    void CopyingShown(CRenameDlg& dlg, bool& usable, QString& note, QString& patternLabel) {
        WithOptions([&] { Ctl<QPushButton>(dlg, IDC_OPTIONS)->click(); },
                    [&](COptionsDlg& options) {
                        usable = true;
                        Choice(options, IDC_OPT_DATE_FOLDERS)->setChecked(true);
                        for (int id : {IDC_OPT_DATE_FOLDERS, IDC_OPT_SKIP_COPIED,
                                       IDC_OPT_FOLDER_PATTERN, IDC_OPT_DAY_BEGINS}) {
                            usable = usable && options.Control(id)->isEnabled();
                        }
                        QVERIFY(options.Control(IDC_OPT_VIDEO_TIME)->isEnabled());
                        auto* shown = options.findChild<QLabel*>(QStringLiteral("copyingOnlyNote"));
                        note = shown && shown->isVisible() ? shown->text() : QString();
                        patternLabel.clear();
                        for (QLabel* label : options.findChildren<QLabel*>()) {
                            if (label->buddy() == options.Control(IDC_OPT_FOLDER_PATTERN))
                                patternLabel = label->text();
                        }
                        options.reject();
                    });
    }

    // Without a save folder the copying choices are greyed, with a note
    // that they apply only then; with one they are usable. The date
    // folders' pattern has a label.
    void copyingChoicesNeedASaveFolder() {
        RunFolders folders({});
        CRenameDlg dlg;
        bool usable = true;
        QString note;
        QString patternLabel;
        CopyingShown(dlg, usable, note, patternLabel);
        QVERIFY(!usable);
        QCOMPARE(note, QStringLiteral("仅在选择保存目录时"));
        QCOMPARE(patternLabel, Text(kFolderPatternLabel));

        SetNextBrowseAnswer(folders.save);
        Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
        CopyingShown(dlg, usable, note, patternLabel);
        QVERIFY(usable);
        QVERIFY(note.isEmpty());
    }

    // The clock shift as a Chinese input method types it (full-width
    // digits, signs, spaces and colons) is read; hours past a day are taken
    // alone, not after days; a field out of range is refused. The hint under
    // the field is shown whole.
    void clockShiftInput_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");  // empty: refused
        QTest::newRow("full-width") << QStringLiteral("＋１：００") << "+1:00";
        QTest::newRow("full-width with days and camera")
            << QStringLiteral("－１　２：３０＠Canon EOS 80D") << "-1 2:30@Canon EOS 80D";
        QTest::newRow("hours past a day") << "+25:00"
                                          << "+25:00";
        QTest::newRow("hours past a day after days") << "+1 25:00"
                                                     << "";
        QTest::newRow("a day's last hour after days") << "+1 23:00"
                                                      << "+1 23:00";
        QTest::newRow("minutes past an hour") << "+0:60"
                                              << "";
    }

    void clockShiftInput() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        CRenameDlg dlg;
        bool stayed = false;
        QString hint;
        bool hintWhole = false;
        WithOptions(
            [&] { Ctl<QPushButton>(dlg, IDC_OPTIONS)->click(); },
            [&](COptionsDlg& options) {
                auto* label = options.findChild<QLabel*>(QStringLiteral("clockShiftHint"));
                QVERIFY(label);
                hint = label->text();
                hintWhole = label->isVisible() &&
                            label->height() >= label->heightForWidth(label->width()) &&
                            options.rect().contains(label->geometry().translated(
                                label->parentWidget()->mapTo(&options, QPoint())));
                qobject_cast<QLineEdit*>(options.Control(IDC_OPT_CLOCK_SHIFT))->setText(typed);
                MessageBox::SetNextAnswer(QMessageBox::Ok);
                QTest::keyClick(&options, Qt::Key_Return);
                stayed = options.isVisible();
                if (stayed) options.reject();
            });
        QCOMPARE(hint, Text(kClockShiftHint));
        QVERIFY(hintWhole);
        QCOMPARE(stayed, kept.isEmpty());
        if (kept.isEmpty()) {
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
            QCOMPARE(MessageBox::Answered()[0].text, Text(kClockShiftProblem));
            QVERIFY(!AppSettings().contains(kClockShiftKey));
        } else {
            QVERIFY(MessageBox::Answered().empty());
            QCOMPARE(AppSettings().value(kClockShiftKey).toString(), kept);
        }
    }

    // A clock shift of more than a hundred years asks before the run
    // (Cancel starts nothing); one just inside asks nothing.
    void farClockShiftAsks_data() {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<bool>("asks");
        QTest::newRow("36600 days") << "+36600 0:00" << true;
        QTest::newRow("back 36600 days") << "-36600 0:00" << true;
        QTest::newRow("876000 hours") << "-876000:00" << false;
    }

    void farClockShiftAsks() {
        QFETCH(QString, shift);
        QFETCH(bool, asks);
        AppSettings().setValue(kClockShiftKey, shift);
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 2, "S", "1");
        if (asks) {
            MessageBox::SetNextAnswer(QMessageBox::Cancel);
            Ctl<QPushButton>(dlg, IDC_START)->click();
            QVERIFY(!dlg.HasWorker());
            QCOMPARE(MessageBox::Answered().size(), size_t(1));
            QCOMPARE(MessageBox::Answered()[0].text, Text(kClockShiftFarQuestion).arg(shift));
            QCOMPARE(folders.Names(folders.source), QStringList{"a.png"});
        } else {
            RunToEnd(dlg);
            QVERIFY(MessageBox::Answered().empty());
            QCOMPARE(folders.Names(folders.source), QStringList{"S_01.png"});
        }
    }

    // A run started from the preview's button leaves the summary in the
    // focus for a screen reader, as one started from the window's own.
    void summaryAnnouncedAfterPreviewStart() {
        RunFolders folders({"a.png", "b.png"});
        CRenameDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Prepare(dlg, folders.source, 0, "", "1");
        ScreenReader::SetListening(true);
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            QSignalSpy listed(preview, &CPreviewDlg::listingFinished);
            QVERIFY(listed.wait(30000));
            qobject_cast<QPushButton*>(preview->Control(IDC_PREVIEW_START))->click();
        });
        QSignalSpy finished(&dlg, &CRenameDlg::runFinished);
        Ctl<QPushButton>(dlg, IDC_PREVIEW_BUTTON)->setFocus();
        Ctl<QPushButton>(dlg, IDC_PREVIEW_BUTTON)->click();
        QVERIFY(finished.wait(30000));
        ScreenReader::SetListening(std::nullopt);
        QCOMPARE(dlg.focusWidget(), dlg.Control(IDC_INFO));
        QCOMPARE(Info(dlg), Summary(2, 1, folders.source));
    }

    // With no save folder chosen, the save folder's picker opens where the
    // last copy run copied to, in this window and in the next.
    void savePickerOpensAtLastSaveFolder() {
        RunFolders folders({"a.png"});
        {
            CRenameDlg dlg;
            Prepare(dlg, folders.source, 2, "L", "1", folders.save);
            RunToEnd(dlg);
            QVERIFY(Ctl<QTextEdit>(dlg, IDC_SAVE_DIR)->toPlainText().isEmpty());
            ClearBrowseAnswers();
            SetNextBrowseAnswer(QString());
            Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
            QCOMPARE(AnsweredBrowses().back().initialFolder, folders.save);
        }
        CRenameDlg dlg;
        SetNextBrowseAnswer(QString());
        Ctl<QPushButton>(dlg, IDC_SELECT_SAVE)->click();
        QCOMPARE(AnsweredBrowses().back().initialFolder, folders.save);
    }
    // The preview's source of each moment says when a clock shift for
    // every file moved it.
    void previewSaysShiftApplied_data() {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("source");
        QTest::newRow("no shift") << ""
                                  << "修改时间";
        QTest::newRow("shift for every file") << "+1:00"
                                              << "修改时间（已校正）";
    }

    void previewSaysShiftApplied() {
        QFETCH(QString, shift);
        QFETCH(QString, source);
        AppSettings().setValue(kClockShiftKey, shift);
        RunFolders folders({"a.png"});
        CRenameDlg dlg;
        Prepare(dlg, folders.source, 0, "", "1");
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            QSignalSpy listed(preview, &CPreviewDlg::listingFinished);
            QVERIFY(listed.wait(30000));
            auto* list = qobject_cast<QTreeWidget*>(preview->Control(IDC_PREVIEW_LIST));
            QCOMPARE(list->topLevelItemCount(), 1);
            shown = list->topLevelItem(0)->text(2);
            preview->reject();
        });
        Ctl<QPushButton>(dlg, IDC_PREVIEW_BUTTON)->click();
        QCOMPARE(shown, source);
    }
};

QTEST_MAIN(RenameDlgTest)
#include "rename_dlg_test.moc"
