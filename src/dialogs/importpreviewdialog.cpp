#include "dialogs/importpreviewdialog.h"

#include "dialogs/dialoggeometry.h"
#include "fonts.h"
#include "layout.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dialogs {
namespace {

// Outer size in twips, and the places of the controls.
constexpr int kOuterWidth = 7200;
constexpr int kOuterHeight = 5400;
constexpr int kMargin = 240;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 420;

} // namespace

ImportPreviewDialog::ImportPreviewDialog(QWidget *owner, const QString &file, const QString &summary,
                                         const QStringList &problems)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ImportPreviewDialog"));
    setWindowTitle(QStringLiteral("导入"));
    setFont(mainwin::chineseFont(9));
    const QSize client = clientSizeFor(kOuterWidth, kOuterHeight);
    setFixedSize(client);
    const int margin = mainwin::toPixels(kMargin);
    const int width = client.width() - 2 * margin;

    fileLabel = new QLabel(QDir::toNativeSeparators(file), this);
    fileLabel->setTextFormat(Qt::PlainText);
    fileLabel->setGeometry(margin, mainwin::toPixels(150), width, mainwin::toPixels(300));
    fileLabel->setToolTip(fileLabel->text());

    summaryLabel = new QLabel(summary, this);
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLabel->setFont(mainwin::chineseFont(11));
    summaryLabel->setGeometry(margin, mainwin::toPixels(480), width, mainwin::toPixels(360));

    const int buttonTop = client.height() - mainwin::toPixels(kButtonHeight + kMargin);
    const int listTop = mainwin::toPixels(900);
    problemList = new QPlainTextEdit(this);
    problemList->setReadOnly(true);
    problemList->setLineWrapMode(QPlainTextEdit::NoWrap);
    problemList->setPlaceholderText(QStringLiteral("没有有问题的行"));
    problemList->setPlainText(problems.join(QLatin1Char('\n')));
    problemList->setGeometry(margin, listTop, width, buttonTop - listTop - mainwin::toPixels(150));

    importButton = new QPushButton(QStringLiteral("导入"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    const int buttonWidth = mainwin::toPixels(kButtonWidth), buttonHeight = mainwin::toPixels(kButtonHeight);
    const int right = client.width() - margin;
    cancelButton->setGeometry(right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    importButton->setGeometry(right - 2 * buttonWidth - mainwin::toPixels(120), buttonTop, buttonWidth, buttonHeight);
    cancelButton->setDefault(true);

    connect(importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace dialogs
