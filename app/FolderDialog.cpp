#include "FolderDialog.h"

#include <QFileDialog>

QString AskFolder(QWidget *parent, const QString &title, const QString &start) {
    // No DontUseNativeDialog: the platform theme decides whether a desktop
    // dialog exists, and Qt falls back to its own.
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog speaks only English here (no catalogue of Qt's is
    // shipped): left to right even in a right-to-left language.
    dialog.setLayoutDirection(Qt::LeftToRight);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
