/*
 * Makes a media row that carries its item, read once from the element, and the folder its files
 * live in. Its menu offers to download the preferred variant while its file is short, and to
 * delete the file once it exists; each choice leaves as a signal. Clicks and keys on an
 * interactive, enabled row ask for it to be opened.
 */
#include "WMedia.h"

#include "RowInput.h"

#include "Contents.h"
#include "MediaFiles.h"
#include "WAction.h"
#include "WDialog.h"

#include <QFileInfo>
#include <QMenu>

WMedia::WMedia(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
               bool open, const QDir &courseFolder, QWidget *parent)
    : WContent(number, element, rowSegment, rowGate, open, Media, parent), folder(courseFolder),
      item(Contents::Media(element)) {
    grabGesture(Qt::TapAndHoldGesture);
}

bool WMedia::PreferLow() const {
    // A low size of 0 means there is no low variant, so the full one is offered even when low is
    // wanted.
    return lowWanted && item.size[1] != 0;
}

QString WMedia::FilePath(bool low) const {
    return folder.filePath(MediaFiles::Name(id, low));
}

QMenu *WMedia::MakeMenu() {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool low = PreferLow();
    const QFileInfo file(FilePath(low));
    // A missing file counts as 0 bytes, so any variant with a nonzero size is offered for
    // download.
    const qint64 present = file.exists() ? file.size() : 0;
    // A partial file, smaller than its listed size, is still offered for download.
    if (present < item.size[low ? 1 : 0]) {
        auto *add = new WAction(tr("Add to Download List"), menu);
        connect(add, &QAction::triggered, this, [this, low] { emit DownloadAsked(this, low); });
        menu->addAction(add);
    }
    if (file.exists()) {
        auto *remove = new WAction(tr("Delete File"), menu);
        connect(remove, &QAction::triggered, this, [this] {
            auto *dialog = new WDialog(this);
            dialog->AddButton(tr("Cancel"));
            dialog->AddButton(tr("Delete File"), [this] { emit DeleteAsked(this); });
            dialog->SetMessage(tr("Delete %1 File?").arg(item.name.toHtmlEscaped()), true);
        });
        menu->addAction(remove);
    }
    return menu;
}

void WMedia::Menu(const QPoint &global) {
    MakeMenu()->exec(global);
}

bool WMedia::event(QEvent *event) {
    // Bare rows of tools and tests, and disabled rows, leave every event to the base row.
    if (!interactive || !isEnabled()) return WContent::event(event);
    if (HandleRowInput(
            this, event, [this] { emit OpenAsked(this); }, [this](const QPoint &at) { Menu(at); }))
        return true;
    if (HandleRowKeys(
            this, event, [this] { emit OpenAsked(this); }, [this](const QPoint &at) { Menu(at); }))
        return true;
    return WContent::event(event);
}
