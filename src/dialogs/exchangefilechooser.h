// Choosing the file a library is exported to or imported from.
#pragma once

#include <QString>

class QWidget;

namespace dialogs {

// Asks the user for a file; tests put in their own.
class ExchangeFileChooser
{
public:
    virtual ~ExchangeFileChooser() = default;

    // The file to export to (it may exist), or "" when the user cancelled.
    // A name without ".csv" or ".json" gets the ending of the chosen type.
    virtual QString exportFile(QWidget *parent, const QString &startDir) = 0;
    // An existing file to import, or "" when the user cancelled.
    virtual QString importFile(QWidget *parent, const QString &startDir) = 0;
};

// The desktop's file dialogs.
class FileDialogExchangeChooser : public ExchangeFileChooser
{
public:
    QString exportFile(QWidget *parent, const QString &startDir) override;
    QString importFile(QWidget *parent, const QString &startDir) override;
};

} // namespace dialogs
