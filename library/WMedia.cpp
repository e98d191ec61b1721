#include "WMedia.h"

#include "RowInput.h"

#include "Contents.h"
#include "CourseFiles.h"
#include "MediaFiles.h"
#include "WAction.h"
#include "WDialog.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QMenu>

WMedia::WMedia(QWidget *parent) : WContent(Media, parent) {}

WMedia::WMedia(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
               bool open, const QDir &courseFolder, QWidget *parent)
    : WContent(number, element, rowSegment, rowGate, open, Media, parent),
      audio(element.value("type").toString() == "aud"), name(element.value("name").toString()),
      picture(element.value("img").toString()), folder(courseFolder) {
    const QJsonArray sizes = element.value("size").toArray();
    const QJsonArray hosts = element.value("cdn").toArray();
    for (int i = 0; i < 2; ++i) {
        size[i] = Contents::Size(sizes.at(i));
        cdn[i] = hosts.at(i).toInt();
    }
    for (const QJsonValue &item : element.value("items").toArray()) {
        const QJsonObject mark = item.toObject();
        marks << Mark{mark.value("name").toString(), mark.value("time").toInt()};
    }
    for (const QJsonValue &track : element.value("subs").toArray()) {
        const QJsonObject caption = track.toObject();
        const QString file = caption.value("file").toString();
        if (CourseFiles::IsCaptionName(file))
            captions << CaptionTrack{caption.value("lang").toString(), file};
    }
    grabGesture(Qt::TapAndHoldGesture);
}

bool WMedia::PreferLow() const {
    return lowWanted && size[1] != 0;
}

MediaEntry WMedia::Entry() const {
    MediaEntry entry;
    entry.id = id;
    entry.audio = audio;
    entry.size[0] = size[0];
    entry.size[1] = size[1];
    entry.cdn[0] = cdn[0];
    entry.cdn[1] = cdn[1];
    entry.duration = duration;
    entry.name = name;
    entry.picture = picture;
    entry.marks = marks;
    entry.captions = captions;
    return entry;
}

QString WMedia::FilePath(bool low) const {
    return folder.filePath(MediaFiles::Name(id, low));
}

QMenu *WMedia::MakeMenu() {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool low = PreferLow();
    const QFileInfo file(FilePath(low));
    const qint64 present = file.exists() ? file.size() : 0;
    if (present < size[low ? 1 : 0]) {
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
            dialog->SetMessage(tr("Delete %1 File?").arg(name.toHtmlEscaped()), true);
        });
        menu->addAction(remove);
    }
    return menu;
}

void WMedia::Menu(const QPoint &global) {
    MakeMenu()->exec(global);
}

bool WMedia::event(QEvent *event) {
    if (!interactive || !isEnabled()) return WContent::event(event);
    if (HandleRowInput(
            this, event, [this] { emit OpenAsked(this); }, [this](const QPoint &at) { Menu(at); }))
        return true;
    if (HandleRowKeys(
            this, event, [this] { emit OpenAsked(this); }, [this](const QPoint &at) { Menu(at); }))
        return true;
    return WContent::event(event);
}
