#include "DownloadsWiring.h"

#include "DownloadStore.h"
#include "SDownloads.h"
#include "Service.h"
#include "Settings.h"
#include "WMain.h"
#include "WSide.h"
#include "WToast.h"
#include "Win.h"

namespace {
// The settings pane only offers an end hour above the start hour; a stored
// pair that says otherwise is read the way that pane shows it.
void ApplyWindow(SDownloads *pane) {
    const Settings &settings = Settings::Instance();
    const int start = settings.dlfrom;
    const int end = settings.dltill;
    if (start < 0 || start > 23)
        pane->SetWindow(-1, 0);
    else
        pane->SetWindow(start, end > start && end <= 24 ? end : start + 1);
}
} // namespace

SDownloads *WireDownloads(Win *win) {
    WSide *side = win->Side();
    auto *pane = new SDownloads(Service::ListAddresser(),
                                {DownloadStore::All, DownloadStore::Add, DownloadStore::Remove});
    side->AddPane(pane);
    QObject::connect(side, &WSide::DownloadsAsked, pane, [win, side, pane] {
        win->Stop(false, false);
        win->Main()->ShowLogo();
        side->ShowPane(pane);
    });
    QObject::connect(pane, &WPane::BackAsked, side, &WSide::ShowCourses);
    QObject::connect(win, &Win::DownloadAsked, pane, &SDownloads::AddItem);
    // The learner adds from the contents, where the list is not on show: a
    // notice there says what became of it.
    QObject::connect(pane, &SDownloads::Confirmed, side,
                     [side](const QString &words) { WToast::Show(side, words); });
    QObject::connect(win, &Win::DownloadsPaused, pane, &SDownloads::Hold);
    // Before a course leaves or the store is reset, the worker stops.
    QObject::connect(&DownloadHalts::Instance(), &DownloadHalts::Halting, pane, &SDownloads::Halt,
                     Qt::DirectConnection);
    QObject::connect(&Settings::Instance(), &Settings::Changed, pane, [pane](const QString &key) {
        if (key == "dlfrom" || key == "dltill") ApplyWindow(pane);
    });
    ApplyWindow(pane);
    return pane;
}
