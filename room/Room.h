#pragma once

#include "platform/DataFolder.h"

#include <QString>
#include <QStringList>

// A classroom folder as the teacher opens it: the folder that holds the data
// folder the phones share, or a lesson archived from one (read-only).
class Room
{
public:
    // The room at folder; AppError when the folder is missing or holds no
    // data folder.
    static Room open(const QString &folder);

    QString root() const { return m_root; }
    // With its closing separator, as the phones' RoomPc holds it.
    QString dataDir() const { return m_dataDir; }
    bool isArchive() const { return m_isArchive; }

    // Every PC the room knows: each one with an entry in log/ or mail_box/,
    // by name. A link or a named pipe there counts too, so that reading its
    // file names it as a problem instead of passing over it.
    QStringList computerNames() const;
    // The PCs with an entry in one of those folders, whatever the entry is.
    QStringList computerNamesIn(DataFolder::PerPcFolder folder) const;

    // Whether anything is at the path under the data folder: a file, a
    // folder, or a link that leads nowhere.
    bool holds(const QString &relativePath) const;

    QString boardFile() const;

    // Beside the data folder, so never served and never shown to a pupil:
    // the lesson scenarios, a folder per scenario holding its file
    // "scenario.txt", and the record of the lesson's sends.
    QString scenariosFolder() const;
    QString scenarioFile(const QString &name) const;
    QString sentRecordFile() const;
    // "scenarios/sent.txt", beside the data folder.
    static QString sentRecordRelativePath();

    // The file that marks a folder as a lesson archive, beside its data folder.
    static QString archiveMarkName();

private:
    QString m_root;
    QString m_dataDir;
    bool m_isArchive = false;
};
