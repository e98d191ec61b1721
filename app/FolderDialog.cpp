#include "FolderDialog.h"

#include <QFileDialog>

QString AskFolder(QWidget *parent, const QString &title, const QString &start) {
    // No DontUseNativeDialog: the platform theme decides whether a desktop
    // dialog exists, and Qt falls back to its own.
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}
