/*
 * Fills a list with one row per entry, in the order given, and lets the user pick one by button or
 * double click; both end in accept. The dialog itself changes no files: the caller runs it and
 * then reads chosenRow, which indexes the entries it passed in.
 */
#include "dialogs/backuplistdialog.h"

#include "dialogs/dialoggeometry.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace dialogs {
namespace {

// Outer size in twips.
constexpr int kOuterWidth = 6600;
constexpr int kOuterHeight = 4800;

} // namespace

QString backupListText(const BackupListEntry &entry)
{
    // Each arg call fills the lowest marker left, so the calls must stay in the order time,
    // categories, replies.
    return QStringLiteral("%1  %2 个分类，%3 条回复").arg(entry.time).arg(entry.categories).arg(entry.replies);
}

BackupListDialog::BackupListDialog(QWidget *owner, const QList<BackupListEntry> &entries)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("BackupListDialog"));
    setWindowTitle(QStringLiteral("恢复备份"));
    setFont(ui::chineseFont(9));
    const QSize client = clientSizeFor(kOuterWidth, kOuterHeight);
    setFixedSize(client);
    const int margin = ui::toPixels(kListDialogMargin);
    const int width = client.width() - 2 * margin;

    m_prompt = new QLabel(QStringLiteral("请选择要恢复的备份（最新的在最上面）："), this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setGeometry(margin, ui::toPixels(150), width, ui::toPixels(300));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("backupList"));
    m_list->setAccessibleName(QStringLiteral("备份列表"));
    m_list->setFont(ui::chineseFont(10));
    for (const BackupListEntry &entry : entries)
        m_list->addItem(backupListText(entry));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    m_restoreButton = new QPushButton(QStringLiteral("恢复"), this);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    const int buttonTop = placeFootButtons(client, m_restoreButton, m_cancelButton);
    const int listTop = ui::toPixels(510);
    // The list takes the height left between its top and the buttons, less a gap of 150 twips, so
    // the buttons are placed first.
    m_list->setGeometry(margin, listTop, width, buttonTop - listTop - ui::toPixels(150));
    // Set by hand because the first row was selected before the signal below was connected. An
    // empty list has row -1 and leaves the button disabled.
    m_restoreButton->setEnabled(m_list->currentRow() >= 0);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_restoreButton->setEnabled(row >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_restoreButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int BackupListDialog::chosenRow() const
{
    // This is the current row even after Cancel, so check the dialog's result first.
    return m_list->currentRow();
}

} // namespace dialogs
