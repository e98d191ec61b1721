/*
 * Turns an error code, detail and text into what the overlay shows: kind, translated message,
 * buttons and help anchor. DescribeError tries its cases in a fixed order: a silent stop, then the
 * update table, then the table of detail messages, then code-specific fallbacks. Messages and help
 * labels are translation keys in the "MError" context, translated only when looked up. A "%1" in a
 * message or an anchor takes the detail.
 */
#include "ErrorCatalogue.h"

#include "ErrorCodes.h"

#include <QCoreApplication>

using namespace ButtonSet;

namespace {
// Uses the same "MError" context that the QT_TRANSLATE_NOOP markers register their keys under, so
// runtime lookup finds the extracted strings.
QString Tr(const char *key) {
    return QCoreApplication::translate("MError", key);
}

// One code's message key, optional help label key and anchor, and its ButtonSet bits.
struct Row {
    int code;
    const char *message;
    const char *helpLabel; // null: no help button
    const char *helpAnchor;
    int buttons;
};

// Messages whose only number is the detail.
const Row kRows[] = {
    {ErrorCode::Network, QT_TRANSLATE_NOOP("MError", "App Net %1."),
     QT_TRANSLATE_NOOP("MError", "Net Help"), "errors#net%1", 0},
    {ErrorCode::SoundOutput, QT_TRANSLATE_NOOP("MError", "App Aduio %1."),
     QT_TRANSLATE_NOOP("MError", "Err Help"), "settings#aud-err", 0},
    {ErrorCode::ExamFirst, QT_TRANSLATE_NOOP("MError", "App Exam."), nullptr, nullptr, GoExam},
    {ErrorCode::FileOpen, QT_TRANSLATE_NOOP("MError", "File Open %1."), "Err Help", "errors#fopen",
     Retry},
    {ErrorCode::FileRead, QT_TRANSLATE_NOOP("MError", "File Read %1."), "Err Help", "errors#fread",
     Retry},
    {ErrorCode::FileWrite, QT_TRANSLATE_NOOP("MError", "File Write %1."), "Err Help",
     "errors#fwrite", Retry},
    {ErrorCode::FileParse, QT_TRANSLATE_NOOP("MError", "File Parse."), "Err Help", "errors#fparse",
     Retry | Redownload},
    {ErrorCode::Offline, QT_TRANSLATE_NOOP("MError", "Lcn Offline %1."), "Net Help", "errors#net%1",
     CourseRetry},
    // The licence's key on this computer no longer opens: its code is added
    // again, which the service allows the same computer.
    {ErrorCode::LicenceKeyLost, QT_TRANSLATE_NOOP("MError", "Lcn Key."), nullptr, nullptr, 0},
    {ErrorCode::HostUnknownFile, QT_TRANSLATE_NOOP("MError", "DL Unknown."), nullptr, nullptr, 0},
    {ErrorCode::HostIncomplete, QT_TRANSLATE_NOOP("MError", "DL Incomplete."), nullptr, nullptr, 0},
    {ErrorCode::AccessExpired, QT_TRANSLATE_NOOP("MError", "DL Expired."), nullptr, nullptr,
     Support},
    {ErrorCode::AccessLimited, QT_TRANSLATE_NOOP("MError", "DL Limited."), nullptr, nullptr,
     Support},
    // The host's own status is the detail: support asks for it.
    {ErrorCode::HostMissing, QT_TRANSLATE_NOOP("MError", "DL Missing %1."), "Err Help",
     "errors#dlmissing", Retry},
    {ErrorCode::HostRefused, QT_TRANSLATE_NOOP("MError", "DL Refused %1."), "Err Help",
     "errors#dlrefused", Retry},
};

// Messages that send the user to the download page of the program.
const struct {
    int code;
    const char *message;
} kUpdateRows[] = {
    {ErrorCode::NewVersion, QT_TRANSLATE_NOOP("MError", "App UpNew.")},
    {ErrorCode::UpdateRequired, QT_TRANSLATE_NOOP("MError", "App UpReq.")},
    {ErrorCode::NeedsNewer, QT_TRANSLATE_NOOP("MError", "DL UpReq.")},
};
} // namespace

ErrorView DescribeError(int code, int detail, const QString &text) {
    ErrorView view;
    // Set before any early return, so it holds whichever branch builds the rest of the view.
    view.warning = code == ErrorCode::NewVersion || code == ErrorCode::Offline;
    // A silent stop leaves the view Hidden with an empty message.
    if (code == ErrorCode::Stopped) return view;

    // Update codes are checked first, and the first match wins; every one gets the same button
    // bits, help label and anchor "../#p1".
    for (const auto &row : kUpdateRows)
        if (row.code == code) {
            view.kind = ErrorView::Update;
            view.message = Tr(row.message);
            view.buttons = BarOnly;
            view.helpLabel = Tr(QT_TRANSLATE_NOOP("MError", "App DL"));
            view.helpAnchor = QString("../#p%1").arg(1);
            return view;
        }
    for (const Row &row : kRows)
        if (row.code == code) {
            view.message = Tr(row.message);
            // Only a translated message that still has a place holder takes the detail; one
            // without it is kept as it is.
            if (view.message.contains("%1")) view.message = view.message.arg(detail);
            view.buttons = row.buttons;
            view.kind = ErrorView::Plain;
            // A help label turns the view into Help and adds BarOnly. For example, Offline with
            // detail 7 gets the anchor "errors#net7" on top of its CourseRetry bit.
            if (row.helpLabel) {
                view.kind = ErrorView::Help;
                view.buttons |= BarOnly;
                view.helpLabel = Tr(row.helpLabel);
                view.helpAnchor = QString(row.helpAnchor);
                if (view.helpAnchor.contains("%1")) view.helpAnchor = view.helpAnchor.arg(detail);
            }
            return view;
        }

    // Every fallback below is Plain unless it changes the kind itself.
    view.kind = ErrorView::Plain;
    if (code == ErrorCode::NoSpace) {
        // The volume name goes in as one argument so that a "%" in it is
        // never taken for a place holder.
        view.kind = ErrorView::Help;
        view.message = Tr(QT_TRANSLATE_NOOP("MError", "File Space %1 < %2."))
                           .arg(text + QChar(0x200E), QString::number(detail));
        view.buttons = Retry | BarOnly;
        view.helpLabel = Tr("Err Help");
        view.helpAnchor = "errors#fspace";
    } else if (code >= ErrorCode::PipelineFirst) {
        view.message = Tr(QT_TRANSLATE_NOOP("MError", "App Play %1."))
                           .arg(QString("%1-%2").arg(code).arg(-qint64(detail)));
        view.buttons = Retry | Redownload;
    } else if (!text.isEmpty()) {
        // An unknown code that carries its own text shows that text untranslated.
        view.message = text;
    } else {
        // With neither a known code nor text, both numbers are shown so the pair can still be
        // reported.
        view.message = Tr(QT_TRANSLATE_NOOP("MError", "Unknown Error %1-%2."))
                           .arg(QString::number(code), QString::number(detail));
    }
    return view;
}
