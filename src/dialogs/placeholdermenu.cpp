// The reply editor's small menu of placeholders.
#include "dialogs/placeholdermenu.h"

#include "send/placeholders.h"

#include <QMenu>

namespace dialogs {

QString picturePlaceholderFor(const QString &path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('{')) || path.contains(QLatin1Char('}')))
        return QString();
    return send::placeholderText(send::Placeholder::Picture, path);
}

QMenu *placeholderMenu(QWidget *parent, std::function<void(const PlaceholderInsertion &)> insert,
                       std::function<QString()> choosePicture)
{
    using send::Placeholder;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("placeholderMenu"));
    const struct {
        const char *label;
        Placeholder placeholder;
    } plain[] = {
        {"日期（2027-01-03）", Placeholder::Date}, {"时间（16:05）", Placeholder::Time},
        {"星期（星期日）", Placeholder::Weekday},  {"剪贴板里的文字", Placeholder::Clipboard},
        {"光标停在这里", Placeholder::Cursor},
    };
    for (const auto &entry : plain) {
        const QString text = send::placeholderText(entry.placeholder);
        menu->addAction(QString::fromUtf8(entry.label) + QStringLiteral("  ") + text, [insert, text] {
            insert({text, 0, 0});
        });
    }
    const QString name = QStringLiteral("客户名");
    const QString input = send::placeholderText(Placeholder::Input, name);
    menu->addAction(QStringLiteral("发送时填写…  ") + input, [insert, input, name] {
        insert({input, int(input.indexOf(name)), int(name.size())});
    });
    menu->addAction(QStringLiteral("图片…  {图片:文件}"), [insert, choosePicture] {
        const QString placeholder = picturePlaceholderFor(choosePicture());
        if (!placeholder.isEmpty())
            insert({placeholder, 0, 0});
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("花括号本身  {{ }}"), [insert] { insert({QStringLiteral("{{}}"), 2, 0}); });
    return menu;
}

} // namespace dialogs
