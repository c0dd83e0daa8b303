/*
 * Shows texts the caller has already prepared and returns the user's answer as the dialog result;
 * it neither reads the file nor imports anything. The constructor does all the work, deriving the
 * positions from the fixed client size.
 */
#include "dialogs/importpreviewdialog.h"

#include "dialogs/dialoggeometry.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dialogs {
namespace {

// Outer size in twips.
constexpr int kOuterWidth = 7200;
constexpr int kOuterHeight = 5400;

} // namespace

ImportPreviewDialog::ImportPreviewDialog(QWidget *owner, const QString &file, const QString &summary,
                                         const QStringList &problems, bool importable)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("ImportPreviewDialog"));
    setWindowTitle(QStringLiteral("导入"));
    setFont(ui::chineseFont(9));
    const QSize client = clientSizeFor(kOuterWidth, kOuterHeight);
    setFixedSize(client);
    const int margin = ui::toPixels(kListDialogMargin);
    const int width = client.width() - 2 * margin;

    m_fileLabel = new QLabel(QDir::toNativeSeparators(file), this);
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));
    // Plain text is forced because QLabel otherwise guesses the format, and a path that looks like
    // markup would be rendered instead of shown.
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_fileLabel->setGeometry(margin, ui::toPixels(150), width, ui::toPixels(300));
    // The label has a fixed width, so the tooltip gives the full path when it doesn't fit.
    m_fileLabel->setToolTip(m_fileLabel->text());

    m_summaryLabel = new QLabel(summary, this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_summaryLabel->setFont(ui::chineseFont(11));
    m_summaryLabel->setGeometry(margin, ui::toPixels(480), width, ui::toPixels(360));

    m_problemList = new QPlainTextEdit(this);
    m_problemList->setObjectName(QStringLiteral("problemList"));
    m_problemList->setAccessibleName(QStringLiteral("有问题的行"));
    m_problemList->setReadOnly(true);
    m_problemList->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_problemList->setPlaceholderText(QStringLiteral("没有有问题的行"));
    // One problem takes one line, and without wrapping a long one scrolls sideways. An empty list
    // joins to an empty text, which lets the placeholder appear.
    m_problemList->setPlainText(problems.join(QLatin1Char('\n')));

    m_importButton = new QPushButton(QStringLiteral("导入"), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The buttons are placed before the list because the list takes the height left over: from 900
    // twips down to 150 twips above the buttons.
    const int buttonTop = placeFootButtons(client, m_importButton, m_cancelButton);
    const int listTop = ui::toPixels(900);
    m_problemList->setGeometry(margin, listTop, width, buttonTop - listTop - ui::toPixels(150));
    m_importButton->setEnabled(importable);
    // Enter then cancels unless the import button has the focus.
    m_cancelButton->setDefault(true);

    connect(m_importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace dialogs
