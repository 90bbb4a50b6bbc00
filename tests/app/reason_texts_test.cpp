#include <QtTest>
#include <cerrno>
#include <string>

#include "app/reason_texts.h"
#include "platform/error.h"

using namespace tolvane;
using namespace tolvane::app;

class ReasonTextsTest : public QObject {
    Q_OBJECT

private slots:
    // The common reasons in Chinese, by their errno and by the error value
    // the run hands over, alone or after a path; any other in the system's
    // own text.
    void reasons_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("said");
        QTest::newRow("ENOENT") << ENOENT << "文件或文件夹不存在";
        QTest::newRow("EACCES") << EACCES << "没有权限";
        QTest::newRow("EPERM") << EPERM << "没有权限";
        QTest::newRow("ENOSPC") << ENOSPC << "磁盘空间不足";
        QTest::newRow("EEXIST") << EEXIST << "文件已存在";
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "文件名太长";
        QTest::newRow("EROFS") << EROFS << "文件系统是只读的";
        QTest::newRow("ENOTDIR") << ENOTDIR << "路径中的一部分不是文件夹";
        QTest::newRow("EISDIR") << EISDIR << "这是一个文件夹";
        QTest::newRow("EIO") << EIO << "输入/输出错误";
        QTest::newRow("EMFILE") << EMFILE << "打开的文件太多";
        QTest::newRow("ENFILE") << ENFILE << "打开的文件太多";
        QTest::newRow("EXDEV") << EXDEV << "不能在不同的文件系统之间移动";
        QTest::newRow("EDQUOT") << EDQUOT << "超出磁盘配额";
        QTest::newRow("EFBIG") << EFBIG << "文件太大，此文件系统放不下";
        // A name a file system refuses, such as "照片?" on an exFAT card.
        QTest::newRow("EINVAL") << EINVAL << "文件名包含此文件系统不允许的字符";
        QTest::newRow("ECONNABORTED") << ECONNABORTED << "连接已中断（设备或共享可能已断开）";
        QTest::newRow("ETIMEDOUT") << ETIMEDOUT << "连接超时";
        // No act of a run returns these.
        QTest::newRow("ECHILD, the system's text")
            << ECHILD << QString::fromStdString(ErrorText(ECHILD));
        QTest::newRow("ENOEXEC, the system's text")
            << ENOEXEC << QString::fromStdString(ErrorText(ENOEXEC));
    }

    // Every errno that the calls of a run's acts and its undo can return
    // (open, openat, renameat2, linkat, unlinkat, mkdirat, pread, write,
    // copy_file_range, the clone ioctl, fstat, fstatat, ftruncate, futimens,
    // fchmod, fsync, fdatasync, syncfs, close), with those of a phone, card
    // or share that goes away meanwhile: each has a reason of its own in
    // Chinese, never the system's English text.
    void everyActErrorHasChineseReason() {
        const int errors[] = {
            EACCES,       EPERM,    ENOENT,      ENOTDIR,   EISDIR,     EEXIST,    ENOTEMPTY,
            ENOSPC,       EDQUOT,   EFBIG,       EROFS,     EIO,        EMFILE,    ENFILE,
            ENAMETOOLONG, ELOOP,    EXDEV,       EBUSY,     ETXTBSY,    EMLINK,    EINVAL,
            EOVERFLOW,    ENOMEM,   EAGAIN,      EBADF,     EOPNOTSUPP, EINTR,     ECONNABORTED,
            ECONNRESET,   ENOTCONN, ENODEV,      ENXIO,     ENOMEDIUM,  ESTALE,    EHOSTDOWN,
            EHOSTUNREACH, ENETDOWN, ENETUNREACH, ETIMEDOUT, ENOLINK,    EREMOTEIO, EPROTO,
            ECOMM,        EUCLEAN,
        };
        const QRegularExpression chinese(
            QStringLiteral("^[^A-Za-z]*[\\x{4e00}-\\x{9fff}][^A-Za-z]*$"));
        for (const int error : errors) {
            const QString said = ReasonText(error);
            QVERIFY2(chinese.match(said).hasMatch(),
                     qPrintable(QString::number(error) + ": " + said));
            QVERIFY2(said != QString::fromStdString(ErrorText(error)), qPrintable(said));
        }
    }

    void reasons() {
        QFETCH(int, error);
        QFETCH(QString, said);
        QCOMPARE(ReasonText(error), said);
        QCOMPARE(ReasonText(Error::System(error)), said);
        QCOMPARE(ReasonText("/some/folder/runs", Error::System(error)),
                 QStringLiteral("/some/folder/runs: ") + said);
    }

    // The engine's own reasons in their own words, alone when there is no path.
    void ownReasons_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a journal") << int(Error::Kind::NotAJournal) << "/runs/x"
                                       << "/runs/x: not a journal";
        QTest::newRow("not a regular file") << int(Error::Kind::NotRegularFile) << ""
                                            << "not a regular file";
        QTest::newRow("no state folder") << int(Error::Kind::NoStateFolder) << ""
                                         << "neither XDG_STATE_HOME nor HOME is set";
    }

    void ownReasons() {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, said);
        QCOMPARE(ReasonText(path.toStdString(), Error::Of(static_cast<Error::Kind>(kind))), said);
    }
};

QTEST_MAIN(ReasonTextsTest)
#include "reason_texts_test.moc"
