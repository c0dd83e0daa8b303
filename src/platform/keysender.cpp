// Names of the synthesised keys.
#include "platform/keysender.h"

namespace platform {

QString keyName(Key key)
{
    switch (key) {
    case Key::LeftControl:
        return QStringLiteral("LeftControl");
    case Key::V:
        return QStringLiteral("V");
    }
    return QString();
}

} // namespace platform
