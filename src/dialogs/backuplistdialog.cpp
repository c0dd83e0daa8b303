#include "dialogs/backuplistdialog.h"

#include "dialogs/dialoggeometry.h"
#include "fonts.h"
#include "layout.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace dialogs {
namespace {

// Outer size in twips, and the places of the controls.
constexpr int kOuterWidth = 6600;
constexpr int kOuterHeight = 4800;
constexpr int kMargin = 240;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 420;

} // namespace

QString backupListText(const BackupListEntry &entry)
{
    return QStringLiteral("%1  %2 个分类，%3 条回复").arg(entry.time).arg(entry.categories).arg(entry.replies);
}

BackupListDialog::BackupListDialog(QWidget *owner, const QList<BackupListEntry> &entries)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("BackupListDialog"));
    setWindowTitle(QStringLiteral("恢复备份"));
    setFont(mainwin::chineseFont(9));
    const QSize client = clientSizeFor(kOuterWidth, kOuterHeight);
    setFixedSize(client);
    const int width = client.width() - 2 * mainwin::toPixels(kMargin);

    prompt = new QLabel(QStringLiteral("请选择要恢复的备份（最新的在最上面）："), this);
    prompt->setGeometry(pixelRect(kMargin, 150, 0, 300).adjusted(0, 0, width, 0));

    list = new QListWidget(this);
    list->setFont(mainwin::chineseFont(10));
    const QRect listRect = pixelRect(kMargin, 510, 0, 0);
    const int buttonTop = client.height() - mainwin::toPixels(kButtonHeight + kMargin);
    list->setGeometry(listRect.left(), listRect.top(), width, buttonTop - listRect.top() - mainwin::toPixels(150));
    for (const BackupListEntry &entry : entries)
        list->addItem(backupListText(entry));
    if (list->count() > 0)
        list->setCurrentRow(0);

    restoreButton = new QPushButton(QStringLiteral("恢复"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    const int buttonWidth = mainwin::toPixels(kButtonWidth), buttonHeight = mainwin::toPixels(kButtonHeight);
    const int right = client.width() - mainwin::toPixels(kMargin);
    cancelButton->setGeometry(right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    restoreButton->setGeometry(right - 2 * buttonWidth - mainwin::toPixels(120), buttonTop, buttonWidth, buttonHeight);
    restoreButton->setEnabled(list->currentRow() >= 0);

    connect(list, &QListWidget::currentRowChanged, this, [this](int row) { restoreButton->setEnabled(row >= 0); });
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(restoreButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int BackupListDialog::chosenRow() const
{
    return list->currentRow();
}

} // namespace dialogs
