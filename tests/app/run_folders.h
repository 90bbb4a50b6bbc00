#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// A source folder of image files, with a save folder beside it.
struct RunFolders {
    explicit RunFolders(const QStringList& names) {
        QDir(root.path()).mkpath(QStringLiteral("source"));
        QDir(root.path()).mkpath(QStringLiteral("save"));
        for (const QString& name : names) {
            Add(name);
        }
    }
    void Add(const QString& relative, const QByteArray& content = "not really a picture") {
        const QString path = QDir(source).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // A fixed last-write time gives the names of the modes that use it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2023, 8, 15), QTime(14, 30, 5)),
                                 QFileDevice::FileModificationTime));
    }
    QStringList Names(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // Every file below the root: its path from there, then its content and
    // last-write time.
    QMap<QString, QByteArray> Tree() const {
        QMap<QString, QByteArray> tree;
        QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                tree.insert(QDir(root.path()).relativeFilePath(path), "unreadable");
                continue;
            }
            tree.insert(
                QDir(root.path()).relativeFilePath(path),
                file.readAll() + '@' +
                    QByteArray::number(
                        file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()));
        }
        return tree;
    }
    QTemporaryDir root;
    QString source = QDir(root.path()).filePath(QStringLiteral("source"));
    QString save = QDir(root.path()).filePath(QStringLiteral("save"));
};

// Another state folder, and with it another journal folder, for the
// lifetime of the object.
class ScopedStateHome {
public:
    explicit ScopedStateHome(const QString& folder) : m_saved(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder));
    }
    ~ScopedStateHome() { qputenv("XDG_STATE_HOME", m_saved); }
    ScopedStateHome(const ScopedStateHome&) = delete;
    ScopedStateHome& operator=(const ScopedStateHome&) = delete;

private:
    QByteArray m_saved;
};
