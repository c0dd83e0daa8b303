// A library as the team receives it. The lead's library names each picture
// by its full path, wherever it lies (a carried-over library's
// "D:\图片\尺码表.png"); the team copy holds its pictures in pictures/.
// So the published kj.ini is the lead's with every picture reply of the
// shown categories naming its copy there instead ("pictures\NAME"), NAME
// made from the picture's content hash and its own name, so two different
// "logo.png" never clash and an unchanged picture keeps its name (and is
// not sent again). set.ini goes as it is. Nothing of the lead's folder is
// changed. A picture that can't be read is named in one line and its reply
// published as it stands (as a missing picture).
#pragma once

#include "team/teammanifest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace team {

// Where the bytes of a published file come from.
struct PublishedFile {
    QString path;     // a file on disk; empty when bytes holds them
    QByteArray bytes; // the file made for the publication (kj.ini with the pictures' new names)
};

struct Publication {
    TeamManifest manifest; // version 0: the publisher gives it its number
    std::map<QString, PublishedFile> files;
    // One line for each picture that can't be read, in the library's order.
    QStringList unreadablePictures;
};

// The name of a picture's copy in the team folder's pictures/: the first 16
// hex digits of its SHA-256, "-", and its own file name made safe for every
// system (no control characters, none of \ / : * ? " < > |, no trailing dot
// or blank), at most 255 bytes in UTF-8 with its extension kept.
QString pictureCopyName(const QString &fileName, const QByteArray &sha256Hex);
// The picture's own name again (as safe as the copy's) from a copy's name;
// any other name as it is.
QString pictureOwnName(const QString &copyName);

// The publication of the library in folder (a data folder: kj.ini, set.ini,
// pictures named by path, a relative path taken from the folder). A picture
// whose path is no file there is looked for under its name in the folder's
// pictures/ (where a lead keeps the pictures of a carried-over library).
// Nothing, with the reason in error, when kj.ini or set.ini is missing or
// can't be read.
std::optional<Publication> preparePublication(const QString &folder, TeamError &error);

} // namespace team
