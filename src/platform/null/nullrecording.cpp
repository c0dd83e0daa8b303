// The log of everything the null backend was asked to do.
#include "platform/null/nullrecording.h"

namespace platform {

void NullRecording::add(Kind kind, const QString &text)
{
    m_entries.append(Entry{kind, text});
}

QStringList NullRecording::texts(Kind kind) const
{
    QStringList result;
    for (const Entry &entry : m_entries) {
        if (entry.kind == kind)
            result.append(entry.text);
    }
    return result;
}

QStringList NullRecording::openedPaths() const
{
    QStringList result;
    for (const Entry &entry : m_entries) {
        if (entry.kind == Kind::Picture || entry.kind == Kind::Document)
            result.append(entry.text);
    }
    return result;
}

} // namespace platform
