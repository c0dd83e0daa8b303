// The reply editor's small menu of placeholders: each entry inserts one at
// the text cursor; "图片…" asks for the picture first.
#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace dialogs {

// What an entry inserts: the text, and the part of it to select afterwards
// so it can be typed over (an input's name), as an offset and a length.
struct PlaceholderInsertion {
    QString text;
    int selectFrom = 0;
    int selectLength = 0;
};

// The menu, owned by `parent`. `insert` receives an entry's insertion;
// `choosePicture` asks for a picture file and returns its path ("" when
// cancelled), for "图片…".
QMenu *placeholderMenu(QWidget *parent, std::function<void(const PlaceholderInsertion &)> insert,
                       std::function<QString()> choosePicture);

// The {图片:…} of a chosen picture file; empty when the path holds a brace,
// which would end the placeholder early.
QString picturePlaceholderFor(const QString &path);

} // namespace dialogs
