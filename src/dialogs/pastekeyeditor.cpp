// The table of paste keys in the settings.
#include "dialogs/pastekeyeditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dialogs {

namespace {

enum Column { ProgramColumn, KeyColumn, EnterColumn };

const send::PasteKey kKeys[] = {send::PasteKey::CtrlV, send::PasteKey::ShiftInsert, send::PasteKey::CtrlShiftV};

} // namespace

PasteKeyEditor::PasteKeyEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pasteKeyEditor"));
    m_rows = new QTableWidget(0, 3, this);
    m_rows->setObjectName(QStringLiteral("pasteKeyRows"));
    m_rows->setAccessibleName(QStringLiteral("各程序的粘贴键"));
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("程序（窗口类名或程序文件名）"), QStringLiteral("粘贴键"), QStringLiteral("粘贴后按 Enter")});
    m_rows->horizontalHeader()->setSectionResizeMode(ProgramColumn, QHeaderView::Stretch);
    m_rows->horizontalHeader()->setSectionResizeMode(KeyColumn, QHeaderView::ResizeToContents);
    m_rows->horizontalHeader()->setSectionResizeMode(EnterColumn, QHeaderView::ResizeToContents);
    m_rows->verticalHeader()->hide();
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setMinimumHeight(160);

    m_addButton = new QPushButton(QStringLiteral("添加"), this);
    m_removeButton = new QPushButton(QStringLiteral("删除"), this);
    m_defaultsButton = new QPushButton(QStringLiteral("恢复默认"), this);
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        addRow({QString(), {}});
        m_rows->setCurrentCell(m_rows->rowCount() - 1, ProgramColumn);
        m_rows->editItem(m_rows->item(m_rows->rowCount() - 1, ProgramColumn));
    });
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        if (m_rows->currentRow() >= 0)
            m_rows->removeRow(m_rows->currentRow());
    });
    connect(m_defaultsButton, &QPushButton::clicked, this, [this] { setTable(send::PasteKeyTable::defaults()); });

    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_defaultsButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("粘贴键（没有列出的程序用 Ctrl+V）："), this);
    layout->addWidget(title);
    layout->addWidget(m_rows);
    layout->addLayout(buttons);
    layout->addWidget(m_note);
}

QString PasteKeyEditor::unknownProgramNote()
{
    return QStringLiteral("此桌面（Wayland）无法知道键盘焦点所在的程序，总是按 Ctrl+V 粘贴。");
}

void PasteKeyEditor::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void PasteKeyEditor::setTable(const send::PasteKeyTable &table)
{
    m_rows->setRowCount(0);
    for (const send::PasteKeyRule &rule : table.rules())
        addRow(rule);
}

void PasteKeyEditor::addRow(const send::PasteKeyRule &rule)
{
    const int row = m_rows->rowCount();
    m_rows->insertRow(row);
    m_rows->setItem(row, ProgramColumn, new QTableWidgetItem(rule.program));
    auto *keys = new QComboBox(m_rows);
    for (const send::PasteKey key : kKeys)
        keys->addItem(send::pasteKeyText(key), int(key));
    keys->setCurrentIndex(keys->findData(int(rule.choice.key)));
    keys->setAccessibleName(QStringLiteral("粘贴键"));
    m_rows->setCellWidget(row, KeyColumn, keys);
    auto *enter = new QTableWidgetItem;
    enter->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    enter->setCheckState(rule.choice.enterAfter ? Qt::Checked : Qt::Unchecked);
    m_rows->setItem(row, EnterColumn, enter);
}

send::PasteKeyTable PasteKeyEditor::table() const
{
    QList<send::PasteKeyRule> rules;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        send::PasteKeyRule rule;
        const QTableWidgetItem *program = m_rows->item(row, ProgramColumn);
        rule.program = program ? program->text() : QString();
        for (const QChar separator : {QLatin1Char(';'), QLatin1Char('='), QLatin1Char(',')})
            rule.program.remove(separator);
        rule.program = rule.program.trimmed();
        if (rule.program.isEmpty())
            continue;
        if (auto *keys = qobject_cast<QComboBox *>(m_rows->cellWidget(row, KeyColumn)))
            rule.choice.key = send::PasteKey(keys->currentData().toInt());
        const QTableWidgetItem *enter = m_rows->item(row, EnterColumn);
        rule.choice.enterAfter = enter && enter->checkState() == Qt::Checked;
        rules.append(rule);
    }
    return send::PasteKeyTable(rules);
}

} // namespace dialogs
