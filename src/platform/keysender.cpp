// Names of the synthesised keys.
#include "platform/keysender.h"

namespace platform {

QString keyName(Key key)
{
    // Without a default case the compiler can warn when a key added to the enum has no name here.
    switch (key) {
    case Key::LeftControl:
        return QStringLiteral("LeftControl");
    case Key::V:
        return QStringLiteral("V");
    case Key::LeftShift:
        return QStringLiteral("LeftShift");
    case Key::Insert:
        return QStringLiteral("Insert");
    case Key::Left:
        return QStringLiteral("Left");
    case Key::Return:
        return QStringLiteral("Return");
    }
    // Reached for a value outside the enum, which gets a null string.
    return QString();
}

} // namespace platform
